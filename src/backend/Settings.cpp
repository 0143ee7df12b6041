#include "backend/Settings.h"

#include "core/ModuleFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcSettings, "vindral.settings")

namespace vindral {

QVariantMap Settings::defaults()
{
    QFile f(moduleFilePath(u"assets/config/settings.default.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().toVariantMap();
}

Settings Settings::fromMap(const QVariantMap &values, const QProcessEnvironment &env)
{
    Settings s;
    s.m_values = defaults();
    for (auto it = values.begin(); it != values.end(); ++it)
        s.m_values.insert(it.key(), it.value());
    s.applyEnvironment(env);
    return s;
}

Settings Settings::load(const QString &file, const QProcessEnvironment &env)
{
    QVariantMap values;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (err.error == QJsonParseError::NoError && doc.isObject())
            values = doc.object().toVariantMap();
        else
            qCWarning(lcSettings).noquote() << "Configurações ilegíveis em" << file << "-" << err.errorString()
                                            << "; usando os valores padrão.";
    } else if (!QFileInfo::exists(file)) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QJsonDocument(QJsonObject::fromVariantMap(defaults())).toJson(QJsonDocument::Indented));
            out.commit();
        }
    }
    return fromMap(values, env);
}

int Settings::integer(const QString &key, int fallback) const
{
    bool ok = false;
    const int v = m_values.value(key).toInt(&ok);
    return ok ? v : fallback;
}

void Settings::applyEnvironment(const QProcessEnvironment &env)
{
    const QStringList keys = m_values.keys();
    for (const QString &key : keys) {
        const QString name = QStringLiteral("VINDRAL_") + key.toUpper();
        if (env.contains(name))
            m_values.insert(key, env.value(name));
    }
}

} // namespace vindral
