// The archive writer: safe and unique entry names, stored entries read back as written, and the
// refusals (unreadable file, empty archive, unwritable place) that must not pass for success.

#include "utils/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace vindral;

namespace {

// Runs ZipWriter on real archives in a temporary folder and opens the results with libzip
// directly, so the writer is not judged by its own account of the file. readArchive turns an
// archive into Entry values in index order, and the write test compares names, bytes and
// compression method with what it added. The name cases come from a data table and create no
// archive. An archive has to be closed before it is read back, and the refusal test reuses one
// writer after a failed close.
struct Entry
{
    QString name;
    QByteArray data;
    bool stored = false;
};

QList<Entry> readArchive(const QString &path)
{
    QList<Entry> entries;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    // An archive that cannot be opened gives an empty list, so the caller's check of the size is
    // what fails.
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        Entry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.stored = st.comp_method == ZIP_CM_STORE;
        // st.size is the uncompressed length; the buffer must have that size before zip_fread
        // writes into it.
        entry.data.resize(static_cast<qsizetype>(st.size));
        zip_file_t *file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, entry.data.data(), st.size);
        zip_fclose(file);
        entries << entry;
    }
    zip_close(archive);
    return entries;
}

} // namespace

class TstZipWriter : public QObject
{
    Q_OBJECT

private slots:
    void safeEntryNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "RDO 12-03-2026.pdf" << "RDO 12-03-2026.pdf";
        QTest::newRow("folder kept") << "Obra/Foto 1.jpg" << "Obra/Foto 1.jpg";
        QTest::newRow("climbing") << "../../etc/passwd" << "etc/passwd";
        QTest::newRow("absolute") << "/tmp/x.pdf" << "tmp/x.pdf";
        // The ".." is dropped, not resolved, so the folder "a" before it stays. The colon goes and
        // back-slashes become slashes.
        QTest::newRow("back-slashes and drive") << "C:\\Users\\a\\..\\b.jpg" << "C/Users/a/b.jpg";
        // No part is left once the dots are removed, so a fallback name is expected.
        QTest::newRow("dots only") << "../." << "arquivo";
        QTest::newRow("control characters") << QStringLiteral("a\nb.pdf") << "a_b.pdf";
    }
    void safeEntryNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(ZipWriter::safeEntryName(given), expected);
    }

    void writesStoredEntriesWithUniqueNames()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray photoBytes(300 * 1024, 'x');
        file.write(photoBytes);
        file.close();

        ZipWriter zip;
        const QString path = dir.filePath(QStringLiteral("out.zip"));
        QVERIFY(zip.open(path));
        QCOMPARE(zip.addFile(QStringLiteral("Foto.jpg"), photo), QStringLiteral("Foto.jpg"));
        // Names collide regardless of case, and the number goes before the extension. The third
        // "Foto.jpg" therefore becomes "Foto (3).jpg", although "Foto (2).jpg" was never used in
        // that spelling.
        QCOMPARE(zip.addFile(QStringLiteral("foto.jpg"), photo), QStringLiteral("foto (2).jpg"));
        QCOMPARE(zip.addData(QStringLiteral("Foto.jpg"), "pdf"), QStringLiteral("Foto (3).jpg"));
        QCOMPARE(zip.addData(QStringLiteral("LEIAME"), "a"), QStringLiteral("LEIAME"));
        // Without an extension the number goes at the end.
        QCOMPARE(zip.addData(QStringLiteral("LEIAME"), "b"), QStringLiteral("LEIAME (2)"));
        QVERIFY2(zip.close(), qPrintable(zip.errorString()));

        const QList<Entry> entries = readArchive(path);
        QCOMPARE(entries.size(), 5);
        QCOMPARE(entries[0].data, photoBytes);
        QCOMPARE(entries[2].data, QByteArray("pdf"));
        QCOMPARE(entries[4].name, QStringLiteral("LEIAME (2)"));
        for (const Entry &entry : entries)
            QVERIFY2(entry.stored, qPrintable(entry.name));
    }

    void refusals()
    {
        QTemporaryDir dir;
        ZipWriter zip;
        const QString path = dir.filePath(QStringLiteral("out.zip"));

        // A file that cannot be read adds nothing and says why.
        QVERIFY(zip.open(path));
        QVERIFY(zip.addFile(QStringLiteral("a.jpg"), dir.filePath(QStringLiteral("missing.jpg"))).isEmpty());
        QVERIFY(zip.errorString().contains(QStringLiteral("missing.jpg")));
        QCOMPARE(zip.entryCount(), 0);
        // An archive without entries is not a success, and leaves no file.
        QVERIFY(!zip.close());
        QVERIFY(!QFile::exists(path));

        // A folder that does not exist cannot hold the archive.
        QVERIFY(zip.open(dir.filePath(QStringLiteral("no/such/folder/out.zip"))));
        zip.addData(QStringLiteral("a"), "a");
        QVERIFY(!zip.close());
        QVERIFY(!zip.errorString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstZipWriter)
#include "tst_zip_writer.moc"
