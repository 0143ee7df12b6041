/*
 * Makes folders and files that only their owner can read, and replaces or creates files so that a
 * reader never finds one half written. Both atomic writers go through writeBeside, which puts the
 * synced content in a temporary neighbour; they then give it the final name, by rename to replace
 * or by link to create, and sync the folder.
 */
#include "backend/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vindral::privatefiles {

bool makeDir(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return false;
    // mkpath also succeeds on an existing folder, so its mode is tightened too; parents made on
    // the way keep their default modes.
    return QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool prepareFile(const QString &file)
{
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open counts only for a new file; this narrows one that already existed,
    // whose content stays because nothing truncates it.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

void restrict(const QString &file)
{
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {

// A new owner-only file beside `target` holding `content`, synced: its name (in `temp`), false
// with `error` set when it could not be made whole.
bool writeBeside(const QByteArray &target, const QByteArray &content, QByteArray &temp, QString *error)
{
    // The temporary file shares the target's folder because rename and link cannot cross file
    // systems.
    temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0;
    qsizetype done = 0;
    // A write may take only part: if 4 of 10 bytes go out, the next call starts at offset 4 with 6
    // left. An interrupted call is simply repeated.
    while (ok && done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    // The content must be on disk before the file gets its final name, or a crash could leave that
    // name on incomplete data.
    ok = ok && ::fsync(fd) == 0;
    if (!ok)
        *error = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

} // namespace

bool writeAtomically(const QString &file, const QByteArray &content, QString *error)
{
    const QByteArray target = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    QByteArray temp;
    if (!writeBeside(target, content, temp, error))
        return false;
    if (::rename(temp.constData(), target.constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temp.constData());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    syncFolder(QFileInfo(file).absolutePath());
    return true;
}

bool createAtomically(const QString &file, const QByteArray &content, QString *error)
{
    const QByteArray target = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    QByteArray temp;
    if (!writeBeside(target, content, temp, error))
        return false;
    // A link fails where the name exists: the file made first stays.
    const bool linked = ::link(temp.constData(), target.constData()) == 0;
    // Saved at once, since the unlink below may change errno.
    const int linkError = errno;
    ::unlink(temp.constData());
    // An existing target counts as success, so true does not mean that this content was the one
    // stored.
    if (!linked && linkError != EEXIST) {
        *error = QString::fromLocal8Bit(std::strerror(linkError));
        return false;
    }
    syncFolder(QFileInfo(file).absolutePath());
    return true;
}

void syncFolder(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool syncFile(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool tryLock(QLockFile &lock)
{
    // The lock file is made while nobody else may read new files of this process.
    const mode_t before = ::umask(077);
    // A timeout of zero means one attempt without waiting for another holder.
    const bool locked = lock.tryLock(0);
    ::umask(before);
    if (locked)
        restrict(lock.fileName());
    return locked;
}

} // namespace vindral::privatefiles
