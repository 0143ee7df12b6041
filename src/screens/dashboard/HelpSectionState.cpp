/*
 * Gives the help centre's QML its card widths and theme colours and carries out each card's tap.
 * The widths and colours come from static functions that keep no state. The opening methods pair a
 * QML file's URL with the shell service that shows it: the navigator for the tutorials, the dialog
 * host for the two forms, which open as bottom sheets.
 */
#include "screens/dashboard/HelpSectionState.h"

#include "core/ModuleFiles.h"
#include "domain/conta/TicketSuporte.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "shell/WhatsAppHelper.h"
#include "theme/CoresDeEstado.h"

namespace vindral {

QUrl HelpSectionState::tutoriaisUrl()
{
    return moduleUrl(u"screens/tutoriais/TutorialScreen.qml");
}

QUrl HelpSectionState::ticketUrl()
{
    return moduleUrl(u"screens/dashboard/widgets/ModalTicket.qml");
}

QUrl HelpSectionState::sugestaoUrl()
{
    return moduleUrl(u"screens/dashboard/widgets/ModalSugestao.qml");
}

HelpSectionState::HelpSectionState(QObject *parent)
    : ScreenState(parent)
{
}

qreal HelpSectionState::larguraCartao(qreal largura, int indice)
{
    // At a width of 1200 the first three cards get 390 each, leaving 30 for the gaps, and the last
    // two get 592 each, leaving 16.
    return indice < 3 ? largura / 3 - 10 : largura / 2 - 8;
}

QColor HelpSectionState::corTutorial(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF448AFF : 0xFF1976D2);
}

QColor HelpSectionState::corWhatsApp(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF25D366 : 0xFF128C7E);
}

QColor HelpSectionState::corTecnico(bool dark)
{
    return cores::ticketTecnico(dark);
}

QColor HelpSectionState::corFinanceiro(bool dark)
{
    return cores::ticketFinanceiro(dark);
}

QColor HelpSectionState::corSugestao(bool dark)
{
    return cores::ticketSugestao(dark);
}

void HelpSectionState::abrirTutoriais()
{
    if (services() && services()->navigator)
        services()->navigator->push(tutoriaisUrl());
}

void HelpSectionState::abrirTicket(const QString &tipo)
{
    // The kind of ticket travels to the form as its tipo argument; without services or a dialog
    // host the tap does nothing.
    if (services() && services()->dialogs)
        services()->dialogs->open(ticketUrl(), {{QStringLiteral("tipo"), tipo}}, DialogHost::BottomSheet);
}

void HelpSectionState::abrirSugestao()
{
    if (services() && services()->dialogs)
        services()->dialogs->open(sugestaoUrl(), {}, DialogHost::BottomSheet);
}

void HelpSectionState::abrirWhatsApp()
{
    if (app())
        WhatsAppHelper::acionarSuporteVesk(*app(), pageId(), catalogue());
}

} // namespace vindral

#include "moc_HelpSectionState.cpp"
