#pragma once
// The state and actions of the sign-up form (CadastroUsuarioTela.qml): the fields with their
// country formats, the live password checks, the validation in the form's order, the account
// creation (by e-mail, or completing a Google or Apple account), the terms acceptance written
// after it, and leaving the form.

#include "widgets/ScreenState.h"
#include "utils/CountryFormats.h"

#include <QCoro/QCoroTask>

#include <QStringList>
#include <QAbstractItemModel>
#include <QMap>

namespace vindral {

class AppLocalizations;
class RecordListModel;

class CadastroUsuarioTelaState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // Start values, given by whoever opens the form.
    Q_PROPERTY(QString emailInicial READ emailInicial WRITE setEmailInicial NOTIFY inicioChanged)
    Q_PROPERTY(QString nomeInicial READ nomeInicial WRITE setNomeInicial NOTIFY inicioChanged)
    Q_PROPERTY(QString sobrenomeInicial READ sobrenomeInicial WRITE setSobrenomeInicial NOTIFY inicioChanged)
    Q_PROPERTY(bool isGoogle READ isGoogle WRITE setIsGoogle NOTIFY inicioChanged)
    Q_PROPERTY(bool isApple READ isApple WRITE setIsApple NOTIFY inicioChanged)
    // Google or Apple: the account exists already, without e-mail and password fields here.
    Q_PROPERTY(bool modoSocial READ modoSocial NOTIFY inicioChanged)
    Q_PROPERTY(bool emailSomenteLeitura READ emailSomenteLeitura NOTIFY inicioChanged)

    // The fields' texts.
    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY camposChanged)
    Q_PROPERTY(QString sobrenome READ sobrenome WRITE setSobrenome NOTIFY camposChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY camposChanged)
    Q_PROPERTY(QString nomePais READ nomePais WRITE setNomePais NOTIFY camposChanged)
    Q_PROPERTY(QString telefone READ telefone NOTIFY camposChanged)
    Q_PROPERTY(QString documento READ documento NOTIFY camposChanged)
    Q_PROPERTY(QString senha READ senha NOTIFY camposChanged)
    Q_PROPERTY(QString confirmacao READ confirmacao NOTIFY camposChanged)
    // Whether the confirmation matches the password (the line under the confirmation field).
    Q_PROPERTY(bool senhasConferem READ senhasConferem NOTIFY camposChanged)

    Q_PROPERTY(bool salvando READ salvando NOTIFY estadoChanged)
    Q_PROPERTY(bool senhaVisivel READ senhaVisivel WRITE setSenhaVisivel NOTIFY estadoChanged)
    Q_PROPERTY(bool confirmacaoVisivel READ confirmacaoVisivel WRITE setConfirmacaoVisivel NOTIFY estadoChanged)
    Q_PROPERTY(bool senhaForte READ senhaForte NOTIFY estadoChanged)
    Q_PROPERTY(bool confirmacaoDigitada READ confirmacaoDigitada NOTIFY estadoChanged)
    Q_PROPERTY(bool termosAceitos READ termosAceitos WRITE setTermosAceitos NOTIFY estadoChanged)
    // "fisica" or "juridica".
    Q_PROPERTY(QString tipoConta READ tipoConta NOTIFY estadoChanged)
    Q_PROPERTY(QString ddi READ ddi NOTIFY estadoChanged)
    Q_PROPERTY(QString flagCode READ flagCode NOTIFY estadoChanged)
    // The chosen country key; empty until one is chosen.
    Q_PROPERTY(QString pais READ pais NOTIFY estadoChanged)
    Q_PROPERTY(QStringList paises READ paises CONSTANT)
    // The countries in the form's order (key, name, diallingCode, flagCode), named in the user's
    // language.
    Q_PROPERTY(QAbstractItemModel *opcoesPaises READ opcoesPaises CONSTANT)
    // The same for the dialling-code picker: only the countries that have a dialling code.
    Q_PROPERTY(QAbstractItemModel *opcoesDdi READ opcoesDdi CONSTANT)
    Q_PROPERTY(QString nomePaisEscolhido READ nomePaisEscolhido NOTIFY formatosChanged)
    // The flag of the chosen country (empty for "other": a globe).
    Q_PROPERTY(QString flagDoPais READ flagDoPais NOTIFY formatosChanged)
    Q_PROPERTY(QString documentoLabel READ documentoLabel NOTIFY formatosChanged)
    Q_PROPERTY(QString documentoHint READ documentoHint NOTIFY formatosChanged)
    // A text keyboard (letters) for the document; a number keyboard otherwise.
    Q_PROPERTY(bool documentoComLetras READ documentoComLetras NOTIFY formatosChanged)
    Q_PROPERTY(QString telefoneHint READ telefoneHint NOTIFY formatosChanged)
    // The dark theme's background photograph (deployment setting "signup_background_url").
    Q_PROPERTY(QString fundoUrl READ fundoUrl NOTIFY appChanged)
    // The message under each field after validation; empty when it passes.
    Q_PROPERTY(QString erroNome READ erroNome NOTIFY errosCamposChanged)
    Q_PROPERTY(QString erroSobrenome READ erroSobrenome NOTIFY errosCamposChanged)
    Q_PROPERTY(QString erroPais READ erroPais NOTIFY errosCamposChanged)
    Q_PROPERTY(QString erroNomePais READ erroNomePais NOTIFY errosCamposChanged)
    Q_PROPERTY(QString erroDocumento READ erroDocumento NOTIFY errosCamposChanged)
    Q_PROPERTY(QString erroTelefone READ erroTelefone NOTIFY errosCamposChanged)
    Q_PROPERTY(QString erroEmail READ erroEmail NOTIFY errosCamposChanged)
    Q_PROPERTY(QString erroSenha READ erroSenha NOTIFY errosCamposChanged)
    Q_PROPERTY(QString erroConfirmacao READ erroConfirmacao NOTIFY errosCamposChanged)

