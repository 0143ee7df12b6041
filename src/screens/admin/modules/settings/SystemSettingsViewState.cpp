/*
 * Drives the system settings form: the minimum version, the support contact, the assistant switch
 * and a push broadcast. Nothing is read until the page has an id and the data layer is there; then
 * the two fields are read once, the push draft takes its templates, and the assistant's stored
 * value is followed live. Saves run as guarded coroutines whose busy flags refuse a second start.
 * The broadcast is queued as one record, and the draft is reset only after that write succeeds.
 */
#include "screens/admin/modules/settings/SystemSettingsViewState.h"

#include "domain/configuracoes/ConfiguracoesRepository.h"
#include "domain/configuracoes/FilaPushGlobalRepository.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "services/ErrorMessage.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"

namespace vindral {

SystemSettingsViewState::SystemSettingsViewState(QObject *parent)
    : ScreenState(parent)
    , m_idioma(PushGlobal::Todos)
{
    // The page id and the app can arrive in either order, so both this signal and adoptApp try to
    // start; iniciar lets only the first attempt that finds data through.
    connect(this, &ScreenState::pageIdChanged, this, [this] {
        if (pageId() > 0)
            iniciar();
    });
}

void SystemSettingsViewState::adoptApp()
{
    if (pageId() > 0)
        iniciar();
}

// rotulosIdiomas builds its labels in this same order, so an index means the same audience in both
// lists.
QStringList SystemSettingsViewState::idiomas()
{
    return QStringList{PushGlobal::Todos} + PushGlobal::idiomasComPais();
}

QStringList SystemSettingsViewState::rotulosIdiomas() const
{
    QStringList rotulos{QStringLiteral("🌍 ") + catalogue().adminAllLanguages()};
    for (const QString &idioma : PushGlobal::idiomasComPais())
        rotulos << bandeira(idioma.section(u'_', 1)) + QStringLiteral("  ") + idioma;
    return rotulos;
}

int SystemSettingsViewState::maxTitulo()
{
    return PushGlobal::MaxTitulo;
}

int SystemSettingsViewState::maxMensagem()
{
    return PushGlobal::MaxMensagem;
}

QString SystemSettingsViewState::bandeira(const QString &codigoPais)
{
    // Anything but a two-letter code, an empty one included, gets the plain white flag.
    if (codigoPais.size() != 2)
        return QStringLiteral("\U0001F3F3\uFE0F");
    QString flag;
    for (const QChar c : codigoPais) {
        // Moves a capital letter to its Unicode regional indicator, two of which are drawn as a
        // flag: for "BR", B is 66 and becomes 127463, R is 82 and becomes 127479. Lower-case
        // letters would land outside that range. The result doesn't fit one QChar, hence fromUcs4.
        const char32_t indicador = char32_t(c.unicode()) + 127397;
        flag += QString::fromUcs4(&indicador, 1);
    }
    return flag;
}

QColor SystemSettingsViewState::cor(const QString &nome, bool dark)
{
    // A name other than "vermelho" or "ambar" gives green.
    QColor c = QColor::fromRgba(nome == QLatin1String("vermelho") ? 0xFFF44336 : nome == QLatin1String("ambar") ? 0xFFFFC107 : 0xFF4CAF50);
    // On the light theme red and green are darkened to three quarters, so green's own channel goes
    // from 175 to about 131; amber is the same in both themes.
    if (!dark && nome != QLatin1String("ambar"))
        c = QColor::fromRgbF(c.redF() * 0.75f, c.greenF() * 0.75f, c.blueF() * 0.75f);
    return c;
}

std::pair<QString, QString> SystemSettingsViewState::modelos(const QString &idioma)
{
    // The all-languages audience has no catalogue of its own and takes the Brazilian Portuguese
    // templates.
    const AppLocalizations &l = SupportedLocales::catalogueFor(idioma == PushGlobal::Todos ? QStringLiteral("pt_BR") : idioma);
    return {l.adminTemplatePushTitle(), l.adminTemplatePushMsg()};
}

void SystemSettingsViewState::setVersaoMinima(const QString &v)
{
    if (v == m_versaoMinima)
        return;
    m_versaoMinima = v;
    Q_EMIT versaoMinimaChanged();
}

void SystemSettingsViewState::setWhatsapp(const QString &v)
{
    if (v == m_whatsapp)
        return;
    m_whatsapp = v;
    Q_EMIT whatsappChanged();
}

void SystemSettingsViewState::setPushTitulo(const QString &v)
{
    // Typing beyond the limit is refused.
    const QString t = v.left(PushGlobal::MaxTitulo);
    if (t == m_pushTitulo)
        return;
    m_pushTitulo = t;
    Q_EMIT pushChanged();
}

void SystemSettingsViewState::setPushMensagem(const QString &v)
{
    const QString t = v.left(PushGlobal::MaxMensagem);
    if (t == m_pushMensagem)
        return;
    m_pushMensagem = t;
    Q_EMIT pushChanged();
}

void SystemSettingsViewState::setIncluirPortalCliente(bool v)
{
    if (v == m_incluirPortalCliente)
        return;
    m_incluirPortalCliente = v;
    Q_EMIT pushChanged();
}

void SystemSettingsViewState::escolherIdioma(const QString &idioma)
{
    // An unknown audience falls back to all languages, so the draft's audience is one that
    // idiomas() lists.
    m_idioma = idiomas().contains(idioma) ? idioma : PushGlobal::Todos;
    // The templates replace any title and message already typed.
    const auto [titulo, mensagem] = modelos(m_idioma);
    m_pushTitulo = titulo;
    m_pushMensagem = mensagem;
    Q_EMIT pushChanged();
}

// The three busy flags share one signal, and each setter emits it even when its value is
// unchanged.
void SystemSettingsViewState::setVersaoOcupada(bool v)
{
    m_versaoOcupada = v;
    Q_EMIT ocupadoChanged();
}

void SystemSettingsViewState::setWhatsappSalvando(bool v)
{
    m_whatsappSalvando = v;
    Q_EMIT ocupadoChanged();
}

void SystemSettingsViewState::setPushEnviando(bool v)
{
    m_pushEnviando = v;
    Q_EMIT ocupadoChanged();
}

void SystemSettingsViewState::iniciar()
{
    // The data test protects the reads below, which dereference services()->data. A start refused
    // for lack of data leaves m_iniciado down, so a later trigger can try again.
    if (m_iniciado || !hasData())
        return;
    // Raised before the reads start, so a second trigger can't repeat them or put the templates
    // over a draft being typed.
    m_iniciado = true;
    carregarVersao();
    carregarWhatsapp();
    escolherIdioma(PushGlobal::Todos);
    // The switch shows what is stored: a missing document, or a failed read, counts as on.
    const ConfiguracoesRepository config(services()->data);
    // The subscription is kept in a member so that the listening outlasts this method.
    m_assistente = config.listenAssistente(this, [this](const StatusAssistente &s) {
        if (s.veskAtivo == m_veskAtivo)
            return;
        m_veskAtivo = s.veskAtivo;
        Q_EMIT veskAtivoChanged();
    });
}

QCoro::Task<> SystemSettingsViewState::carregarVersao()
{
    // A failed or missing read leaves the field as it is, without a message.
    auto operacao = guarded(&SystemSettingsViewState::setVersaoOcupada, [this](Guard step) -> QCoro::Task<> {
        try {
            const ConfiguracoesRepository config(services()->data);
            auto leitura = step.shown(config.versaoMinima());
            const std::optional<VersaoMinima> v = co_await leitura;
            // A document may exist without a stored version; the field is then emptied rather than
            // filled with whatever minVersion holds.
            if (v)
                setVersaoMinima(v->minVersionGravada ? v->minVersion : QString());
        } catch (const std::exception &) {
        }
    });
    co_await operacao;
}

QCoro::Task<> SystemSettingsViewState::carregarWhatsapp()
{
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        // Caught inside the body, so a failed read never reaches guarded and the field keeps its
        // text.
        try {
            const ConfiguracoesRepository config(services()->data);
            auto leitura = step.shown(config.suporte());
            const std::optional<ContatoSuporte> c = co_await leitura;
            if (c)
                setWhatsapp(c->whatsapp);
        } catch (const std::exception &) {
        }
    });
    co_await operacao;
}

