#include "screens/perfil_gestor/PerfilController.h"

#include "app_router/AppRouter.h"
#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "models/PerfilUsuario.h"
#include "models/TextoDe.h"
#include "screens/perfil_gestor/PerfilFormatos.h"
#include "services/AppContext.h"
#include "services/AuthService.h"
#include "services/TextoDoErro.h"
#include "utils/AppConstants.h"
#include "utils/CountryFormats.h"
#include "widgets/WidgetLogic.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcPerfil, "vindral.profile")

namespace {

using Chave = PerfilUsuario::Chave;

QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

} // namespace

QUrl PerfilController::painelAdminUrl()
{
    return AppRouter::screenUrl(QStringLiteral("screens/admin/AdminLayoutStandIn.qml"));
}

QUrl PerfilController::countrySelectorUrl()
{
    return AppRouter::screenUrl(QStringLiteral("screens/perfil_gestor/CountrySelectorModal.qml"));
}

QUrl PerfilController::modalExclusaoUrl()
{
    return AppRouter::screenUrl(QStringLiteral("screens/perfil_gestor/ModalAgendarExclusao.qml"));
}

PerfilController::PerfilController(QObject *parent)
    : ControladorTela(parent)
{
    connect(this, &ControladorTela::catalogoChanged, this, [this] {
        Q_EMIT formatosChanged();
        Q_EMIT cabecalhoChanged();
    });
}

void PerfilController::setServicos(PerfilServicos servicos)
{
    m_servicos = std::move(servicos);
    m_servicosProprios = true;
}

void PerfilController::aoTrocarApp()
{
    m_listener.remove();
    Backend *b = backend();
    m_user = b ? b->auth().currentUser() : std::nullopt;
    m_google = m_user && m_user->hasProvider(providers::google);
    if (app() && !m_servicosProprios)
        m_servicos = PerfilServicos::doApp(*app(), this);
    acompanharDocumento();
    carregarDadosIniciais();
}

docdb::DocumentReference PerfilController::perfilRef() const
{
    return backend()->db().collection(PerfilUsuario::Colecao).doc(m_user->uid);
}

void PerfilController::setLoading(bool value)
{
    if (value == m_loading)
        return;
    m_loading = value;
    Q_EMIT estadoChanged();
}

void PerfilController::mostrarErroGenerico(const std::exception &e) const
{
    mostrarErro(catalogo().commonErrorMessage(textoDoErro(e)));
}

bool PerfilController::superAdmin() const
{
    Backend *b = backend();
    if (!b || !m_user)
        return false;
    const QString admin = b->settings().superAdminEmail();
    return !admin.isEmpty() && m_user->email.trimmed().toLower() == admin;
}

// ---- fields ----

void PerfilController::setPaisOrigem(const QString &nome)
{
    if (nome == m_paisOrigem)
        return;
    m_paisOrigem = nome;
    Q_EMIT estadoChanged();
    Q_EMIT formatosChanged();
}

void PerfilController::setNome(const QString &v)
{
    if (v == m_nome)
        return;
    m_nome = v;
    Q_EMIT nomeChanged();
}

void PerfilController::setEmail(const QString &v)
{
    if (v == m_email)
        return;
    m_email = v;
    Q_EMIT emailChanged();
}

void PerfilController::setNovaSenha(const QString &v)
{
    if (v == m_novaSenha)
        return;
    m_novaSenha = v;
    Q_EMIT novaSenhaChanged();
}

void PerfilController::setConfirmacaoSenha(const QString &v)
{
    if (v == m_confirmacaoSenha)
        return;
    m_confirmacaoSenha = v;
    Q_EMIT confirmacaoSenhaChanged();
}

void PerfilController::editarTelefone(const QString &texto)
{
    const QString novo = PerfilFormatos::telefoneCampo(m_paisOrigem).aplicar(m_telefone, texto);
    const bool mudou = novo != m_telefone;
    m_telefone = novo;
    if (mudou || novo != texto)
        Q_EMIT telefoneChanged();
}

void PerfilController::editarDocumento(const QString &texto)
{
    const QString novo = PerfilFormatos::documentoCampo(m_paisOrigem, m_tipoConta).aplicar(m_documento, texto);
    const bool mudou = novo != m_documento;
    m_documento = novo;
    if (mudou || novo != texto)
        Q_EMIT documentoChanged();
}