public:
    // The page's start-value properties, for whoever opens CadastroUsuarioTela.qml.
    static inline const QString PropriedadeEmail = QStringLiteral("email");
    static inline const QString PropriedadeNome = QStringLiteral("primeiroNome");
    static inline const QString PropriedadeSobrenome = QStringLiteral("sobrenome");
    static inline const QString PropriedadeGoogle = QStringLiteral("isGoogle");
    static inline const QString PropriedadeApple = QStringLiteral("isApple");

    explicit CadastroUsuarioTelaState(QObject *parent = nullptr);

    QString emailInicial() const { return m_emailInicial; }
    void setEmailInicial(const QString &email);
    QString nomeInicial() const { return m_nomeInicial; }
    void setNomeInicial(const QString &nome);
    QString sobrenomeInicial() const { return m_sobrenomeInicial; }
    void setSobrenomeInicial(const QString &sobrenome);
    bool isGoogle() const { return m_isGoogle; }
    void setIsGoogle(bool google);
    bool isApple() const { return m_isApple; }
    void setIsApple(bool apple);
    bool modoSocial() const { return m_isGoogle || m_isApple; }
    bool emailSomenteLeitura() const { return modoSocial() || !m_emailInicial.isEmpty(); }

    QString nome() const { return m_nome; }
    void setNome(const QString &v);
    QString sobrenome() const { return m_sobrenome; }
    void setSobrenome(const QString &v);
    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString nomePais() const { return m_nomePais; }
    void setNomePais(const QString &v);
    QString telefone() const { return m_telefone; }
    QString documento() const { return m_documento; }
    QString senha() const { return m_senha; }
    QString confirmacao() const { return m_confirmacao; }
    bool senhasConferem() const { return m_senha == m_confirmacao; }

    bool salvando() const { return m_salvando; }
    bool senhaVisivel() const { return m_senhaVisivel; }
    void setSenhaVisivel(bool v);
    bool confirmacaoVisivel() const { return m_confirmacaoVisivel; }
    void setConfirmacaoVisivel(bool v);
    bool senhaForte() const { return m_senhaForte; }
    bool confirmacaoDigitada() const { return m_confirmacaoDigitada; }
    bool termosAceitos() const { return m_termosAceitos; }
    void setTermosAceitos(bool v);
    QString tipoConta() const { return m_tipoConta; }
    QString ddi() const { return m_ddi; }
    QString flagCode() const { return m_flagCode; }
    QString pais() const { return m_pais; }
    QStringList paises() const;
    // The messages under the fields after validation, by field name (nome, sobrenome, pais,
    // nomePais, documento, telefone, email, senha, confirmacao); an empty map when all pass.
    // The message of each field the last check refused, by the field's name.
    QMap<QString, QString> errosCampos() const { return m_erros; }
    QString erroNome() const { return m_erros.value(QStringLiteral("nome")); }
    QString erroSobrenome() const { return m_erros.value(QStringLiteral("sobrenome")); }
    QString erroPais() const { return m_erros.value(QStringLiteral("pais")); }
    QString erroNomePais() const { return m_erros.value(QStringLiteral("nomePais")); }
    QString erroDocumento() const { return m_erros.value(QStringLiteral("documento")); }
    QString erroTelefone() const { return m_erros.value(QStringLiteral("telefone")); }
    QString erroEmail() const { return m_erros.value(QStringLiteral("email")); }
    QString erroSenha() const { return m_erros.value(QStringLiteral("senha")); }
    QString erroConfirmacao() const { return m_erros.value(QStringLiteral("confirmacao")); }
    QAbstractItemModel *opcoesPaises() const;
    QAbstractItemModel *opcoesDdi() const;
    const QList<CountryOption> &listaPaises() const { return m_listaPaises; }
    const QList<CountryOption> &listaDdi() const { return m_listaDdi; }
    QString nomePaisEscolhido() const;
    QString flagDoPais() const { return CountryFormats::getIsoCodeForFlag(m_pais); }
    QString documentoLabel() const;
    QString documentoHint() const;
    bool documentoComLetras() const;
    QString telefoneHint() const;
    QString fundoUrl() const;

    // Edits of the formatted fields go through the country formats; the field then shows the
    // returned (stored) text.
    Q_INVOKABLE QString editarTelefone(const QString &texto);
    Q_INVOKABLE QString editarDocumento(const QString &texto);
    // The live password checks.
    Q_INVOKABLE void editarSenha(const QString &texto);
    Q_INVOKABLE void editarConfirmacao(const QString &texto);

    // A country of the drop-down: its key, clearing document and phone; every country but
    // "other" also brings its dialling code and flag.
    Q_INVOKABLE void escolherPais(const QString &chave);
    Q_INVOKABLE void escolherTipoConta(const QString &tipo);
    // A row of the dialling-code picker: code and flag change, the country stays.
    Q_INVOKABLE void escolherDdi(const QString &ddi, const QString &flagCode);
    // The custom dialling-code dialog: taken (true) when, trimmed, it begins with "+" and has
    // more than one character.
    Q_INVOKABLE bool aplicarDdiCustom(const QString &texto);

    Q_INVOKABLE void abrirSeletorDdi();
    Q_INVOKABLE void abrirDdiCustom();
    Q_INVOKABLE void abrirTermos();
    Q_INVOKABLE void abrirPrivacidade();

    // Runs the field checks; false (with errosCampos filled) when one fails.
    Q_INVOKABLE bool validarFormulario();
    Q_INVOKABLE void cadastrar() { executarCadastro(); }
    Q_INVOKABLE void cancelarEVoltar() { executarCancelarEVoltar(); }
    QCoro::Task<> executarCadastro();
    QCoro::Task<> executarCancelarEVoltar();

    // The message of the first check after the form's that fails (country, password, terms,
    // tax document), in that order; empty when the data may be sent.
    QString verificarDados(const AppLocalizations &l) const;

