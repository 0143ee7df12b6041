#pragma once
// The client's account screen: the name and telephone of the profile (the telephone typed through
// the mask of its dialling code and stored with that code, as the sign-up stores it, and
// required: while the stored one is missing or short the screen cannot be left until a valid one
// is saved), the profile photo changed or removed, the password changed on the account, and the
// account deleted with its profile.

#include "widgets/ScreenState.h"

#include <QString>
#include <QUrl>

namespace vindral {

class ClienteConfiguracoesState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The form's fields, as the page shows them.
    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY camposChanged)
    Q_PROPERTY(QString telefone READ telefone WRITE setTelefone NOTIFY camposChanged)
    // The telephone's dialling code, shown before the number ("+55", "+34"): the one the stored
    // telephone begins with, else the sign-up country's; empty when neither gives one (a number
    // stored without it, which counts as Brazilian and is stored so again); "+" when the stored
    // number begins with a code the sign-up's table does not know (the field then holds it all).
    Q_PROPERTY(QString ddi READ ddi NOTIFY camposChanged)
    // The number's hint by that code.
    Q_PROPERTY(QString telefoneHint READ telefoneHint NOTIFY camposChanged)
    Q_PROPERTY(QString novaSenha READ novaSenha WRITE setNovaSenha NOTIFY senhaChanged)
    Q_PROPERTY(QString confirmacaoSenha READ confirmacaoSenha WRITE setConfirmacaoSenha NOTIFY senhaChanged)
    // The checks of the last save: empty when the field passed.
    Q_PROPERTY(QString erroNome READ erroNome NOTIFY errosChanged)
    Q_PROPERTY(QString erroTelefone READ erroTelefone NOTIFY errosChanged)
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY ocupadoChanged)
    Q_PROPERTY(QString fotoUrl READ fotoUrl NOTIFY fotoUrlChanged)
    Q_PROPERTY(bool senhaVisivel READ senhaVisivel WRITE setSenhaVisivel NOTIFY senhaChanged)
    Q_PROPERTY(bool senhaForte READ senhaForte NOTIFY senhaChanged)
    Q_PROPERTY(bool senhasCoincidem READ senhasCoincidem NOTIFY senhaChanged)
    // The password button's action: not busy, strong and matching.
    Q_PROPERTY(bool podeAlterarSenha READ podeAlterarSenha NOTIFY senhaChanged)
    Q_PROPERTY(bool telefoneObrigatorio READ telefoneObrigatorio NOTIFY telefoneObrigatorioChanged)

public:
    explicit ClienteConfiguracoesState(QObject *parent = nullptr);

    // The screen's file, for the side menu to open.
    static QUrl url();

    QString nome() const { return m_nome; }
    void setNome(const QString &v);
    QString telefone() const { return m_telefone; }
    void setTelefone(const QString &v);
    QString ddi() const { return m_ddi; }
    QString telefoneHint() const;
    QString novaSenha() const { return m_novaSenha; }
    void setNovaSenha(const QString &v);
    QString confirmacaoSenha() const { return m_confirmacaoSenha; }
    void setConfirmacaoSenha(const QString &v);
    QString erroNome() const { return m_erroNome; }
    QString erroTelefone() const { return m_erroTelefone; }
    bool ocupado() const { return m_ocupado; }
    QString fotoUrl() const { return m_fotoUrl; }
    bool senhaVisivel() const { return m_senhaVisivel; }
    void setSenhaVisivel(bool v);
    bool senhaForte() const { return m_senhaForte; }
    bool senhasCoincidem() const { return m_senhasCoincidem; }
    bool podeAlterarSenha() const { return !m_ocupado && m_senhaForte && m_senhasCoincidem; }
    bool telefoneObrigatorio() const { return m_telefoneObrigatorio; }

    // The telephone mask over one edit: `depois` with its non-digits dropped, as "(00) 0000-0000"
    // up to ten digits and "(00) 00000-0000" for eleven; more than eleven digits, or eleven whose
    // third is not 9, refuse the edit (`antes` stays).
    Q_INVOKABLE static QString mascararTelefone(const QString &antes, const QString &depois);
    // The position just behind the `digitos`-th digit of `texto` (0 for none): where the cursor
    // goes after the mask, behind the same digit.
    Q_INVOKABLE static int posicaoAposDigitos(const QString &texto, int digitos);
    // The letters A-Z, a-z and the digits of a text, nothing else.
    static QString semMascara(const QString &texto);
    // A stored Brazilian telephone (no dialling code, or "+55") as the form shows it: one holding
    // "(" as it is; else its letters and digits, masked when 10 or 11 remain, empty when only
    // zeros remain.
    static QString telefoneExibido(const QString &armazenado);
    // The telephone over one edit, by the rule of the form's dialling code: Brazil's mask
    // (mascararTelefone) for "+55" and for none, the code's own mask otherwise, "+" and up to 15
    // digits for a code of its own.
    Q_INVOKABLE QString formatarTelefone(const QString &antes, const QString &depois) const;

    // A stored telephone split for the form: its dialling code (ddi) and the number as the field
    // shows it. `ddiDoPais` is the sign-up country's code, for a number stored without one; a
    // number that older saves stored with the code's digits in front (5511987654321) loses them.
    struct TelefoneDoPerfil
    {
        QString ddi;
        QString numero;
    };
    static TelefoneDoPerfil telefoneDoPerfil(const QString &armazenado, const QString &ddiDoPais);
    // What the telephone of the form is stored as: the code and the number's digits (a Brazilian
    // number without a code: its digits alone).
    static QString telefoneParaGravar(const QString &ddi, const QString &numero);
    // The fewest digits a number of that code has.
    static int digitosMinimos(const QString &ddi);

    Q_INVOKABLE void salvar();
    Q_INVOKABLE void alterarFoto();
    Q_INVOKABLE void removerFoto();
    Q_INVOKABLE void alterarSenha();
    Q_INVOKABLE void excluirConta();
    // The back button and the system's back action: refused while the telephone is required.
    Q_INVOKABLE void voltar();

    // The operations as tasks that end when they are done.
    QCoro::Task<> carregar();
    QCoro::Task<> executarSalvar();
    QCoro::Task<> executarAlteracaoFoto();
    QCoro::Task<> executarRemocaoFoto();
    QCoro::Task<> executarAlteracaoSenha();
    QCoro::Task<> executarExclusao();

Q_SIGNALS:
    void camposChanged();
    void senhaChanged();
    void errosChanged();
    void ocupadoChanged();
    void fotoUrlChanged();
    void telefoneObrigatorioChanged();

protected:
    void onStart() override;

private:
    void setOcupado(bool v);
    void setFotoUrl(const QString &v);
    void setTelefoneObrigatorio(bool v);
    void mostrarAlertaObrigatoriedade();

    QString m_nome;
    QString m_telefone;
    QString m_ddi;
    QString m_novaSenha;
    QString m_confirmacaoSenha;
    QString m_erroNome;
    QString m_erroTelefone;
    QString m_fotoUrl;
    bool m_ocupado = false;
    bool m_senhaVisivel = false;
    bool m_senhaForte = false;
    bool m_senhasCoincidem = true;
    bool m_telefoneObrigatorio = false;
};

} // namespace vindral
