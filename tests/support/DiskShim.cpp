// A disk for a program under test, loaded into it with LD_PRELOAD: the program's files in one
// folder behave as on a disk that loses power, or fills up.
//
//   VINDRAL_DISK_SHIM_DIR      the folder whose files are watched (absolute)
//   VINDRAL_DISK_SHIM_IMAGE    a folder (outside it) where the shim keeps, per file, what has
//                              reached the disk: the content as of the file's last fsync or
//                              fdatasync, in a file named <device>_<inode>
//   VINDRAL_DISK_SHIM_CONTROL  a file whose first byte the shim reads at every write and sync:
//                              'F' makes every write into the folder fail with ENOSPC (a full
//                              disk); 'S' holds every sync of a file of the folder until it
//                              changes (a slow disk), the file <control>.held existing while one
//                              is held
//
// A power cut is then: the program killed, and each watched file given back the content its
// image holds (restoreImage() in DiskImage.h). Writes that no sync covered are lost, whichever
// descriptor of the file made them and whichever synced it (the kernel's cache is per file). Names
// (creation, rename, removal) and folders count as durable at once: the image is about content.
// A file that existed before the shim first met it starts its image with what it held then.
//
// What the program writes through mmap is not seen (SQLite's shared-memory index, which is
// rebuilt from the log after a cut, is the only such file here).

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using OpenFn = int (*)(const char *, int, ...);
using OpenAtFn = int (*)(int, const char *, int, ...);
using WriteFn = ssize_t (*)(int, const void *, size_t);
using PwriteFn = ssize_t (*)(int, const void *, size_t, off_t);
using WritevFn = ssize_t (*)(int, const iovec *, int);
using TruncateFn = int (*)(int, off_t);
using SyncFn = int (*)(int);
using CloseFn = int (*)(int);
using FallocateFn = int (*)(int, int, off_t, off_t);
using PosixFallocateFn = int (*)(int, off_t, off_t);

struct Real
{
    OpenFn open = nullptr;
    OpenFn open64 = nullptr;
    OpenAtFn openat = nullptr;
    OpenAtFn openat64 = nullptr;
    WriteFn write = nullptr;
    PwriteFn pwrite = nullptr;
    PwriteFn pwrite64 = nullptr;
    WritevFn writev = nullptr;
    TruncateFn ftruncate = nullptr;
    TruncateFn ftruncate64 = nullptr;
    SyncFn fsync = nullptr;
    SyncFn fdatasync = nullptr;
    CloseFn close = nullptr;
    FallocateFn fallocate = nullptr;
    PosixFallocateFn posix_fallocate = nullptr;
};

// One write (or truncation, when `truncate`) not yet covered by a sync.
struct Pending
{
    off_t offset = 0;
    bool truncate = false;
    std::string bytes;
};

struct Inode
{
    int image = -1; // descriptor of its image
    std::vector<Pending> pending;
};

struct Tracked
{
    dev_t dev = 0;
    ino_t ino = 0;
    bool append = false;
    bool synchronous = false; // O_SYNC / O_DSYNC: each write is on the disk when it returns
};

struct State
{
    Real real;
    std::string dir;   // with a trailing slash
    std::string image; // with a trailing slash
    const volatile char *control = nullptr;
    std::string controlPath;
    std::mutex mutex;
    std::map<int, Tracked> fds;
    std::map<std::pair<dev_t, ino_t>, Inode> inodes;
};

State *g_state = nullptr;

template<typename Fn>
Fn next(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

Real resolveReal()
{
    Real r;
    r.open = next<OpenFn>("open");
    r.open64 = next<OpenFn>("open64");
    r.openat = next<OpenAtFn>("openat");
    r.openat64 = next<OpenAtFn>("openat64");
    r.write = next<WriteFn>("write");
    r.pwrite = next<PwriteFn>("pwrite");
    r.pwrite64 = next<PwriteFn>("pwrite64");
    r.writev = next<WritevFn>("writev");
    r.ftruncate = next<TruncateFn>("ftruncate");
    r.ftruncate64 = next<TruncateFn>("ftruncate64");
    r.fsync = next<SyncFn>("fsync");
    r.fdatasync = next<SyncFn>("fdatasync");
    r.close = next<CloseFn>("close");
    r.fallocate = next<FallocateFn>("fallocate");
    r.posix_fallocate = next<PosixFallocateFn>("posix_fallocate");
    return r;
}

// Before the program's own code runs (a library's constructor that writes a file before this
// one ran finds no state, and its files are not watched).
__attribute__((constructor)) void init()
{
    // Never freed: the program's last writes may come from its static destructors.
    auto *s = new State;
    s->real = resolveReal();
    if (const char *d = std::getenv("VINDRAL_DISK_SHIM_DIR"); d && *d)
        s->dir = std::string(d) + '/';
    if (const char *i = std::getenv("VINDRAL_DISK_SHIM_IMAGE"); i && *i)
        s->image = std::string(i) + '/';
    if (const char *c = std::getenv("VINDRAL_DISK_SHIM_CONTROL"); c && *c) {
        s->controlPath = c;
        const int fd = s->real.open(c, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            void *map = mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED)
                s->control = static_cast<const volatile char *>(map);
            s->real.close(fd);
        }
    }
    __atomic_store_n(&g_state, s, __ATOMIC_RELEASE);
}

