#include "widgets/TextFieldAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <limits>

namespace vindral {

namespace {

// TextInput's echo modes: Normal, NoEcho, Password, PasswordEchoOnEdit.
constexpr int kNormalEcho = 0;
constexpr int kNoEcho = 1;

// The object behind Accessible.name and Accessible.description of an item, when it has one.
QObject *accessibleAttached(const QQuickItem *item)
{
    for (QObject *child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

// Whether an item set Accessible.ignored. Its interface may already exist (the accessibility
// bridge asks for one as soon as the item announces itself, before the binding ran), so the
// interface's existence alone does not tell.
bool ignoredItem(const QQuickItem *item)
{
    const QObject *attached = accessibleAttached(item);
    return attached && attached->property("ignored").toBool();
}

// The accessible items right below `item` in the tree an assistive tool sees: an item that is
// accessible itself and not ignored, or else the accessible ones below it.
void accessibleChildren(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!ignoredItem(child) && QAccessible::queryAccessibleInterface(child))
            out.append(child);
        else
            accessibleChildren(child, out);
    }
}

class TextFieldAccessible final : public QAccessibleObject,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface,
                                  public QAccessibleActionInterface
{
public:
    explicit TextFieldAccessible(QQuickItem *item)
        : QAccessibleObject(item)
        , m_item(item)
    {
    }

    QQuickItem *item() const { return m_item.data(); }

    // --- QAccessibleInterface ---------------------------------------------------------------
    bool isValid() const override { return m_item; }

    QWindow *window() const override { return m_item ? m_item->window() : nullptr; }

    QAccessibleInterface *parent() const override
    {
        if (!m_item)
            return nullptr;
        QQuickWindow *win = m_item->window();
        QQuickItem *content = win ? win->contentItem() : nullptr;
        for (QQuickItem *p = m_item->parentItem(); p; p = p->parentItem()) {
            if (p == content)
                break;
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(p))
                return iface;
        }
        return win ? QAccessible::queryAccessibleInterface(win) : nullptr;
    }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> items = children();
        return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
    }

    int childCount() const override { return int(children().size()); }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(children().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QQuickItem *c : children()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c);
            if (iface && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }

