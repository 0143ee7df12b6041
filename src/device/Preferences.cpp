/*
 * Keeps named settings as QVariants in a map, either mirrored to a JSON file or held in memory
 * alone. The typed getters read through the virtual value(), so both stores share one set of
 * conversions and fallbacks. The file is read once, at construction; from then on reads come from
 * the map and a change rewrites the whole file from it.
 */
#include "device/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcPrefs, "vindral.device.preferences")

namespace vindral {

QString Preferences::getString(const QString &key, const QString &fallback) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : fallback;
}

bool Preferences::getBool(const QString &key, bool fallback) const
{
    // Only a missing key gives the fallback. A stored text follows QVariant's reading: "false",
    // "0" and the empty text are false, other text is true.
    const QVariant v = value(key);
    return v.isValid() ? v.toBool() : fallback;
}

qint64 Preferences::getInt(const QString &key, qint64 fallback) const
{
    const QVariant v = value(key);
    bool ok = false;
    // An absent key and a value that is no number both leave ok false: a stored "12" reads as 12,
    // "abc" as the fallback.
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : fallback;
}

double Preferences::getDouble(const QString &key, double fallback) const
{
    const QVariant v = value(key);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : fallback;
}

QStringList Preferences::getStringList(const QString &key) const
{
    return value(key).toStringList();
}

FilePreferences::FilePreferences(const QString &filePath, QObject *parent)
    : Preferences(parent)
    , m_path(filePath)
{
    QFile f(m_path);
    if (f.open(QIODevice::ReadOnly)) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        // Anything but a JSON object leaves the map empty; the file itself stays as it was until
        // the next save replaces it.
        if (err.error == QJsonParseError::NoError && doc.isObject())
            m_values = doc.object().toVariantMap();
        else
            qCWarning(lcPrefs) << "Preferências ilegíveis, começando vazias:" << m_path << err.errorString();
    }
}

QVariant FilePreferences::value(const QString &key) const
{
    return m_values.value(key);
}

void FilePreferences::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    // The map and the save come before the signal, so a slot that reads the key back gets the new
    // value. Setting an equal value still writes and signals.
    save();
    Q_EMIT changed(key);
}

void FilePreferences::remove(const QString &key)
{
    // QMap::remove returns how many entries went, so an unknown key causes neither a write nor a
    // signal.
    if (m_values.remove(key)) {
        save();
        Q_EMIT changed(key);
    }
}

bool FilePreferences::contains(const QString &key) const
{
    return m_values.contains(key);
}

void FilePreferences::clear()
{
    m_values.clear();
    save();
}

void FilePreferences::save()
{
    // QSaveFile does not create missing folders, so the first save in a new profile depends on
    // this.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The data goes to a temporary file that takes the target's place only in commit(): a failed
    // write leaves the previous file whole, while the map keeps the new value.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        qCWarning(lcPrefs) << "Erro ao salvar preferências:" << f.errorString();
        return;
    }
    f.write(QJsonDocument(QJsonObject::fromVariantMap(m_values)).toJson(QJsonDocument::Indented));
    if (!f.commit())
        qCWarning(lcPrefs) << "Erro ao salvar preferências:" << f.errorString();
}

void MemoryPreferences::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    Q_EMIT changed(key);
}

void MemoryPreferences::remove(const QString &key)
{
    if (m_values.remove(key))
        Q_EMIT changed(key);
}

} // namespace vindral

#include "moc_Preferences.cpp"
