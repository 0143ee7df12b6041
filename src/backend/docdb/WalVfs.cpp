#include "backend/docdb/WalVfs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace vindral::docdb {

namespace {

// A frame of the log begins with a header of this size; its bytes 4 to 7 hold the database's size
// in pages after the commit for a commit's frame, and zero for any other frame.
constexpr int FrameHeaderBytes = 24;
// What is gathered at most before it goes out anyway. SQLite's own unix layer writes at most
// 128 KiB less a byte in one system call (and reports a longer write as a full disk).
constexpr int BufferBytes = 64 * 1024;

struct File
{
    sqlite3_file base;
    // SQLite's own file, placed right after this one.
    sqlite3_file *real;
    // The write-ahead log (the only file whose writes are gathered).
    bool log;
    // The last write was a commit frame's header: the next one, its page, ends the commit.
    bool commitPage;
    // Gathered writes: `length` bytes of the log from offset `start`.
    int length;
    sqlite3_int64 start;
    char *buffer;
};
static_assert(sizeof(File) % 8 == 0, "SQLite's file follows this one, aligned");

File *of(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file);
}

sqlite3_vfs *below(sqlite3_vfs *vfs)
{
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

const sqlite3_io_methods &realMethods(File *f)
{
    return *f->real->pMethods;
}

// Writes out what was gathered. A failed write drops it: the commit it belonged to fails.
int flush(File *f)
{
    f->commitPage = false;
    if (f->length == 0)
        return SQLITE_OK;
    const int length = f->length;
    f->length = 0;
    return realMethods(f).xWrite(f->real, f->buffer, length, f->start);
}

int fileClose(sqlite3_file *file)
{
    File *f = of(file);
    const int flushed = flush(f);
    const int rc = realMethods(f).xClose(f->real);
    std::free(f->buffer);
    f->buffer = nullptr;
    return flushed != SQLITE_OK ? flushed : rc;
}

// SQLite's own method, once what was gathered is out (for everything but a write of the log
// that follows the gathered ones).
template<auto Method, typename... Args>
int afterFlush(sqlite3_file *file, Args... args)
{
    File *f = of(file);
    if (const int rc = flush(f); rc != SQLITE_OK)
        return rc;
    return (realMethods(f).*Method)(f->real, args...);
}

int fileWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    File *f = of(file);
    if (!f->log || !f->buffer)
        return realMethods(f).xWrite(f->real, data, amount, offset);
    const bool endsCommit = f->commitPage;
    if (f->length > 0 && (offset != f->start + f->length || f->length + amount > BufferBytes)) {
        if (const int rc = flush(f); rc != SQLITE_OK)
            return rc;
    }
    if (amount > BufferBytes)
        return realMethods(f).xWrite(f->real, data, amount, offset);
    if (f->length == 0)
        f->start = offset;
    std::memcpy(f->buffer + f->length, data, size_t(amount));
    f->length += amount;
    if (endsCommit)
        return flush(f);
    if (amount == FrameHeaderBytes) {
        const auto *bytes = static_cast<const unsigned char *>(data);
        f->commitPage = (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
    }
    return SQLITE_OK;
}

int fileCheckReservedLock(sqlite3_file *file, int *out)
{
    File *f = of(file);
    return realMethods(f).xCheckReservedLock(f->real, out);
}

int fileSectorSize(sqlite3_file *file)
{
    File *f = of(file);
    return realMethods(f).xSectorSize(f->real);
}

int fileDeviceCharacteristics(sqlite3_file *file)
{
    File *f = of(file);
    return realMethods(f).xDeviceCharacteristics(f->real);
}

int fileShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **out)
{
    File *f = of(file);
    if (realMethods(f).iVersion < 2)
        return SQLITE_IOERR_SHMMAP;
    return realMethods(f).xShmMap(f->real, region, size, extend, out);
}

int fileShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    File *f = of(file);
    if (realMethods(f).iVersion < 2)
        return SQLITE_IOERR_SHMLOCK;
    return realMethods(f).xShmLock(f->real, offset, n, flags);
}