void PerfilController::editarRodape(const QString &texto)
{
    QString novo = texto;
    if (texto.size() > RodapeMaximo && texto.size() > m_textoRodape.size())
        novo = m_textoRodape.size() == RodapeMaximo ? m_textoRodape : texto.left(RodapeMaximo);
    const bool mudou = novo != m_textoRodape;
    m_textoRodape = novo;
    if (mudou || novo != texto)
        Q_EMIT textoRodapeChanged();
}

QString PerfilController::contadorRodape() const
{
    return QString::number(m_textoRodape.size()) + QLatin1Char('/') + QString::number(RodapeMaximo);
}

QString PerfilController::documentoLabel() const
{
    return PerfilFormatos::documentoLabel(m_paisOrigem, m_tipoConta, catalogo());
}

QString PerfilController::documentoHint() const
{
    return PerfilFormatos::documentoHint(m_paisOrigem, m_tipoConta);
}

bool PerfilController::documentoComLetras() const
{
    return PerfilFormatos::documentoComLetras(m_paisOrigem);
}

QString PerfilController::telefoneHint() const
{
    return PerfilFormatos::telefoneHint(m_paisOrigem);
}

bool PerfilController::formularioValido() const
{
    for (const QString *campo : {&m_nome, &m_email, &m_documento, &m_telefone}) {
        if (WidgetLogic::campoObrigatorioFalha(*campo, false))
            return false;
    }
    return true;
}

// ---- header ----

QString PerfilController::fotoCabecalho() const
{
    if (m_temSnapshot) {
        const QString doDocumento = PerfilUsuario::fromMap(m_documentoAoVivo).fotoPerfil();
        if (!doDocumento.isEmpty())
            return doDocumento;
        if (m_user && !m_user->photoURL.isEmpty())
            return m_user->photoURL;
    }
    return m_fotoUrl;
}

QString PerfilController::seloMembroDesde() const
{
    if (!m_temSnapshot)
        return {};
    const QDateTime criacao = PerfilUsuario::fromMap(m_documentoAoVivo).dataCriacao();
    if (!criacao.isValid())
        return {};
    return textoMembroDesde(criacao, catalogo().localeName());
}

QString PerfilController::textoMembroDesde(const QDateTime &criacao, const QString &localeName)
{
    const QString lingua = localeName.left(2);
    const QLocale locale(localeName);
    const QString padrao = lingua == QLatin1String("en") ? QStringLiteral("MMMM yyyy") : QStringLiteral("MMMM 'de' yyyy");
    const QString data = locale.toString(criacao.toLocalTime().date(), padrao);
    const AppLocalizations &l = AppLocalizations::isSupported(lingua) ? AppLocalizations::lookup(lingua, localeName.mid(3))
                                                                      : AppLocalizations::lookup(u"pt", u"BR");
    return l.profileMemberSince(data).toUpper();
}

void PerfilController::acompanharDocumento()
{
    m_temSnapshot = false;
    m_documentoAoVivo.clear();
    if (!backend() || !m_user)
        return;
    m_listener = perfilRef().addSnapshotListener(
        this,
        [this](const docdb::DocumentSnapshot &doc) {
            m_temSnapshot = doc.exists();
            m_documentoAoVivo = doc.data();
            Q_EMIT cabecalhoChanged();
        },
        [](const BackendError &e) { qCDebug(lcPerfil) << "profile document no longer followed:" << e.what(); });
}

// ---- load and save ----

QCoro::Task<> PerfilController::carregarDadosIniciais()
{
    if (!backend() || !m_user)
        co_return;
    QPointer<PerfilController> self(this);
    const AuthUser user = *m_user;
    try {
        auto leitura = perfilRef().get();
        const docdb::DocumentSnapshot doc = co_await leitura;
        if (!self)
            co_return;
        if (!doc.exists()) {
            setNome(user.displayName);
            setEmail(user.email);
            m_documentoSalvo = false;
            Q_EMIT estadoChanged();
            co_return;
        }
        // Everything is read before anything is shown, so a failed read leaves the fields alone.
        const QVariantMap dados = doc.data();
        const PerfilUsuario perfil = PerfilUsuario::fromMap(dados);
        const QString nome = !perfil.nome().isEmpty() ? perfil.nome() : user.displayName;
        const QString email = !perfil.email().isEmpty() ? perfil.email() : user.email;
        const QString telefone = perfil.telefone();
        const QString pais = perfil.pais();
        const QString paisOrigem = perfil.paisOrigem();
        const QString rodape = perfil.textoRodape();
        const QString tipoConta = perfil.tipoConta();
        const QString logo = textoDe(dados.value(Chave::logoEmpresaUrl));
        const QString documento = perfil.documento();

        m_nome = nome;
        m_email = email;
        m_telefone = telefone;
        m_paisCadastro = pais;
        m_paisOrigem = paisOrigem;
        m_textoRodape = rodape;
        m_tipoConta = tipoConta;
        m_logoUrl = logo;
        m_documentoSalvo = !documento.isEmpty();
        m_documento = m_documentoSalvo ? PerfilFormatos::documentoExibido(documento, tipoConta) : QString();
    } catch (const std::exception &e) {
        qCDebug(lcPerfil) << "profile not loaded:" << e.what();
        co_return;
    }
    Q_EMIT nomeChanged();
    Q_EMIT emailChanged();
    Q_EMIT telefoneChanged();
    Q_EMIT documentoChanged();
    Q_EMIT textoRodapeChanged();
    Q_EMIT estadoChanged();
    Q_EMIT formatosChanged();
}

