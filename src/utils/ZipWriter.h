#pragma once
// Writes a ZIP archive to a file, entry by entry, with the entries stored (not deflated): photos
// and PDFs are compressed already, so deflating costs time for nothing. Entries added from files
// are read only when the archive is closed and streamed into it, so an archive of any size is
// built without holding its files in memory; entries added from bytes are kept until then.
//
// Entry names are made safe and unique: each path component loses what could climb out of the
// folder an archive is extracted into ("..", a leading "/", a drive letter, back-slashes), and a
// name already used gets " (2)", " (3)"... before its extension.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

struct zip;
struct zip_source;

namespace vindral {

class ZipWriter
{
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Creates (or truncates) the archive at path. False, with errorString(), when it cannot.
    bool open(const QString &path);

    // Adds the file at filePath under entryName; the file is read when the archive is closed.
    // Returns the name the entry got, or an empty text (with errorString()) when the file cannot
    // be read or the entry cannot be added.
    QString addFile(const QString &entryName, const QString &filePath);
    // Adds data under entryName; the bytes are kept until the archive is closed.
    QString addData(const QString &entryName, const QByteArray &data);

    int entryCount() const { return m_names.size(); }
    QStringList entryNames() const { return m_order; }

    // Writes the archive out. False (with errorString()) when it could not be written: the
    // partial file is removed. Closing an archive without entries writes nothing and is refused.
    bool close();
    // Drops the archive without writing it.
    void discard();

    QString errorString() const { return m_error; }

    // entryName made safe as a relative path inside an archive (see above); "arquivo" when
    // nothing is left of it.
    static QString safeEntryName(const QString &entryName);

private:
    QString uniqueName(const QString &safeName);
    // Adds a source under a safe, unique name stored without compression; frees it on failure.
    QString addSource(const QString &entryName, zip_source *source);
    bool fail(const QString &what);

    zip *m_zip = nullptr;
    QString m_path;
    QString m_error;
    QSet<QString> m_names;
    QStringList m_order;
    std::vector<std::unique_ptr<QByteArray>> m_buffers;
};

} // namespace vindral
