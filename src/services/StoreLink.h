#pragma once
// Links that a notification carries to a file the backend prepared (`link_acao`): an archive of a
// project's photos or reports. Such a link is followed only when it is an http(s) download
// address of this application's own file store; anything else placed in the document (another
// site, a local file, a script) is refused, since any backend writer could have put it there.

#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

namespace vindral {

class FileStorage;
class UrlLauncher;

class StoreLink
{
public:
    // An http(s) address on the store's host and port that the store resolves to one of its
    // objects (surrounding blanks ignored).
    static bool isStoredFile(const FileStorage &arquivos, const QString &link);
    // Whether a notification offers its download: a link that is not blank and a `download_usado`
    // that is not the boolean true (absent counts as not used).
    static bool temDownload(const QVariant &link, const QVariant &downloadUsado);
    // Opens the link with the system's handler when it is one of the store's and the launcher can
    // open it; true when it was opened.
    static QCoro::Task<bool> open(UrlLauncher *launcher, const FileStorage *arquivos, QString link);
};

} // namespace vindral