QCoro::Task<> PerfilController::executarSalvarPerfil()
{
    if (!backend() || !m_user || !formularioValido())
        co_return;
    QPointer<PerfilController> self(this);
    setLoading(true);
    try {
        const QString documento = CountryFormats::documentoArmazenado(m_documento);
        const QVariantMap dados{
            {Chave::nome, m_nome.trimmed()},
            {Chave::telefone, m_telefone.trimmed()},
            {Chave::documento, documento},
            {Chave::paisOrigem, m_paisOrigem},
            {Chave::languageCodePadrao,
             AppConstants::getLanguageCodeByCountry(m_paisCadastro.value_or(QStringLiteral("other")))},
        };
        auto escrita = perfilRef().set(dados, docdb::Merge);
        co_await escrita;
        if (!self)
            co_return;
        if (!documento.isEmpty() && !m_documentoSalvo) {
            m_documentoSalvo = true;
            Q_EMIT estadoChanged();
        }
        mostrarSucesso(catalogo().profileSnackUpdateSuccess());
    } catch (const std::exception &e) {
        if (self)
            mostrarErroGenerico(e);
    }
    if (self)
        setLoading(false);
}

QCoro::Task<> PerfilController::executarEscolhaPais()
{
    if (!app())
        co_return;
    QPointer<PerfilController> self(this);
    auto folha = app()->dialogs()->open(countrySelectorUrl(), {{QStringLiteral("flagServiceUrl"), flagServiceUrl()}},
                                         DialogHost::BottomSheet);
    const QVariant escolha = co_await folha;
    if (!self)
        co_return;
    const QString nome = escolha.toMap().value(QStringLiteral("name")).toString();
    if (!nome.isEmpty())
        setPaisOrigem(nome);
}

// ---- photo ----

QCoro::Task<> PerfilController::executarSelecaoFoto()
{
    if (!backend() || !m_user || !aindaMostrada())
        co_return;
    QPointer<PerfilController> self(this);
    auto escolha = app()->device().filePicker->pickImage(FilePicker::ImageSource::Gallery, 0, 90);
    const std::optional<QString> arquivo = co_await escolha;
    if (!self || !arquivo)
        co_return;
    setLoading(true);
    try {
        auto envio = m_servicos.uploadFoto(*arquivo, QStringLiteral("uploads/") + m_user->uid + QStringLiteral("/perfil"));
        const QVariantMap resultado = co_await envio;
        if (!self)
            co_return;
        const QString thumb = textoDe(resultado.value(QStringLiteral("url_thumb")));
        const QString endereco = thumb.isEmpty() ? textoDe(resultado.value(QStringLiteral("url_original"))) : thumb;
        auto escrita = perfilRef().set({{Chave::urlFoto, endereco}, {Chave::fotoUrl, endereco}}, docdb::Merge);
        co_await escrita;
        if (!self)
            co_return;
        m_fotoUrl = endereco;
        Q_EMIT estadoChanged();
        Q_EMIT cabecalhoChanged();
        mostrarSucesso(catalogo().profileSnackPhotoUpdated());
    } catch (const std::exception &e) {
        if (self)
            mostrarErroGenerico(e);
    }
    if (self)
        setLoading(false);
}

