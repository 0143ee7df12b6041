/*
 * Builds a ZIP archive through libzip, whose functions are looked up at run time. The order is
 * open, then addFile or addData, then close; adding only registers sources with libzip, and close
 * does the reading and writing. A non-null m_zip means an archive is open, m_names holds the
 * lower-cased names in use, m_order the names as given, and m_buffers the bytes the sources point
 * into. Failures leave a text in m_error and return false or an empty name.
 */
#include "utils/ZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <zip.h>

namespace vindral {

namespace {

// libzip is loaded when the first archive is written, not with the application: it brings in
// its compression and crypto libraries, which every start would load and relocate for a feature
// most runs never use.
struct LibZip
{
    // decltype takes the signatures from zip.h without needing the symbols at link time. A further
    // function needs both a pointer here and a resolve line in load().
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_error_init_with_code) errorInitWithCode = nullptr;
    decltype(&::zip_error_strerror) errorString = nullptr;
    decltype(&::zip_error_fini) errorFini = nullptr;
    decltype(&::zip_get_error) getError = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
    decltype(&::zip_file_add) fileAdd = nullptr;
    decltype(&::zip_set_file_compression) setFileCompression = nullptr;
    decltype(&::zip_source_buffer) sourceBuffer = nullptr;
    decltype(&::zip_source_file) sourceFile = nullptr;
    decltype(&::zip_source_free) sourceFree = nullptr;
    // Empty when each pointer was found; otherwise the pointers must not be called.
    QString problem;

    static const LibZip &get()
    {
        // Loaded once, on the first call; a failure is kept as well, so the library is not tried
        // again in this run.
        static const LibZip loaded = load();
        return loaded;
    }

private:
    static LibZip load()
    {
        LibZip z;
        // The version asks for the library matching the header compiled against. Destroying a
        // QLibrary does not unload the library, so the pointers outlive this local object.
        QLibrary library(QStringLiteral("zip"), LIBZIP_SOVERSION);
        if (!library.load()) {
            z.problem = QStringLiteral("ZIP support unavailable: %1").arg(library.errorString());
            return z;
        }
        bool complete = true;
        const auto resolve = [&](auto &function, const char *name) {
            // `function` is deduced as a reference, and a cast to the pointer type needs the
            // reference taken off. A missing symbol resolves to null, which turns `complete` false
            // for good.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            complete = complete && function;
        };
        resolve(z.open, "zip_open");
        resolve(z.close, "zip_close");
        resolve(z.discard, "zip_discard");
        resolve(z.errorInitWithCode, "zip_error_init_with_code");
        resolve(z.errorString, "zip_error_strerror");
        resolve(z.errorFini, "zip_error_fini");
        resolve(z.getError, "zip_get_error");
        resolve(z.strerror, "zip_strerror");
        resolve(z.fileAdd, "zip_file_add");
        resolve(z.setFileCompression, "zip_set_file_compression");
        resolve(z.sourceBuffer, "zip_source_buffer");
        resolve(z.sourceFile, "zip_source_file");
        resolve(z.sourceFree, "zip_source_free");
        // Replaces the whole table, so no half-filled set of pointers is left beside the problem
        // text.
        if (!complete)
            z = LibZip{.problem = QStringLiteral("ZIP support unavailable: %1 lacks a function").arg(library.fileName())};
        return z;
    }
};

} // namespace

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter()
{
    // An archive still open at this point is dropped unwritten; only close() writes.
    discard();
}

bool ZipWriter::open(const QString &path)
{
    // Makes the writer reusable: an archive still open is dropped, and the names of the previous
    // one no longer count as taken.
    discard();
    m_error.clear();
    const LibZip &z = LibZip::get();
    if (!z.problem.isEmpty()) {
        m_error = z.problem;
        return false;
    }
    int code = 0;
    // ZIP_TRUNCATE makes libzip ignore what an existing file at the path contains.
    m_zip = z.open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        // With no archive handle to ask, the message comes from the bare code. It is copied into
        // m_error before errorFini releases what the error holds.
        zip_error_t error;
        z.errorInitWithCode(&error, code);
        m_error = QString::fromUtf8(z.errorString(&error));
        z.errorFini(&error);
        return false;
    }
    m_path = path;
    return true;
}

// Returns false so that callers can return its result directly. libzip's own reason is added only
// while the archive is open, so this must run before discard() when that reason matters.
bool ZipWriter::fail(const QString &what)
{
    m_error = what;
    if (m_zip && LibZip::get().getError(m_zip)->zip_err != ZIP_ER_OK)
        m_error += QStringLiteral(": ") + QString::fromUtf8(LibZip::get().strerror(m_zip));
    return false;
}

