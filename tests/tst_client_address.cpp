// What a listed load balancer says of its clients: PROXY lines (version 1) and X-Forwarded-For
// values read to one client address or refused, and the list of balancers an operator writes.

#include "backend/ClientAddress.h"

#include <QTest>

using namespace vindral;

// Compares the answers of two readers in clientaddress and of TrustedProxies with literal
// expectations; no backend or network is involved. The reader tests are table driven: a _data()
// slot fills the rows, and Qt Test runs the slot of the same name once per row. The readers refuse
// differently: proxyLineSource() returns an empty optional, forwardedFor() an empty string. The
// tests share no state, so they can run in any order.
class TestClientAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proxyLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("wellFormed");
        QTest::addColumn<QString>("client");
        QTest::newRow("IPv4") << QByteArray("PROXY TCP4 203.0.113.7 10.0.0.5 51234 443") << true << "203.0.113.7";
        QTest::newRow("IPv6") << QByteArray("PROXY TCP6 2001:db8::1 2001:db8::2 51234 443") << true << "2001:db8::1";
        // Well formed but without a client: the optional holds an empty string, which is not the
        // same answer as the empty optional of a refused line.
        QTest::newRow("the balancer's own connection") << QByteArray("PROXY UNKNOWN") << true << "";
        QTest::newRow("unknown with addresses") << QByteArray("PROXY UNKNOWN ffff::1 ffff::2 1 2") << true << "";
        QTest::newRow("family and address differ") << QByteArray("PROXY TCP4 2001:db8::1 10.0.0.5 1 443") << false << "";
        QTest::newRow("a name, not an address") << QByteArray("PROXY TCP4 example.com 10.0.0.5 1 443") << false << "";
        QTest::newRow("port out of range") << QByteArray("PROXY TCP4 203.0.113.7 10.0.0.5 70000 443") << false << "";
        // One number follows the two addresses where the format needs two, source port and
        // destination port.
        QTest::newRow("missing port") << QByteArray("PROXY TCP4 203.0.113.7 10.0.0.5 443") << false << "";
        QTest::newRow("other protocol") << QByteArray("PROXY UDP4 203.0.113.7 10.0.0.5 1 443") << false << "";
        QTest::newRow("an HTTP request line") << QByteArray("GET / HTTP/1.1") << false << "";
        // The prefix has 11 bytes and the filler 120, so the line has 131; version 1 of the
        // protocol allows 107 with the line end.
        QTest::newRow("longer than the protocol allows")
            << QByteArray("PROXY TCP6 ") + QByteArray(120, 'f') << false << "";
    }

    void proxyLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, wellFormed);
        QFETCH(QString, client);
        const std::optional<QString> source = clientaddress::proxyLineSource(std::string_view(line.constData(), size_t(line.size())));
        QCOMPARE(source.has_value(), wellFormed);
        // A refused line leaves nothing to dereference, so the client column of those rows is not
        // compared.
        if (source)
            QCOMPARE(*source, client);
    }

    void forwardedFor_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("client");
        QTest::newRow("one address") << QByteArray("203.0.113.7") << "203.0.113.7";
        // What the client wrote comes first; the balancer's entry is the last.
        QTest::newRow("the client's own entries ahead") << QByteArray("1.2.3.4, 203.0.113.7") << "203.0.113.7";
        QTest::newRow("IPv6 in brackets with a port") << QByteArray("[2001:db8::1]:4711") << "2001:db8::1";
        QTest::newRow("IPv4 mapped") << QByteArray("::ffff:203.0.113.7") << "203.0.113.7";
        // The valid address ahead is no fallback: a client can write that part itself.
        QTest::newRow("last entry is no address") << QByteArray("203.0.113.7, unknown") << "";
        QTest::newRow("empty") << QByteArray("") << "";
    }

    void forwardedFor()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, client);
        QCOMPARE(clientaddress::forwardedFor(value), client);
    }

    void trustedProxies()
    {
        QString bad;
        const TrustedProxies listed = TrustedProxies::parse({QStringLiteral("10.0.0.0/8"), QStringLiteral(" 192.0.2.1 "), QStringLiteral("fd00::/8")}, &bad);
        QVERIFY(bad.isEmpty());
        QVERIFY(listed.contains(QStringLiteral("10.1.2.3")));
        QVERIFY(listed.contains(QStringLiteral("::ffff:10.1.2.3")));
        QVERIFY(listed.contains(QStringLiteral("192.0.2.1")));
        QVERIFY(listed.contains(QStringLiteral("fd12::1")));
        QVERIFY(!listed.contains(QStringLiteral("192.0.2.2")));
        // A /8 compares the first octet: 10 matches, 11 does not.
        QVERIFY(!listed.contains(QStringLiteral("11.0.0.1")));
        QVERIFY(!listed.contains(QStringLiteral("not an address")));
        // A list built without entries contains no address.
        QVERIFY(!TrustedProxies().contains(QStringLiteral("10.1.2.3")));
        // One entry that is neither an address nor a network trusts nothing, and is named.
        QVERIFY(TrustedProxies::parse({QStringLiteral("10.0.0.1"), QStringLiteral("balancer.local")}, &bad).isEmpty());
        QCOMPARE(bad, QStringLiteral("balancer.local"));
    }
};

QTEST_GUILESS_MAIN(TestClientAddress)
#include "tst_client_address.moc"
