/*
 * Feeds the about screen and carries out its buttons. The version is worked out in onStart() and
 * kept, while the contact texts are read from the app services at each call. The web and e-mail
 * buttons share one launcher path, the legal texts are pushed on the navigator, and leaving the
 * page pops it with or without a result. An action whose service or address is absent does
 * nothing.
 */
#include "screens/sobre_app_tela/SobreAppState.h"

#include "core/ModuleFiles.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"
#include "shell/WhatsAppHelper.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcSobre, "vindral.about")

QUrl SobreAppState::termosUrl()
{
    return moduleUrl(u"screens/onboarding/TermosUsoTela.qml");
}

QUrl SobreAppState::privacidadeUrl()
{
    return moduleUrl(u"screens/onboarding/PoliticaPrivacidadeTela.qml");
}

SobreAppState::SobreAppState(QObject *parent)
    : ScreenState(parent)
{
}

void SobreAppState::onStart()
{
    // Until this has run, versaoApp() gives an empty text. A version that is missing or only
    // spaces becomes VersaoPadrao.
    const QString versao = services() ? services()->appInfo.version.trimmed() : QString();
    m_versao = versao.isEmpty() ? VersaoPadrao : versao;
    Q_EMIT versaoChanged();
}

QString SobreAppState::semEsquema(const QString &endereco)
{
    QString e = endereco.trimmed();
    const int i = e.indexOf(QLatin1String("://"));
    if (i >= 0)
        e = e.mid(i + 3);
    while (e.endsWith(QLatin1Char('/')))
        e.chop(1);
    return e;
}

QString SobreAppState::enderecoWeb() const
{
    return services() ? semEsquema(services()->webAddress) : QString();
}

QString SobreAppState::emailSuporte() const
{
    return services() ? services()->supportEmail.trimmed() : QString();
}

QCoro::Task<> SobreAppState::abrirLink(QString link)
{
    qCDebug(lcSobre).noquote() << QStringLiteral("🟢 [SobreAppTela] A abrir Link: ") + link;
    // Strict parsing makes a malformed link invalid instead of repairing it. The tests run left to
    // right, so the launcher is asked only once it is known to exist.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || !services() || !services()->urlLauncher || !services()->urlLauncher->canOpen(url))
        co_return;
    auto abertura = services()->urlLauncher->open(url);
    co_await abertura;
}

void SobreAppState::abrirSite()
{
    // enderecoWeb() has lost its scheme, so https is put in front whatever scheme the settings
    // carried.
    if (!enderecoWeb().isEmpty())
        abrirLink(QStringLiteral("https://") + enderecoWeb());
}

void SobreAppState::abrirEmail()
{
    if (!emailSuporte().isEmpty())
        abrirLink(QStringLiteral("mailto:") + emailSuporte());
}

void SobreAppState::abrirWhatsApp()
{
    if (app())
        WhatsAppHelper::acionarSuporteVesk(*app(), pageId(), catalogue());
}

void SobreAppState::abrirTermos()
{
    if (services() && services()->navigator)
        services()->navigator->push(termosUrl());
}

void SobreAppState::abrirPrivacidade()
{
    if (services() && services()->navigator)
        services()->navigator->push(privacidadeUrl());
}

void SobreAppState::irParaCentralAjuda()
{
    qCDebug(lcSobre).noquote() << QStringLiteral("🟢 [SobreAppTela] Botão de Ajuda Clicado. Fechando a tela com valor TRUE.");
    // The result true is what tells this exit from voltar(), which pops without one. Both ask
    // stillShown() first, so that a late tap does not pop some other page.
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop(true);
}

void SobreAppState::voltar()
{
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_SobreAppState.cpp"
