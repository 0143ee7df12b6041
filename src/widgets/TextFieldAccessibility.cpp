/*
 * Presents Qt Quick text inputs to assistive technology as editable text. Once the factory is
 * installed, Qt asks it for an interface when a field is first queried, and the object it returns
 * serves the text, editing and action interfaces together. The field is reached through property
 * and method names, with no use of its C++ type. Whatever reads the content goes through shown(),
 * so a password leaves here only as its mask, while edits go to the real text. Nearly every call
 * checks item() first, and without one answers with an empty or neutral value.
 */
#include "widgets/TextFieldAccessibility.h"

#include "widgets/QuickItemAccessible.h"

#include <QAccessible>
#include <QQuickItem>

#include <algorithm>
#include <limits>

namespace vindral {

namespace {

// TextInput's echo modes: Normal, NoEcho, Password, PasswordEchoOnEdit.
constexpr int kNormalEcho = 0;
constexpr int kNoEcho = 1;

class TextFieldAccessible final : public QuickItemAccessible,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface,
                                  public QAccessibleActionInterface
{
public:
    using QuickItemAccessible::QuickItemAccessible;

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!item())
            return s;
        // A hidden field is reported as both invisible and offscreen; being scrolled out of view
        // doesn't count here.
        s.focusable = true;
        s.focused = item()->hasActiveFocus();
        s.invisible = !item()->isVisible();
        s.offscreen = !item()->isVisible();
        s.disabled = !item()->isEnabled();
        s.readOnly = item()->property("readOnly").toBool();
        s.editable = !s.readOnly;
        s.passwordEdit = isSecret();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!item())
            return {};
        switch (t) {
        case QAccessible::Name: {
            // Qt Quick keeps a password field's Accessible.name to itself; the placeholder, which
            // is the field's name on screen, stands in for it.
            QString name = attachedProperty("name").toString();
            if (name.isEmpty())
                name = item()->property("placeholderText").toString();
            // The text field inside a combo box (what the box shows) goes by the box's name.
            QQuickItem *owner = item()->parentItem();
            if (name.isEmpty() && owner && owner->inherits("QQuickComboBox"))
                if (QAccessibleInterface *box = QAccessible::queryAccessibleInterface(owner))
                    name = box->text(QAccessible::Name);
            return name;
        }
        case QAccessible::Description:
            return attachedProperty("description").toString();
        case QAccessible::Value:
            return shown();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text t, const QString &value) override
    {
        // Only the value can be written, and a read-only field ignores it, since setting the
        // property directly would get past the field's own read-only rule.
        if (item() && t == QAccessible::Value && !item()->property("readOnly").toBool())
            item()->setProperty("text", value);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        // The casts matter: each base sits at its own address within the object, and the caller
        // turns the void pointer straight back into the interface it asked for.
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
        // The field has at most one selection, so any index but 0 yields the empty range 0 to 0.
        if (index == 0 && selectionCount() == 1) {
            *start = item()->property("selectionStart").toInt();
            *end = item()->property("selectionEnd").toInt();
        }
    }

    int selectionCount() const override
    {
        // Equal ends mean a bare cursor, which counts as no selection.
        return item() && item()->property("selectionStart").toInt() != item()->property("selectionEnd").toInt() ? 1 : 0;
    }

    void addSelection(int start, int end) override { select(start, end); }
    void removeSelection(int) override
    {
        const int cursor = cursorPosition();
        // Selecting from the cursor to itself drops the selection and leaves the cursor where it
        // is.
        select(cursor, cursor);
    }
    void setSelection(int, int start, int end) override { select(start, end); }

    int cursorPosition() const override { return item() ? item()->property("cursorPosition").toInt() : 0; }
    void setCursorPosition(int position) override
    {
        if (item())
            item()->setProperty("cursorPosition", position);
    }

    QString text(int start, int end) const override
    {
        const QString s = shown();
        // Both ends are clamped, and a negative end means the end of the text. With "abcdef", (2,
        // -1) gives "cdef", (4, 2) gives an empty string because the end is raised to 4, and (3,
        // 99) gives "def".
        start = qBound(0, start, int(s.size()));
        end = end < 0 ? int(s.size()) : qBound(start, end, int(s.size()));
        return s.mid(start, end - start);
    }

