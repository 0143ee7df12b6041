#include "pdf/PdfTextoCopiavel.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QtEndian>

#include <optional>

namespace vindral {

Q_LOGGING_CATEGORY(lcTextoCopiavel, "vindral.pdf.text")

namespace {

// The recorders of this thread, the innermost first (a document is drawn on the thread that
// builds it; the batch export builds several at once on several threads).
thread_local PdfTextoCopiavel *tlRecorder = nullptr;

bool branco(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// The whole number at `i` of `texto` (after blanks), and where it ends; none when there is none.
std::optional<std::pair<qint64, qsizetype>> numero(QByteArrayView texto, qsizetype i)
{
    while (i < texto.size() && branco(texto.at(i)))
        ++i;
    const qsizetype inicio = i;
    qint64 n = 0;
    while (i < texto.size() && texto.at(i) >= '0' && texto.at(i) <= '9' && i - inicio < 12)
        n = n * 10 + (texto.at(i++) - '0');
    if (i == inicio)
        return std::nullopt;
    return std::pair{n, i};
}

// "n 0 R" at `i` of `texto` (after blanks): n, or none.
std::optional<int> referenciaEm(QByteArrayView texto, qsizetype i)
{
    const auto n = numero(texto, i);
    if (!n)
        return std::nullopt;
    const auto geracao = numero(texto, n->second);
    if (!geracao || geracao->first != 0)
        return std::nullopt;
    qsizetype k = geracao->second;
    while (k < texto.size() && branco(texto.at(k)))
        ++k;
    if (k >= texto.size() || texto.at(k) != 'R')
        return std::nullopt;
    return int(n->first);
}

// Where the value of "/Chave" begins in a dictionary, or -1.
qsizetype valorDe(QByteArrayView dicionario, QByteArrayView chave)
{
    for (qsizetype k = 0; (k = dicionario.indexOf('/', k)) >= 0; ++k) {
        const qsizetype fim = k + 1 + chave.size();
        if (dicionario.sliced(k + 1).startsWith(chave) && fim < dicionario.size() && branco(dicionario.at(fim)))
            return fim;
    }
    return -1;
}

// "/Chave n 0 R" in a dictionary: n, or none.
std::optional<int> referencia(QByteArrayView dicionario, QByteArrayView chave)
{
    const qsizetype k = valorDe(dicionario, chave);
    return k < 0 ? std::nullopt : referenciaEm(dicionario, k);
}

// Every "n 0 R" of a text, in order.
QList<int> referencias(QByteArrayView texto)
{
    QList<int> r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) < '0' || texto.at(i) > '9' || (i > 0 && !branco(texto.at(i - 1))))
            continue;
        if (const auto ref = referenciaEm(texto, i)) {
            r.append(*ref);
            i = texto.indexOf('R', i);
        }
    }
    return r;
}

// The names of a dictionary whose values are references ("/F7 7 0 R ..."), with them.
QHash<QByteArray, int> nomesEReferencias(QByteArrayView dicionario)
{
    QHash<QByteArray, int> r;
    for (qsizetype k = 0; (k = dicionario.indexOf('/', k)) >= 0;) {
        qsizetype fim = k + 1;
        while (fim < dicionario.size() && !branco(dicionario.at(fim)) && dicionario.at(fim) != '/')
            ++fim;
        if (const auto ref = referenciaEm(dicionario, fim))
            r.insert(dicionario.sliced(k + 1, fim - k - 1).toByteArray(), *ref);
        k = fim;
    }
    return r;
}

// The text between the "<<" that follows `chave` and the ">>" that closes it.
QByteArray subdicionario(const QByteArray &dicionario, const QByteArray &chave)
{
    const qsizetype k = dicionario.indexOf("/" + chave);
    if (k < 0)
        return {};
    const qsizetype inicio = dicionario.indexOf("<<", k);
    if (inicio < 0)
        return {};
    int nivel = 0;
    for (qsizetype i = inicio; i + 1 < dicionario.size(); ++i) {
        if (dicionario.at(i) == '<' && dicionario.at(i + 1) == '<') {
            ++nivel;
            ++i;
        } else if (dicionario.at(i) == '>' && dicionario.at(i + 1) == '>') {
            if (--nivel == 0)
                return dicionario.mid(inicio + 2, i - inicio - 2);
            ++i;
        }
    }
    return {};
}

