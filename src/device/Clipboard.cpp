/*
 * Reads and writes plain text through the application's QClipboard, returning empty text and
 * dropping writes when Qt offers no clipboard object.
 */
#include "device/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vindral {

QString SystemClipboard::text() const
{
    return QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
}

void SystemClipboard::setText(const QString &text)
{
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(text);
}

} // namespace vindral

#include "moc_Clipboard.cpp"