// The real functions, also before init() ran.
const Real &real()
{
    if (State *s = __atomic_load_n(&g_state, __ATOMIC_ACQUIRE))
        return s->real;
    static const Real early = resolveReal();
    return early;
}

// The shim's state, or null before init() ran.
State *state()
{
    return __atomic_load_n(&g_state, __ATOMIC_ACQUIRE);
}

bool full(const State &s)
{
    return s.control && s.control[0] == 'F';
}

bool syncsHeld(const State &s)
{
    return s.control && s.control[0] == 'S';
}

std::string absolute(const char *path)
{
    if (!path)
        return {};
    if (path[0] == '/')
        return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + '/' + path;
}

std::string absoluteAt(int dirfd, const char *path)
{
    if (!path || path[0] == '/' || dirfd == AT_FDCWD)
        return absolute(path);
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return path;
    target[n] = '\0';
    return std::string(target) + '/' + path;
}

bool watched(const State &s, const std::string &path)
{
    return !s.dir.empty() && path.compare(0, s.dir.size(), s.dir) == 0;
}

// The image of an inode, begun with the file's content when the shim first meets it (or empty for
// a file just made). Under the mutex.
Inode &inodeOf(State &s, const std::string &path, dev_t dev, ino_t ino, bool made)
{
    Inode &inode = s.inodes[{dev, ino}];
    if (inode.image >= 0 && !made)
        return inode;
    if (s.image.empty())
        return inode;
    char name[64];
    std::snprintf(name, sizeof name, "%llu_%llu", static_cast<unsigned long long>(dev), static_cast<unsigned long long>(ino));
    const std::string imageFile = s.image + name;
    if (inode.image < 0)
        inode.image = s.real.open(imageFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    inode.pending.clear();
    if (inode.image < 0)
        return inode;
    s.real.ftruncate(inode.image, 0);
    if (!made) {
        // What the file held before this process wrote to it (read through a descriptor of
        // our own: the program's may be open for writing only).
        const int in = s.real.open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<char> buffer(1 << 16);
        off_t at = 0;
        ssize_t n;
        while (in >= 0 && (n = pread(in, buffer.data(), buffer.size(), at)) > 0) {
            s.real.pwrite(inode.image, buffer.data(), size_t(n), at);
            at += n;
        }
        if (in >= 0)
            s.real.close(in);
    }
    return inode;
}

void track(State &s, int fd, const std::string &path, int flags, bool made)
{
    if (fd < 0 || !watched(s, path))
        return;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    // The shared-memory index is written through mmap: its image would mean nothing.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, "-shm") == 0)
        return;
    const std::lock_guard lock(s.mutex);
    Tracked t;
    t.dev = st.st_dev;
    t.ino = st.st_ino;
    t.append = (flags & O_APPEND) != 0;
    t.synchronous = (flags & (O_SYNC | O_DSYNC)) != 0;
    s.fds[fd] = t;
    Inode &inode = inodeOf(s, path, st.st_dev, st.st_ino, made);
    if ((flags & O_TRUNC) && !made)
        inode.pending.push_back(Pending{0, true, {}});
}

// Applies an inode's writes so far to its image. Under the mutex.
void settle(State &s, Inode &inode)
{
    if (inode.image < 0) {
        inode.pending.clear();
        return;
    }
    for (const Pending &p : inode.pending) {
        if (p.truncate)
            s.real.ftruncate(inode.image, p.offset);
        else
            s.real.pwrite(inode.image, p.bytes.data(), p.bytes.size(), p.offset);
    }
    inode.pending.clear();
}

// The file `fd` watches, or null. Under the mutex.
Tracked *trackedOf(State &s, int fd)
{
    const auto it = s.fds.find(fd);
    return it == s.fds.end() ? nullptr : &it->second;
}

void record(State &s, int fd, off_t offset, const void *data, size_t n)
{
    const std::lock_guard lock(s.mutex);
    Tracked *t = trackedOf(s, fd);
    if (!t)
        return;
    Inode &inode = s.inodes[{t->dev, t->ino}];
    inode.pending.push_back(Pending{offset, false, std::string(static_cast<const char *>(data), n)});
    if (t->synchronous)
        settle(s, inode);
}

bool isTracked(State &s, int fd)
{
    const std::lock_guard lock(s.mutex);
    return trackedOf(s, fd) != nullptr;
}

template<typename Open>
int openWith(Open realOpen, int dirfd, const char *path, int flags, mode_t mode, bool at)
{
    State *s = state();
    const std::string full = s ? (at ? absoluteAt(dirfd, path) : absolute(path)) : std::string();
    const bool watch = s && watched(*s, full);
    bool made = false;
    if (watch && (flags & O_CREAT)) {
        struct stat st{};
        made = stat(full.c_str(), &st) != 0;
    }
    if (watch && (flags & O_TMPFILE) == O_TMPFILE)
        made = true;
    int fd;
    if constexpr (std::is_same_v<Open, OpenAtFn>)
        fd = realOpen(dirfd, path, flags, mode);
    else
        fd = realOpen(path, flags, mode);
    if (watch)
        track(*s, fd, full, flags, made);
    return fd;
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

int syncWith(SyncFn realSync, int fd)
{
    State *s = state();
    if (s && isTracked(*s, fd) && syncsHeld(*s)) {
        // The test sees that a sync is held, and lets it go by changing the control byte.
        const std::string held = s->controlPath + ".held";
        if (const int marker = real().open(held.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600); marker >= 0)
            real().close(marker);
        while (syncsHeld(*s))
            usleep(1000);
        unlink(held.c_str());
    }
    const int rc = realSync(fd);
    if (rc == 0 && s) {
        const std::lock_guard lock(s->mutex);
        if (Tracked *t = trackedOf(*s, fd))
            settle(*s, s->inodes[{t->dev, t->ino}]);
    }
    return rc;
}

ssize_t pwriteWith(PwriteFn realPwrite, int fd, const void *buf, size_t count, off_t offset)
{
    State *s = state();
    if (!s || !isTracked(*s, fd))
        return realPwrite(fd, buf, count, offset);
    if (full(*s)) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t n = realPwrite(fd, buf, count, offset);
    if (n > 0)
        record(*s, fd, offset, buf, size_t(n));
    return n;
}

int truncateWith(TruncateFn realTruncate, int fd, off_t length)
{
    State *s = state();
    if (!s || !isTracked(*s, fd))
        return realTruncate(fd, length);
    struct stat st{};
    if (full(*s) && fstat(fd, &st) == 0 && length > st.st_size) {
        errno = ENOSPC;
        return -1;
    }
    const int rc = realTruncate(fd, length);
    if (rc == 0) {
        const std::lock_guard lock(s->mutex);
        if (Tracked *t = trackedOf(*s, fd))
            s->inodes[{t->dev, t->ino}].pending.push_back(Pending{length, true, {}});
    }
    return rc;
}

template<typename Fn>
Fn either(Fn preferred, Fn fallback)
{
    return preferred ? preferred : fallback;
}

} // namespace

#define SHIM_EXPORT extern "C" __attribute__((visibility("default")))

SHIM_EXPORT int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWith(real().open, AT_FDCWD, path, flags, mode, false);
}

