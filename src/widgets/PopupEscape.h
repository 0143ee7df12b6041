#pragma once
// Escape closes the topmost popup of the window only. Qt's popups each take Escape for
// themselves, so with a sheet opened over a dialog one key closed both, and what the dialog
// held was lost. Installed on the application, this filter takes Escape while a popup is open
// and hands it to the popup on top: a popup with a requestDismiss() function decides itself (a
// form that asks before its typed input is discarded), any other one closes when its close
// policy says so, and Escape goes no further. A press outside a top popup that has
// requestDismiss() and is not closed by such a press is handed to it the same way.

#include <QObject>

class QQuickWindow;

namespace vindral {

class PopupEscape : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The open popup drawn over every other one in the window; null when none is open.
    static QObject *topPopup(QQuickWindow *window);
    // Escape's effect on the top popup, as the filter applies it.
    static void dismiss(QObject *popup);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vindral
