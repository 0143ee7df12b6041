/*
 * Builds SVG, JPEG and PNG files in memory as byte arrays. For the JPEGs, a common frame with its
 * tables comes first, then scans whose headers and entropy-coded bits must agree with those
 * tables; the many-scan and early-refinement pictures differ only in the list of scans they pass
 * to the shared writer. The PNGs are assembled from length-prefixed chunks with a computed
 * checksum.
 */
#include "support/HostilePictures.h"

#include <QList>

#include <algorithm>
#include <bit>

namespace vindral::test::hostile {

namespace {

// High byte first, the order both JPEG and PNG use for their numbers.
void put16(QByteArray &b, int v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, int(v >> 16));
    put16(b, int(v & 0xFFFF));
}

QByteArray segment(uchar marker, const QByteArray &body)
{
    QByteArray s;
    s.append(char(0xFF));
    s.append(char(marker));
    // The length counts its own two bytes but not the marker: the 65-byte quantisation body gives
    // 67.
    put16(s, int(body.size()) + 2);
    return s + body;
}

// Entropy-coded bits, most significant first, with 0xFF stuffed and the last byte padded with ones.
class Bits
{
public:
    void put(quint32 value, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            m_acc = (m_acc << 1) | ((value >> i) & 1);
            if (++m_count == 8)
                flush();
        }
    }
    // Must come after the last put(), since it fills the open byte: three zero bits become
    // 00011111. With no open byte it adds nothing.
    QByteArray take()
    {
        while (m_count != 0)
            put(1, 1);
        return std::move(m_out);
    }

private:
    void flush()
    {
        m_out.append(char(m_acc));
        // A zero after 0xFF keeps a decoder from taking the data byte for a marker.
        if (m_acc == 0xFF)
            m_out.append('\0');
        m_acc = 0;
        m_count = 0;
    }
    QByteArray m_out;
    quint32 m_acc = 0;
    int m_count = 0;
};

// Start of image, quantisation table, progressive frame (every component sampled 1x1) and the two
// Huffman tables: DC with category 0 alone (code "0"), AC with the end-of-band runs EOB0..EOB14
// (codes of 4 bits).
QByteArray progressiveFrame(QSize size, int components)
{
    QByteArray out("\xFF\xD8", 2);
    out += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01'));
    QByteArray sof;
    sof.append(char(8));
    put16(sof, size.height());
    put16(sof, size.width());
    sof.append(char(components));
    for (int c = 0; c < components; ++c) {
        sof.append(char(c + 1));
        // Sampling 1x1 gives each component the same number of blocks, which the block count in
        // progressive() relies on.
        sof.append(char(0x11));
        sof.append('\0');
    }
    out += segment(0xC2, sof);
    QByteArray dht;
    dht.append('\x00');
    dht += QByteArray(1, '\x01') + QByteArray(15, '\0');
    dht.append('\0');
    dht.append('\x10');
    // Fifteen codes, all of length 4, are numbered from 0000 upwards, so the code for EOBr is r
    // itself; progressive() writes r directly because of this.
    dht += QByteArray(3, '\0') + QByteArray(1, char(15)) + QByteArray(12, '\0');
    for (int r = 0; r <= 14; ++r)
        dht.append(char(r << 4));
    out += segment(0xC4, dht);
    return out;
}

QByteArray startOfScan(const QList<int> &components, int ss, int se, int ah, int al)
{
    QByteArray body;
    body.append(char(components.size()));
    for (int c : components) {
        body.append(char(c + 1));
        body.append('\0');
    }
    body.append(char(ss));
    body.append(char(se));
    body.append(char(ah << 4 | al));
    return segment(0xDA, body);
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// `type` must have four characters. The length covers the data alone, while the checksum covers
// type and data; flipping one bit of it guarantees a mismatch.
QByteArray chunk(const char *type, const QByteArray &data, bool goodChecksum = true)
{
    QByteArray c;
    put32(c, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    c += body;
    put32(c, goodChecksum ? crc32(body) : crc32(body) ^ 1u);
    return c;
}

} // namespace

// `href` goes in as it is, without XML escaping.
QByteArray svgNaming(const QString &href)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"640\" height=\"480\">\n"
                          "  <image x=\"0\" y=\"0\" width=\"640\" height=\"480\" xlink:href=\"%1\"/>\n"
                          "</svg>\n")
        .arg(href)
        .toUtf8();
}