Q_SIGNALS:
    void inicioChanged();
    void camposChanged();
    void estadoChanged();
    void errosCamposChanged();
    void formatosChanged();

private:
    // The countries' rows again, in the user's language.
    void atualizarOpcoes();
    void setSalvando(bool v);
    // Catalogue texts of the country formats in the user's language.
    TextLookup textos() const;
    void preencherInicio();
    // The profile's language and acceptance keys after the account was created.
    QCoro::Task<> configurarUsuario();

    QString m_emailInicial, m_nomeInicial, m_sobrenomeInicial;
    bool m_isGoogle = false;
    bool m_isApple = false;

    QString m_nome, m_sobrenome, m_email, m_nomePais, m_telefone, m_documento, m_senha, m_confirmacao;
    bool m_salvando = false;
    bool m_senhaVisivel = false;
    bool m_confirmacaoVisivel = false;
    bool m_senhaForte = false;
    bool m_confirmacaoDigitada = false;
    bool m_termosAceitos = false;
    QString m_tipoConta = QStringLiteral("fisica");
    QString m_ddi = QStringLiteral("+55");
    QString m_flagCode = QStringLiteral("br");
    QString m_pais;
    QMap<QString, QString> m_erros;
    QList<CountryOption> m_listaPaises;
    QList<CountryOption> m_listaDdi;
    RecordListModel *m_opcoesPaises;
    RecordListModel *m_opcoesDdi;
};

} // namespace vindral
