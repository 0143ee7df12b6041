#include "widgets/PopupEscape.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace vindral {

namespace {

// The value of Popup.CloseOnEscape in a popup's closePolicy.
constexpr int CloseOnEscape = 0x10;

// The overlay is a child of the window's root item (its content item).
QQuickItem *overlayOf(QQuickWindow *window)
{
    QQuickItem *root = window ? window->contentItem() : nullptr;
    if (root && root->parentItem())
        root = root->parentItem();
    if (!root)
        return nullptr;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        if (child->inherits("QQuickOverlay"))
            return child;
    return nullptr;
}

bool hasRequestDismiss(const QObject *popup)
{
    return popup->metaObject()->indexOfMethod("requestDismiss()") >= 0;
}

// The value of Popup.CloseOnPressOutside.
constexpr int CloseOnPressOutside = 0x01;

bool isEscape(QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

} // namespace

QObject *PopupEscape::topPopup(QQuickWindow *window)
{
    QQuickItem *overlay = overlayOf(window);
    if (!overlay)
        return nullptr;
    // The overlay draws its popups' items in the order of their z, then of their place.
    QObject *top = nullptr;
    qreal topZ = 0;
    const QList<QQuickItem *> children = overlay->childItems();
    for (QQuickItem *item : children) {
        QObject *popup = item->parent();
        if (!item->isVisible() || !popup || !popup->inherits("QQuickPopup") || !popup->property("opened").toBool())
            continue;
        if (!top || item->z() >= topZ) {
            top = popup;
            topZ = item->z();
        }
    }
    return top;
}

void PopupEscape::dismiss(QObject *popup)
{
    if (hasRequestDismiss(popup)) {
        QMetaObject::invokeMethod(popup, "requestDismiss");
        return;
    }
    if (!(popup->property("closePolicy").toInt() & CloseOnEscape))
        return;
    // A dialog answers Escape as a cancel; any other popup closes.
    QMetaObject::invokeMethod(popup, popup->inherits("QQuickDialog") ? "reject" : "close");
}

bool PopupEscape::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        QObject *top = window ? topPopup(window) : nullptr;
        if (!top || !hasRequestDismiss(top) || (top->property("closePolicy").toInt() & CloseOnPressOutside))
            return QObject::eventFilter(watched, event);
        auto *over = qobject_cast<QQuickItem *>(top->property("parent").value<QObject *>());
        const QRectF place(top->property("x").toReal(), top->property("y").toReal(), top->property("width").toReal(),
                           top->property("height").toReal());
        const QPointF at = static_cast<QMouseEvent *>(event)->scenePosition();
        if (!over || over->mapRectToScene(place).contains(at))
            return QObject::eventFilter(watched, event);
        dismiss(top);
        return true;
    }
    if (!isEscape(event))
        return QObject::eventFilter(watched, event);
    // The window the key goes to: the one it is sent to, or the one of the item it reaches.
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (auto *item = qobject_cast<QQuickItem *>(watched); !window && item)
        window = item->window();
    if (!window)
        window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
    QObject *top = topPopup(window);
    if (!top)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed here, Escape reaches no popup's shortcut: it comes back as a key press.
        event->accept();
        return true;
    }
    dismiss(top);
    return true;
}

} // namespace vindral

#include "moc_PopupEscape.cpp"
