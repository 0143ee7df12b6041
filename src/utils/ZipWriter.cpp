#include "utils/ZipWriter.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace vindral {

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter()
{
    discard();
}

bool ZipWriter::open(const QString &path)
{
    discard();
    m_error.clear();
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return false;
    }
    m_path = path;
    return true;
}

bool ZipWriter::fail(const QString &what)
{
    m_error = what;
    if (m_zip && zip_get_error(m_zip)->zip_err != ZIP_ER_OK)
        m_error += QStringLiteral(": ") + QString::fromUtf8(zip_strerror(m_zip));
    return false;
}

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
        part = part.trimmed();
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        parts << part;
    }
    const QString safe = parts.join(QLatin1Char('/'));
    return safe.isEmpty() ? QStringLiteral("arquivo") : safe;
}

QString ZipWriter::uniqueName(const QString &safeName)
{
    if (!m_names.contains(safeName.toLower()))
        return safeName;
    const int slash = safeName.lastIndexOf(QLatin1Char('/'));
    int dot = safeName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        dot = safeName.size();
    const QString stem = safeName.left(dot);
    const QString extension = safeName.mid(dot);
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!m_names.contains(candidate.toLower()))
            return candidate;
    }
}

QString ZipWriter::addSource(const QString &entryName, zip_source *source)
{
    const QString name = uniqueName(safeEntryName(entryName));
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail(QStringLiteral("cannot add %1").arg(name));
        return {};
    }
    zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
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
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable()) {
        fail(QStringLiteral("cannot read %1").arg(filePath));
        return {};
    }
    zip_source_t *source = zip_source_file(m_zip, QFile::encodeName(filePath).constData(), 0, -1);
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
    auto bytes = std::make_unique<QByteArray>(data);
    zip_source_t *source = zip_source_buffer(m_zip, bytes->constData(), static_cast<zip_uint64_t>(bytes->size()), 0);
    if (!source) {
        fail(QStringLiteral("cannot add data"));
        return {};
    }
    const QString name = addSource(entryName, source);
    if (!name.isEmpty())
        m_buffers.push_back(std::move(bytes));
    return name;
}

bool ZipWriter::close()
{
    if (!m_zip)
        return fail(QStringLiteral("archive not open"));
    if (m_names.isEmpty()) {
        discard();
        return fail(QStringLiteral("archive without entries"));
    }
    if (zip_close(m_zip) != 0) {
        fail(QStringLiteral("cannot write %1").arg(m_path));
        discard();
        QFile::remove(m_path);
        return false;
    }
    m_zip = nullptr;
    m_buffers.clear();
    return true;
}

void ZipWriter::discard()
{
    if (m_zip) {
        zip_discard(m_zip);
        m_zip = nullptr;
    }
    m_buffers.clear();
    m_names.clear();
    m_order.clear();
}

} // namespace vindral