SHIM_EXPORT int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWith(either(real().open64, real().open), AT_FDCWD, path, flags, mode, false);
}

SHIM_EXPORT int openat(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWith(real().openat, dirfd, path, flags, mode, true);
}

SHIM_EXPORT int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWith(either(real().openat64, real().openat), dirfd, path, flags, mode, true);
}

// The checked forms the compiler calls when it knows the flags hold no O_CREAT.
SHIM_EXPORT int __open_2(const char *path, int flags)
{
    return openWith(real().open, AT_FDCWD, path, flags, 0, false);
}

SHIM_EXPORT int __open64_2(const char *path, int flags)
{
    return openWith(either(real().open64, real().open), AT_FDCWD, path, flags, 0, false);
}

SHIM_EXPORT int __openat_2(int dirfd, const char *path, int flags)
{
    return openWith(real().openat, dirfd, path, flags, 0, true);
}

SHIM_EXPORT int __openat64_2(int dirfd, const char *path, int flags)
{
    return openWith(either(real().openat64, real().openat), dirfd, path, flags, 0, true);
}

// The C library makes temporary files with its own open, which the functions above do not see.
template<typename Make>
int madeTemporary(Make make, char *pattern, int flags)
{
    const int fd = make();
    if (State *s = state(); s && fd >= 0) {
        const std::string full = absolute(pattern);
        if (watched(*s, full))
            track(*s, fd, full, O_RDWR | O_CREAT | flags, true);
    }
    return fd;
}

