// Benchmark of the console's revenue side on 10,000 users (one in four a paying subscriber) and
// 50,000 purchase records, seeded once, against raw SQLite with one column per key, its indexes
// and a map per row, at the same durability (WAL, synchronous=NORMAL), in the same run:
//
//   console_bi_load   the business-intelligence load: the costs document, the paying
//                     subscribers, the scheduled cancellations and the newest six months of the
//                     history read as the super administrator through the access rules and the
//                     repositories, and the figures computed (FigurasBi), against the same reads
//                     into maps and the same arithmetic;
//   console_ledger_snapshot     the revenue ledger's first snapshot: the 200 newest purchase
//                     records followed live and filtered as the screen does, against the same
//                     SELECT into maps;
//   console_statement_totals    the statement's read and totals: the 1,000 newest records read
//                     once and totalled, against the same SELECT into maps and the same sums;
//   console_statement_pdf       the statement's pages per second: the PDF of those 1,000 records
//                     built by the page flow, against plain QPdfWriter drawing the same table
//                     (ratio: raw pages per second over ours);
//   console_mass_email          the e-mail to every user: the recipients read a page at a time,
//                     their verified addresses looked up among the accounts, the message built
//                     and one `mail` document queued per user in write sets of 500, against the
//                     same pages of users read raw, the same lookup of verified addresses in a
//                     table of accounts, and the same rows inserted in transactions of 500.
//
// The figures are compared; a mismatch ends the program. Output: "NAME ratio=R" (ours divided by
// raw, best of several rounds); the times go to stderr.

#include "BenchSupport.h"
#include "backend/AccessRules.h"
#include "backend/auth/AccountStore.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "domain/MailRepository.h"
#include "domain/bi/BiHistoricoRepository.h"
#include "domain/bi/FigurasBi.h"
#include "domain/configuracoes/ConfiguracoesRepository.h"
#include "domain/compras/HistoricoComprasRepository.h"
#include "domain/conta/UsuariosRepository.h"
#include "functions/ComunicadosFunctions.h"
#include "l10n/AppLocalizations.h"
#include "pdf/AdminFinanceiroPdfService.h"
#include "pdf/PdfCommons.h"
#include "screens/admin/modules/finance/FinanceViewState.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// Ids are padded to five digits, which fits the user and purchase counts as they stand. From
// 100,001 rows on, ids would grow a digit and text order would no longer follow the numeric order.
constexpr int Usuarios = 10000;
constexpr int Compras = 50000;
// Must stay at six or more: the load reads the newest six months, and the seed is where both sides
// get them.
constexpr int Meses = 14;
// Each side keeps its fastest round, so a single slow round caused by a cold cache or a busy
// machine does not count.
constexpr int Rounds = 5;
const QString kAdmin = QStringLiteral("chefe@vindral.app");
// A fixed UTC instant from which the seeded dates are counted back, so that each run seeds the
// same documents and the same current month, June 2026.
const QDateTime kAgora(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);

// User 7 becomes u00007. The padding makes the text order of the ids equal to the numeric order,
// and the raw e-mail side pages through the table by comparing ids as text.
QString uidDe(int i)
{
    return QStringLiteral("u%1").arg(i, 5, 10, QLatin1Char('0'));
}

// User i: a paying subscriber every fourth, on channels and packages spread over them; some
// billed users of other plans, some cancellations scheduled.
QVariantMap usuario(int i)
{
    // The origins include several spellings, an empty one and one with stray spaces and capitals.
    // Both sides hand them to the same FigurasBi::calcular, so they are tested for equal treatment
    // and not only for speed.
    static const char *const origens[] = {"apple_store", "google_play", "stripe_landing_page", "app_store", "play_store", "stripe", "", " Apple_Store "};
    static const char *const pacotes[] = {"pro_mensal", "pro_anual", "pro_oferta", "pro_fundador", "pro_mensal"};
    // User 7 holds the super administrator's address. The addresses are all distinct, which the
    // UNIQUE email column of the raw accounts table needs.
    QVariantMap u{{"email", i == 7 ? kAdmin : QStringLiteral("user%1@obra.test").arg(i)},
                  {"nome", QStringLiteral("Usuário %1").arg(i)},
                  {"data_criacao", kAgora.addSecs(-qint64(i) * 600)}};
    // Of the 2,500 users on the pro plan, the 834 multiples of 12 have not begun billing, which
    // leaves 1,666 paying subscribers. User 4 counts, user 12 does not.
    if (i % 4 == 0) {
        u.insert("plano", "pro");
        u.insert("faturamento_iniciado", i % 12 != 0);
        u.insert("origem_assinatura", QLatin1String(origens[(i / 4) % 8]));
        u.insert("pacote_detalhado", QLatin1String(pacotes[(i / 4) % 5]));
        if (i % 3 == 0)
            u.insert("stripe_subscription_id", QStringLiteral("sub_%1").arg(i));
    } else if (i % 5 == 0) {
        // Billed but on the free plan: 1,500 users, being the 2,000 multiples of 5 less the 500
        // that are also multiples of 4. They make the subscribers' query need both of its
        // conditions, since the billing flag alone would select them.
        u.insert("plano", "free");
        u.insert("faturamento_iniciado", true);
    }
    // Independent of the plan, so free and planless users are among the 589 multiples of 17 (0 to
    // 9,996) that the cancellation count must find.
    if (i % 17 == 0)
        u.insert("status_assinatura", "cancelamento_programado");
    return u;
}

