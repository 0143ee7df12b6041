/*
 * Runs the profile page: it loads the user's document into editable fields, saves them, changes or
 * removes the photo and signs the user out. The header does not use the edited fields; it follows
 * a live listener on the same document, with the photo uploaded here as its last resort. adoptApp
 * must run first, since it sets the user and starts both the listener and the initial load. The
 * longer operations run inside guarded(), and the save, the upload and the photo removal also hand
 * it setLoading as their busy switch.
 */
#include "screens/perfil_gestor/PerfilController.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "domain/conta/PerfilUsuario.h"
#include "models/TextoDe.h"
#include "screens/perfil_gestor/PerfilFormatos.h"
#include "screens/perfil_gestor/SecaoIdentidadeVisualState.h"
#include "screens/perfil_gestor/SecaoSegurancaState.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"
#include "utils/AppConstants.h"
#include "utils/CountryFormats.h"
#include "widgets/WidgetLogic.h"

#include <QLocale>
#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcPerfil, "vindral.profile")

namespace {


} // namespace

QUrl PerfilController::painelAdminUrl()
{
    return moduleUrl(u"screens/admin/layout/AdminLayout.qml");
}

QUrl PerfilController::countrySelectorUrl()
{
    return moduleUrl(u"screens/perfil_gestor/CountrySelectorModal.qml");
}

PerfilController::PerfilController(QObject *parent)
    : ScreenState(parent)
    , m_identidadeVisual(new SecaoIdentidadeVisualState(*this))
    , m_seguranca(new SecaoSegurancaState(*this))
{
    // Labels and the "member since" badge are made from the catalogue on each read, so a new
    // language only needs these signals for them to be read again.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        Q_EMIT formatosChanged();
        Q_EMIT cabecalhoChanged();
    });
}

PerfilController::~PerfilController() = default;

void PerfilController::adoptApp()
{
    // The old listener goes before the user is replaced, so a previous user's document can no
    // longer reach the header.
    m_listener.remove();
    m_user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    m_google = m_user && m_user->hasProvider(providers::google);
    acompanharDocumento();
    carregarDadosIniciais();
}

// Dereferences services(), so callers have to pass a hasData() check first.
UsuariosRepository PerfilController::perfis() const
{
    return UsuariosRepository(services()->data);
}

void PerfilController::setLoading(bool value)
{
    if (value == m_loading)
        return;
    m_loading = value;
    Q_EMIT estadoChanged();
}

bool PerfilController::superAdmin() const
{
    if (!hasData() || !m_user)
        return false;
    return services()->isSuperAdmin();
}

// ---- fields ----

