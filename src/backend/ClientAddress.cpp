/*
 * Turns address text from the configuration, PROXY lines and X-Forwarded-For values into one
 * comparable form, and decides whether a peer lies in a listed range. Single addresses are read by
 * parseAddress, and the addresses compared or handed out pass through canonical, so an IPv4-mapped
 * address and its dotted form come out the same. Text that cannot be read gives an empty result,
 * not an exception.
 */
#include "backend/ClientAddress.h"

namespace vindral {

namespace {

// An address in the form the server reports its peers in: IPv4 as dotted quads (also when it came
// IPv4-mapped), IPv6 in its canonical text.
QString canonical(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    return address.toString();
}

std::optional<QHostAddress> parseAddress(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    QHostAddress address;
    // No scope ids, names or ports: a bare address only.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('%')) || !address.setAddress(trimmed))
        return std::nullopt;
    return address;
}

} // namespace

TrustedProxies TrustedProxies::parse(const QStringList &entries, QString *bad)
{
    TrustedProxies trusted;
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        QPair<QHostAddress, int> range;
        if (entry.contains(QLatin1Char('/'))) {
            range = QHostAddress::parseSubnet(entry);
            if (range.first.isNull() || range.second < 0) {
                if (bad)
                    *bad = entry;
                return {};
            }
        } else {
            const std::optional<QHostAddress> address = parseAddress(entry);
            if (!address) {
                if (bad)
                    *bad = entry;
                return {};
            }
            // A single address becomes a network of its full width, so contains() has one kind of
            // entry to test.
            range = {*address, address->protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
        }
        trusted.m_ranges.append(range);
    }
    return trusted;
}

bool TrustedProxies::contains(const QString &address) const
{
    if (m_ranges.isEmpty())
        return false;
    const std::optional<QHostAddress> parsed = parseAddress(address);
    if (!parsed)
        return false;
    const QHostAddress peer(canonical(*parsed));
    for (const auto &[network, prefix] : m_ranges)
        if (peer.isInSubnet(network, prefix))
            return true;
    return false;
}

namespace clientaddress {

std::optional<QString> proxyLineSource(std::string_view line)
{
    // The two bytes of the CR LF are added back: 105 characters pass, 106 do not.
    if (line.size() + 2 > size_t(MaxProxyLine))
        return std::nullopt;
    // Each blank splits, so a doubled one yields an empty word and breaks the count of six below.
    const QList<QByteArray> words = QByteArray(line.data(), qsizetype(line.size())).split(' ');
    if (words.size() < 2 || words[0] != "PROXY")
        return std::nullopt;
    if (words[1] == "UNKNOWN")
        return QString();
    if (words.size() != 6 || (words[1] != "TCP4" && words[1] != "TCP6"))
        return std::nullopt;
    const std::optional<QHostAddress> source = parseAddress(QString::fromLatin1(words[2]));
    const std::optional<QHostAddress> destination = parseAddress(QString::fromLatin1(words[3]));
    const auto isPort = [](const QByteArray &text) {
        bool ok = false;
        const uint port = text.toUInt(&ok);
        // toUInt accepts a leading plus sign, so it is refused separately.
        return ok && port <= 65535 && !text.startsWith('+');
    };
    const QAbstractSocket::NetworkLayerProtocol family =
        words[1] == "TCP4" ? QAbstractSocket::IPv4Protocol : QAbstractSocket::IPv6Protocol;
    if (!source || !destination || source->protocol() != family || destination->protocol() != family || !isPort(words[4])
        || !isPort(words[5]))
        return std::nullopt;
    return canonical(*source);
}

QString forwardedFor(const QByteArray &values)
{
    const QList<QByteArray> entries = values.split(',');
    if (entries.isEmpty())
        return {};
    QString last = QString::fromLatin1(entries.last().trimmed());
    // A balancer may write an IPv6 address in brackets, with or without a port.
    if (last.startsWith(QLatin1Char('['))) {
        const qsizetype close = last.indexOf(QLatin1Char(']'));
        if (close < 0)
            return {};
        // The index still counts the opening bracket: "[::1]:443" has its closing one at 4, and 3
        // characters from position 1 give "::1".
        last = last.mid(1, close - 1);
    }
    const std::optional<QHostAddress> address = parseAddress(last);
    return address ? canonical(*address) : QString();
}

} // namespace clientaddress

} // namespace vindral