    QRect rect() const override
    {
        if (!m_item || !m_item->window())
            return {};
        const QPointF topLeft = m_item->mapToGlobal(QPointF(0, 0));
        return QRect(topLeft.toPoint(), QSize(qRound(m_item->width()), qRound(m_item->height())));
    }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_item)
            return s;
        s.focusable = true;
        s.focused = m_item->hasActiveFocus();
        s.invisible = !m_item->isVisible();
        s.offscreen = !m_item->isVisible();
        s.disabled = !m_item->isEnabled();
        s.readOnly = m_item->property("readOnly").toBool();
        s.editable = !s.readOnly;
        s.passwordEdit = isSecret();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!m_item)
            return {};
        switch (t) {
        case QAccessible::Name: {
            // Qt Quick keeps a password field's Accessible.name to itself; the placeholder, which
            // is the field's name on screen, stands in for it.
            QObject *attached = accessibleAttached(m_item);
            QString name = attached ? attached->property("name").toString() : QString();
            if (name.isEmpty())
                name = m_item->property("placeholderText").toString();
            // The text field inside a combo box (what the box shows) goes by the box's name.
            QQuickItem *owner = m_item->parentItem();
            if (name.isEmpty() && owner && owner->inherits("QQuickComboBox"))
                if (QAccessibleInterface *box = QAccessible::queryAccessibleInterface(owner))
                    name = box->text(QAccessible::Name);
            return name;
        }
        case QAccessible::Description: {
            QObject *attached = accessibleAttached(m_item);
            return attached ? attached->property("description").toString() : QString();
        }
        case QAccessible::Value:
            return shown();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text t, const QString &value) override
    {
        if (m_item && t == QAccessible::Value && !m_item->property("readOnly").toBool())
            m_item->setProperty("text", value);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface *>(this);
        case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface *>(this);
        default: return nullptr;
        }
    }

    // --- QAccessibleTextInterface: always over the text as drawn ------------------------------
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && selectionCount() == 1) {
            *start = m_item->property("selectionStart").toInt();
            *end = m_item->property("selectionEnd").toInt();
        }
    }

    int selectionCount() const override
    {
        return m_item && m_item->property("selectionStart").toInt() != m_item->property("selectionEnd").toInt() ? 1 : 0;
    }

    void addSelection(int start, int end) override { select(start, end); }
    void removeSelection(int) override
    {
        const int cursor = cursorPosition();
        select(cursor, cursor);
    }
    void setSelection(int, int start, int end) override { select(start, end); }

    int cursorPosition() const override { return m_item ? m_item->property("cursorPosition").toInt() : 0; }
    void setCursorPosition(int position) override
    {
        if (m_item)
            m_item->setProperty("cursorPosition", position);
    }

    QString text(int start, int end) const override
    {
        const QString s = shown();
        start = qBound(0, start, int(s.size()));
        end = end < 0 ? int(s.size()) : qBound(start, end, int(s.size()));
        return s.mid(start, end - start);
    }

    int characterCount() const override { return int(shown().size()); }

    QRect characterRect(int offset) const override
    {
        if (!m_item || !m_item->window())
            return {};
        QRectF r;
        QMetaObject::invokeMethod(m_item, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, offset));
        r.setWidth(std::max<qreal>(1, r.width()));
        return QRect(m_item->mapToGlobal(r.topLeft()).toPoint(), r.size().toSize());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        if (!m_item)
            return -1;
        int best = -1;
        int bestDistance = std::numeric_limits<int>::max();
        const int count = characterCount();
        for (int i = 0; i <= count; ++i) {
            const int distance = std::abs(characterRect(i).center().x() - point.x());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    }

    void scrollToSubstring(int, int) override {}

    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // --- QAccessibleEditableTextInterface -----------------------------------------------------
    void deleteText(int start, int end) override
    {
        if (editable())
            QMetaObject::invokeMethod(m_item, "remove", Q_ARG(int, start), Q_ARG(int, end));
    }
    void insertText(int offset, const QString &text) override
    {
        if (editable())
            QMetaObject::invokeMethod(m_item, "insert", Q_ARG(int, offset), Q_ARG(QString, text));
    }
    void replaceText(int start, int end, const QString &text) override
    {
        deleteText(start, end);
        insertText(start, text);
    }

    // --- QAccessibleActionInterface -----------------------------------------------------------
    QStringList actionNames() const override { return {QAccessibleActionInterface::setFocusAction()}; }
    void doAction(const QString &name) override
    {
        if (m_item && name == QAccessibleActionInterface::setFocusAction())
            m_item->forceActiveFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    bool isSecret() const { return m_item && m_item->property("echoMode").toInt() != kNormalEcho; }
    bool editable() const { return m_item && !m_item->property("readOnly").toBool(); }

    // The text as the field draws it: the mask characters of a password, never the password
    // (not even the last typed character "echo on edit" shows for a moment); nothing at all
    // for a field that echoes nothing.
    QString shown() const
    {
        if (!m_item)
            return {};
        const int echo = m_item->property("echoMode").toInt();
        const QString text = m_item->property("text").toString();
        if (echo == kNormalEcho)
            return text;
        if (echo == kNoEcho)
            return {};
        const QString mask = m_item->property("passwordCharacter").toString();
        return QString(text.size(), mask.isEmpty() ? QChar(0x2022) : mask.at(0));
    }

    void select(int start, int end)
    {
        if (m_item)
            QMetaObject::invokeMethod(m_item, "select", Q_ARG(int, start), Q_ARG(int, end));
    }

    QList<QQuickItem *> children() const
    {
        QList<QQuickItem *> out;
        if (m_item)
            accessibleChildren(m_item, out);
        return out;
    }

    QPointer<QQuickItem> m_item;
};

} // namespace

QAccessibleInterface *textFieldAccessibleFactory(const QString &className, QObject *object)
{
    Q_UNUSED(className)
    // Answered for the field's most derived class, before Qt Quick's own factory, which only
    // answers once the class chain reaches QQuickItem.
    if (!object || !object->inherits("QQuickTextInput"))
        return nullptr;
    return new TextFieldAccessible(static_cast<QQuickItem *>(object));
}

void installTextFieldAccessibility()
{
    QAccessible::installFactory(&textFieldAccessibleFactory);
}

} // namespace vindral