void PerfilController::setPaisOrigem(const QString &nome)
{
    if (nome == m_paisOrigem)
        return;
    // The label, hints and input formats depend on the country, hence the second signal. Phone and
    // document text already entered is not converted; the new country's format applies from the
    // next edit.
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

void PerfilController::editarTelefone(const QString &texto)
{
    // The formatter gets the previous value as well as the new text, and its result, not the raw
    // input, is what is kept.
    const QString novo = PerfilFormatos::telefoneCampo(m_paisOrigem).aplicar(m_telefone, texto);
    const bool mudou = novo != m_telefone;
    m_telefone = novo;
    // The signal is also needed when the value stays the same but differs from what was typed. If
    // the formatter drops an extra character, m_telefone does not change, yet the input still
    // shows that character until it reads the property again.
    if (mudou || novo != texto)
        Q_EMIT telefoneChanged();
}

void PerfilController::editarDocumento(const QString &texto)
{
    // The format depends on the account type as well as the country. As with the phone, the signal
    // below also goes out when only the typed text has to be corrected.
    const QString novo = PerfilFormatos::documentoCampo(m_paisOrigem, m_tipoConta).aplicar(m_documento, texto);
    const bool mudou = novo != m_documento;
    m_documento = novo;
    if (mudou || novo != texto)
        Q_EMIT documentoChanged();
}

QString PerfilController::documentoLabel() const
{
    return PerfilFormatos::documentoLabel(m_paisOrigem, m_tipoConta, catalogue());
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
    // Name, e-mail, document and phone all have to pass; executarSalvarPerfil returns without
    // writing or showing a message when one fails.
    for (const QString *campo : {&m_nome, &m_email, &m_documento, &m_telefone}) {
        if (WidgetLogic::requiredFieldFails(*campo, false))
            return false;
    }
    return true;
}

// ---- header ----

QString PerfilController::fotoCabecalho() const
{
    // The document's photo comes first, then the sign-in account's, then the one uploaded from
    // this page. Until a document has arrived both earlier choices are skipped, so the header
    // shows m_fotoUrl even if the account has a photo.
    if (m_temSnapshot) {
        const QString doDocumento = m_perfilAoVivo.fotoPerfil();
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
    const QDateTime criacao = m_perfilAoVivo.dataCriacao();
    // A profile without a usable creation date gets no badge instead of a badge with an empty
    // date.
    if (!criacao.isValid())
        return {};
    return textoMembroDesde(criacao, catalogue().localeName());
}

QString PerfilController::textoMembroDesde(const QDateTime &criacao, const QString &localeName)
{
    const QString lingua = localeName.left(2);
    const QLocale locale(localeName);
    const QString padrao = lingua == QLatin1String("en") ? QStringLiteral("MMMM yyyy") : QStringLiteral("MMMM 'de' yyyy");
    // The month is taken in local time: an account created on 1 March at 01:00 UTC counts as
    // February in UTC-3. With "pt_BR" the text has the form "março de 2024", with "en" it is
    // "March 2024"; the finished sentence is then put in capitals.
    const QString data = locale.toString(criacao.toLocalTime().date(), padrao);
    const AppLocalizations &l = AppLocalizations::isSupported(lingua) ? AppLocalizations::lookup(lingua, localeName.mid(3))
                                                                      : AppLocalizations::lookup(u"pt", u"BR");
    return l.profileMemberSince(data).toUpper();
}

void PerfilController::acompanharDocumento()
{
    // Cleared before the early return, so that without a user the header keeps nothing of the
    // profile shown before.
    m_temSnapshot = false;
    m_perfilAoVivo = PerfilUsuario();
    if (!hasData() || !m_user)
        return;
    m_listener = perfis().listen(
        m_user->uid, this,
        [this](const std::optional<PerfilUsuario> &perfil) {
            // A document that does not exist arrives as an empty optional. It resets the header
            // data, and fotoCabecalho and seloMembroDesde then behave as they did before the first
            // snapshot.
            m_temSnapshot = perfil.has_value();
            m_perfilAoVivo = perfil.value_or(PerfilUsuario());
            Q_EMIT cabecalhoChanged();
        },
        [](const BackendError &e) { qCDebug(lcPerfil) << "profile document no longer followed:" << e.what(); });
}

// ---- load and save ----

QCoro::Task<> PerfilController::carregarDadosIniciais()
{
    if (!hasData() || !m_user)
        co_return;
    // The user is copied into the lambda because adoptApp may replace m_user while the read is
    // still pending.
    auto operacao = guarded([this, user = *m_user](Guard step) -> QCoro::Task<> {
        std::optional<PerfilUsuario> lido;
        try {
            auto leitura = step(perfis().read(user.uid));
            lido = co_await leitura;
        } catch (const std::exception &e) {
            qCDebug(lcPerfil) << "profile not loaded:" << e.what();
            co_return;
        }
        // With no profile document yet, name and e-mail come from the sign-in account, and the
        // document number stays open for typing.
        if (!lido) {
            setNome(user.displayName);
            setEmail(user.email);
            m_documentoSalvo = false;
            Q_EMIT estadoChanged();
            co_return;
        }
        // Everything is read before anything is shown, so a failed read leaves the fields alone.
        const PerfilUsuario &perfil = *lido;
        const QString nome = !perfil.nome().isEmpty() ? perfil.nome() : user.displayName;
        const QString email = !perfil.email().isEmpty() ? perfil.email() : user.email;
        const QString telefone = perfil.telefone();
        const QString pais = perfil.pais();
        // Without a country of origin, the sign-up country's name (an account from abroad is not
        // taken for a Brazilian one); "Brasil" when neither names another.
        const std::optional<QString> origemArmazenada = perfil.paisOrigemArmazenado();
        const QString estrangeiro = perfil.paisCadastroEstrangeiro();
        const QString paisOrigem = origemArmazenada  ? *origemArmazenada
                                   : estrangeiro.isEmpty() ? QStringLiteral("Brasil")
                                                           : CountryFormats::traduzirPais(estrangeiro, catalogue());
        const QString rodape = perfil.textoRodape();
        const QString tipoConta = perfil.tipoConta();
        const QString logo = textoDe(perfil.valor(records::key<PerfilUsuario>("logo_empresa_url")));
        const QString documento = perfil.documento();

        // The members are set directly, not through the setters, so that no signal goes out while
        // some fields still hold old values. The signals follow together once everything,
        // including the visual identity section, is in place.
        m_nome = nome;
        m_email = email;
        m_telefone = telefone;
        m_paisCadastro = pais;
        m_paisOrigem = paisOrigem;
        m_tipoConta = tipoConta;
        // A document number already stored counts as saved, which locks it. The stored form is
        // kept beside the displayed one because executarSalvarPerfil has to send the former.
        m_documentoSalvo = !documento.isEmpty();
        m_documentoArmazenado = documento;
        m_documento = m_documentoSalvo ? PerfilFormatos::documentoExibido(documento, tipoConta, paisOrigem) : QString();
        m_identidadeVisual->carregar(logo, rodape);
        Q_EMIT nomeChanged();
        Q_EMIT emailChanged();
        Q_EMIT telefoneChanged();
        Q_EMIT documentoChanged();
        Q_EMIT estadoChanged();
        Q_EMIT formatosChanged();
    });
    co_await operacao;
}

QCoro::Task<> PerfilController::executarSalvarPerfil()
{
    if (!hasData() || !m_user || !formularioValido())
        co_return;
    auto operacao = guarded(&PerfilController::setLoading, [this](Guard step) -> QCoro::Task<> {
        // A saved document is locked: it goes back as it is stored, whatever the form shows of
        // it. Only a document typed here is reduced to its letters and digits.
        const QString documento = m_documentoSalvo && !m_documentoArmazenado.isEmpty()
                                      ? m_documentoArmazenado
                                      : CountryFormats::documentoArmazenado(m_documento);
        // The language code comes from the sign-up country, not from the country of origin chosen
        // in the form, and "other" stands in when no sign-up country is known. The e-mail must be
        // filled in for the form to be valid, but it is not handed to this patch.
        const PerfilPatch dados = PerfilPatch::dadosPessoais(
            m_nome.trimmed(), m_telefone.trimmed(), documento, m_paisOrigem,
            AppConstants::getLanguageCodeByCountry(m_paisCadastro.value_or(QStringLiteral("other"))));
        auto escrita = step(perfis().merge(m_user->uid, dados));
        co_await escrita;
        // Runs only after the write succeeded, so a failed save leaves a newly typed document
        // editable. From here on, later saves send this stored value again.
        if (!documento.isEmpty() && !m_documentoSalvo) {
            m_documentoArmazenado = documento;
            m_documentoSalvo = true;
            Q_EMIT estadoChanged();
        }
        showSuccess(catalogue().profileSnackUpdateSuccess());
    });
    co_await operacao;
}

QCoro::Task<> PerfilController::executarEscolhaPais()
{
    if (!services())
        co_return;
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        auto folha = step(services()->dialogs->open(
            countrySelectorUrl(), {{QStringLiteral("flagServiceUrl"), flagServiceUrl()}}, DialogHost::BottomSheet));
        const QVariant escolha = co_await folha;
        const QString nome = escolha.toString();
        // A sheet closed without a choice yields an empty string, and the present country stays.
        if (!nome.isEmpty())
            setPaisOrigem(nome);
    });
    co_await operacao;
}

