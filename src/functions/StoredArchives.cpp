/*
 * Prunes old ZIP archives from a store folder: the coroutine lists the folder, picks the names
 * made of the prefix and a number, sorts them by that number and removes those past the newest
 * ones, one at a time.
 */
#include "functions/StoredArchives.h"

#include "backend/Backend.h"
#include "backend/storage/FileStore.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcStoredArchives, "vindral.archives")

QCoro::Task<> StoredArchives::keepNewest(QPointer<Backend> backend, QString folder, QString prefix, int keep)
{
    try {
        if (!backend)
            co_return;
        auto listing = backend->localFiles().list(folder);
        const StorageListResult found = co_await listing;
        // Escaping makes the prefix match literally, and 18 digits at most always fit a qint64, so
        // the conversion below cannot overflow.
        const QRegularExpression name(QStringLiteral("^%1_(\\d{1,18})\\.zip$").arg(QRegularExpression::escape(prefix)));
        QList<std::pair<qint64, QString>> archives; // milliseconds, path
        for (const StorageRef &item : found.items) {
            const QRegularExpressionMatch m = name.match(item.name());
            if (m.hasMatch())
                archives.append({m.captured(1).toLongLong(), item.fullPath});
        }
        if (archives.size() <= keep)
            co_return;
        std::sort(archives.begin(), archives.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        // Sorted newest first, so with a keep of 3 and five archives, positions 3 and 4 go.
        for (qsizetype i = keep; i < archives.size(); ++i) {
            // The backend may be destroyed while a removal is awaited.
            if (!backend)
                co_return;
            auto removal = backend->localFiles().remove(archives.at(i).second);
            co_await removal;
            qCInfo(lcStoredArchives).noquote() << "Arquivo antigo removido:" << archives.at(i).second;
        }
    } catch (const std::exception &e) {
        qCWarning(lcStoredArchives).noquote() << "Arquivos antigos de" << folder << "não removidos:" << e.what();
    }
}

} // namespace vindral
