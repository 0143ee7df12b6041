#pragma once
// The state of the collaborator form (CadastroColaboradorScreen.qml): the fields of a new or an
// edited member with their masks, the money input of the base rate, the photo (picked, shown,
// removed), and the save that uploads or deletes the photo, builds the record and hands it to the
// team screen's save without waiting; the deletion after a confirmation.

#include "domain/equipe/Colaborador.h"
#include "widgets/ScreenState.h"

#include <QPointer>

#include <functional>

namespace vindral {

class EquipeController;

class CadastroColaboradorState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The team screen's controller: the member to edit comes from it, and its save and delete.
    Q_PROPERTY(vindral::EquipeController *equipe READ equipe WRITE setEquipe NOTIFY changed)
    // The member to edit; empty: a new member.
    Q_PROPERTY(QString colaboradorId READ colaboradorId WRITE setColaboradorId NOTIFY changed)
    Q_PROPERTY(bool podeEditar READ podeEditar WRITE setPodeEditar NOTIFY changed)
    Q_PROPERTY(bool novo READ novo NOTIFY changed)
    Q_PROPERTY(QString nome MEMBER m_nome NOTIFY changed)
    Q_PROPERTY(QString apelido MEMBER m_apelido NOTIFY changed)
    Q_PROPERTY(QString cpf READ cpf WRITE setCpf NOTIFY changed)
    Q_PROPERTY(QString telefone READ telefone WRITE setTelefone NOTIFY changed)
    Q_PROPERTY(QString pix MEMBER m_pix NOTIFY changed)
    Q_PROPERTY(QString cargo MEMBER m_cargo NOTIFY changed)
    Q_PROPERTY(QString valor READ valor NOTIFY changed)
    Q_PROPERTY(int tipoContrato READ tipoContrato WRITE setTipoContrato NOTIFY changed)
    Q_PROPERTY(int tipoVinculo READ tipoVinculo WRITE setTipoVinculo NOTIFY changed)
    // What the photo circle shows: the picked file's address, else the stored photo; empty: none.
    Q_PROPERTY(QString fotoMostrada READ fotoMostrada NOTIFY changed)
    Q_PROPERTY(bool salvando READ salvando NOTIFY changed)
    // The required-field message under each field that failed the last save ("" when none).
    Q_PROPERTY(QString erroNome READ erroNome NOTIFY changed)
    Q_PROPERTY(QString erroCpf READ erroCpf NOTIFY changed)
    Q_PROPERTY(QString erroCargo READ erroCargo NOTIFY changed)
    Q_PROPERTY(QString erroValor READ erroValor NOTIFY changed)
    // The base rate's currency symbol for the interface's language.
    Q_PROPERTY(QString moeda READ moeda NOTIFY changed)
    // The base rate's hint: zero as the window's locale writes money.
    Q_PROPERTY(QString dicaValor READ dicaValor NOTIFY changed)
    // The hints of the tax document and the phone, by the owner's country.
    Q_PROPERTY(QString dicaDocumento READ dicaDocumento NOTIFY changed)
    Q_PROPERTY(QString dicaTelefone READ dicaTelefone NOTIFY changed)
    // The owner's country writes its tax documents with letters (a text keyboard).
    Q_PROPERTY(bool documentoComLetras READ documentoComLetras NOTIFY changed)

public:
    using Acao = std::function<QCoro::Task<>(Colaborador)>;

    explicit CadastroColaboradorState(QObject *parent = nullptr);

    EquipeController *equipe() const { return m_equipe; }
    void setEquipe(EquipeController *equipe);
    QString colaboradorId() const { return m_colaboradorId; }
    void setColaboradorId(const QString &id);
    bool podeEditar() const { return m_podeEditar; }
    void setPodeEditar(bool v);
    bool novo() const { return !m_editado.has_value(); }
    QString cpf() const { return m_cpf; }
    void setCpf(const QString &texto);
    QString telefone() const { return m_telefone; }
    void setTelefone(const QString &texto);
    QString valor() const { return m_valor; }
    int tipoContrato() const { return int(m_tipoContrato); }
    void setTipoContrato(int i);
    int tipoVinculo() const { return int(m_tipoVinculo); }
    void setTipoVinculo(int i);
    QString fotoMostrada() const;
    bool salvando() const { return m_salvando; }
    QString erroNome() const { return m_erros.value(0); }
    QString erroCpf() const { return m_erros.value(1); }
    QString erroCargo() const { return m_erros.value(2); }
    QString erroValor() const { return m_erros.value(3); }
    QString moeda() const;
    QString dicaValor() const;
    QString dicaDocumento() const;
    QString dicaTelefone() const;
    bool documentoComLetras() const;
    // The team owner's sign-up country (`pais`); empty when not known. A Brazilian owner, or one
    // whose country is not known, keeps the CPF and phone masks; any other country takes the
    // sign-up form's formats of that country.
    QString pais() const;
    bool brasileiro() const;

    // Starts from a member (none: a new one), as the form does when it opens.
    void iniciar(const std::optional<Colaborador> &colaborador);
    // The save and delete actions (the team screen's, or a test's).
    void setAcoes(Acao salvar, Acao excluir);

    // The base rate field after an edit: the new text and its caret.
    Q_INVOKABLE void editarValor(const QString &texto, int cursor);
    // The money input: the digits as cents in the locale's money form (pt_BR "1.234,56"); a caret
    // at 0 leaves the text as it is (so the field can be emptied).
    static QString formatarMoeda(const QString &locale, const QString &novo, int cursor);
    // A mask where '#' takes one digit: other typed characters are dropped, the pattern's own
    // characters inserted as the digits arrive, the input stops when the pattern is full.
    static QString mascarar(const QString &texto, const QString &padrao);

    Q_INVOKABLE void selecionarFoto(bool camera) { executarSelecao(camera); }
    QCoro::Task<> executarSelecao(bool camera);
    Q_INVOKABLE void removerFoto();
    Q_INVOKABLE void salvar() { submit(); }
    QCoro::Task<> submit();
    Q_INVOKABLE void confirmarExclusao() { executarExclusao(); }
    QCoro::Task<> executarExclusao();

Q_SIGNALS:
    void changed();

private:
    void carregarDaEquipe();
    void escreverValor();
    // The folder of the team's photos: the owner's, and inside it the guest's own.
    QString pastaFotos() const;

    QPointer<EquipeController> m_equipe;
    QString m_colaboradorId;
    bool m_podeEditar = false;
    std::optional<Colaborador> m_editado;
    QString m_nome, m_apelido, m_cpf, m_telefone, m_pix, m_cargo;
    QString m_valor;
    QString m_valorEscrito; // the rate as the form wrote it, until the user types
    TipoContrato m_tipoContrato = TipoContrato::diaria;
    TipoVinculo m_tipoVinculo = TipoVinculo::autonomo;
    QString m_imagemSelecionada;
    std::optional<QString> m_fotoUrlAtual;
    bool m_fotoRemovida = false;
    bool m_salvando = false;
    QStringList m_erros{QString(), QString(), QString(), QString()};
    Acao m_salvar;
    Acao m_excluir;
};

} // namespace vindral
