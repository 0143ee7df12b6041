#pragma once
// The file store as screens and services use it, without holding the backend: whether a link is
// an http(s) download address of this application's own store, and opening such a link with the
// system's handler. Anything else a document carries (another site, a local file, a script) is
// refused, since any backend writer could have put it there. And the reference a document keeps of
// a file that waited on this installation, swapped for the stored file's once it went out.

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace vindral {

class DataContext;
class FileStorage;
class UrlLauncher;

class StoredFiles
{
public:
    explicit StoredFiles(std::shared_ptr<const DataContext> context);

    // An http(s) address on the store's host and port that the store resolves to one of its
    // objects (surrounding blanks ignored); false while there is no store.
    bool isStoreLink(const QString &link) const;
    // Opens the link with the system's handler when it is one of the store's and the launcher can
    // open it; true when it was opened.
    QCoro::Task<bool> open(UrlLauncher *launcher, QString link) const;
    // The bytes of the store's file at a download address, read as the signed-in user (the
    // store's access rules decide, not the address's token). Throws "invalid-argument" for an
    // address that is not one of the store's, "unavailable" while there is no store, and the
    // store's error (refused, not found) otherwise.
    QCoro::Task<QByteArray> read(QString link) const;
    // The store's own address; empty while there is none.
    QUrl address() const;
    // A file kept for a later upload is now stored: in the document at `documentPath`, every
    // element of the list `field` that refers to `localFile` becomes `stored` (the reference the
    // document keeps of it). False, nothing written, when no element refers to it any more. Throws
    // "unavailable" without a database.
    QCoro::Task<bool> replacePendingReference(QString documentPath, QString field, QString localFile,
                                              QVariant stored) const;

    // The same two over a given store.
    static bool isStoreLink(const FileStorage &store, const QString &link);
    static QCoro::Task<bool> open(UrlLauncher *launcher, const FileStorage *store, QString link);

private:
    FileStorage *store() const;

    std::shared_ptr<const DataContext> m_context;
};

} // namespace vindral