// Purchase p: of user (p * 7) % 10,000, newer to older; most paid, some refunded or refused.
QVariantMap compra(int p)
{
    static const char *const produtos[] = {"pro_mensal", "pro_anual", "addon_portal", "storage_50gb", "pro_oferta"};
    static const double valores[] = {99.9, 899.0, 19.9, 29.9, 49.95};
    // 7 shares no factor with 10,000, so the purchases visit every user before repeating and each
    // user ends with exactly 5 of the 50,000.
    const int uid = (p * 7) % Usuarios;
    // Two keys vary by row: one purchase in ten names its user under usuario_id, and one in three
    // gives its origin under addon_origem. The raw table therefore has a column for each spelling,
    // and the one not used stays NULL.
    QVariantMap c{{p % 10 == 0 ? "usuario_id" : "usuario_uid", uidDe(uid)},
                  {"produto", QLatin1String(produtos[p % 5])},
                  {"valor", valores[p % 5]},
                  {"status", p % 23 == 0 ? "reembolsado" : p % 31 == 0 ? "reembolso_recusado" : "pago"},
                  {"data", kAgora.addSecs(-qint64(p) * 900)},
                  {"payment_intent_id", QStringLiteral("pi_%1").arg(p)},
                  {"id_compra", QStringLiteral("c%1").arg(p)},
                  {p % 3 == 0 ? "addon_origem" : "origem", p % 2 ? "stripe" : "apple_store"}};
    return c;
}

// Month m counts from the oldest: 0 is May 2025 and 13 is June 2026, the month of kAgora. For m =
// 13 the net is 1000 + 150 * 13 = 2950, the costs are 293 and the profit is 2657.
MesBi mes(int m)
{
    const QDate dia = kAgora.date().addMonths(-Meses + 1 + m);
    MesBi r;
    // Serves as document id and as raw primary key, and the raw query sorts on it as text to find
    // the newest months.
    r.chaveMes = MesBi::chaveDoMes(dia);
    r.mesAno = MesBi::rotuloDoMes(dia);
    r.mrrLiquido = 1000 + 150 * m;
    r.custosOperacionais = 280 + m;
    r.mrrBruto = r.mrrLiquido * 1.2;
    r.lucroLiquido = r.mrrLiquido - r.custosOperacionais;
    r.assinantesAtivos = 10 + m;
    return r;
}

// The baseline: a thin layer over one SQLite connection whose column names equal the document
// keys. That match lets inserir fill any table from a document's map and lets linha give back a
// map that the same record decoders accept.
class Raw
{
public:
    explicit Raw(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE usuarios(id TEXT PRIMARY KEY, email TEXT, nome TEXT, data_criacao INTEGER, plano TEXT, faturamento_iniciado INTEGER, "
             "origem_assinatura TEXT, pacote_detalhado TEXT, stripe_subscription_id TEXT, status_assinatura TEXT, idioma_ui TEXT, "
             "language_code_padrao TEXT, notificacoes_email INTEGER)");
        // The raw side gets indexes suited to its timed queries: plan and billing for the
        // subscribers, status for the cancellation count, date for the newest purchases and the
        // month key for the history. Without compras_data, for example, LIMIT 200 would have to
        // sort all 50,000 rows and the comparison would flatter our side.
        exec("CREATE INDEX usuarios_pagantes ON usuarios(plano, faturamento_iniciado)");
        exec("CREATE INDEX usuarios_status ON usuarios(status_assinatura)");
        exec("CREATE TABLE historico_compras(id TEXT PRIMARY KEY, usuario_uid TEXT, usuario_id TEXT, produto TEXT, valor REAL, status TEXT, "
             "data INTEGER, payment_intent_id TEXT, id_compra TEXT, origem TEXT, addon_origem TEXT)");
        exec("CREATE INDEX compras_data ON historico_compras(data)");
        exec("CREATE INDEX compras_status_data ON historico_compras(status, data)");
        exec("CREATE INDEX compras_uid_data ON historico_compras(usuario_uid, data)");
        exec("CREATE TABLE configuracoes(id TEXT PRIMARY KEY, vps_cost REAL, ia_cost REAL, firebase_cost REAL, api_ia_cost REAL, "
             "dev_apple_cost REAL, apple_google_fee REAL, stripe_fee REAL, impostos REAL, updated_at INTEGER)");
        exec("CREATE TABLE bi_historico(id TEXT PRIMARY KEY, chave_mes TEXT, mes_ano TEXT, mrr_bruto REAL, mrr_liquido REAL, "
             "custos_operacionais REAL, lucro_liquido REAL, assinantes_ativos INTEGER)");
        exec("CREATE INDEX bi_chave ON bi_historico(chave_mes)");
    }
    // sqlite3_close refuses to close while prepared statements remain, so each section of main
    // finalizes its own once its result is printed.
    ~Raw() { sqlite3_close(db); }
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
    }
    // Parameter positions count from 1. Booleans become 0 or 1 and dates become milliseconds since
    // the epoch, so both come back from linha as plain integers; registroDe turns the purchase
    // date back into a date.
    static void bind(sqlite3_stmt *s, int i, const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            sqlite3_bind_null(s, i);
        else if (v.typeId() == QMetaType::Bool)
            sqlite3_bind_int(s, i, v.toBool() ? 1 : 0);
        else if (v.typeId() == QMetaType::QDateTime)
            sqlite3_bind_int64(s, i, v.toDateTime().toMSecsSinceEpoch());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(s, i, v.toDouble());
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            sqlite3_bind_int64(s, i, v.toLongLong());
        else {
            const QByteArray b = v.toString().toUtf8();
            // The text is copied by SQLite (SQLITE_TRANSIENT) because b is destroyed on leaving
            // this branch, before the caller steps the statement.
            sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    // A row as a map: texts and numbers by their column names (nulls left out).
    static QVariantMap linha(sqlite3_stmt *s)
    {
        // Leaving nulls out makes a NULL column look like a key absent from a document, so
        // defaults passed to value() and defaults of the decoded records still apply.
        QVariantMap m;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const QString nome = QString::fromUtf8(sqlite3_column_name(s, c));
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                m.insert(nome, sqlite3_column_int64(s, c));
                break;
            case SQLITE_FLOAT:
                m.insert(nome, sqlite3_column_double(s, c));
                break;
            case SQLITE_TEXT:
                m.insert(nome, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c))));
                break;
            default:
                break;
            }
        }
        return m;
    }
    // Runs the statement to its end and collects the rows. The reset lets the same prepared
    // statement run again in the next round and ends its read; it keeps the bound values.
    static QList<QVariantMap> todas(sqlite3_stmt *s)
    {
        QList<QVariantMap> out;
        while (sqlite3_step(s) == SQLITE_ROW)
            out << linha(s);
        sqlite3_reset(s);
        return out;
    }
    // Inserts a map's values by the statement's parameter names (":key"); ":id" takes the id.
    static void inserir(sqlite3_stmt *s, const QString &id, const QVariantMap &m)
    {
        // Works only with named parameters, since a bare question mark has no name to look up. The
        // + 1 skips the colon, so :valor reads the key valor. A key the map lacks gives an invalid
        // value, which bind stores as NULL.
        for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i) {
            const QString nome = QString::fromUtf8(sqlite3_bind_parameter_name(s, i) + 1);
            bind(s, i, nome == QLatin1String("id") ? QVariant(id) : m.value(nome));
        }
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3 *db = nullptr;
};

