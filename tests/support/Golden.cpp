/*
 * Compares test output with a stored file line by line, or rewrites that file when the environment
 * variable is 1. An empty result means success in both modes, so a caller can treat whatever text
 * comes back as the failure message.
 */
#include "support/Golden.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace vindral::test {

QString compareWithGolden(const QString &name, const QString &actual)
{
    const QString path = QStringLiteral(VINDRAL_GOLDEN_DIR "/") + name;
    if (qEnvironmentVariableIntValue("VINDRAL_UPDATE_GOLDEN") == 1) {
        // The new content replaces the old file only at commit(), so a failed write leaves the
        // previous golden file intact.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual.toUtf8()) < 0 || !out.commit())
            return QStringLiteral("could not write ") + path;
        return {};
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("no golden file ") + path + QStringLiteral(" (run with VINDRAL_UPDATE_GOLDEN=1 to write it)");
    const QStringList expected = QString::fromUtf8(in.readAll()).split(u'\n');
    const QStringList got = actual.split(u'\n');
    QStringList diff;
    for (qsizetype i = 0; i < std::max(expected.size(), got.size()); ++i) {
        const QString e = expected.value(i, QStringLiteral("<end>"));
        const QString a = got.value(i, QStringLiteral("<end>"));
        if (e != a)
            diff << QStringLiteral("line %1: expected %2\n         actual   %3").arg(i + 1).arg(e, a);
    }
    return diff.isEmpty() ? QString() : name + QStringLiteral(" differs:\n") + diff.join(u'\n');
}

} // namespace vindral::test