QCoro::Task<> PerfilController::executarRemocaoFoto()
{
    if (!backend() || !m_user)
        co_return;
    QPointer<PerfilController> self(this);
    setLoading(true);
    try {
        // Only a photo uploaded from this page is deleted from storage; an older one stays.
        if (!m_fotoUrl.isEmpty()) {
            try {
                auto exclusao = m_servicos.deletarImagem(m_fotoUrl);
                co_await exclusao;
            } catch (const std::exception &) {
                qCDebug(lcPerfil).noquote() << catalogo().profileSnackImgNotFound();
            }
            if (!self)
                co_return;
        }
        auto escrita = perfilRef().update({{Chave::urlFoto, nulo()}, {Chave::fotoUrl, nulo()}});
        co_await escrita;
        if (!self)
            co_return;
        m_fotoUrl.clear();
        Q_EMIT estadoChanged();
        Q_EMIT cabecalhoChanged();
        mostrarSucesso(catalogo().profileSnackPhotoRemoved());
    } catch (const std::exception &e) {
        if (self)
            mostrarErroGenerico(e);
    }
    if (self)
        setLoading(false);
}

// ---- company logo and report footer ----

QCoro::Task<> PerfilController::executarUploadLogo()
{
    if (!app())
        co_return;
    QPointer<PerfilController> self(this);
    setLoading(true);
    try {
        auto envio = m_servicos.selecionarEEnviarLogo(pageId(), catalogo());
        const std::optional<QString> endereco = co_await envio;
        if (self && endereco) {
            m_logoUrl = *endereco;
            Q_EMIT estadoChanged();
            mostrarSucesso(catalogo().profileSnackLogoUpdated());
        }
    } catch (const std::exception &e) {
        // The logo service reports its own failures; this only keeps the page usable.
        qCDebug(lcPerfil) << "logo not uploaded:" << e.what();
    }
    if (self)
        setLoading(false);
}

QCoro::Task<> PerfilController::executarRemocaoLogo()
{
    if (!app())
        co_return;
    QPointer<PerfilController> self(this);
    setLoading(true);
    try {
        auto remocao = m_servicos.removerLogo();
        co_await remocao;
        if (!self)
            co_return;
        m_logoUrl.clear();
        Q_EMIT estadoChanged();
        mostrarSucesso(catalogo().profileSnackLogoRemoved());
    } catch (const std::exception &e) {
        if (self)
            mostrarErroGenerico(e);
    }
    if (self)
        setLoading(false);
}

QCoro::Task<> PerfilController::executarSalvarRodape()
{
    if (!backend() || !m_user)
        co_return;
    if (m_textoRodape.size() > RodapeMaximo) {
        mostrarErro(catalogo().profileSnackFooterLong());
        co_return;
    }
    QPointer<PerfilController> self(this);
    setLoading(true);
    try {
        const QString texto = m_textoRodape.trimmed();
        auto escrita = perfilRef().set(
            {{Chave::config, QVariantMap{{Chave::textoRodape, texto}}}, {Chave::textoRodape, texto}}, docdb::Merge);
        co_await escrita;
        if (!self)
            co_return;
        if (aindaMostrada()) {
            mostrarSucesso(catalogo().profileSnackFooterSaved());
            Q_EMIT rodapeSalvo();
        }
    } catch (const std::exception &e) {
        if (self)
            mostrarErroGenerico(e);
    }
    if (self)
        setLoading(false);
}

QCoro::Task<> PerfilController::executarLimparRodape()
{
    if (!backend() || !m_user)
        co_return;
    QPointer<PerfilController> self(this);
    editarRodape(QString());
    setLoading(true);
    try {
        auto escrita = perfilRef().set({{Chave::config, QVariantMap{{Chave::textoRodape, nulo()}}},
                                        {Chave::textoRodape, docdb::FieldValue::deleteField()}},
                                       docdb::Merge);
        co_await escrita;
        if (!self)
            co_return;
        mostrarSucesso(catalogo().profileSnackFooterCleared());
    } catch (const std::exception &e) {
        if (self)
            mostrarErroGenerico(e);
    }
    if (self)
        setLoading(false);
}

// ---- password ----

void PerfilController::verificarSenhaEmTempoReal(const QString &texto)
{
    // The line judges what the change would store: the text without blanks at its ends (a
    // password strong only by a trailing blank would read "strong" and then be refused).
    const bool forte = AuthService::isSenhaForte(texto) && AuthService::isSenhaForte(texto.trimmed());
    const bool coincidem = !texto.isEmpty() && texto == m_confirmacaoSenha;
    if (forte == m_senhaForte && coincidem == m_senhasCoincidem)
        return;
    m_senhaForte = forte;
    m_senhasCoincidem = coincidem;
    Q_EMIT estadoChanged();
}

