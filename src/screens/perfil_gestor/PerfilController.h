#pragma once
// PerfilController: the state of the manager's profile page. It loads the user document once
// into the form's fields, follows the document live for the header (photo, member since), saves
// the personal data and the photo, opens the administration shortcut and signs out. Its two
// sections have states of their own that work on it: the company identity (logo and report
// footer, SecaoIdentidadeVisualState) and the account's protection (password and deletion,
// SecaoSegurancaState). One busy flag, `loading`, covers the operations of all three.
//
// The base page gives it its navigator id and the application; messages and navigation after an
// awaited step happen only while that page is still shown. Without a signed-in user every
// operation does nothing.

#include "backend/auth/AuthUser.h"
#include "domain/DocumentRepository.h"
#include "domain/conta/PerfilUsuario.h"
#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vindral {

class AppLocalizations;
class Backend;
class UsuariosRepository;
class SecaoIdentidadeVisualState;
class SecaoSegurancaState;

class PerfilController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool loading READ loading NOTIFY estadoChanged)
    Q_PROPERTY(bool isGoogle READ isGoogle NOTIFY appChanged)
    Q_PROPERTY(bool superAdmin READ superAdmin NOTIFY appChanged)
    Q_PROPERTY(QString tipoConta READ tipoConta NOTIFY estadoChanged)
    Q_PROPERTY(bool documentoSalvo READ documentoSalvo NOTIFY estadoChanged)
    Q_PROPERTY(QString fotoUrl READ fotoUrl NOTIFY estadoChanged)
    Q_PROPERTY(QString paisOrigem READ paisOrigem WRITE setPaisOrigem NOTIFY estadoChanged)
    Q_PROPERTY(QString paisCadastro READ paisCadastro NOTIFY estadoChanged)

    // The text fields of the personal data (the footer and the passwords are the sections').
    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY nomeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString telefone READ telefone WRITE editarTelefone NOTIFY telefoneChanged)
    Q_PROPERTY(QString documento READ documento WRITE editarDocumento NOTIFY documentoChanged)

    // The states of the two sections.
    Q_PROPERTY(vindral::SecaoIdentidadeVisualState *identidadeVisual READ identidadeVisual CONSTANT)
    Q_PROPERTY(vindral::SecaoSegurancaState *seguranca READ seguranca CONSTANT)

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
    // The administration console the shortcut opens.
    static QUrl painelAdminUrl();
    static QUrl countrySelectorUrl();

    explicit PerfilController(QObject *parent = nullptr);
    ~PerfilController() override;

    SecaoIdentidadeVisualState *identidadeVisual() const { return m_identidadeVisual; }
    SecaoSegurancaState *seguranca() const { return m_seguranca; }

    bool loading() const { return m_loading; }
    bool isGoogle() const { return m_google; }
    bool superAdmin() const;
    QString tipoConta() const { return m_tipoConta; }
    bool documentoSalvo() const { return m_documentoSalvo; }
    QString fotoUrl() const { return m_fotoUrl; }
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

    // An edit of the field by the user: the field's rule applied to the previous and the new
    // text. The notification is sent whenever the result differs from what was typed, so that
    // the field shows the result.
    Q_INVOKABLE void editarTelefone(const QString &texto);
    Q_INVOKABLE void editarDocumento(const QString &texto);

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
    Q_INVOKABLE void sair() { executarSaida(); }
    Q_INVOKABLE void abrirPainelAdmin();
    Q_INVOKABLE void voltar();

    QCoro::Task<> carregarDadosIniciais();
    QCoro::Task<> executarSalvarPerfil();
    QCoro::Task<> executarEscolhaPais();
    QCoro::Task<> executarSelecaoFoto();
    QCoro::Task<> executarRemocaoFoto();
    QCoro::Task<> executarSaida();

Q_SIGNALS:
    void estadoChanged();
    void formatosChanged();
    void cabecalhoChanged();
    void nomeChanged();
    void emailChanged();
    void telefoneChanged();
    void documentoChanged();

protected:
    // Captures the signed-in user, the Google flag, starts following the document and the load.
    void adoptApp() override;

private:
    // The sections work on the page: its user and document, its busy flag, its messages and its
    // guard.
    friend class SecaoIdentidadeVisualState;
    friend class SecaoSegurancaState;

    const std::optional<AuthUser> &usuario() const { return m_user; }
    // The profiles' repository.
    UsuariosRepository perfis() const;
    void setLoading(bool value);
    // Uploads the picked photo and records it as the user's.
    QCoro::Task<> enviarFoto(QString arquivo);
    void acompanharDocumento();

    SecaoIdentidadeVisualState *m_identidadeVisual;
    SecaoSegurancaState *m_seguranca;
    std::optional<AuthUser> m_user;

    bool m_loading = false;
    bool m_google = false;
    QString m_tipoConta = QStringLiteral("fisica");
    bool m_documentoSalvo = false;
    QString m_fotoUrl;
    QString m_paisOrigem = QStringLiteral("Brasil");
    std::optional<QString> m_paisCadastro;

    QString m_nome;
    QString m_email;
    QString m_telefone;
    QString m_documento;
    // The document as stored when the form was loaded or saved (a saved one is written back so).
    QString m_documentoArmazenado;

    PerfilUsuario m_perfilAoVivo;
    bool m_temSnapshot = false;
    Subscription m_listener;
};

} // namespace vindral