SHIM_EXPORT int mkstemp(char *pattern)
{
    static const auto real = next<int (*)(char *)>("mkstemp");
    return madeTemporary([&] { return real(pattern); }, pattern, 0);
}

SHIM_EXPORT int mkstemp64(char *pattern)
{
    static const auto real = next<int (*)(char *)>("mkstemp64");
    return madeTemporary([&] { return real(pattern); }, pattern, 0);
}

SHIM_EXPORT int mkostemp(char *pattern, int flags)
{
    static const auto real = next<int (*)(char *, int)>("mkostemp");
    return madeTemporary([&] { return real(pattern, flags); }, pattern, flags);
}

SHIM_EXPORT int mkostemp64(char *pattern, int flags)
{
    static const auto real = next<int (*)(char *, int)>("mkostemp64");
    return madeTemporary([&] { return real(pattern, flags); }, pattern, flags);
}

SHIM_EXPORT int close(int fd)
{
    if (State *s = state()) {
        const std::lock_guard lock(s->mutex);
        s->fds.erase(fd);
    }
    return real().close(fd);
}

SHIM_EXPORT ssize_t write(int fd, const void *buf, size_t count)
{
    State *s = state();
    if (!s)
        return real().write(fd, buf, count);
    bool append = false;
    {
        const std::lock_guard lock(s->mutex);
        const Tracked *t = trackedOf(*s, fd);
        if (!t)
            return s->real.write(fd, buf, count);
        append = t->append;
    }
    if (full(*s)) {
        errno = ENOSPC;
        return -1;
    }
    off_t offset = 0;
    struct stat st{};
    if (append)
        offset = fstat(fd, &st) == 0 ? st.st_size : 0;
    else
        offset = lseek(fd, 0, SEEK_CUR);
    const ssize_t n = s->real.write(fd, buf, count);
    if (n > 0 && offset >= 0)
        record(*s, fd, offset, buf, size_t(n));
    return n;
}

SHIM_EXPORT ssize_t writev(int fd, const iovec *iov, int count)
{
    State *s = state();
    if (!s || !isTracked(*s, fd))
        return real().writev(fd, iov, count);
    std::string gathered;
    for (int i = 0; i < count; ++i)
        gathered.append(static_cast<const char *>(iov[i].iov_base), iov[i].iov_len);
    return write(fd, gathered.data(), gathered.size());
}

SHIM_EXPORT ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    return pwriteWith(real().pwrite, fd, buf, count, offset);
}

SHIM_EXPORT ssize_t pwrite64(int fd, const void *buf, size_t count, off_t offset)
{
    return pwriteWith(either(real().pwrite64, real().pwrite), fd, buf, count, offset);
}

SHIM_EXPORT int ftruncate(int fd, off_t length)
{
    return truncateWith(real().ftruncate, fd, length);
}

SHIM_EXPORT int ftruncate64(int fd, off_t length)
{
    return truncateWith(either(real().ftruncate64, real().ftruncate), fd, length);
}

SHIM_EXPORT int fallocate(int fd, int mode, off_t offset, off_t length)
{
    State *s = state();
    if (s && isTracked(*s, fd) && full(*s)) {
        errno = ENOSPC;
        return -1;
    }
    return real().fallocate(fd, mode, offset, length);
}

SHIM_EXPORT int posix_fallocate(int fd, off_t offset, off_t length)
{
    State *s = state();
    if (s && isTracked(*s, fd) && full(*s))
        return ENOSPC;
    return real().posix_fallocate(fd, offset, length);
}

SHIM_EXPORT int fsync(int fd)
{
    return syncWith(real().fsync, fd);
}

SHIM_EXPORT int fdatasync(int fd)
{
    return syncWith(real().fdatasync, fd);
}