// A file as QPdfWriter writes it: objects "n 0 obj ... endobj", one cross-reference table, its
// trailer. Only what the text's maps need is read.
class Arquivo
{
public:
    explicit Arquivo(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        const qsizetype sx = bytes.lastIndexOf("startxref");
        const qsizetype tr = bytes.lastIndexOf("trailer");
        if (sx < 0 || tr < 0 || tr > sx)
            return;
        m_trailer = bytes.mid(tr, sx - tr);
        bool ok = false;
        m_xref = bytes.mid(sx + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || !bytes.mid(m_xref, 4).startsWith("xref"))
            return;
        // Subsections "first count", then count entries "offset generation n|f".
        const QList<QByteArray> linhas = bytes.mid(m_xref, tr - m_xref).split('\n');
        int proximo = -1;
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QList<QByteArray> c = linhas.at(i).simplified().split(' ');
            if (c.size() == 2) {
                proximo = c.at(0).toInt();
            } else if (c.size() == 3 && proximo >= 0) {
                if (c.at(2) == "n")
                    m_posicoes.insert(proximo, c.at(0).toLongLong());
                ++proximo;
            }
        }
        const auto raiz = referencia(m_trailer, "Root");
        const qsizetype k = valorDe(m_trailer, "Size");
        const auto tamanho = k < 0 ? std::nullopt : numero(m_trailer, k);
        if (raiz && tamanho) {
            m_raiz = *raiz;
            m_tamanho = int(tamanho->first);
        }
    }

    bool valido() const { return m_raiz > 0 && m_tamanho > 0; }
    qint64 xref() const { return m_xref; }
    QByteArray trailer() const { return m_trailer; }

    // The object's body (after "n 0 obj"), empty when it is not where the table says.
    QByteArray objeto(int n) const
    {
        const qint64 p = m_posicoes.value(n, -1);
        const QByteArray cabeca = QByteArray::number(n) + " 0 obj";
        if (p < 0 || !m_bytes.mid(p, cabeca.size()).startsWith(cabeca))
            return {};
        const qsizetype fim = m_bytes.indexOf("endobj", p);
        if (fim < 0)
            return {};
        return m_bytes.mid(p + cabeca.size(), fim - p - cabeca.size());
    }

    // The dictionary of an object (the whole body of one without a stream).
    QByteArray dicionario(int n) const
    {
        const QByteArray o = objeto(n);
        const qsizetype s = inicioDoStream(o);
        return s < 0 ? o : o.left(s);
    }

    // The stream of an object, decoded (Flate or none); none when it cannot be read.
    std::optional<QByteArray> stream(int n) const
    {
        const QByteArray o = objeto(n);
        const qsizetype s = inicioDoStream(o);
        if (s < 0)
            return std::nullopt;
        const QByteArray dic = o.left(s);
        qsizetype inicio = s + 6;
        if (o.mid(inicio, 2) == "\r\n")
            inicio += 2;
        else if (o.mid(inicio, 1) == "\n")
            inicio += 1;
        // The length: a number, or a reference to one.
        qint64 comprimento = -1;
        if (const auto ref = referencia(dic, "Length")) {
            bool ok = false;
            comprimento = objeto(*ref).trimmed().toLongLong(&ok);
            if (!ok)
                return std::nullopt;
        } else {
            const qsizetype k = valorDe(dic, "Length");
            const auto n = k < 0 ? std::nullopt : numero(dic, k);
            if (!n)
                return std::nullopt;
            comprimento = n->first;
        }
        if (comprimento < 0 || inicio + comprimento > o.size())
            return std::nullopt;
        const QByteArray dados = o.mid(inicio, comprimento);
        if (!dic.contains("/Filter"))
            return dados;
        if (!dic.contains("/FlateDecode") || dic.contains("/DecodeParms"))
            return std::nullopt;
        // qUncompress takes zlib data after the expected size, and grows past a wrong guess.
        QByteArray comTamanho(4, '\0');
        qToBigEndian<quint32>(quint32(std::min<qint64>(dados.size() * 8, 1 << 26)), comTamanho.data());
        comTamanho += dados;
        QByteArray aberto = qUncompress(comTamanho);
        if (aberto.isEmpty() && !dados.isEmpty())
            return std::nullopt;
        return aberto;
    }

    // The pages in their order.
    QList<int> paginas() const
    {
        QList<int> r;
        if (const auto arvore = referencia(dicionario(m_raiz), "Pages"))
            folhas(*arvore, r, 0);
        return r;
    }