void PerfilController::verificarConfirmacaoSenha(const QString &texto)
{
    const bool coincidem = !texto.isEmpty() && texto == m_novaSenha;
    if (coincidem == m_senhasCoincidem)
        return;
    m_senhasCoincidem = coincidem;
    Q_EMIT estadoChanged();
}

QCoro::Task<> PerfilController::executarAlteracaoSenha()
{
    if (!backend() || !m_user || m_novaSenha.isEmpty())
        co_return;
    // The stored password is the typed one without surrounding blanks, so the rule must hold for
    // that text too: blanks at the ends never make a password strong.
    const QString senha = m_novaSenha.trimmed();
    if (!AuthService::isSenhaForte(m_novaSenha) || !AuthService::isSenhaForte(senha)) {
        mostrarErro(catalogo().profileSnackPassReqs());
        co_return;
    }
    if (m_novaSenha != m_confirmacaoSenha) {
        mostrarErro(catalogo().profileSnackPassMismatch());
        co_return;
    }
    QPointer<PerfilController> self(this);
    setLoading(true);
    try {
        auto troca = backend()->auth().updatePassword(senha);
        co_await troca;
        if (self && aindaMostrada()) {
            mostrarSucesso(catalogo().profileSnackPassChanged());
            setNovaSenha(QString());
            setConfirmacaoSenha(QString());
            m_senhaForte = false;
            m_senhasCoincidem = false;
            Q_EMIT estadoChanged();
        }
    } catch (const std::exception &e) {
        qCDebug(lcPerfil) << "password not changed:" << e.what();
        if (self)
            mostrarErro(catalogo().profileSnackPassRelogin());
    }
    if (self)
        setLoading(false);
}

// ---- account deletion schedule ----

QCoro::Task<> PerfilController::executarExclusao()
{
    AuthService *auth = app() ? app()->authService() : nullptr;
    if (!auth)
        co_return;
    const std::optional<AuthUser> user = auth->currentUser();
    if (!user)
        co_return;
    const QString admin = backend()->settings().superAdminEmail();
    if (!admin.isEmpty() && user->email.trimmed().toLower() == admin) {
        mostrarErro(catalogo().profileSnackDeleteAdminProtect());
        co_return;
    }

    QPointer<PerfilController> self(this);
    QPointer<AppContext> app(this->app());
    const int pagina = pageId();
    auto dialogo = app->dialogs()->open(modalExclusaoUrl(), {}, DialogHost::Modal, true);
    const QVariant resposta = co_await dialogo;
    if (!self || !app || resposta.typeId() != QMetaType::Bool || !resposta.toBool())
        co_return;

    const AppLocalizations &l = catalogo();
    setLoading(true);
    try {
        const QDateTime fim = app->clock().now().addSecs(PrazoExclusaoSegundos);
        auto agendamento = app->backend()->db().collection(PerfilUsuario::Colecao).doc(user->uid).update({
            {Chave::statusConta, PerfilUsuario::StatusAgendadaParaExclusao},
            {Chave::dataExclusaoFinal, fim},
        });
        co_await agendamento;
        if (!app)
            co_return;
        auto saida = app->authService()->logout();
        co_await saida;
        // Leaving the page destroys it and this controller with it: nothing of `this` after here.
        if (app && app->navigator()->isShown(pagina)) {
            app->messages()->show(MessageBarService::Success, l.profileSnackSuspended());
            app->navigator()->pushNamedAndRemoveAll(QStringLiteral("/login"));
        }
    } catch (const std::exception &e) {
        if (self)
            mostrarErroGenerico(e);
    }
    if (self)
        setLoading(false);
}

// ---- navigation ----

QCoro::Task<> PerfilController::executarSaida()
{
    if (!app())
        co_return;
    QPointer<PerfilController> self(this);
    QPointer<AppContext> app(this->app());
    bool online = true;
    try {
        auto verificacao = m_servicos.isOnline();
        online = co_await verificacao;
    } catch (const std::exception &e) {
        qCDebug(lcPerfil) << "connectivity unknown:" << e.what();
    }
    if (!self || !app)
        co_return;
    if (!online) {
        auto alerta = m_servicos.mostrarAlertaBloqueioLogout();
        co_await alerta;
        co_return;
    }
    if (AuthService *auth = app->authService())
        auth->logout();
    app->navigator()->pushNamedAndRemoveAll(QStringLiteral("/"));
}

void PerfilController::abrirPainelAdmin()
{
    if (app() && superAdmin())
        app()->navigator()->push(painelAdminUrl());
}

void PerfilController::voltar()
{
    if (app())
        app()->navigator()->pop();
}

} // namespace vindral