// ---- photo ----

QCoro::Task<> PerfilController::executarSelecaoFoto()
{
    if (!hasData() || !m_user || !stillShown())
        co_return;
    auto escolha = guarded([this](Guard step) -> QCoro::Task<> {
        auto selecao = step(services()->pickImage(false, 90));
        const std::optional<QString> arquivo = co_await selecao;
        // No file means that nothing was picked; the upload never starts and the busy state is
        // never set.
        if (!arquivo)
            co_return;
        // The upload brings its own guarded() call with setLoading, so the page is not marked busy
        // while the user is still choosing a picture.
        auto envio = enviarFoto(*arquivo);
        co_await envio;
    });
    co_await escolha;
}

QCoro::Task<> PerfilController::enviarFoto(QString arquivo)
{
    const QString pasta = QStringLiteral("uploads/") + m_user->uid + QStringLiteral("/perfil");
    auto operacao = guarded(&PerfilController::setLoading, [this, arquivo, pasta](Guard step) -> QCoro::Task<> {
        auto envio = step(services()->uploadPhoto(arquivo, pasta));
        const FotoEnviada resultado = co_await envio;
        // The thumbnail is preferred, and the original serves when the upload returned no
        // thumbnail address.
        const QString endereco = resultado.urlThumb.isEmpty() ? resultado.urlOriginal : resultado.urlThumb;
        auto escrita = step(perfis().merge(m_user->uid, PerfilPatch::foto(endereco)));
        co_await escrita;
        // Set only once the profile has been written, so a failure keeps the former photo. This is
        // also the address that executarRemocaoFoto later deletes from storage.
        m_fotoUrl = endereco;
        Q_EMIT estadoChanged();
        Q_EMIT cabecalhoChanged();
        showSuccess(catalogue().profileSnackPhotoUpdated());
    });
    co_await operacao;
}

