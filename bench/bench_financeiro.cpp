// Benchmark of the hub's finance section on a project of 5,000 entries against raw SQLite with
// one column per key, in the same run.
//
//   finance_open       the first snapshot of the entries query (ordered by date, newest first)
//                      reaching the controller's list and totals, against reading all rows by
//                      date into maps and summing them;
//   finance_new_entry  a new entry written through the access rules reaching the list and the
//                      totals, against one raw insert, the row put in its place in the list held
//                      in memory and the totals summed again over the whole list;
//   finance_search     a change of the search text, against the same filter and totals over the
//                      same rows held in plain structs: the median over seven search terms of
//                      each term's ratio.
//
// Both sides run on the allocator as the application sets it up (core/Allocator.h), in one process.
//
// Output: "NAME ratio=R" (ours divided by raw, best of several rounds); the times go to stderr.

#include "BenchSupport.h"
#include "backend/AccessRules.h"
#include "backend/docdb/Database.h"
#include "core/Allocator.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "domain/financeiro/LancamentosRepository.h"
#include "screens/financeiro/FinanceiroController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

using namespace vindral;
using namespace vindral::docdb;

namespace {

constexpr int Entries = 5000;
constexpr int Rounds = 7;
const QString kUid = QStringLiteral("gestor0001");
const QDateTime Epoch(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
const QStringList kEtapas{"Fundação", "Estrutura", "Alvenaria", "Telhado", "Acabamento"};

QVariantMap entrada(int i)
{
    QVariantMap e{{"descricao", QStringLiteral("Lançamento %1 de material").arg(i)},
                  {"valor", 100.0 + i % 900},
                  {"tipo", i % 4 == 0 ? "receita" : "despesa"},
                  {"data", Epoch.addSecs(i * 3600)},
                  {"colaborador_id", QVariant::fromValue(nullptr)}};
    e.insert("etapa_vinculada", i % 6 == 0 ? QVariant::fromValue(nullptr) : QVariant(kEtapas.at(i % 5)));
    return e;
}

struct Linha
{
    QString id, descricao, tipo, etapa, categoria;
    // Description, category and stage in lower case, made once, as any list that is searched
    // again and again keeps them.
    QString busca;
    double valor = 0;
    qint64 data = 0;
};

class Raw
{
public:
    explicit Raw(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE financeiro(id TEXT PRIMARY KEY, descricao TEXT, valor REAL, tipo TEXT, data INTEGER, "
             "etapa_vinculada TEXT, colaborador_id TEXT)");
        exec("CREATE INDEX financeiro_data ON financeiro(data)");
        sqlite3_prepare_v2(db, "SELECT id, descricao, valor, tipo, data, etapa_vinculada, colaborador_id FROM financeiro "
                               "ORDER BY data DESC", -1, &query, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO financeiro VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &insertStmt, nullptr);
    }
    ~Raw()
    {
        sqlite3_finalize(query);
        sqlite3_finalize(insertStmt);
        sqlite3_close(db);
    }
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    void insert(const QString &id, const QVariantMap &d)
    {
        const QByteArray i = id.toUtf8(), desc = d["descricao"].toString().toUtf8(), tipo = d["tipo"].toString().toUtf8(),
                         etapa = d["etapa_vinculada"].toString().toUtf8();
        sqlite3_bind_text(insertStmt, 1, i.constData(), int(i.size()), SQLITE_STATIC);
        sqlite3_bind_text(insertStmt, 2, desc.constData(), int(desc.size()), SQLITE_STATIC);
        sqlite3_bind_double(insertStmt, 3, d["valor"].toDouble());
        sqlite3_bind_text(insertStmt, 4, tipo.constData(), int(tipo.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insertStmt, 5, d["data"].toDateTime().toMSecsSinceEpoch());
        if (d["etapa_vinculada"].isNull())
            sqlite3_bind_null(insertStmt, 6);
        else
            sqlite3_bind_text(insertStmt, 6, etapa.constData(), int(etapa.size()), SQLITE_STATIC);
        sqlite3_bind_null(insertStmt, 7);
        sqlite3_step(insertStmt);
        sqlite3_reset(insertStmt);
    }
    // All rows by date into maps, and the totals.
    double lerESomar(QList<QVariantMap> &rows)
    {
        rows.clear();
        double entradas = 0, saidas = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            QVariantMap m;
            m.insert("id", QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0))));
            m.insert("descricao", QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 1))));
            m.insert("valor", sqlite3_column_double(query, 2));
            const QString tipo = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 3)));
            m.insert("tipo", tipo);
            m.insert("data", QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(query, 4), Qt::UTC));
            m.insert("etapa_vinculada", sqlite3_column_type(query, 5) == SQLITE_NULL
                                            ? QVariant::fromValue(nullptr)
                                            : QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 5)))));
            m.insert("colaborador_id", QVariant::fromValue(nullptr));
            (tipo == QLatin1String("receita") ? entradas : saidas) += sqlite3_column_double(query, 2);
            rows.append(std::move(m));
        }
        sqlite3_reset(query);
        return entradas - saidas;
    }
    sqlite3 *db = nullptr;
    sqlite3_stmt *query = nullptr;
    sqlite3_stmt *insertStmt = nullptr;
};