struct FigurasCruas
{
    FigurasBi figuras;
    qint64 cancelamentos = 0;
    FigurasBi::Serie serie;
};

// The business figures over raw rows: the same records built from the maps, the same arithmetic.
FigurasCruas biRaw(sqlite3_stmt *custos, sqlite3_stmt *pagantes, sqlite3_stmt *cancelados, sqlite3_stmt *historico)
{
    // What one round of the raw side yields, kept together so that main can check it against our
    // figures after the timing.
    FigurasCruas r;
    CustosOperacionais c;
    const QList<QVariantMap> doc = Raw::todas(custos);
    // With no costs row the default record stays, the same fallback our side takes with value_or.
    if (!doc.isEmpty())
        c = records::decode<CustosOperacionais>(doc.first());
    QList<AssinaturaUsuario> assinantes;
    for (const QVariantMap &m : Raw::todas(pagantes)) {
        AssinaturaUsuario a;
        a.uid = m.value("id").toString();
        a.plano = m.value("plano").toString();
        a.origemAssinatura = m.value("origem_assinatura").toString();
        a.stripeSubscriptionId = m.value("stripe_subscription_id").toString();
        // A subscriber without a package keeps the record's own default, because linha leaves NULL
        // out and value() then returns its second argument.
        a.pacoteDetalhado = m.value("pacote_detalhado", a.pacoteDetalhado).toString();
        assinantes << a;
    }
    r.figuras = FigurasBi::calcular(assinantes, c);
    // The count comes as a single row, so one step is enough. The reset makes the statement ready
    // for the next round.
    if (sqlite3_step(cancelados) == SQLITE_ROW)
        r.cancelamentos = sqlite3_column_int64(cancelados, 0);
    sqlite3_reset(cancelados);
    QList<MesBi> meses;
    for (const QVariantMap &m : Raw::todas(historico))
        meses.prepend(records::decode<MesBi>(m));
    r.serie = FigurasBi::serie(meses, r.figuras.mrrLiquido, r.figuras.custosOperacionais, kAgora.date());
    return r;
}

// A raw row of `historico_compras` as the record the screens read.
RegistroCompra registroDe(const QVariantMap &m)
{
    QVariantMap d = m;
    // The id travels as the first argument of fromDocument, so it is taken out of the map, which
    // then holds document fields only.
    d.remove(QStringLiteral("id"));
    // A row without a date has no such key, fails this test and passes through without one. Only
    // the integer milliseconds that bind stored are converted.
    if (d.value(QStringLiteral("data")).typeId() == QMetaType::LongLong)
        d.insert(QStringLiteral("data"), QDateTime::fromMSecsSinceEpoch(d.value(QStringLiteral("data")).toLongLong(), Qt::UTC));
    return RegistroCompra::fromDocument(m.value(QStringLiteral("id")).toString(), d);
}

