/*
 * Gives a screen's state object its clock, texts, dialogs and messages, nearly all reached through
 * one shared, read-only set of services. That set is either handed over through setServices() or
 * built from the application in setApp(), and one handed over is not replaced by a later setApp().
 * Asking the time needs the set and throws without it, while the other helpers fall back to an
 * empty, false or default answer. Messages are shown only while the navigator still shows the page
 * whose id was given.
 */
#include "widgets/ScreenState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"
#include "theme/LocaleService.h"

#include <stdexcept>

namespace vindral {

ScreenState::ScreenState(QObject *parent)
    : QObject(parent)
{
}

ScreenState::~ScreenState() = default;

void ScreenState::setServices(AppServices services)
{
    m_services = std::make_shared<const AppServices>(std::move(services));
    m_ownServices = true;
}

Clock &ScreenState::relogio() const
{
    if (!m_services)
        throw std::logic_error("a screen state was asked the time before it had its services");
    return m_services->relogio();
}

QDateTime ScreenState::agora() const
{
    return relogio().now();
}

bool ScreenState::hasData() const
{
    return m_services && m_services->data && m_services->data->available();
}

AppContext *ScreenState::app() const
{
    return m_app;
}

void ScreenState::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    // The old application's locale must be let go first, or its language changes would still emit
    // catalogueChanged here.
    disconnect(m_localeConnection);
    m_app = app;
    // A null application leaves no services, unless they were handed over.
    if (!m_ownServices)
        m_services = app ? std::make_shared<const AppServices>(AppServices::fromApp(*app, this)) : nullptr;
    if (app)
        m_localeConnection = connect(app->locale(), &LocaleService::localeChanged, this, &ScreenState::catalogueChanged);
    // Runs once the services are in place and before the signals, so their handlers find its work
    // done.
    adoptApp();
    Q_EMIT appChanged();
    Q_EMIT catalogueChanged();
}

void ScreenState::setPageId(int id)
{
    if (m_pageId == id)
        return;
    m_pageId = id;
    Q_EMIT pageIdChanged();
}

QString ScreenState::flagServiceUrl() const
{
    return m_services && m_services->deploymentSetting ? m_services->deploymentSetting(QStringLiteral("flag_service_url"))
                                                       : QString();
}

QString ScreenState::assetUrl(const QString &caminho)
{
    if (!moduleFileExists(caminho))
        return {};
    // Decoded by the picture decoder (the images are PNG and JPEG; see PictureImageProvider).
    return QStringLiteral("image://assets/") + caminho;
}

void ScreenState::start()
{
    if (m_started)
        return;
    // Set before onStart(), so that a start() called from inside it does nothing.
    m_started = true;
    onStart();
}

QUrl ScreenState::confirmationDialogUrl()
{
    return moduleUrl(u"widgets/ModalConfirmarExclusao.qml");
}

QCoro::Task<bool> ScreenState::askToConfirm(QString title, QString message, QString confirmLabel)
{
    // This copy keeps the services alive while the dialog is open, even if setApp() replaces the
    // set meanwhile.
    const std::shared_ptr<const AppServices> s = m_services;
    if (!s || !s->dialogs)
        co_return false;
    QVariantMap properties{{QStringLiteral("titulo"), title}, {QStringLiteral("mensagem"), message}};
    if (!confirmLabel.isEmpty())
        properties.insert(QStringLiteral("rotuloConfirmar"), confirmLabel);
    // The state may be destroyed before the answer comes; the result is then false.
    QPointer<ScreenState> self(this);
    auto dialogo = s->dialogs->open(confirmationDialogUrl(), properties);
    const QVariant resposta = co_await dialogo;
    // Only a real bool counts: the string "true" or an empty answer gives false.
    co_return self && resposta.metaType().id() == QMetaType::Bool && resposta.toBool();
}

bool ScreenState::stillShown() const
{
    const Navigator *navigator = m_services ? m_services->navigator : nullptr;
    // Page id 0 stands for no page yet, which counts as not shown.
    return navigator && m_pageId != 0 && navigator->isShown(m_pageId);
}

const AppLocalizations &ScreenState::catalogue() const
{
    if (m_app) {
        const LocaleService *locale = m_app->locale();
        return AppLocalizations::lookup(locale->languageCode(), locale->countryCode());
    }
    // Without an application, the catalogue of the services a test handed over.
    if (m_services && m_services->catalogue)
        return m_services->catalogue();
    return AppLocalizations::lookup(u"pt", u"BR");
}

void ScreenState::mostrarErro(const QString &texto) const
{
    // stillShown() is true only with services present, so it must stay the first test.
    if (stillShown() && m_services->messages)
        m_services->messages->showError(texto);
}

void ScreenState::showSuccess(const QString &texto) const
{
    if (stillShown() && m_services->messages)
        m_services->messages->showSuccess(texto);
}

QString ScreenState::generalErrorText(const std::exception &e) const
{
    return catalogue().commonErrorMessage(errorMessage(e));
}

} // namespace vindral

// Compiled here, where the types of the properties are complete.
#include "moc_ScreenState.cpp"