QCoro::Task<> PerfilController::executarRemocaoFoto()
{
    if (!hasData() || !m_user || m_loading)
        co_return;
    // The inner coroutine writes the answer here by reference, which holds because this coroutine
    // waits for it before going on. Data, user and busy state are checked again afterwards, since
    // they may have changed while the question was open.
    bool confirmado = false;
    auto pergunta = guarded([this, &confirmado](Guard step) -> QCoro::Task<> {
        auto confirmacao = step(askToConfirm(catalogue().profileRemovePhotoTitle(), catalogue().profileRemovePhotoDesc(),
                                             catalogue().profileBtnRemove()));
        confirmado = co_await confirmacao;
    });
    // Not confirmed, or the screen went meanwhile.
    if (!co_await pergunta || !confirmado || !hasData() || !m_user || m_loading)
        co_return;
    auto operacao = guarded(&PerfilController::setLoading, [this](Guard step) -> QCoro::Task<> {
        // Only a photo uploaded from this page is deleted from storage; an older one stays.
        if (!m_fotoUrl.isEmpty()) {
            // A failed deletion is only logged: the image may already be gone, and the profile
            // must still lose its reference to it.
            try {
                auto exclusao = step(services()->deletarImagem(m_fotoUrl));
                co_await exclusao;
            } catch (const std::exception &) {
                qCDebug(lcPerfil).noquote() << catalogue().profileSnackImgNotFound();
            }
        }
        auto escrita = step(perfis().update(m_user->uid, PerfilPatch::fotoRemovida()));
        co_await escrita;
        // Forgotten only after the profile was updated; otherwise the header could lose the photo
        // while the document still names it.
        m_fotoUrl.clear();
        Q_EMIT estadoChanged();
        Q_EMIT cabecalhoChanged();
        showSuccess(catalogue().profileSnackPhotoRemoved());
    });
    co_await operacao;
}

// ---- navigation ----

QCoro::Task<> PerfilController::executarSaida()
{
    if (!services())
        co_return;
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        // This copy keeps the services alive across the waits below, even if the page goes in the
        // meantime.
        const std::shared_ptr<const AppServices> s = services();
        // Online is assumed, so a connectivity check that throws does not stop the user from
        // signing out.
        bool online = true;
        try {
            auto verificacao = step(s->checkConnectivity());
            online = co_await verificacao;
        } catch (const std::exception &e) {
            qCDebug(lcPerfil) << "connectivity unknown:" << e.what();
        }
        // Offline the alert is shown and the session stays open, because logout is never reached.
        if (!online) {
            auto alerta = s->mostrarAlertaBloqueioLogout();
            co_await alerta;
            co_return;
        }
        // Work still waiting for the server may take a moment to go out first. The navigation
        // follows even when this page went meanwhile.
        const QPointer<Navigator> navegador(s->navigator);
        auto saida = s->logout();
        co_await saida;
        if (navegador)
            navegador->pushNamedAndRemoveAll(QStringLiteral("/"));
    });
    co_await operacao;
}

void PerfilController::abrirPainelAdmin()
{
    // The right is checked again at the moment of the call, so the panel does not open for other
    // users even if the page still offers it.
    if (services() && superAdmin())
        services()->navigator->push(painelAdminUrl());
}

void PerfilController::voltar()
{
    if (services())
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_PerfilController.cpp"