// The statement's table drawn straight onto a QPdfWriter: the same rows, 30 points each under a
// 25-point head, 32-point margins; answers the pages.
int pdfCru(const QList<RegistroCompra> &registros, QByteArray &bytes)
{
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one unit is one point, so the sizes below read as points. Page size,
    // margins and resolution are set before the painter begins, so that the first page already has
    // them.
    pdf.setResolution(72);
    QPainter p(&pdf);
    const QFont corpo = PdfCommons::fontRegular(9);
    const QFont cabeca = PdfCommons::fontBold(10);
    const qreal largura = pdf.width() - 64;
    // Shares of the table's width, which add up to 1; a change to one must be balanced in another
    // or the row will miss the right margin.
    const qreal colunas[] = {0.19, 0.22, 0.25, 0.17, 0.17};
    // Starts at 1 because beginning to paint opens the first page; newPage() is called only for
    // the later ones.
    int paginas = 1;
    qreal y = 32;
    // Draws one row at y and moves y below it, so rows must be drawn from top to bottom. A list
    // shorter than five cells leaves the remaining ones blank.
    auto linha = [&](const QStringList &celulas, bool titulo) {
        qreal x = 32;
        const qreal h = titulo ? 25 : 30;
        if (titulo)
            p.fillRect(QRectF(32, y, largura, h), QColor(0xFF0D47A1));
        p.setFont(titulo ? cabeca : corpo);
        p.setPen(titulo ? Qt::white : Qt::black);
        for (int c = 0; c < 5; ++c) {
            const QRectF r(x + 5, y, largura * colunas[c] - 10, h);
            p.drawText(r, (titulo ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter), celulas.value(c));
            x += largura * colunas[c];
        }
        if (!titulo) {
            p.setPen(QPen(QColor(0xFFE0E0E0), 0.5));
            p.drawLine(QPointF(32, y + h), QPointF(32 + largura, y + h));
        }
        y += h;
    };
    const QStringList cabecalho{QStringLiteral("Data"), QStringLiteral("Produto"), QStringLiteral("ID Transação"), QStringLiteral("Status"),
                                QStringLiteral("Valor (R$)")};
    linha(cabecalho, true);
    for (const RegistroCompra &r : registros) {
        // Breaks before a row that would cross the bottom margin. On an A4 page of 842 points the
        // head ends at 57 and rows may reach 810, which gives 25 rows a page and 40 pages for
        // 1,000 records. The head is drawn again on each new page.
        if (y + 30 > pdf.height() - 32) {
            pdf.newPage();
            ++paginas;
            y = 32;
            linha(cabecalho, true);
        }
        linha({r.data ? r.data->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("N/D"), r.produto.value_or(QString()).toUpper(),
               AdminFinanceiroPdfService::idTransacao(r), r.status.toUpper(), QStringLiteral("R$ %1").arg(r.montante, 0, 'f', 2)},
              false);
    }
    // Ending the painter finishes the PDF and writes its closing parts into the buffer; the bytes
    // are complete only after this.
    p.end();
    return paginas;
}

void imprimir(const char *nome, qint64 ours, qint64 raw)
{
    // The times are in nanoseconds. Ours at 12 ms against 8 ms raw prints ratio=1.50, and below 1
    // ours is the faster. The floor of 1 avoids a division by zero.
    std::printf("%s ratio=%.2f\n", nome, double(ours) / double(std::max<qint64>(raw, 1)));
    std::fprintf(stderr, "  %-24s ours %8.2f ms   raw %8.2f ms\n", nome, ours / 1e6, raw / 1e6);
}

// Sums of doubles added in a different order can differ in their last digits, so money is compared
// within a millionth and not bit by bit.
bool iguais(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

} // namespace

