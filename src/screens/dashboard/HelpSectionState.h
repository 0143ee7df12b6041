#pragma once
// The state of the home's help centre (HelpSectionNew.qml): the widths of its action cards and
// what each card opens: the tutorials screen, the ticket forms (technical or finance), the
// suggestion form, and the support chat on WhatsApp.

#include "widgets/ScreenState.h"

#include <QColor>
#include <QUrl>

namespace vindral {

class HelpSectionState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT

public:
    static QUrl tutoriaisUrl();
    static QUrl ticketUrl();
    static QUrl sugestaoUrl();

    explicit HelpSectionState(QObject *parent = nullptr);

    // The desktop arrangement: the first three cards (indices 0 to 2) are width / 3 - 10 wide,
    // the last two width / 2 - 8, so that they always break into rows of three and two.
    Q_INVOKABLE static qreal larguraCartao(qreal largura, int indice);
    // The tutorials' blue, by theme.
    Q_INVOKABLE static QColor corTutorial(bool dark);
    Q_INVOKABLE static QColor corWhatsApp(bool dark);
    Q_INVOKABLE static QColor corTecnico(bool dark);
    Q_INVOKABLE static QColor corFinanceiro(bool dark);
    Q_INVOKABLE static QColor corSugestao(bool dark);

    Q_INVOKABLE void abrirTutoriais();
    // "tecnico" or "financeiro".
    Q_INVOKABLE void abrirTicket(const QString &tipo);
    Q_INVOKABLE void abrirSugestao();
    Q_INVOKABLE void abrirWhatsApp();
};

} // namespace vindral