private:
    // Where the keyword "stream" after an object's dictionary stands, or -1.
    static qsizetype inicioDoStream(const QByteArray &o)
    {
        for (qsizetype s = 0; (s = o.indexOf("stream", s)) >= 0; ++s) {
            const char depois = s + 6 < o.size() ? o.at(s + 6) : '\0';
            if (s > 0 && (branco(o.at(s - 1)) || o.at(s - 1) == '>') && (depois == '\n' || depois == '\r'))
                return s;
        }
        return -1;
    }

    void folhas(int no, QList<int> &r, int profundidade) const
    {
        const QByteArray dic = dicionario(no);
        if (profundidade > 32)
            return;
        if (!dic.contains("/Kids")) {
            r.append(no);
            return;
        }
        const qsizetype k = dic.indexOf("/Kids");
        const qsizetype a = dic.indexOf('[', k);
        const qsizetype b = dic.indexOf(']', a);
        if (a < 0 || b < 0)
            return;
        for (int filho : referencias(dic.mid(a + 1, b - a - 1)))
            folhas(filho, r, profundidade + 1);
    }

    QByteArray m_bytes;
    QByteArray m_trailer;
    qint64 m_xref = -1;
    int m_raiz = 0;
    int m_tamanho = 0;
    QHash<int, qint64> m_posicoes;
};

// One text object of a page: the font it shows glyphs in and their codes, in order. Glyphs shown
// again inside a marked span (the writer's second pass of a synthesized bold) are left out.
struct BlocoDeTexto
{
    QByteArray fonte;
    QList<quint16> codigos;
};

// The text objects of a page's content as QPdfWriter writes them: "BT" and "ET" on lines of
// their own, one operator to a line between them ("/F7 10 Tf ...", "x y Td <0001> Tj", a marked
// span's "... BDC" and "EMC").
QList<BlocoDeTexto> blocosDeTexto(QByteArrayView conteudo)
{
    QList<BlocoDeTexto> blocos;
    BlocoDeTexto atual;
    bool dentro = false;
    int marcas = 0;
    for (qsizetype i = 0; i < conteudo.size();) {
        qsizetype fim = conteudo.indexOf('\n', i);
        if (fim < 0)
            fim = conteudo.size();
        QByteArrayView linha = conteudo.sliced(i, fim - i);
        i = fim + 1;
        while (!linha.isEmpty() && branco(linha.back()))
            linha.chop(1);
        while (!linha.isEmpty() && branco(linha.front()))
            linha = linha.sliced(1);
        if (linha == "BT") {
            dentro = true;
            atual = {};
            marcas = 0;
        } else if (!dentro) {
            continue;
        } else if (linha == "ET") {
            if (!atual.codigos.isEmpty())
                blocos.append(std::move(atual));
            dentro = false;
        } else if (linha.endsWith("Tj")) {
            // "... <XXXX> Tj"
            const QByteArrayView antes = linha.chopped(2).trimmed();
            if (marcas <= 0 && antes.size() >= 6 && antes.endsWith('>') && antes.at(antes.size() - 6) == '<') {
                bool ok = false;
                const uint codigo = antes.sliced(antes.size() - 5, 4).toByteArray().toUInt(&ok, 16);
                if (ok)
                    atual.codigos.append(quint16(codigo));
            }
        } else if (linha.startsWith('/') && linha.contains(" Tf")) {
            const qsizetype espaco = linha.indexOf(' ');
            atual.fonte = linha.sliced(1, espaco - 1).toByteArray();
        } else if (linha.endsWith("BDC") || linha.endsWith("BMC")) {
            ++marcas;
        } else if (linha == "EMC") {
            --marcas;
        }
    }
    return blocos;
}

QByteArray hex16(quint16 v)
{
    return QByteArray::number(v, 16).rightJustified(4, '0').toUpper();
}

QByteArray utf16Hex(const QString &texto)
{
    QByteArray r;
    for (QChar c : texto)
        r += hex16(c.unicode());
    return r;
}

