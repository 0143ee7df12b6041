#pragma once
// PerfilController: the state and every write of the manager's profile page. It loads the user
// document once into the form's fields, follows the document live for the header (photo, member
// since), saves the personal data, the photo, the company logo, the report footer and the
// password, schedules the account's deletion and signs out.
//
// The page creates it with `app: App` and gives it its navigator id (`pageId`); messages and
// navigation after an awaited step happen only while that page is still shown. Without a
// signed-in user every operation does nothing.

#include "backend/auth/AuthUser.h"
#include "backend/docdb/Database.h"
#include "screens/ControladorTela.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

class AppLocalizations;
class Backend;

// The operations of other services the page uses, replaceable by tests.
struct PerfilServicos
{
    // Uploads a picked picture into the folder with the `perfil` profile and answers
    // {"url_original", "url_thumb", "size_bytes"}; throws when the upload fails.
    std::function<QCoro::Task<QVariantMap>(QString arquivo, QString pasta)> uploadFoto;
    // Hands a stored picture to the deferred deletion; never fails.
    std::function<QCoro::Task<>(QString url)> deletarImagem;
    // Picks, uploads and records the company logo: its address, or none when cancelled or failed
    // (the failure already shown by the service while the page is shown).
    std::function<QCoro::Task<std::optional<QString>>(int pageId, const AppLocalizations &l)> selecionarEEnviarLogo;
    // Deletes `logo_empresa_url` from the user document; the stored image stays.
    std::function<QCoro::Task<>()> removerLogo;
    // Whether the device is online.
    std::function<QCoro::Task<bool>()> isOnline;
    // The alert shown instead of signing out while offline; completes when it closes.
    std::function<QCoro::Task<>()> mostrarAlertaBloqueioLogout;

    // The services of the running application; the upload and logo services it makes are
    // children of `dono`.
    static PerfilServicos doApp(AppContext &app, QObject *dono);
};

class PerfilController : public ControladorTela
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool loading READ loading NOTIFY estadoChanged)
    Q_PROPERTY(bool isGoogle READ isGoogle NOTIFY appChanged)
    Q_PROPERTY(bool superAdmin READ superAdmin NOTIFY appChanged)
    Q_PROPERTY(bool senhaForte READ senhaForte NOTIFY estadoChanged)
    Q_PROPERTY(bool senhasCoincidem READ senhasCoincidem NOTIFY estadoChanged)
    Q_PROPERTY(QString tipoConta READ tipoConta NOTIFY estadoChanged)
    Q_PROPERTY(bool documentoSalvo READ documentoSalvo NOTIFY estadoChanged)
    Q_PROPERTY(QString fotoUrl READ fotoUrl NOTIFY estadoChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY estadoChanged)
    Q_PROPERTY(QString paisOrigem READ paisOrigem WRITE setPaisOrigem NOTIFY estadoChanged)
    Q_PROPERTY(QString paisCadastro READ paisCadastro NOTIFY estadoChanged)

    // The seven text fields.
    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY nomeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString telefone READ telefone WRITE editarTelefone NOTIFY telefoneChanged)
    Q_PROPERTY(QString documento READ documento WRITE editarDocumento NOTIFY documentoChanged)
    Q_PROPERTY(QString novaSenha READ novaSenha WRITE setNovaSenha NOTIFY novaSenhaChanged)
    Q_PROPERTY(QString confirmacaoSenha READ confirmacaoSenha WRITE setConfirmacaoSenha NOTIFY confirmacaoSenhaChanged)
    Q_PROPERTY(QString textoRodape READ textoRodape WRITE editarRodape NOTIFY textoRodapeChanged)
    // The footer's length against its limit ("12/80") and whether it is over it (a stored one).
    Q_PROPERTY(QString contadorRodape READ contadorRodape NOTIFY textoRodapeChanged)
    Q_PROPERTY(bool rodapeExcedido READ rodapeExcedido NOTIFY textoRodapeChanged)

    // The form's per-country texts (they follow the country of origin, the account type and the
    // interface language).
    Q_PROPERTY(QString documentoLabel READ documentoLabel NOTIFY formatosChanged)
    Q_PROPERTY(QString documentoHint READ documentoHint NOTIFY formatosChanged)
    Q_PROPERTY(bool documentoComLetras READ documentoComLetras NOTIFY formatosChanged)
    Q_PROPERTY(QString telefoneHint READ telefoneHint NOTIFY formatosChanged)

    // The header, from the live document.
    Q_PROPERTY(QString fotoCabecalho READ fotoCabecalho NOTIFY cabecalhoChanged)
    Q_PROPERTY(QString seloMembroDesde READ seloMembroDesde NOTIFY cabecalhoChanged)

