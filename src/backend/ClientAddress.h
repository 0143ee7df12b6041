#pragma once
// The address a connection's client has when it comes through a load balancer. Behind one, every
// connection comes from the balancer's address: the per-address bounds (connections not yet
// signed in, sign-in turns, e-mail budgets) and the audit trail's address would then count
// everyone as one. A balancer the operator lists (`server_trusted_proxies`) tells the client's
// address in a PROXY protocol line (version 1, before anything else on the connection) or in an
// X-Forwarded-For header; from any other peer both are ignored, as anyone can write them.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace vindral {

class TrustedProxies
{
public:
    TrustedProxies() = default;
    // Entries are addresses ("10.0.0.5", "::1") or networks ("10.0.0.0/24", "fd00::/8"); the
    // first that is neither comes back in `bad`, and nothing is trusted then.
    static TrustedProxies parse(const QStringList &entries, QString *bad = nullptr);

    bool isEmpty() const { return m_ranges.isEmpty(); }
    // Whether a peer at `address` (as text, an IPv4 one also as IPv4-mapped IPv6) is listed.
    bool contains(const QString &address) const;

private:
    QList<QPair<QHostAddress, int>> m_ranges;
};

namespace clientaddress {

// The longest PROXY protocol version 1 line, with its CR LF.
inline constexpr int MaxProxyLine = 107;

// What a PROXY line says: the client's address ("" for "PROXY UNKNOWN", a connection the balancer
// made itself, such as a health check). None when the text is no well-formed line; `line` is the
// line without its CR LF.
std::optional<QString> proxyLineSource(std::string_view line);

// The client's address from the X-Forwarded-For headers of a request (their values joined by
// commas, in order): the last entry, which the listed balancer added for the peer it saw (the
// entries before it come from the client and prove nothing). Empty when the last entry is no
// address.
QString forwardedFor(const QByteArray &values);

} // namespace clientaddress

} // namespace vindral
