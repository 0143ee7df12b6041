/*
 * Holds one current message, a visible flag and a hide timer, and reports every state change
 * through the single changed() signal. Showing a message replaces the current one, appends it to
 * the history and starts the timer again; the bar goes away when the timer fires, on hide(), or
 * when the action is pressed. Icon and colour come from the message's kind, unless the message
 * carries a colour of its own.
 */
#include "shell/MessageBarService.h"

#include "core/Clock.h"

namespace vindral {

MessageBarService::MessageBarService(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

QString MessageBarService::iconFor(Kind kind)
{
    switch (kind) {
    case Error:
        return QStringLiteral("error");
    case Success:
        return QStringLiteral("check_circle");
    case Warning:
    case Orange:
        return QStringLiteral("warning");
    case Progress:
        return {};
    case Blocked:
        return QStringLiteral("lock");
    case Cyan:
        return QStringLiteral("description");
    case Info:
    case Faint:
    case Disabled:
    case Brand:
        break;
    }
    return QStringLiteral("info");
}

QColor MessageBarService::colorFor(Kind kind)
{
    switch (kind) {
    case Error:
        return QColor::fromRgba(ErrorColor);
    case Success:
        return QColor::fromRgba(SuccessColor);
    case Warning:
        return QColor::fromRgba(WarningColor);
    case Orange:
        return QColor::fromRgba(OrangeColor);
    case Progress:
        return QColor::fromRgba(ProgressColor);
    case Blocked:
        return QColor::fromRgba(BlockedColor);
    case Cyan:
        return QColor::fromRgba(CyanColor);
    case Faint:
        return QColor::fromRgba(FaintColor);
    case Disabled:
        return QColor::fromRgba(DisabledColor);
    case Brand:
        return QColor::fromRgba(BrandColor);
    case Info:
        break;
    }
    return QColor::fromRgba(InfoColor);
}

void MessageBarService::show(Kind kind, const QString &text, int durationMs, const QString &actionLabel)
{
    // Without this the replaced message's timer would hide the new one early: a message shown 3 s
    // into a 4 s one would vanish after 1 s.
    if (m_hideTimer)
        m_clock.cancel(m_hideTimer);
    m_current = Message{kind, text, durationMs, actionLabel};
    m_history.append(m_current);
    m_visible = true;
    m_hideTimer = m_clock.schedule(durationMs, this, [this] {
        // Cleared first so that hide() does not cancel a timer that has already fired.
        m_hideTimer = 0;
        hide();
    });
    Q_EMIT changed();
}

void MessageBarService::showColored(Kind kind, QRgb color, const QString &text, int durationMs)
{
    // show() resets the colour to 0 and appends the history entry that last() then reaches, so the
    // colour can only be set afterwards.
    show(kind, text, durationMs);
    m_current.color = color;
    m_history.last().color = color;
    Q_EMIT changed();
}

void MessageBarService::hide()
{
    if (m_hideTimer) {
        m_clock.cancel(m_hideTimer);
        m_hideTimer = 0;
    }
    if (!m_visible)
        return;
    m_visible = false;
    Q_EMIT changed();
}

void MessageBarService::triggerAction()
{
    // Copied before hide(), because a slot on changed() may show another message and overwrite
    // m_current.
    const QString text = m_current.text;
    hide();
    Q_EMIT actionTriggered(text);
}

} // namespace vindral

#include "moc_MessageBarService.cpp"