QByteArray progressiveHeader(QSize size, int components)
{
    QList<int> all;
    for (int c = 0; c < components; ++c)
        all.append(c);
    // One DC scan over all components, with 64 zero bits of data whatever the size: enough for 64
    // blocks, as each takes one bit.
    return progressiveFrame(size, components) + startOfScan(all, 0, 0, 0, 0) + QByteArray(8, '\0') + QByteArray("\xFF\xD9", 2);
}

namespace {

struct Scan
{
    QList<int> components;
    int ss, ah, al;
};

// The frame and the scans, every block zero: DC scans send category 0 (first) or a zero bit
// (refinement) per block, AC scans one end-of-band run over all blocks.
QByteArray progressive(QSize size, int components, const QList<Scan> &scans)
{
    // Partial blocks count as whole ones: 1024x1024 gives 128 * 128 = 16384.
    const qint64 blocks = qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
    QByteArray out = progressiveFrame(size, components);
    for (const Scan &s : scans) {
        // Start and end of the band are the same, so each scan carries a single coefficient.
        out += startOfScan(s.components, s.ss, s.ss, s.ah, s.al);
        Bits bits;
        if (s.ss == 0) {
            for (qint64 b = 0; b < blocks * s.components.size(); ++b)
                bits.put(0, 1);
        } else {
            // At most 32767 blocks a run.
            for (qint64 left = blocks; left > 0;) {
                // EOBr covers 2^r blocks plus an r-bit extra, so EOB14 reaches 16384 + 16383 =
                // 32767. For 16384 blocks, r is 14 and the extra is 0: 18 bits, padded to 3 bytes.
                // Refinement scans can use the same runs because no coefficient is ever nonzero,
                // so no correction bits are due.
                const qint64 run = std::min<qint64>(left, 32767);
                const int r = std::bit_width(quint64(run)) - 1;
                bits.put(quint32(r), 4);
                if (r > 0)
                    bits.put(quint32(run - (qint64(1) << r)), r);
                left -= run;
            }
        }
        out += bits.take();
    }
    return out + QByteArray("\xFF\xD9", 2);
}

} // namespace

QByteArray manyScans(int scans, QSize size, int components)
{
    QList<int> all;
    for (int c = 0; c < components; ++c)
        all.append(c);
    QList<Scan> plan;
    // The first pass leaves out 13 low bits and each refinement adds one, making 14 scans per
    // coefficient. DC scans may hold all components together.
    plan.append({all, 0, 0, 13});
    for (int ah = 13; ah > 0; --ah)
        plan.append({all, 0, ah, ah - 1});
    // AC scans take one component each. Three components give 14 + 3 * 63 * 14 = 2660 scans in
    // all.
    for (int c = 0; c < components; ++c) {
        for (int k = 1; k < 64; ++k) {
            plan.append({{c}, k, 0, 13});
            for (int ah = 13; ah > 0; --ah)
                plan.append({{c}, k, ah, ah - 1});
        }
    }
    // A request beyond the plan's length yields the whole plan; any shorter prefix is still in
    // valid order.
    return progressive(size, components, plan.mid(0, std::min<qsizetype>(scans, plan.size())));
}

QByteArray refinementBeforeFirstScan(QSize size)
{
    // The first scan sends DC in full; the second refines coefficient 1 from bit 13 to 12 with no
    // earlier scan for it.
    return progressive(size, 1, {{{0}, 0, 0, 0}, {{0}, 1, 13, 12}});
}

QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.append(char(8)); // depth
    ihdr.append(char(2)); // RGB
    ihdr += QByteArray(3, '\0');
    // The data chunk is the same eight bytes whatever dimensions the header declares.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8))
           + chunk("IEND", {});
}

QByteArray withBadChunk(const QByteArray &png)
{
    // Signature, IHDR length and type, IHDR data, and its checksum: 33 bytes. `png` must therefore
    // start with a complete IHDR chunk.
    const qsizetype afterHeader = 8 + 8 + 13 + 4;
    // The explicit size keeps the text after the embedded null: 7 + 1 + 4 bytes, as á takes two in
    // UTF-8.
    return png.left(afterHeader) + chunk("tEXt", QByteArray("Comment\0olá", 12), false) + png.mid(afterHeader);
}

} // namespace vindral::test::hostile