// Rebuilds the name from the components that survive: "C:\..\fotos\a.jpg" is split into "C:",
// "..", "fotos" and "a.jpg", and ends as "C/fotos/a.jpg".
QString ZipWriter::safeEntryName(const QString &entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    for (QString part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // No drive letters, control characters or climbing up; dots alone mean nothing here.
        part.remove(QLatin1Char(':'));
        for (QChar &c : part)
            if (c.unicode() < 0x20)
                c = QLatin1Char('_');
        // Trimming, like the removal of colons, comes before the test for dots, so " .. " and
        // ".:." are recognised as ".." and dropped.
        part = part.trimmed();
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        parts << part;
    }
    const QString safe = parts.join(QLatin1Char('/'));
    return safe.isEmpty() ? QStringLiteral("arquivo") : safe;
}

// Names are compared in lower case because "Foto.jpg" and "foto.jpg" would be one file on a file
// system that ignores case.
QString ZipWriter::uniqueName(const QString &safeName)
{
    if (!m_names.contains(safeName.toLower()))
        return safeName;
    // The extension must belong to the last component. A dot in a folder ("v1.2/leiame"), a
    // leading dot (".env") or none at all makes the whole name the stem, and the number goes at
    // its end.
    const int slash = safeName.lastIndexOf(QLatin1Char('/'));
    int dot = safeName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        dot = safeName.size();
    const QString stem = safeName.left(dot);
    const QString extension = safeName.mid(dot);
    // Counts from 2, as the first holder keeps the plain name: with "a/foto.jpg" and "a/foto
    // (2).jpg" taken, the next is "a/foto (3).jpg".
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!m_names.contains(candidate.toLower()))
            return candidate;
    }
}

// Takes over the source in either case: the archive owns it after a successful add, and it is
// freed here after a failed one.
QString ZipWriter::addSource(const QString &entryName, zip_source *source)
{
    const QString name = uniqueName(safeEntryName(entryName));
    const LibZip &z = LibZip::get();
    // The flag marks the name as UTF-8, so that accented letters are read back correctly.
    const zip_int64_t index = z.fileAdd(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        z.sourceFree(source);
        fail(QStringLiteral("cannot add %1").arg(name));
        return {};
    }
    z.setFileCompression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    // Recorded only after success, so a failed add does not use up the name.
    m_names.insert(name.toLower());
    m_order << name;
    return name;
}

QString ZipWriter::addFile(const QString &entryName, const QString &filePath)
{
    if (!m_zip) {
        fail(QStringLiteral("archive not open"));
        return {};
    }
    // Checked now so that an unreadable path is reported against its own entry, not as a failure
    // of the whole archive on closing.
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable()) {
        fail(QStringLiteral("cannot read %1").arg(filePath));
        return {};
    }
    // From offset 0 to the end of the file. The file must stay in place until close(), when its
    // content is read.
    zip_source_t *source = LibZip::get().sourceFile(m_zip, QFile::encodeName(filePath).constData(), 0, -1);
    if (!source) {
        fail(QStringLiteral("cannot read %1").arg(filePath));
        return {};
    }
    return addSource(entryName, source);
}

QString ZipWriter::addData(const QString &entryName, const QByteArray &data)
{
    if (!m_zip) {
        fail(QStringLiteral("archive not open"));
        return {};
    }
    // libzip keeps a pointer to the bytes, not a copy. Holding them through a unique_ptr lets
    // m_buffers grow without moving them, and the final 0 below tells libzip not to free them.
    auto bytes = std::make_unique<QByteArray>(data);
    zip_source_t *source =
        LibZip::get().sourceBuffer(m_zip, bytes->constData(), static_cast<zip_uint64_t>(bytes->size()), 0);
    if (!source) {
        fail(QStringLiteral("cannot add data"));
        return {};
    }
    const QString name = addSource(entryName, source);
    // Kept only for an entry that was added; after a failure the source is already freed and the
    // bytes go when this method returns.
    if (!name.isEmpty())
        m_buffers.push_back(std::move(bytes));
    return name;
}

bool ZipWriter::close()
{
    if (!m_zip)
        return fail(QStringLiteral("archive not open"));
    // Refused before libzip is asked to close; the message is set after discard(), so it carries
    // no libzip detail.
    if (m_names.isEmpty()) {
        discard();
        return fail(QStringLiteral("archive without entries"));
    }
    if (LibZip::get().close(m_zip) != 0) {
        // A failed close leaves the handle alive. The reason is read from it first, then discard()
        // frees it, then what was written is removed.
        fail(QStringLiteral("cannot write %1").arg(m_path));
        discard();
        QFile::remove(m_path);
        return false;
    }
    // A successful close has freed the handle; the null keeps discard() and the destructor from
    // touching it again. The bytes can go now that they are written, while the names stay, so
    // entryCount() and entryNames() still answer until the next open() or discard().
    m_zip = nullptr;
    m_buffers.clear();
    return true;
}

// May be called at any time, also twice. The archive goes before the buffers its sources point
// into. m_path and m_error are left alone, as close() still uses the path after calling this.
void ZipWriter::discard()
{
    if (m_zip) {
        LibZip::get().discard(m_zip);
        m_zip = nullptr;
    }
    m_buffers.clear();
    m_names.clear();
    m_order.clear();
}

} // namespace vindral