void SystemSettingsViewState::salvarVersao()
{
    if (!m_versaoOcupada && hasData())
        executarSalvarVersao();
}

QCoro::Task<> SystemSettingsViewState::executarSalvarVersao()
{
    auto operacao = guarded(
        &SystemSettingsViewState::setVersaoOcupada,
        [this](Guard step) -> QCoro::Task<> {
            const ConfiguracoesRepository config(services()->data);
            // The stored version is trimmed, while the field keeps what was typed.
            auto escrita = step.shown(config.salvarVersaoMinima(m_versaoMinima.trimmed()));
            co_await escrita;
            showSuccess(catalogue().adminSettingsSaveSuccess());
        },
        [this](const std::exception &e) { return catalogue().adminSettingsErrSave(errorMessage(e)); });
    co_await operacao;
}

void SystemSettingsViewState::salvarWhatsapp()
{
    if (!m_whatsappSalvando && hasData())
        executarSalvarWhatsapp();
}

QCoro::Task<> SystemSettingsViewState::executarSalvarWhatsapp()
{
    // The field keeps what was typed; only its digits are stored.
    auto operacao = guarded(
        &SystemSettingsViewState::setWhatsappSalvando,
        [this](Guard step) -> QCoro::Task<> {
            const ConfiguracoesRepository config(services()->data);
            auto escrita = step.shown(config.salvarWhatsapp(m_whatsapp));
            co_await escrita;
            showSuccess(catalogue().adminSettingsWhatsAppSuccess());
        },
        [this](const std::exception &) { return catalogue().adminSettingsWhatsAppError(); });
    co_await operacao;
}

