/*
 * Gives a screen its services, texts, dialogs and messages. setApp() builds the services from the
 * application unless setServices() supplied them before, then lets the subclass react and signals
 * the change. start() runs onStart() once at most, and messages appear only while the page is
 * shown.
 */
#include "widgets/ControladorTela.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/TextoDoErro.h"
#include "theme/LocaleService.h"

namespace vindral {

ControladorTela::ControladorTela(QObject *parent)
    : QObject(parent)
{
}

ControladorTela::~ControladorTela() = default;

void ControladorTela::setServices(AppServices services)
{
    // Shared and constant, so a waiting coroutine can keep the set it began with after m_services
    // is replaced.
    m_services = std::make_shared<const AppServices>(std::move(services));
    m_ownServices = true;
}

AppContext *ControladorTela::app() const
{
    return m_app;
}

void ControladorTela::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    // Without this, language changes in the former application would still emit catalogoChanged().
    disconnect(m_localeConnection);
    m_app = app;
    // A null application clears the services, but never those given through setServices().
    if (!m_ownServices)
        m_services = app ? std::make_shared<const AppServices>(AppServices::fromApp(*app, this)) : nullptr;
    if (app)
        m_localeConnection = connect(app->locale(), &LocaleService::localeChanged, this, &ControladorTela::catalogoChanged);
    // The hook runs once m_app and m_services are in place and before the signals, so bindings
    // that read again see what the subclass has updated.
    aoTrocarApp();
    Q_EMIT appChanged();
    Q_EMIT catalogoChanged();
}

void ControladorTela::setPageId(int id)
{
    if (m_pageId == id)
        return;
    m_pageId = id;
    Q_EMIT pageIdChanged();
}

QString ControladorTela::flagServiceUrl() const
{
    return m_services && m_services->deploymentSetting ? m_services->deploymentSetting(QStringLiteral("flag_service_url"))
                                                       : QString();
}

QString ControladorTela::recurso(const QString &caminho)
{
    if (!moduleFileExists(caminho))
        return {};
    return moduleUrl(caminho).toString();
}

void ControladorTela::start()
{
    if (m_started)
        return;
    // Set before onStart(), so a call to start() from within it returns at once.
    m_started = true;
    onStart();
}

QUrl ControladorTela::confirmationDialogUrl()
{
    return moduleUrl(u"widgets/ModalConfirmarExclusao.qml");
}

QCoro::Task<bool> ControladorTela::askToConfirm(QString title, QString message, QString confirmLabel)
{
    const std::shared_ptr<const AppServices> s = m_services;
    if (!s || !s->dialogs)
        co_return false;
    QVariantMap properties{{QStringLiteral("titulo"), title}, {QStringLiteral("mensagem"), message}};
    if (!confirmLabel.isEmpty())
        properties.insert(QStringLiteral("rotuloConfirmar"), confirmLabel);
    // The controller may be destroyed while the dialog is open; the answer then counts as no.
    QPointer<ControladorTela> self(this);
    auto dialogo = s->dialogs->open(confirmationDialogUrl(), properties);
    const QVariant resposta = co_await dialogo;
    // Only a real boolean true confirms. A dismissed dialog's empty value fails the type test, and
    // so does the text "true", which toBool() alone would accept.
    co_return self && resposta.metaType().id() == QMetaType::Bool && resposta.toBool();
}

bool ControladorTela::aindaMostrada() const
{
    // True here also means that m_services is set, which is why mostrarErro() and mostrarSucesso()
    // use it without a test of their own. A page id of 0 counts as not shown.
    const Navigator *navigator = m_services ? m_services->navigator : nullptr;
    return navigator && m_pageId != 0 && navigator->isShown(m_pageId);
}

const AppLocalizations &ControladorTela::catalogo() const
{
    if (m_app) {
        const LocaleService *locale = m_app->locale();
        return AppLocalizations::lookup(locale->languageCode(), locale->countryCode());
    }
    // Without an application, the catalogue of the services a test handed over.
    if (m_services && m_services->textos)
        return m_services->textos();
    return AppLocalizations::lookup(u"pt", u"BR");
}

void ControladorTela::mostrarErro(const QString &texto) const
{
    if (aindaMostrada() && m_services->messages)
        m_services->messages->showError(texto);
}

void ControladorTela::mostrarSucesso(const QString &texto) const
{
    if (aindaMostrada() && m_services->messages)
        m_services->messages->showSuccess(texto);
}

QString ControladorTela::textoErroGeral(const std::exception &e) const
{
    return catalogo().commonErrorMessage(textoDoErro(e));
}

} // namespace vindral

// Compiled here, where the types of the properties are complete.
#include "moc_ControladorTela.cpp"