// The font's map as the writer made it: code to text (UTF-16, as hexadecimal digits).
QMap<quint16, QByteArray> mapaDoEscritor(const QByteArray &cmap)
{
    QMap<quint16, QByteArray> mapa;
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]|beginbfrange|endbfrange|beginbfchar|endbfchar"));
    enum { fora, faixa, caracteres } modo = fora;
    QList<QByteArray> pendentes;
    bool lista = false;
    QList<QByteArray> itens;
    for (const QRegularExpressionMatch &m : hex.globalMatch(QString::fromLatin1(cmap))) {
        const QString t = m.captured(0);
        if (t == QLatin1String("beginbfrange")) {
            modo = faixa;
            pendentes.clear();
        } else if (t == QLatin1String("beginbfchar")) {
            modo = caracteres;
            pendentes.clear();
        } else if (t.startsWith(QLatin1String("end"))) {
            modo = fora;
        } else if (t == QLatin1String("[")) {
            lista = true;
            itens.clear();
        } else if (t == QLatin1String("]")) {
            lista = false;
            if (modo == faixa && pendentes.size() == 2) {
                const uint a = pendentes.at(0).toUInt(nullptr, 16);
                for (qsizetype k = 0; k < itens.size(); ++k)
                    mapa.insert(quint16(a + k), itens.at(k));
            }
            pendentes.clear();
        } else if (lista) {
            itens.append(m.captured(1).toLatin1().toUpper());
        } else if (modo == caracteres) {
            pendentes.append(m.captured(1).toLatin1().toUpper());
            if (pendentes.size() == 2) {
                mapa.insert(quint16(pendentes.at(0).toUInt(nullptr, 16)), pendentes.at(1));
                pendentes.clear();
            }
        } else if (modo == faixa) {
            pendentes.append(m.captured(1).toLatin1().toUpper());
            if (pendentes.size() == 3 && pendentes.at(2).size() < 4)
                pendentes.clear();
            if (pendentes.size() == 3) {
                const uint a = pendentes.at(0).toUInt(nullptr, 16);
                const uint b = pendentes.at(1).toUInt(nullptr, 16);
                const QByteArray destino = pendentes.at(2);
                // Successive codes take successive values of the destination's last unit.
                const uint ultimo = destino.right(4).toUInt(nullptr, 16);
                for (uint c = a; c <= b && c <= 0xFFFF; ++c)
                    mapa.insert(quint16(c), destino.left(destino.size() - 4) + hex16(quint16(ultimo + (c - a))));
                pendentes.clear();
            }
        }
    }
    return mapa;
}

QByteArray cmap(const QMap<quint16, QByteArray> &mapa)
{
    QByteArray r = "/CIDInit /ProcSet findresource begin\n"
                   "12 dict begin\n"
                   "begincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n"
                   "/CMapType 2 def\n"
                   "1 begincodespacerange\n"
                   "<0000> <FFFF>\n"
                   "endcodespacerange\n";
    QList<quint16> codigos;
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        if (!it.value().isEmpty())
            codigos.append(it.key());
    }
    // At most 100 entries to a section.
    for (qsizetype i = 0; i < codigos.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, codigos.size() - i);
        r += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            r += "<" + hex16(codigos.at(k)) + "> <" + mapa.value(codigos.at(k)) + ">\n";
        r += "endbfchar\n";
    }
    r += "endcmap\n"
         "CMapName currentdict /CMap defineresource pop\n"
         "end\n"
         "end\n";
    return r;
}

} // namespace

PdfTextoCopiavel::PdfTextoCopiavel(QPaintDevice *pdf)
    : m_dispositivo(pdf)
    , m_anterior(tlRecorder)
{
    tlRecorder = this;
}

PdfTextoCopiavel::~PdfTextoCopiavel()
{
    tlRecorder = m_anterior;
}

PdfTextoCopiavel *PdfTextoCopiavel::de(const QPainter &p)
{
    for (PdfTextoCopiavel *r = tlRecorder; r; r = r->m_anterior) {
        if (r->m_dispositivo == p.device())
            return r;
    }
    return nullptr;
}

QStringView PdfTextoCopiavel::Run::parte(qsizetype glifo) const
{
    if (fins.isEmpty())
        return QStringView(texto).mid(glifo, 1);
    const qsizetype inicio = glifo == 0 ? 0 : fins.at(glifo - 1);
    return QStringView(texto).mid(inicio, fins.at(glifo) - inicio);
}

void PdfTextoCopiavel::registrar(Run run)
{
    if (run.glifos() > 0)
        m_runs.append(std::move(run));
}