int main(int argc, char **argv)
{
    // The statement's PDF draws text, which needs a GUI application (offscreen unless told).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Declared before the stores and the raw connection, and so destroyed after them: the
    // databases are closed before their directory is deleted.
    QTemporaryDir dir;
    Connectivity connectivity;
    DocumentStore store(dir.filePath(QStringLiteral("docdb.db")), Clock::system(), connectivity);
    access::installCollectionRules(store.rules(), AccessPolicy{kAdmin, {}});
    // Two handles on one store: this one seeds the documents and clears the mail queue, while the
    // client below carries the super administrator's verified identity for the timed reads.
    const Database admin = store.admin();
    const Database db = store.client([] { return Identity::user(QStringLiteral("sa"), kAdmin, true); });
    const auto contexto = DataContext::over(db, Clock::system());
    Raw raw(dir.filePath(QStringLiteral("raw.db")));

    // The same documents on both sides, in batches.
    {
        // One transaction for the whole raw seed; otherwise each of the 60,015 inserts would
        // commit by itself. The seeding is not timed on either side.
        raw.exec("BEGIN");
        sqlite3_stmt *insU = raw.prepare("INSERT INTO usuarios VALUES(:id,:email,:nome,:data_criacao,:plano,:faturamento_iniciado,"
                                         ":origem_assinatura,:pacote_detalhado,:stripe_subscription_id,:status_assinatura,:idioma_ui,"
                                         ":language_code_padrao,:notificacoes_email)");
        sqlite3_stmt *insC = raw.prepare("INSERT INTO historico_compras VALUES(:id,:usuario_uid,:usuario_id,:produto,:valor,:status,:data,"
                                         ":payment_intent_id,:id_compra,:origem,:addon_origem)");
        sqlite3_stmt *insH = raw.prepare("INSERT INTO bi_historico VALUES(:id,:chave_mes,:mes_ano,:mrr_bruto,:mrr_liquido,"
                                         ":custos_operacionais,:lucro_liquido,:assinantes_ativos)");
        sqlite3_stmt *insK = raw.prepare("INSERT INTO configuracoes VALUES(:id,:vps_cost,:ia_cost,:firebase_cost,:api_ia_cost,"
                                         ":dev_apple_cost,:apple_google_fee,:stripe_fee,:impostos,:updated_at)");
        WriteBatch lote = admin.batch();
        int noLote = 0;
        // Gathers writes and commits each time 500 are waiting, then starts a fresh batch and
        // count. The 60,015 documents make 120 full batches and leave 15, which the commit after
        // the loops must write.
        auto escrever = [&](const QString &caminho, const QVariantMap &dados) {
            lote.set(admin.doc(caminho), dados);
            if (++noLote == 500) {
                await(lote.commit());
                lote = admin.batch();
                noLote = 0;
            }
        };
        for (int i = 0; i < Usuarios; ++i) {
            const QVariantMap u = usuario(i);
            escrever(QStringLiteral("usuarios/") + uidDe(i), u);
            Raw::inserir(insU, uidDe(i), u);
        }
        for (int p = 0; p < Compras; ++p) {
            const QVariantMap c = compra(p);
            // The document id is padded (c00007) while the id_compra field inside is not (c7); the
            // ledger check compares the padded one.
            const QString id = QStringLiteral("c%1").arg(p, 5, 10, QLatin1Char('0'));
            escrever(QStringLiteral("historico_compras/") + id, c);
            Raw::inserir(insC, id, c);
        }
        for (int m = 0; m < Meses; ++m) {
            const MesBi r = mes(m);
            escrever(MesBi::Colecao + QLatin1Char('/') + r.chaveMes, records::encode(r).asMap());
            Raw::inserir(insH, r.chaveMes, records::encode(r).asMap());
        }
        const QVariantMap custos{{"vps_cost", 60.0}, {"ia_cost", 250.0}, {"firebase_cost", 25.0}, {"api_ia_cost", 80.0},
                                 {"dev_apple_cost", 42.0}, {"apple_google_fee", 15.0}, {"stripe_fee", 4.5}, {"impostos", 6.0},
                                 {"updated_at", kAgora}};
        escrever(CustosOperacionais::Caminho, custos);
        // The raw costs query looks the row up by this very id.
        Raw::inserir(insK, QStringLiteral("custos_operacionais"), custos);
        if (noLote > 0)
            await(lote.commit());
        sqlite3_finalize(insU);
        sqlite3_finalize(insC);
        sqlite3_finalize(insH);
        sqlite3_finalize(insK);
        raw.exec("COMMIT");
    }

    // console_bi_load
    const ConfiguracoesRepository configuracoes(contexto);
    const UsuariosRepository usuarios(contexto);
    const BiHistoricoRepository historico(contexto);
    // Prepared once outside the timed part, so the raw rounds pay for running the statements and
    // not for compiling them.
    sqlite3_stmt *custosRaw = raw.prepare("SELECT * FROM configuracoes WHERE id = 'custos_operacionais'");
    sqlite3_stmt *pagantesRaw = raw.prepare("SELECT * FROM usuarios WHERE plano = 'pro' AND faturamento_iniciado = 1");
    sqlite3_stmt *canceladosRaw = raw.prepare("SELECT count(*) FROM usuarios WHERE status_assinatura = 'cancelamento_programado'");
    sqlite3_stmt *historicoRaw = raw.prepare("SELECT * FROM bi_historico ORDER BY chave_mes DESC LIMIT 6");
    // Starts at the largest value so that the first round always replaces it.
    qint64 oursBi = std::numeric_limits<qint64>::max(), rawBi = std::numeric_limits<qint64>::max();
    FigurasBi nossas;
    qint64 nossosCancelamentos = 0;
    FigurasBi::Serie nossaSerie;
    FigurasCruas cruas;
    for (int r = 0; r < Rounds; ++r) {
        oursBi = std::min(oursBi, timeNs([&] {
                              const CustosOperacionais custos = await(configuracoes.custosOperacionais()).value_or(CustosOperacionais{});
                              // The calls follow one another because the series needs the net
                              // revenue and costs that calcular has just produced for the current
                              // month.
                              nossas = FigurasBi::calcular(await(usuarios.assinantesPagantes()), custos);
                              nossosCancelamentos = await(usuarios.cancelamentosProgramados());
                              nossaSerie = FigurasBi::serie(await(historico.ultimos(6)), nossas.mrrLiquido, nossas.custosOperacionais, kAgora.date());
                          }));
        rawBi = std::min(rawBi, timeNs([&] { cruas = biRaw(custosRaw, pagantesRaw, canceladosRaw, historicoRaw); }));
    }
    // Checks the figures of the last round. The tests against zero stop two equally empty results
    // from passing as a match, and a series bearing the RotuloSimulado label is refused because
    // the history was seeded.
    if (nossas.assinantes != cruas.figuras.assinantes || nossas.assinantes == 0 || !iguais(nossas.mrrLiquido, cruas.figuras.mrrLiquido)
        || nossas.breakEven != cruas.figuras.breakEven || nossosCancelamentos != cruas.cancelamentos || nossosCancelamentos == 0
        || !(nossaSerie == cruas.serie) || nossaSerie.rotulos.contains(FigurasBi::RotuloSimulado)) {
        std::fprintf(stderr, "the business figures differ: subscribers %d/%d, net %.4f/%.4f, cancellations %lld/%lld\n", nossas.assinantes,
                     cruas.figuras.assinantes, nossas.mrrLiquido, cruas.figuras.mrrLiquido, nossosCancelamentos, cruas.cancelamentos);
        return 1;
    }
    imprimir("console_bi_load", oursBi, rawBi);
    sqlite3_finalize(custosRaw);
    sqlite3_finalize(pagantesRaw);
    sqlite3_finalize(canceladosRaw);
    sqlite3_finalize(historicoRaw);

    // console_ledger_snapshot
    const HistoricoComprasRepository compras(contexto);
    // The limit must equal FinanceViewState::LimiteRecentes, since the check below expects 200
    // records from both sides.
    sqlite3_stmt *razaoRaw = raw.prepare("SELECT * FROM historico_compras ORDER BY data DESC LIMIT 200");
    qint64 oursRazao = std::numeric_limits<qint64>::max(), rawRazao = std::numeric_limits<qint64>::max();
    QList<RegistroCompra> razao, razaoCru;
    const FiltroFinanceiro semFiltro;
    for (int r = 0; r < Rounds; ++r) {
        oursRazao = std::min(oursRazao, timeNs([&] {
                                 // Times the span from subscribing to the first delivery. The
                                 // callback must run after exec() has begun, because a quit() on a
                                 // loop not yet running is lost and the wait would not end. The
                                 // loop and the owner are new in each round, so each round
                                 // subscribes afresh.
                                 QEventLoop espera;
                                 QObject dono;
                                 compras.listenRecentes({}, FinanceViewState::LimiteRecentes, &dono, [&](const QList<RegistroCompra> &lidos) {
                                     razao = semFiltro.visiveis(lidos, false);
                                     espera.quit();
                                 });
                                 espera.exec();
                             }));
        rawRazao = std::min(rawRazao, timeNs([&] {
                                // Without this the rounds would pile up and the list would hold
                                // 1,000 records after five of them.
                                razaoCru.clear();
                                for (const QVariantMap &m : Raw::todas(razaoRaw))
                                    razaoCru << registroDe(m);
                            }));
    }
    // Dates are unique, so equal size and equal ends are a good sign of the same window: purchases
    // 0 to 199, that is c00000 to c00199.
    if (razao.size() != 200 || razaoCru.size() != 200 || razao.first().id != razaoCru.first().id || razao.last().id != razaoCru.last().id) {
        std::fprintf(stderr, "the ledgers differ: %lld/%lld records\n", static_cast<long long>(razao.size()), static_cast<long long>(razaoCru.size()));
        return 1;
    }
    imprimir("console_ledger_snapshot", oursRazao, rawRazao);
    sqlite3_finalize(razaoRaw);

    // console_statement_totals
    sqlite3_stmt *extratoRaw = raw.prepare("SELECT * FROM historico_compras ORDER BY data DESC LIMIT 1000");
    qint64 oursExtrato = std::numeric_limits<qint64>::max(), rawExtrato = std::numeric_limits<qint64>::max();
    // Kept beyond this section: both PDF builders below draw this same list, so reading the
    // records is no part of their time.
    QList<RegistroCompra> extrato;
    AdminFinanceiroPdfService::Totais totais, totaisCrus;
    for (int r = 0; r < Rounds; ++r) {
        oursExtrato = std::min(oursExtrato, timeNs([&] {
                                   extrato = await(compras.recentes(QString(), {}, AdminFinanceiroPdfService::LimiteRegistros));
                                   totais = AdminFinanceiroPdfService::totais(extrato);
                               }));
        rawExtrato = std::min(rawExtrato, timeNs([&] {
                                  totaisCrus = {};
                                  for (const QVariantMap &m : Raw::todas(extratoRaw)) {
                                      const double valor = m.value(QStringLiteral("valor")).toDouble();
                                      // A refunded purchase counts in the gross and again in the
                                      // refunds, so it cancels out in the net: one of 99.90 adds
                                      // 99.90 to both. A refused refund counts in the gross alone.
                                      ++totaisCrus.quantidade;
                                      totaisCrus.bruto += valor;
                                      if (m.value(QStringLiteral("status")).toString() == QLatin1String("reembolsado"))
                                          totaisCrus.reembolsado += valor;
                                  }
                                  totaisCrus.liquido = totaisCrus.bruto - totaisCrus.reembolsado;
                              }));
    }
    // A refunded total of zero is refused, because then the refund branch would have matched
    // nothing and its agreement would prove nothing.
    if (totais.quantidade != 1000 || totaisCrus.quantidade != 1000 || !iguais(totais.bruto, totaisCrus.bruto)
        || !iguais(totais.reembolsado, totaisCrus.reembolsado) || totais.reembolsado == 0) {
        std::fprintf(stderr, "the statement totals differ: gross %.2f/%.2f, refunded %.2f/%.2f\n", totais.bruto, totaisCrus.bruto,
                     totais.reembolsado, totaisCrus.reembolsado);
        return 1;
    }
    imprimir("console_statement_totals", oursExtrato, rawExtrato);
    sqlite3_finalize(extratoRaw);

    // console_statement_pdf: time per page, ours over plain QPdfWriter's.
    const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
    qint64 oursPdf = std::numeric_limits<qint64>::max(), rawPdf = std::numeric_limits<qint64>::max();
    int paginas = 0, paginasCruas = 0;
    QByteArray bytes, bytesCrus;
    for (int r = 0; r < Rounds; ++r) {
        oursPdf = std::min(oursPdf, timeNs([&] {
                               PdfDocument doc = AdminFinanceiroPdfService::montar(pt, extrato, std::nullopt, std::nullopt, QString(), kAgora);
                               bytes = doc.montar();
                               paginas = doc.paginas();
                           }));
        rawPdf = std::min(rawPdf, timeNs([&] { paginasCruas = pdfCru(extrato, bytesCrus); }));
    }
    // Also guards the divisions below, which need page counts above zero.
    if (paginas < 20 || paginasCruas < 20 || !bytes.startsWith("%PDF") || !bytesCrus.startsWith("%PDF")) {
        std::fprintf(stderr, "the statements have %d/%d pages\n", paginas, paginasCruas);
        return 1;
    }
    std::fprintf(stderr, "  statement pages: ours %d, raw %d\n", paginas, paginasCruas);
    // Divided by each side's own page count because the two layouts may fit a different number of
    // rows on a page. The ratio is time per page, which equals raw pages per second over ours.
    imprimir("console_statement_pdf", oursPdf / paginas, rawPdf / paginasCruas);

    // console_mass_email: the raw side reads the users a page of 500 at a time (their language and
    // opt-out), looks up each page's recipients' verified addresses among the accounts, builds the
    // message once and inserts one row per recipient under a random id of 20 characters, in
    // transactions of 500. The queued messages are removed on both sides between rounds, untimed.
    raw.exec("CREATE TABLE mail(id TEXT PRIMARY KEY, para TEXT, assunto TEXT, html TEXT, criado INTEGER)");
    raw.exec("CREATE TABLE contas(uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, email_verified INTEGER NOT NULL)");
    // Pages by the last id seen and not by an offset, so each page starts straight from the
    // primary key and late pages cost no more than early ones.
    sqlite3_stmt *paginaRaw = raw.prepare(
        "SELECT id, idioma_ui, language_code_padrao, notificacoes_email FROM usuarios WHERE id > ?1 ORDER BY id LIMIT 500");
    sqlite3_stmt *insMail = raw.prepare("INSERT INTO mail VALUES(?,?,?,?,?)");
    ComunicadosFunctions::PedidoEmailMassa pedido;
    pedido.subject = QStringLiteral("Novidades");
    pedido.title = QStringLiteral("Atualizações");
    pedido.body = QStringLiteral("Olá\nNovos recursos chegaram.");
    const auto contextoAdmin = DataContext::over(admin, Clock::system());
    // Every user's account, verified, at the address of the user's document.
    AccountStore contas(dir.filePath(QStringLiteral("accounts.db")));
    {
        raw.exec("BEGIN");
        sqlite3_stmt *insConta = raw.prepare("INSERT INTO contas VALUES(?1, ?2, 1)");
        contas.transaction([&] {
            for (int i = 0; i < Usuarios; ++i) {
                AccountStore::Account conta;
                conta.user.uid = uidDe(i);
                // Taken from the same generator as the user's document, so the address in the
                // account and the one in the document cannot drift apart.
                conta.user.email = usuario(i).value(QStringLiteral("email")).toString();
                conta.user.emailVerified = true;
                conta.user.creationTime = conta.user.lastSignInTime = kAgora;
                contas.insertAccount(conta);
                Raw::bind(insConta, 1, conta.user.uid);
                Raw::bind(insConta, 2, conta.user.email);
                sqlite3_step(insConta);
                sqlite3_reset(insConta);
            }
        });
        sqlite3_finalize(insConta);
        raw.exec("COMMIT");
    }
    // The list is taken by value so that the coroutine owns its copy. The coroutine reaches contas
    // through this lambda object, so both must outlive every call, as they do here until the end
    // of main.
    const ComunicadosFunctions::EnderecosVerificados enderecos = [&contas](QStringList uids) -> QCoro::Task<QHash<QString, QString>> {
        co_return contas.verifiedEmails(uids);
    };
    // Returns how many messages were queued. It first gathers all the addresses, page by page, and
    // only then opens the write transactions.
    const auto emailCru = [&]() -> int {
        constexpr int Pagina = 500;
        const QByteArray assunto = pedido.subject.toUtf8();
        const QByteArray html = ComunicadosFunctions::html(pedido).toUtf8();
        QList<QByteArray> destinos;
        QByteArray depois;
        // Starts as if a full page had been read, to enter the loop, and goes on while pages are
        // full. With 10,000 users, 20 pages are full and the 21st reads nothing and ends it.
        for (int lidos = Pagina; lidos == Pagina;) {
            lidos = 0;
            QList<QByteArray> uids;
            sqlite3_bind_text(paginaRaw, 1, depois.constData(), int(depois.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(paginaRaw) == SQLITE_ROW) {
                ++lidos;
                // Moves on with each row read, including those filtered out below; otherwise a
                // page ending in users who are not recipients would be partly read again.
                depois = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(paginaRaw, 0)));
                const QString idiomaUi = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(paginaRaw, 1)));
                const QString idiomaPadrao = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(paginaRaw, 2)));
                // A NULL opt-out means the user accepts e-mail; only a stored 0 declines. The seed
                // leaves this column and both languages NULL.
                const bool querEmail = sqlite3_column_type(paginaRaw, 3) == SQLITE_NULL || sqlite3_column_int(paginaRaw, 3) != 0;
                const QString idioma = idiomaUi.isEmpty() ? idiomaPadrao : idiomaUi;
                if (querEmail && (pedido.idioma == QLatin1String("all") || idioma == pedido.idioma))
                    uids << depois;
            }
            sqlite3_reset(paginaRaw);
            // Goes back to the loop's test: a full page without recipients leads to the next page,
            // and an empty last page ends the loop. It also avoids building a lookup for no ids.
            if (uids.isEmpty())
                continue;
            // The text depends on how many recipients the page has, so it is prepared again per
            // page: three of them give IN (?1, ?2, ?3).
            QByteArray sql = "SELECT uid, email FROM contas WHERE email_verified != 0 AND uid IN (";
            for (qsizetype i = 0; i < uids.size(); ++i)
                sql += (i ? ", ?" : "?") + QByteArray::number(i + 1);
            sql += ')';
            sqlite3_stmt *verificados = raw.prepare(sql.constData());
            // SQLITE_STATIC makes no copy, so uids must stay unchanged until the statement is
            // finalized.
            for (qsizetype i = 0; i < uids.size(); ++i)
                sqlite3_bind_text(verificados, int(i + 1), uids.at(i).constData(), int(uids.at(i).size()), SQLITE_STATIC);
            // The lookup promises no order, so the pairs go into a hash and the loop below walks
            // the recipients in id order. A user without a verified account is not found and gets
            // no message.
            QHash<QByteArray, QByteArray> endereco;
            while (sqlite3_step(verificados) == SQLITE_ROW)
                endereco.insert(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(verificados, 0))),
                                QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(verificados, 1))));
            sqlite3_finalize(verificados);
            for (const QByteArray &uid : std::as_const(uids)) {
                const auto e = endereco.constFind(uid);
                if (e != endereco.constEnd())
                    destinos << *e;
            }
        }
        static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (qsizetype inicio = 0; inicio < destinos.size(); inicio += Pagina) {
            raw.exec("BEGIN");
            for (qsizetype i = inicio; i < std::min(destinos.size(), inicio + Pagina); ++i) {
                // Exactly 20 characters with no terminator, hence the explicit length in the bind.
                // The bound of 62 is the alphabet's length without its final null and must change
                // with it.
                char id[20];
                for (char &c : id)
                    c = alfabeto[QRandomGenerator::global()->bounded(62)];
                sqlite3_bind_text(insMail, 1, id, 20, SQLITE_TRANSIENT);
                // Address, subject and body are bound without a copy. They live until this
                // function returns, and each insert binds all five parameters anew before
                // stepping.
                sqlite3_bind_text(insMail, 2, destinos.at(i).constData(), int(destinos.at(i).size()), SQLITE_STATIC);
                sqlite3_bind_text(insMail, 3, assunto.constData(), int(assunto.size()), SQLITE_STATIC);
                sqlite3_bind_text(insMail, 4, html.constData(), int(html.size()), SQLITE_STATIC);
                sqlite3_bind_int64(insMail, 5, QDateTime::currentMSecsSinceEpoch());
                sqlite3_step(insMail);
                sqlite3_reset(insMail);
            }
            raw.exec("COMMIT");
        }
        return int(destinos.size());
    };
    // The queued messages taken away on both sides, so that every round starts alike.
    const auto esvaziar = [&] {
        const QList<DocumentSnapshot> fila = await(admin.collection(EmailSaida::Colecao).get()).docs();
        for (qsizetype inicio = 0; inicio < fila.size(); inicio += 500) {
            WriteBatch lote = admin.batch();
            for (qsizetype i = inicio; i < std::min(fila.size(), inicio + 500); ++i)
                lote.remove(fila.at(i).reference());
            await(lote.commit());
        }
        raw.exec("DELETE FROM mail");
    };
    qint64 oursEmail = std::numeric_limits<qint64>::max(), rawEmail = std::numeric_limits<qint64>::max();
    for (int r = 0; r < Rounds; ++r) {
        esvaziar();
        int enviados = 0, enviadosCrus = 0;
        oursEmail = std::min(oursEmail, timeNs([&] {
                                 enviados = await(ComunicadosFunctions::enfileirar(contextoAdmin, enderecos, pedido, Usuarios));
                             }));
        rawEmail = std::min(rawEmail, timeNs([&] { enviadosCrus = emailCru(); }));
        // Checked in each round: every user has a verified account and none has opted out, so
        // fewer than 10,000 on either side means recipients were lost.
        if (enviados != Usuarios || enviadosCrus != Usuarios) {
            std::fprintf(stderr, "the e-mails differ: %d/%d\n", enviados, enviadosCrus);
            return 1;
        }
    }
    imprimir("console_mass_email", oursEmail, rawEmail);
    sqlite3_finalize(paginaRaw);
    sqlite3_finalize(insMail);
    return 0;
}