public:
    static constexpr int RodapeMaximo = 80;
    static constexpr qint64 PrazoExclusaoSegundos = 2592000; // 30 days
    // The administration console the shortcut opens.
    static QUrl painelAdminUrl();
    static QUrl countrySelectorUrl();
    static QUrl modalExclusaoUrl();

    explicit PerfilController(QObject *parent = nullptr);
    // Replaces the services (before or after the application is set).
    void setServicos(PerfilServicos servicos);

    bool loading() const { return m_loading; }
    bool isGoogle() const { return m_google; }
    bool superAdmin() const;
    bool senhaForte() const { return m_senhaForte; }
    bool senhasCoincidem() const { return m_senhasCoincidem; }
    QString tipoConta() const { return m_tipoConta; }
    bool documentoSalvo() const { return m_documentoSalvo; }
    QString fotoUrl() const { return m_fotoUrl; }
    QString logoUrl() const { return m_logoUrl; }
    QString paisOrigem() const { return m_paisOrigem; }
    // Sets the country of origin; the form's formats follow at once (typed text stays as it is).
    void setPaisOrigem(const QString &nome);
    QString paisCadastro() const { return m_paisCadastro.value_or(QString()); }

    QString nome() const { return m_nome; }
    void setNome(const QString &v);
    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString telefone() const { return m_telefone; }
    QString documento() const { return m_documento; }
    QString novaSenha() const { return m_novaSenha; }
    void setNovaSenha(const QString &v);
    QString confirmacaoSenha() const { return m_confirmacaoSenha; }
    void setConfirmacaoSenha(const QString &v);
    QString textoRodape() const { return m_textoRodape; }
    QString contadorRodape() const;
    bool rodapeExcedido() const { return m_textoRodape.size() > RodapeMaximo; }

    // An edit of the field by the user: the field's rule applied to the previous and the new
    // text. The notification is sent whenever the result differs from what was typed, so that
    // the field shows the result.
    Q_INVOKABLE void editarTelefone(const QString &texto);
    Q_INVOKABLE void editarDocumento(const QString &texto);
    // The footer takes at most 80 characters as it is typed (a longer stored one stays shown).
    Q_INVOKABLE void editarRodape(const QString &texto);

    QString documentoLabel() const;
    QString documentoHint() const;
    bool documentoComLetras() const;
    QString telefoneHint() const;
    QString fotoCabecalho() const;
    QString seloMembroDesde() const;
    // "Membro desde março de 2026" in capitals: month and year of the creation in the language
    // ("MMMM yyyy" in English, "MMMM 'de' yyyy" otherwise).
    static QString textoMembroDesde(const QDateTime &criacao, const QString &lingua);

    // The form's check: the four fields of personal data are filled.
    Q_INVOKABLE bool formularioValido() const;

    // What the page's controls start (each runs its task below).
    Q_INVOKABLE void salvarPerfil() { executarSalvarPerfil(); }
    Q_INVOKABLE void escolherPaisOrigem() { executarEscolhaPais(); }
    Q_INVOKABLE void selecionarFoto() { executarSelecaoFoto(); }
    Q_INVOKABLE void removerFoto() { executarRemocaoFoto(); }
    Q_INVOKABLE void uploadLogoEmpresa() { executarUploadLogo(); }
    Q_INVOKABLE void removerLogoEmpresa() { executarRemocaoLogo(); }
    Q_INVOKABLE void salvarRodapePersonalizado() { executarSalvarRodape(); }
    Q_INVOKABLE void limparRodapePersonalizado() { executarLimparRodape(); }
    Q_INVOKABLE void alterarSenha() { executarAlteracaoSenha(); }
    Q_INVOKABLE void excluirContaPermanentemente() { executarExclusao(); }
    Q_INVOKABLE void sair() { executarSaida(); }
    Q_INVOKABLE void verificarSenhaEmTempoReal(const QString &texto);
    Q_INVOKABLE void verificarConfirmacaoSenha(const QString &texto);
    Q_INVOKABLE void abrirPainelAdmin();
    Q_INVOKABLE void voltar();

    QCoro::Task<> carregarDadosIniciais();
    QCoro::Task<> executarSalvarPerfil();
    QCoro::Task<> executarEscolhaPais();
    QCoro::Task<> executarSelecaoFoto();
    QCoro::Task<> executarRemocaoFoto();
    QCoro::Task<> executarUploadLogo();
    QCoro::Task<> executarRemocaoLogo();
    QCoro::Task<> executarSalvarRodape();
    QCoro::Task<> executarLimparRodape();
    QCoro::Task<> executarAlteracaoSenha();
    QCoro::Task<> executarExclusao();
    QCoro::Task<> executarSaida();

Q_SIGNALS:
    void estadoChanged();
    void formatosChanged();
    void cabecalhoChanged();
    void nomeChanged();
    void emailChanged();
    void telefoneChanged();
    void documentoChanged();
    void novaSenhaChanged();
    void confirmacaoSenhaChanged();
    void textoRodapeChanged();
    // The footer was saved: the page takes the input focus away from its field.
    void rodapeSalvo();

protected:
    // Captures the signed-in user, the Google flag, starts following the document and the load.
    void aoTrocarApp() override;

private:
    docdb::DocumentReference perfilRef() const;
    void setLoading(bool value);
    void mostrarErroGenerico(const std::exception &e) const;
    void acompanharDocumento();

    PerfilServicos m_servicos;
    bool m_servicosProprios = false;
    std::optional<AuthUser> m_user;

    bool m_loading = false;
    bool m_google = false;
    bool m_senhaForte = false;
    bool m_senhasCoincidem = false;
    QString m_tipoConta = QStringLiteral("fisica");
    bool m_documentoSalvo = false;
    QString m_fotoUrl;
    QString m_logoUrl;
    QString m_paisOrigem = QStringLiteral("Brasil");
    std::optional<QString> m_paisCadastro;

    QString m_nome;
    QString m_email;
    QString m_telefone;
    QString m_documento;
    QString m_novaSenha;
    QString m_confirmacaoSenha;
    QString m_textoRodape;

    QVariantMap m_documentoAoVivo;
    bool m_temSnapshot = false;
    docdb::ListenerRegistration m_listener;
};

} // namespace vindral
