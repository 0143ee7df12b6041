/*
 * Reads a mail document into a checked message and writes that message out as the bytes to be
 * sent. fromDocument parses every address and throws on the first bad one, so toBytes can work on
 * values already known to fit a header. Header text that is long or not ASCII goes through
 * encodeHeaderText, and bodies are always base64, which keeps lines short and the output pure
 * ASCII. The date is passed in and used for both the Date field and the message id.
 */
#include "backend/mail/MailMessage.h"

#include "backend/BackendError.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace vindral {

namespace {

BackendError invalid(const QString &message)
{
    return BackendError(QStringLiteral("invalid-argument"), message);
}

bool isPlainAscii(const QString &text)
{
    // Control characters fail the test as well as accented letters; an empty text passes.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Base64 broken into lines of 76 characters, each ended by CRLF.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Room for the base64 text plus two bytes per line: 100 bytes give 136 characters in lines of
    // 76 and 60, so 140 bytes in all.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    // Two digits per byte: 12 bytes make 24 characters.
    return QString::fromLatin1(raw.toHex());
}

QByteArray rfc5322Date(const QDateTime &date)
{
    const QDateTime utc = date.toUTC();
    // The C locale keeps day and month names in English whatever the user's language, as the mail
    // format demands. The fixed "+0000" is right only because the date was converted to UTC first.
    return QLocale::c().toString(utc, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000";
}

// A header field, folded where its value already allows it (encoded words and address lists
// carry their own CRLF + blank).
QByteArray field(const char *name, const QByteArray &value)
{
    return QByteArray(name) + ": " + value + "\r\n";
}

QByteArray addressList(const QList<MailAddress> &list)
{
    QByteArrayList parts;
    for (const MailAddress &a : list)
        parts << a.toHeader();
    // One address per line; the blank after CRLF marks the line as a continuation of the same
    // field.
    return parts.join(",\r\n ");
}

} // namespace

QByteArray encodeHeaderText(const QString &text)
{
    // Longer ASCII text is encoded too, because only encoded words give it places to fold.
    if (isPlainAscii(text) && text.size() <= 60)
        return text.toLatin1();
    // Each word carries at most 39 bytes (52 base64 characters, 64 with its markers, so that a
    // header name fits before it on a 78-character line), and never splits a character.
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one unit, since half of it has no valid UTF-8 form.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        // Tested before adding, so a word may end short: of twenty "é" at two bytes each, nineteen
        // (38 bytes) fill the first word and the last one starts the second.
        if (chunk.size() + bytes.size() > 39) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
        i += len;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    // Mail readers drop the blank between neighbouring encoded words, so folding here does not
    // alter the text.
    return words.join("\r\n ");
}

MailAddress MailAddress::parse(const QString &text)
{
    // The greedy first group makes the last pair of angle brackets the address; whatever stands
    // before it is the name.
    static const QRegularExpression named(QStringLiteral("^(.*)<([^<>]*)>$"));
    // The domain needs at least one dot, so "ana@localhost" is refused, and no part of it may
    // start or end with a hyphen.
    static const QRegularExpression plain(QStringLiteral(
        R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$)"));
    const QString trimmed = text.trimmed();
    // Checked after trimming: a line break at the end is dropped, while one inside would break the
    // header and is refused.
    for (const QChar c : trimmed)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw invalid(QStringLiteral("Endereço de e-mail inválido (caractere de controle): %1").arg(trimmed.simplified()));
    MailAddress a;
    const QRegularExpressionMatch m = named.match(trimmed);
    if (m.hasMatch()) {
        a.name = m.captured(1).trimmed();
        // The outer quotes belong to the header syntax, not to the name: "Silva, Ana" in quotes is
        // stored without them, and toHeader puts them back.
        if (a.name.size() >= 2 && a.name.startsWith(QLatin1Char('"')) && a.name.endsWith(QLatin1Char('"')))
            a.name = a.name.mid(1, a.name.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        a.address = m.captured(2).trimmed();
    } else {
        a.address = trimmed;
    }
    if (!plain.match(a.address).hasMatch())
        throw invalid(QStringLiteral("Endereço de e-mail inválido: %1").arg(trimmed));
    return a;
}

QByteArray MailAddress::toHeader() const
{
    const QByteArray addr = '<' + address.toLatin1() + '>';
    if (name.isEmpty())
        return addr;
    if (!isPlainAscii(name)) {
        const QByteArray words = encodeHeaderText(name);
        const qsizetype lastLine = words.size() - words.lastIndexOf('\n');
        return words + (lastLine + addr.size() > 66 ? "\r\n " : " ") + addr;
    }
    QString quoted = name;
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled as well.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + quoted.toLatin1() + "\" " + addr;
}

QString MailMessage::newMessageId(const QString &domain, const QDateTime &date)
{
    // Time in milliseconds plus 24 random digits, so two mails of the same millisecond still
    // differ.
    return QStringLiteral("<%1.%2@%3>").arg(QString::number(date.toMSecsSinceEpoch()), randomHex(12), domain);
}

MailMessage MailMessage::fromDocument(const docdb::Fields &doc, const QString &defaultFrom, const QDateTime &date)
{
    MailMessage m;
    const QVariant to = doc.value(QStringLiteral("to"));
    QStringList recipients;
    if (to.typeId() == QMetaType::QString)
        recipients << to.toString();
    else if (to.canConvert<QVariantList>() && !docdb::Fields::holdsFields(to))
        for (const QVariant &v : to.toList())
            recipients << v.toString();
    for (const QString &r : std::as_const(recipients))
        if (!r.trimmed().isEmpty())
            m.to << MailAddress::parse(r);
    if (m.to.isEmpty())
        throw invalid(QStringLiteral("E-mail sem destinatário (campo \"to\")."));

    const QString from = doc.value(QStringLiteral("from")).toString();
    // With both the document's sender and the default blank, parse throws, so a message always has
    // a valid sender.
    m.from = MailAddress::parse(from.trimmed().isEmpty() ? defaultFrom : from);
    const QString replyTo = doc.value(QStringLiteral("replyTo")).toString();
    if (!replyTo.trimmed().isEmpty())
        m.replyTo = MailAddress::parse(replyTo);

    const QVariant message = doc.value(QStringLiteral("message"));
    if (!docdb::Fields::holdsFields(message))
        throw invalid(QStringLiteral("E-mail sem mensagem (campo \"message\")."));
    const docdb::Fields body = docdb::Fields::fromValue(message);
    // A line break in a subject would start a new header field; it becomes a blank.
    m.subject = body.value(QStringLiteral("subject")).toString();
    m.subject.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m.html = body.value(QStringLiteral("html")).toString();
    m.text = body.value(QStringLiteral("text")).toString();

    m.date = date.toUTC();
    m.messageId = newMessageId(m.from.address.section(QLatin1Char('@'), 1), m.date);
    return m;
}

QByteArray MailMessage::toBytes() const
{
    QByteArray out;
    out += field("Date", rfc5322Date(date));
    out += field("From", from.toHeader());
    out += field("To", addressList(to));
    if (replyTo)
        out += field("Reply-To", replyTo->toHeader());
    out += field("Message-ID", messageId.toLatin1());
    out += field("Subject", encodeHeaderText(subject));
    out += field("MIME-Version", "1.0");

    // Also writes the blank line that ends the headers, so nothing may be added to them after it.
    // It serves both as the tail of a simple message and as one section of a multipart one.
    auto part = [](const char *type, const QString &content) {
        return QByteArray("Content-Type: ") + type + "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
               + base64Lines(content.toUtf8());
    };
    if (text.isEmpty() || html.isEmpty()) {
        // With neither body present the mail still goes out, as an empty HTML part.
        out += html.isEmpty() && !text.isEmpty() ? part("text/plain", text) : part("text/html", html);
        return out;
    }
    // Base64 has no underscore, so the boundary can never appear inside an encoded body.
    const QByteArray boundary = "=_alt_" + randomHex(12).toLatin1();
    out += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
    // Alternatives go from plainest to richest, because readers show the last one they can handle.
    // Each part ends in CRLF, which puts the next boundary at the start of a line.
    out += "--" + boundary + "\r\n" + part("text/plain", text);
    out += "--" + boundary + "\r\n" + part("text/html", html);
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace vindral
