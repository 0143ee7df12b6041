/*
 * An abstract text clipboard with two implementations: one forwards to the desktop's clipboard,
 * the other keeps the last text in a member, so what is set there stays inside the object.
 */
#pragma once
// The system clipboard (text only).

#include <QObject>
#include <QString>

namespace vindral {

class Clipboard : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};

class SystemClipboard final : public Clipboard
{
    Q_OBJECT
public:
    using Clipboard::Clipboard;
    QString text() const override;
    void setText(const QString &text) override;
};

class MemoryClipboard final : public Clipboard
{
    Q_OBJECT
public:
    using Clipboard::Clipboard;
    QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }

private:
    QString m_text;
};

} // namespace vindral