QByteArray PdfTextoCopiavel::aplicar(const QByteArray &pdf) const
{
    const auto desiste = [&](const char *porque) {
        qCWarning(lcTextoCopiavel) << "Texto do PDF mantido como o escritor o mapeou:" << porque;
        return pdf;
    };
    if (m_runs.isEmpty())
        return pdf;
    const Arquivo arquivo(pdf);
    if (!arquivo.valido())
        return desiste("arquivo ilegível");

    // The text objects of every page, in order, each with the font object it uses.
    struct Mostrado
    {
        int fonte;
        QList<quint16> codigos;
    };
    QList<Mostrado> mostrados;
    for (int pagina : arquivo.paginas()) {
        const QByteArray dic = arquivo.dicionario(pagina);
        const auto recursos = referencia(dic, "Resources");
        const QByteArray dicRecursos = recursos ? arquivo.dicionario(*recursos) : subdicionario(dic, "Resources");
        const QHash<QByteArray, int> fontes = nomesEReferencias(subdicionario(dicRecursos, "Font"));
        QList<int> conteudos;
        if (const auto c = referencia(dic, "Contents")) {
            conteudos.append(*c);
        } else if (const qsizetype k = dic.indexOf("/Contents"); k >= 0) {
            const qsizetype a = dic.indexOf('[', k);
            const qsizetype b = dic.indexOf(']', a);
            if (a >= 0 && b > a)
                conteudos = referencias(dic.mid(a + 1, b - a - 1));
        }
        for (int c : conteudos) {
            const std::optional<QByteArray> conteudo = arquivo.stream(c);
            if (!conteudo)
                return desiste("página ilegível");
            for (BlocoDeTexto &b : blocosDeTexto(*conteudo)) {
                const auto fonte = fontes.constFind(b.fonte);
                if (fonte == fontes.constEnd())
                    return desiste("fonte sem objeto");
                mostrados.append({*fonte, std::move(b.codigos)});
            }
        }
    }
    if (mostrados.size() != m_runs.size())
        return desiste("os textos desenhados não correspondem aos do arquivo");

    // What each code of each font stands for: the text of the first glyph drawn with it.
    QMap<int, QHash<quint16, QString>> textos;
    for (qsizetype i = 0; i < mostrados.size(); ++i) {
        const Mostrado &m = mostrados.at(i);
        const Run &run = m_runs.at(i);
        if (m.codigos.size() != run.glifos())
            return desiste("um texto desenhado não corresponde ao do arquivo");
        QHash<quint16, QString> &daFonte = textos[m.fonte];
        for (qsizetype k = 0; k < m.codigos.size(); ++k) {
            if (daFonte.contains(m.codigos.at(k)))
                continue;
            const QStringView parte = run.parte(k);
            if (!parte.isEmpty())
                daFonte.insert(m.codigos.at(k), parte.toString());
        }
    }

    // A revision appended to the file: each font's map replaced, the rest as it was.
    const QByteArray base = pdf.endsWith('\n') ? pdf : pdf + '\n';
    QByteArray revisao;
    QMap<int, qint64> novos;
    for (auto it = textos.cbegin(); it != textos.cend(); ++it) {
        const auto mapaRef = referencia(arquivo.dicionario(it.key()), "ToUnicode");
        if (!mapaRef)
            continue;
        QMap<quint16, QByteArray> mapa;
        if (const std::optional<QByteArray> antigo = arquivo.stream(*mapaRef))
            mapa = mapaDoEscritor(*antigo);
        for (auto t = it.value().cbegin(); t != it.value().cend(); ++t)
            mapa.insert(t.key(), utf16Hex(t.value()));
        const QByteArray corpo = cmap(mapa);
        novos.insert(*mapaRef, base.size() + revisao.size());
        revisao += QByteArray::number(*mapaRef) + " 0 obj\n<< /Length " + QByteArray::number(corpo.size())
                   + " >>\nstream\n" + corpo + "\nendstream\nendobj\n";
    }
    if (novos.isEmpty())
        return pdf;
    const qint64 xref = base.size() + revisao.size();
    revisao += "xref\n";
    for (auto it = novos.cbegin(); it != novos.cend(); ++it) {
        revisao += QByteArray::number(it.key()) + " 1\n";
        revisao += QByteArray::number(it.value()).rightJustified(10, '0') + " 00000 n \n";
    }
    // The trailer as before, pointing back at the first table.
    QByteArray trailer = arquivo.trailer().trimmed();
    const qsizetype fecha = trailer.lastIndexOf(">>");
    if (fecha < 0)
        return desiste("trailer ilegível");
    trailer = trailer.left(fecha).trimmed() + "\n/Prev " + QByteArray::number(arquivo.xref()) + "\n>>";
    revisao += trailer + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return base + revisao;
}

} // namespace vindral