void SystemSettingsViewState::alternarAssistente(bool ativo)
{
    if (hasData())
        executarAssistente(ativo);
}

QCoro::Task<> SystemSettingsViewState::executarAssistente(bool ativo)
{
    // No busy state and no message: the switch shows what the live read delivers next, so a
    // refused write shows the stored value again.
    auto operacao = guarded([this, ativo](Guard step) -> QCoro::Task<> {
        // The failure is handled in here, since guarded would otherwise receive the exception.
        try {
            const ConfiguracoesRepository config(services()->data);
            auto escrita = step(config.salvarAssistente(ativo));
            co_await escrita;
        } catch (const std::exception &) {
            // m_veskAtivo was never changed by the click, so announcing it again is enough to make
            // the switch read the old value. The listener wouldn't do this, as it stays silent
            // when the value it receives is the one already held.
            Q_EMIT veskAtivoChanged();
        }
    });
    co_await operacao;
}

void SystemSettingsViewState::enviarPush()
{
    if (m_pushEnviando || !hasData())
        return;
    // The texts are not trimmed for this test: blanks pass and are queued as typed.
    if (m_pushTitulo.isEmpty() || m_pushMensagem.isEmpty()) {
        // The warning is shown only while the page is still up; the broadcast is refused either
        // way.
        if (stillShown() && services()->messages)
            services()->messages->show(MessageBarService::Info, catalogue().adminSettingsPushEmptyWarning());
        return;
    }
    executarPush();
}

QCoro::Task<> SystemSettingsViewState::executarPush()
{
    auto operacao = guarded(
        &SystemSettingsViewState::setPushEnviando,
        [this](Guard step) -> QCoro::Task<> {
            // The draft is copied before the wait, so typing during the write doesn't alter the
            // queued broadcast.
            PushGlobal push;
            push.titulo = m_pushTitulo;
            push.mensagem = m_pushMensagem;
            push.idioma = m_idioma;
            push.incluirPortalCliente = m_incluirPortalCliente;
            const FilaPushGlobalRepository fila(services()->data);
            auto escrita = step(fila.enfileirar(push));
            // A refused write throws here and skips the reset below, so the texts and the audience
            // remain for another try.
            co_await escrita;
            // Ready for the next broadcast: the all-languages audience and its templates; the
            // client-area flag keeps its value.
            escolherIdioma(PushGlobal::Todos);
            showSuccess(catalogue().adminSettingsPushSuccess());
        },
        [this](const std::exception &e) { return catalogue().adminSettingsErrGeneric(errorMessage(e)); });
    co_await operacao;
}

} // namespace vindral

#include "moc_SystemSettingsViewState.cpp"