    int characterCount() const override { return int(shown().size()); }

    QRect characterRect(int offset) const override
    {
        if (!item() || !item()->window())
            return {};
        QRectF r;
        // The rectangle comes back in the item's coordinates; mapToGlobal() below turns it into
        // screen coordinates, which needs the window checked above.
        QMetaObject::invokeMethod(item(), "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, offset));
        // A cursor rectangle can be narrower than a pixel; at least 1 keeps the result from
        // rounding to an empty width.
        r.setWidth(std::max<qreal>(1, r.width()));
        return QRect(item()->mapToGlobal(r.topLeft()).toPoint(), r.size().toSize());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        if (!item())
            return -1;
        int best = -1;
        int bestDistance = std::numeric_limits<int>::max();
        const int count = characterCount();
        // Runs up to and including the count, since the position after the last character is a
        // valid cursor place. Only the horizontal distance counts, and a tie keeps the lower
        // offset: with centres at 10, 18 and 26, x = 20 gives 1 and x = 14 gives 0.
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
        // One run over the whole text, without attributes: the field has no formatting to tell.
        return {};
    }

    // --- QAccessibleEditableTextInterface -----------------------------------------------------
    void deleteText(int start, int end) override
    {
        if (editable())
            QMetaObject::invokeMethod(item(), "remove", Q_ARG(int, start), Q_ARG(int, end));
    }
    void insertText(int offset, const QString &text) override
    {
        if (editable())
            QMetaObject::invokeMethod(item(), "insert", Q_ARG(int, offset), Q_ARG(QString, text));
    }
    void replaceText(int start, int end, const QString &text) override
    {
        // The deletion comes first so that `start` still marks the gap: replacing 1 to 3 of
        // "abcdef" with "X" goes through "adef" to "aXdef". Each half checks for read-only itself.
        deleteText(start, end);
        insertText(start, text);
    }

    // --- QAccessibleActionInterface -----------------------------------------------------------
    QStringList actionNames() const override { return {QAccessibleActionInterface::setFocusAction()}; }
    void doAction(const QString &name) override
    {
        // Focus is the only action offered; other names are ignored.
        if (item() && name == QAccessibleActionInterface::setFocusAction())
            item()->forceActiveFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Every mode but normal echo counts as secret, including the one that shows nothing.
    bool isSecret() const { return item() && item()->property("echoMode").toInt() != kNormalEcho; }
    bool editable() const { return item() && !item()->property("readOnly").toBool(); }

    // The text as the field draws it: the mask characters of a password, never the password
    // (not even the last typed character "echo on edit" shows for a moment); nothing at all
    // for a field that echoes nothing.
    QString shown() const
    {
        if (!item())
            return {};
        const int echo = item()->property("echoMode").toInt();
        const QString text = item()->property("text").toString();
        if (echo == kNormalEcho)
            return text;
        // Empty rather than masked, so that not even the length is told.
        if (echo == kNoEcho)
            return {};
        const QString mask = item()->property("passwordCharacter").toString();
        // One mask character for each character of the text, so offsets and cursor positions still
        // match the field: a text of 8 gives 8 masks. A bullet stands in when the field names no
        // mask character.
        return QString(text.size(), mask.isEmpty() ? QChar(0x2022) : mask.at(0));
    }

    void select(int start, int end)
    {
        if (item())
            QMetaObject::invokeMethod(item(), "select", Q_ARG(int, start), Q_ARG(int, end));
    }
};

} // namespace

QAccessibleInterface *textFieldAccessibleFactory(const QString &className, QObject *object)
{
    Q_UNUSED(className)
    // Answered for the field's most derived class, before Qt Quick's own factory, which only
    // answers once the class chain reaches QQuickItem.
    if (!object || !object->inherits("QQuickTextInput"))
        return nullptr;
    // The cast relies on the check above: QQuickTextInput derives from QQuickItem. Qt's
    // accessibility cache takes over the returned interface and deletes it.
    return new TextFieldAccessible(static_cast<QQuickItem *>(object));
}

void installTextFieldAccessibility()
{
    // To be called before the fields are first queried: Qt caches an object's interface, and one
    // already made by another factory stays in use.
    QAccessible::installFactory(&textFieldAccessibleFactory);
}

} // namespace vindral
