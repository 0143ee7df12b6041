/*
 * Defines the interface settings are read and changed through, with a file-backed and an in-memory
 * store behind it. A store supplies the untyped virtuals; the typed getters are not virtual and
 * rest on value() alone, so a new store gets them without further code.
 */
#pragma once
// Key-value preferences kept in the data folder (the keys are the application's own names,
// such as "theme_mode_v2" or "language_code").

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace vindral {

class Preferences : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Must return an invalid QVariant for an absent key, because getString() and getBool()
    // recognise absence by it.
    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual bool contains(const QString &key) const = 0;
    virtual void clear() = 0;

    QString getString(const QString &key, const QString &fallback = {}) const;
    bool getBool(const QString &key, bool fallback = false) const;
    // The fallback also covers a stored value that does not convert to a number, as in
    // getDouble().
    qint64 getInt(const QString &key, qint64 fallback = 0) const;
    double getDouble(const QString &key, double fallback = 0) const;
    QStringList getStringList(const QString &key) const;

Q_SIGNALS:
    // Sent after the store has changed. Removing a key that was not there sends nothing.
    void changed(const QString &key);
};

// Preferences in a JSON file, written atomically on every change.
class FilePreferences final : public Preferences
{
    Q_OBJECT
public:
    explicit FilePreferences(const QString &filePath, QObject *parent = nullptr);

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    bool contains(const QString &key) const override;
    void clear() override;
    QString filePath() const { return m_path; }

private:
    void save();
    QString m_path;
    // The working copy that every read is answered from; a later change to the file by someone
    // else goes unseen.
    QVariantMap m_values;
};

// In-memory preferences for tests.
class MemoryPreferences final : public Preferences
{
    Q_OBJECT
public:
    using Preferences::Preferences;
    QVariant value(const QString &key) const override { return m_values.value(key); }
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    bool contains(const QString &key) const override { return m_values.contains(key); }
    void clear() override { m_values.clear(); }

private:
    QVariantMap m_values;
};

} // namespace vindral
