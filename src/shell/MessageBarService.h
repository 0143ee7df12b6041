#pragma once
// The transient message bar at the bottom of the window: one message at a time, newest wins,
// hidden again after its duration. Tests read current() and history().

#include <QColor>
#include <QObject>

namespace vindral {

class Clock;

class MessageBarService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    // Bold text (a refusal), and dark text on the light backgrounds.
    Q_PROPERTY(bool bold READ bold NOTIFY changed)
    Q_PROPERTY(bool darkText READ darkText NOTIFY changed)
    // How far the bar floats from the window's edges, and the room a scrolling page leaves below
    // its last control so that the bar never covers it.
    Q_PROPERTY(int margin READ margin CONSTANT)
    Q_PROPERTY(int clearance READ clearance CONSTANT)

public:
    // Progress: work going on in the background, told with a small spinner in place of the icon.
    // Blocked: a refused section or action, in bold on blue-grey 900. Cyan: a report being made.
    // Faint: a short notice on translucent white. Disabled: a notice in the theme's disabled colour.
    // Brand: an announcement in the product's blue.
    enum Kind { Error, Success, Warning, Info, Orange, Progress, Blocked, Cyan, Faint, Disabled, Brand };
    Q_ENUM(Kind)

    struct Message
    {
        Kind kind = Info;
        QString text;
        int durationMs = 4000;
        QString actionLabel;
        // A colour of its own in place of the kind's (0: the kind's).
        QRgb color = 0;
    };

    static constexpr QRgb ErrorColor = 0xFFFF5252;
    static constexpr QRgb SuccessColor = 0xFF00C853;
    static constexpr QRgb WarningColor = 0xFFFFAB00;
    static constexpr QRgb OrangeColor = 0xFFFF9800;
    static constexpr QRgb InfoColor = 0xFF323232;
    static constexpr QRgb StandardGreen = 0xFF4CAF50;
    static constexpr QRgb ProgressColor = 0xFF607D8B; // blue-grey
    static constexpr QRgb BlockedColor = 0xFF263238;  // blue-grey 900
    static constexpr QRgb CyanColor = 0xFF00E5FF;
    static constexpr QRgb FaintColor = 0xE6FFFFFF;    // white at 90 %
    static constexpr QRgb DisabledColor = 0xFF9E9E9E; // the light theme's disabled grey
    static constexpr QRgb BrandColor = 0xFF0056D2;
    static constexpr int Margin = 20;
    static constexpr int MinHeight = 48;

    explicit MessageBarService(Clock &clock, QObject *parent = nullptr);

    Q_INVOKABLE void show(Kind kind, const QString &text, int durationMs = 4000, const QString &actionLabel = {});
    Q_INVOKABLE void showError(const QString &text) { show(Error, text); }
    Q_INVOKABLE void showSuccess(const QString &text) { show(Success, text); }
    Q_INVOKABLE void showWarning(const QString &text) { show(Warning, text); }
    // A message of the kind's icon in a colour of its own (the toolkit's standard green of some
    // progress and success notes).
    void showColored(Kind kind, QRgb color, const QString &text, int durationMs = 4000);
    Q_INVOKABLE void hide();
    // Called by QML when the user presses the message's action.
    Q_INVOKABLE void triggerAction();

    bool isVisible() const { return m_visible; }
    QString text() const { return m_current.text; }
    Kind kind() const { return m_current.kind; }
    QColor color() const { return m_current.color ? QColor::fromRgba(m_current.color) : colorFor(m_current.kind); }
    QString actionLabel() const { return m_current.actionLabel; }
    QString iconName() const { return iconFor(m_current.kind); }
    bool bold() const { return m_current.kind == Blocked; }
    bool darkText() const { return m_current.kind == Cyan || m_current.kind == Faint; }
    static int margin() { return Margin; }
    static int clearance() { return MinHeight + 2 * Margin; }
    const Message &current() const { return m_current; }
    const QList<Message> &history() const { return m_history; }

    static QColor colorFor(Kind kind);
    // An error icon for errors, a check for successes, a warning sign for warnings; none for
    // progress (the bar shows a spinner).
    static QString iconFor(Kind kind);

Q_SIGNALS:
    void changed();
    void actionTriggered(const QString &text);

private:
    Clock &m_clock;
    Message m_current;
    bool m_visible = false;
    quint64 m_hideTimer = 0; // a Clock::TimerId
    QList<Message> m_history;
};

} // namespace vindral
