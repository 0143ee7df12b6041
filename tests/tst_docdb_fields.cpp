// The fields of a stored document: what each typed read answers for every kind of stored value
// (and for an absent field and a stored null), and that the typed writes store exactly the bytes
// the same values written as plain variants give.

#include "backend/docdb/Encoding.h"
#include "backend/docdb/Fields.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace vindral::docdb;

namespace {

const QString kKey = QStringLiteral("k");

QVariant null()
{
    return QVariant::fromValue(nullptr);
}

// A stored document made by hand: its names (UTF-8) with text values, in the order given.
QByteArray storedTexts(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    QByteArray out = detail::encodeDocument(Fields()).left(1);
    out.append(char(entries.size()));
    for (const auto &[name, text] : entries) {
        out.append(char(name.size())).append(name);
        out.append(char(0x06)).append(char(text.size())).append(text);
    }
    return out;
}

} // namespace

class TstDocdbFields : public QObject
{
    Q_OBJECT

private slots:
    // One stored value under "k", and what each read answers for it (fallbacks: "fb", 7, 9, true).
    void typedReads_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("textOnly");
        QTest::addColumn<double>("number");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("isTimestamp");
        QTest::addColumn<int>("listSize");

        const QString fb = QStringLiteral("fb");
        QTest::newRow("absent") << QVariant() << fb << fb << 7.0 << qint64(9) << true << false << 0;
        QTest::newRow("null") << null() << fb << fb << 7.0 << qint64(9) << true << false << 0;
        QTest::newRow("text") << QVariant(QStringLiteral("12")) << QStringLiteral("12") << QStringLiteral("12") << 7.0
                              << qint64(9) << true << false << 0;
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << QStringLiteral("true")
                                   << QStringLiteral("true") << 7.0 << qint64(9) << true << false << 0;
        QTest::newRow("whole") << QVariant(qint64(-3)) << QStringLiteral("-3") << fb << -3.0 << qint64(-3) << true
                               << false << 0;
        QTest::newRow("big whole") << QVariant(std::numeric_limits<qint64>::max()) << QStringLiteral("9223372036854775807")
                                   << fb << 9223372036854775807.0 << std::numeric_limits<qint64>::max() << true << false
                                   << 0;
        QTest::newRow("fraction") << QVariant(2.75) << QStringLiteral("2.75") << fb << 2.75 << qint64(2) << true << false
                                  << 0;
        QTest::newRow("negative fraction") << QVariant(-2.75) << QStringLiteral("-2.75") << fb << -2.75 << qint64(-2)
                                           << true << false << 0;
        QTest::newRow("zero") << QVariant(0.0) << QStringLiteral("0") << fb << 0.0 << qint64(0) << false << false << 0;
        QTest::newRow("nan") << QVariant(std::nan("")) << QStringLiteral("nan") << fb << std::nan("") << qint64(9) << true
                             << false << 0;
        QTest::newRow("fraction beyond whole numbers") << QVariant(1e19) << QStringLiteral("1e+19") << fb << 1e19
                                                       << qint64(9) << true << false << 0;
        QTest::newRow("false") << QVariant(false) << QStringLiteral("false") << fb << 7.0 << qint64(9) << false << false
                               << 0;
        QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()))
                                   << QStringLiteral("2024-05-01T12:00:00.000+00:00") << fb << 7.0 << qint64(9) << false
                                   << true << 0;
        QTest::newRow("list") << QVariant(QVariantList{QStringLiteral("a"), qint64(2)}) << QString() << fb << 7.0
                              << qint64(9) << false << false << 2;
    }

    void typedReads()
    {
        QFETCH(QVariant, stored);
        Fields f;
        if (stored.isValid())
            f.insert(kKey, stored);

        QFETCH(QString, text);
        QFETCH(QString, textOnly);
        QFETCH(double, number);
        QFETCH(qint64, integer);
        QFETCH(bool, flag);
        QFETCH(bool, isTimestamp);
        QFETCH(int, listSize);
        QCOMPARE(f.text(kKey, QStringLiteral("fb")), text);
        QCOMPARE(f.textOnly(kKey, QStringLiteral("fb")), textOnly);
        if (std::isnan(number))
            QVERIFY(std::isnan(f.number(kKey, 7)));
        else
            QCOMPARE(f.number(kKey, 7), number);
        QCOMPARE(f.integer(kKey, 9), integer);
        QCOMPARE(f.flag(kKey, true), flag);
        QCOMPARE(f.timestamp(kKey).has_value(), isTimestamp);
        QCOMPARE(f.list(kKey).size(), listSize);
        QCOMPARE(f.has(kKey), stored.isValid() && !stored.isNull());
        QCOMPARE(f.isNull(kKey), stored.isValid() && stored.isNull());
        QVERIFY(f.fields(kKey).isEmpty());
        QVERIFY(f.bytes(kKey).isEmpty());
    }

    // Nested fields read at any depth, by a dotted path too; what is not a map reads empty.
    void nestedFields()
    {
        Fields endereco;
        endereco.setText(QStringLiteral("cidade"), QStringLiteral("Recife"));
        Fields obra;
        obra.setFields(QStringLiteral("endereco"), endereco);
        obra.setText(QStringLiteral("nome"), QStringLiteral("Casa"));

        QCOMPARE(obra.fields(QStringLiteral("endereco")), endereco);
        QCOMPARE(obra.fields(QStringLiteral("endereco")).text(QStringLiteral("cidade")), QStringLiteral("Recife"));
        QCOMPARE(obra.at(QStringLiteral("endereco.cidade")).toString(), QStringLiteral("Recife"));
        QVERIFY(!obra.at(QStringLiteral("nome.cidade")).isValid());
        QVERIFY(!obra.at(QStringLiteral("endereco.rua")).isValid());
        QVERIFY(obra.fields(QStringLiteral("nome")).isEmpty());

        // A copy changed on its own side leaves the original as it was, nested maps included.
        Fields copia = obra;
        Fields outro = copia.fields(QStringLiteral("endereco"));
        outro.setText(QStringLiteral("cidade"), QStringLiteral("Olinda"));
        copia.setFields(QStringLiteral("endereco"), outro);
        QCOMPARE(obra.at(QStringLiteral("endereco.cidade")).toString(), QStringLiteral("Recife"));
        QCOMPARE(copia.at(QStringLiteral("endereco.cidade")).toString(), QStringLiteral("Olinda"));
        QVERIFY(copia != obra);
    }

    // The typed writes keep each type's stored form: the document's bytes are those of the same
    // values written as plain variants (a local time stored in UTC, an invalid one as null).
    void typedWritesStoreTheSameBytes()
    {
        const QDateTime local(QDate(2024, 5, 1), QTime(9, 30), QTimeZone(-3 * 3600));
        Fields typed;
        typed.setText(QStringLiteral("t"), QStringLiteral("obra"))
            .setInteger(QStringLiteral("i"), 42)
            .setNumber(QStringLiteral("n"), 1.5)
            .setFlag(QStringLiteral("b"), true)
            .setTimestamp(QStringLiteral("when"), local)
            .setTimestamp(QStringLiteral("never"), QDateTime())
            .setBytes(QStringLiteral("raw"), QByteArray("\x00\x01", 2))
            .setTexts(QStringLiteral("tags"), {QStringLiteral("a"), QStringLiteral("b")})
            .setFields(QStringLiteral("sub"), Fields{{QStringLiteral("x"), qint64(1)}})
            .setNull(QStringLiteral("z"));

        const QVariantMap plain{
            {QStringLiteral("t"), QStringLiteral("obra")},
            {QStringLiteral("i"), qint64(42)},
            {QStringLiteral("n"), 1.5},
            {QStringLiteral("b"), true},
            {QStringLiteral("when"), local.toUTC()},
            {QStringLiteral("never"), null()},
            {QStringLiteral("raw"), QByteArray("\x00\x01", 2)},
            {QStringLiteral("tags"), QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
            {QStringLiteral("sub"), QVariantMap{{QStringLiteral("x"), qint64(1)}}},
            {QStringLiteral("z"), null()},
        };
        const QByteArray bytes = detail::encodeDocument(typed);
        QCOMPARE(bytes, detail::encodeDocument(plain));

        const Fields back = detail::decodeDocument(bytes);
        QCOMPARE(back, typed);
        QCOMPARE(back.keys(), plain.keys());
        QCOMPARE(back.timestamp(QStringLiteral("when")), local);
        QCOMPARE(back.timestamp(QStringLiteral("when"))->timeSpec(), Qt::UTC);
        QCOMPARE(back.integer(QStringLiteral("i")), qint64(42));
        QCOMPARE(back.bytes(QStringLiteral("raw")), QByteArray("\x00\x01", 2));
        QCOMPARE(back.texts(QStringLiteral("tags")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // Text of every UTF-8 width, as a value and as a name, is stored as its UTF-8 bytes after
    // their count, and a lone surrogate as U+FFFD; each reads back as written (the lone one as
    // U+FFFD).
    void textStoredAsUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("utf8");

        QTest::newRow("ascii") << QStringLiteral("Obra 12") << QByteArray("Obra 12");
        QTest::newRow("two bytes") << QString::fromUtf8("a\xC3\xA7\xC3\xA3o") << QByteArray("a\xC3\xA7\xC3\xA3o");
        QTest::newRow("three bytes") << QString::fromUtf8("\xE6\x97\xA5x") << QByteArray("\xE6\x97\xA5x");
        QTest::newRow("four bytes") << QString::fromUtf8("x\xF0\x9F\x8F\x97") << QByteArray("x\xF0\x9F\x8F\x97");
        QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))
                                        << QByteArray("a\xEF\xBF\xBD" "b");
        QTest::newRow("lone low surrogate at the end") << (QStringLiteral("a") + QChar(0xDC00)) << QByteArray("a\xEF\xBF\xBD");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void textStoredAsUtf8()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, utf8);
        const QByteArray stored = detail::encodeDocument(Fields{{kKey, text}});
        QCOMPARE(stored, storedTexts({{"k", utf8}}));
        QCOMPARE(detail::decodeDocument(stored).text(kKey), QString::fromUtf8(utf8));

        const QByteArray named = detail::encodeDocument(Fields{{text.isEmpty() ? kKey : text, QStringLiteral("v")}});
        QCOMPARE(named, storedTexts({{text.isEmpty() ? QByteArray("k") : utf8, "v"}}));
    }

    // A stored document reads back with each name and value in place whatever the order of its
    // names (the file may hold them in any order; names beyond the 16-bit range sort otherwise in
    // UTF-8) and a name met twice keeps its last value. Names alike in length and first and last
    // byte, read again and again among others, each keep their own text.
    void storedNamesReadBack_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QVariantMap>("expected");

        QTest::newRow("in order") << storedTexts({{"a", "1"}, {"b", "2"}})
                                  << QVariantMap{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}};
        QTest::newRow("out of order") << storedTexts({{"tipo", "x"}, {"data", "y"}, {"b", "z"}})
                                      << QVariantMap{{QStringLiteral("tipo"), QStringLiteral("x")},
                                                     {QStringLiteral("data"), QStringLiteral("y")},
                                                     {QStringLiteral("b"), QStringLiteral("z")}};
        QTest::newRow("met twice") << storedTexts({{"a", "1"}, {"c", "2"}, {"a", "3"}})
                                   << QVariantMap{{QStringLiteral("a"), QStringLiteral("3")}, {QStringLiteral("c"), QStringLiteral("2")}};
        QTest::newRow("alike names") << storedTexts({{"axb", "1"}, {"ayb", "2"}, {"azb", "3"}})
                                     << QVariantMap{{QStringLiteral("axb"), QStringLiteral("1")},
                                                    {QStringLiteral("ayb"), QStringLiteral("2")},
                                                    {QStringLiteral("azb"), QStringLiteral("3")}};
        QTest::newRow("alike names again") << storedTexts({{"ayb", "4"}, {"axb", "5"}})
                                           << QVariantMap{{QStringLiteral("axb"), QStringLiteral("5")},
                                                          {QStringLiteral("ayb"), QStringLiteral("4")}};
        const QString clave = QString::fromUtf8("\xF0\x9D\x84\x9E"), meia = QString::fromUtf8("\xEF\xBD\xB1");
        const Fields alem{{clave, QStringLiteral("g")}, {meia, QStringLiteral("h")}, {QStringLiteral("z"), QStringLiteral("i")}};
        QTest::newRow("beyond 16 bits") << detail::encodeDocument(alem) << alem.asMap();
    }

    void storedNamesReadBack()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QVariantMap, expected);
        for (int vez = 0; vez < 3; ++vez) {
            const Fields back = detail::decodeDocument(stored);
            QCOMPARE(back.asMap(), expected);
            QCOMPARE(back.keys(), expected.keys());
            QCOMPARE(detail::decodeDocument(storedTexts({{"axc", "o"}, {"ayb", "p"}})).text(QStringLiteral("ayb")), QStringLiteral("p"));
        }
    }
};

QTEST_GUILESS_MAIN(TstDocdbFields)
#include "tst_docdb_fields.moc"