void esperar(const std::function<bool()> &pronto)
{
    QElapsedTimer t;
    t.start();
    while (!pronto()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (t.elapsed() > 30000) {
            std::fprintf(stderr, "no snapshot arrived\n");
            std::exit(1);
        }
    }
}

// The plain way to keep a list current after one insert: the new row, as the read gives it, put
// in its place by date (newest first), and the totals summed again over the whole list.
double acrescentarESomar(QList<QVariantMap> &rows, const QString &id, const QVariantMap &e)
{
    QVariantMap m = e;
    m.insert("id", id);
    const QDateTime data = e["data"].toDateTime();
    const auto onde = std::find_if(rows.begin(), rows.end(), [&](const QVariantMap &r) { return r["data"].toDateTime() < data; });
    rows.insert(onde, std::move(m));
    double entradas = 0, saidas = 0;
    for (const QVariantMap &r : std::as_const(rows))
        (r["tipo"].toString() == QLatin1String("receita") ? entradas : saidas) += r["valor"].toDouble();
    return entradas - saidas;
}

void imprimir(const char *nome, qint64 ours, qint64 raw)
{
    std::printf("%s ratio=%.2f\n", nome, double(ours) / double(std::max<qint64>(raw, 1)));
    std::fprintf(stderr, "  %-18s ours %8.2f ms   raw %8.2f ms\n", nome, ours / 1e6, raw / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    tuneAllocator();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Connectivity connectivity;
    DocumentStore store(dir.filePath(QStringLiteral("docdb.db")), Clock::system(), connectivity);
    access::installCollectionRules(store.rules(), AccessPolicy{});
    const Database admin = store.admin();
    const Database db = store.client([] { return Identity::user(kUid, QStringLiteral("gestor@obra.com")); });
    Raw raw(dir.filePath(QStringLiteral("raw.db")));

    await(admin.doc(QStringLiteral("obras/o1")).set({{"usuario_id", kUid}, {"uid", kUid}, {"nome", "Obra"}}));
    raw.exec("BEGIN");
    for (int i = 0; i < Entries; ++i) {
        const QString id = QStringLiteral("l%1").arg(i, 5, 10, QLatin1Char('0'));
        const QVariantMap e = entrada(i);
        await(admin.doc(QStringLiteral("obras/o1/financeiro/") + id).set(e));
        raw.insert(id, e);
    }
    raw.exec("COMMIT");

    // The controller fed by the entries' repository, as the section wires it.
    FinanceiroController controller;
    const LancamentosRepository lancamentos(DataContext::over(db, Clock::system()));
    int entregues = 0;
    Subscription ouvinte;
    const auto abrir = [&] {
        ouvinte.remove();
        ouvinte = lancamentos.listen(QStringLiteral("o1"), &controller, [&](const QList<Lancamento> &entradas, ReadInfo) {
            controller.processarLancamentos(entradas);
            ++entregues;
        });
    };

    // finance_open
    qint64 oursOpen = std::numeric_limits<qint64>::max(), rawOpen = std::numeric_limits<qint64>::max();
    QList<QVariantMap> rows;
    double sink = 0;
    for (int r = 0; r < Rounds; ++r) {
        const int antes = entregues;
        oursOpen = std::min(oursOpen, timeNs([&] {
                                abrir();
                                esperar([&] { return entregues > antes; });
                            }));
        rawOpen = std::min(rawOpen, timeNs([&] { sink += raw.lerESomar(rows); }));
    }
    if (controller.transacoes().size() != Entries || rows.size() != Entries) {
        std::fprintf(stderr, "the lists are wrong: %lld / %lld\n", qint64(controller.transacoes().size()), qint64(rows.size()));
        return 1;
    }
    imprimir("finance_open", oursOpen, rawOpen);

    // finance_new_entry
    qint64 oursNew = std::numeric_limits<qint64>::max(), rawNew = std::numeric_limits<qint64>::max();
    for (int r = 0; r < Rounds; ++r) {
        const QVariantMap e = entrada(Entries + r);
        const int antes = entregues;
        oursNew = std::min(oursNew, timeNs([&] {
                               await(db.collection(QStringLiteral("obras/o1/financeiro")).add(e));
                               esperar([&] { return entregues > antes; });
                           }));
        rawNew = std::min(rawNew, timeNs([&] {
                              const QString id = QStringLiteral("n%1").arg(r);
                              raw.insert(id, e);
                              sink += acrescentarESomar(rows, id, e);
                          }));
    }
    if (controller.transacoes().size() != Entries + Rounds) {
        std::fprintf(stderr, "new entries did not arrive\n");
        return 1;
    }
    imprimir("finance_new_entry", oursNew, rawNew);

    // finance_search
    QList<Linha> linhas;
    for (const QVariantMap &m : std::as_const(rows)) {
        Linha l{m["id"].toString(), m["descricao"].toString(), m["tipo"].toString(), m["etapa_vinculada"].toString(),
                QString(), QString(), m["valor"].toDouble(), m["data"].toDateTime().toMSecsSinceEpoch()};
        l.busca = (l.descricao + QChar(0) + l.categoria + QChar(0) + l.etapa).toLower();
        linhas.append(std::move(l));
    }
    // Each term is timed on both sides, best of the rounds for that term; the ratio printed is
    // the median of the terms' ratios. Every change is to a new text: the terms take turns.
    const QStringList buscas{"material", "lançamento 12", "telhado", "xyz", "", "fundação", "l"};
    std::vector<qint64> oursTermo(size_t(buscas.size()), std::numeric_limits<qint64>::max());
    std::vector<qint64> rawTermo(size_t(buscas.size()), std::numeric_limits<qint64>::max());
    for (int r = 0; r < Rounds; ++r) {
        for (qsizetype k = 0; k < buscas.size(); ++k) {
            const QString &busca = buscas.at(k);
            oursTermo[size_t(k)] = std::min(oursTermo[size_t(k)], timeNs([&] { controller.setFiltroTexto(busca); }));
            rawTermo[size_t(k)] = std::min(rawTermo[size_t(k)], timeNs([&] {
                                               const QString b = busca.toLower();
                                               QList<const Linha *> filtradas;
                                               double entradas = 0, saidas = 0;
                                               for (const Linha &l : std::as_const(linhas)) {
                                                   if (!b.isEmpty() && !l.busca.contains(b))
                                                       continue;
                                                   filtradas.append(&l);
                                                   (l.tipo == QLatin1String("receita") ? entradas : saidas) += l.valor;
                                               }
                                               sink += entradas - saidas + filtradas.size();
                                           }));
        }
    }
    std::vector<std::pair<double, qsizetype>> razoes;
    for (qsizetype k = 0; k < buscas.size(); ++k) {
        razoes.emplace_back(double(oursTermo[size_t(k)]) / double(std::max<qint64>(rawTermo[size_t(k)], 1)), k);
        std::fprintf(stderr, "  finance_search \"%s\": ours %.2f ms, raw %.2f ms\n", qPrintable(buscas.at(k)),
                     oursTermo[size_t(k)] / 1e6, rawTermo[size_t(k)] / 1e6);
    }
    std::sort(razoes.begin(), razoes.end());
    const qsizetype mediano = razoes[razoes.size() / 2].second;
    const qint64 oursSearch = oursTermo[size_t(mediano)];
    const qint64 rawSearch = rawTermo[size_t(mediano)];
    imprimir("finance_search", oursSearch, rawSearch);
    std::fprintf(stderr, "  (%f)\n", sink);
    return 0;
}