void fileShmBarrier(sqlite3_file *file)
{
    File *f = of(file);
    if (realMethods(f).iVersion >= 2)
        realMethods(f).xShmBarrier(f->real);
}

int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    File *f = of(file);
    if (realMethods(f).iVersion < 2)
        return SQLITE_OK;
    return realMethods(f).xShmUnmap(f->real, deleteFlag);
}

int fileFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    File *f = of(file);
    if (realMethods(f).iVersion < 3 || f->log) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return realMethods(f).xFetch(f->real, offset, amount, out);
}

int fileUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *p)
{
    File *f = of(file);
    if (realMethods(f).iVersion < 3 || f->log)
        return SQLITE_OK;
    return realMethods(f).xUnfetch(f->real, offset, p);
}

const sqlite3_io_methods fileMethods = {
    3,
    fileClose,
    afterFlush<&sqlite3_io_methods::xRead, void *, int, sqlite3_int64>,
    fileWrite,
    afterFlush<&sqlite3_io_methods::xTruncate, sqlite3_int64>,
    afterFlush<&sqlite3_io_methods::xSync, int>,
    afterFlush<&sqlite3_io_methods::xFileSize, sqlite3_int64 *>,
    afterFlush<&sqlite3_io_methods::xLock, int>,
    afterFlush<&sqlite3_io_methods::xUnlock, int>,
    fileCheckReservedLock,
    afterFlush<&sqlite3_io_methods::xFileControl, int, void *>,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    File *f = of(file);
    std::memset(f, 0, sizeof(File));
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    const int rc = below(vfs)->xOpen(below(vfs), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        f->base.pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    f->log = (flags & SQLITE_OPEN_WAL) != 0;
    // Without the memory, the log is written as SQLite writes it.
    if (f->log)
        f->buffer = static_cast<char *>(std::malloc(BufferBytes));
    f->base.pMethods = &fileMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *vfs, const char *name, int syncDir)
{
    return below(vfs)->xDelete(below(vfs), name, syncDir);
}

int vfsAccess(sqlite3_vfs *vfs, const char *name, int flags, int *out)
{
    return below(vfs)->xAccess(below(vfs), name, flags, out);
}

int vfsFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    return below(vfs)->xFullPathname(below(vfs), name, size, out);
}

void *vfsDlOpen(sqlite3_vfs *vfs, const char *name)
{
    return below(vfs)->xDlOpen(below(vfs), name);
}

void vfsDlError(sqlite3_vfs *vfs, int size, char *out)
{
    below(vfs)->xDlError(below(vfs), size, out);
}

void (*vfsDlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))(void)
{
    return below(vfs)->xDlSym(below(vfs), handle, symbol);
}

void vfsDlClose(sqlite3_vfs *vfs, void *handle)
{
    below(vfs)->xDlClose(below(vfs), handle);
}

int vfsRandomness(sqlite3_vfs *vfs, int size, char *out)
{
    return below(vfs)->xRandomness(below(vfs), size, out);
}

int vfsSleep(sqlite3_vfs *vfs, int microseconds)
{
    return below(vfs)->xSleep(below(vfs), microseconds);
}

int vfsCurrentTime(sqlite3_vfs *vfs, double *out)
{
    return below(vfs)->xCurrentTime(below(vfs), out);
}

int vfsGetLastError(sqlite3_vfs *vfs, int size, char *out)
{
    return below(vfs)->xGetLastError ? below(vfs)->xGetLastError(below(vfs), size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out)
{
    if (below(vfs)->iVersion >= 2 && below(vfs)->xCurrentTimeInt64)
        return below(vfs)->xCurrentTimeInt64(below(vfs), out);
    double days = 0;
    const int rc = below(vfs)->xCurrentTime(below(vfs), &days);
    *out = sqlite3_int64(days * 86400000.0);
    return rc;
}

} // namespace

const char *bufferedLogVfs()
{
    static const char *const name = [] {
        static sqlite3_vfs vfs;
        sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
        vfs.iVersion = 2;
        vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = "vindral-buffered-log";
        vfs.pAppData = real;
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

} // namespace vindral::docdb
