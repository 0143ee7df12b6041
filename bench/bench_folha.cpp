// Benchmark of the payroll computation: ten projects, each with a month of daily reports of 30
// attendees and 300 expense entries, computed by FolhaPagamentoService.calcularFolhaUnificada as
// the signed-in owner (through the access rules), against raw SQLite over the same rows in a plain
// loop (the reports' attendance as JSON text, the expenses as columns, the same sums in hashes).
//
// Output: "payroll ratio=R" (ours divided by raw, best of several rounds); the times go to stderr.

#include "BenchSupport.h"
#include "backend/AccessRules.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "services/FolhaPagamentoService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <limits>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// The same generated rows go into the document store and into a raw SQLite file, both in one
// temporary directory, before anything is timed. Each round then runs the service and the
// hand-written loop one after the other over the same projects and the same date range, and each
// side keeps its smallest time. The two sides meet in the ids: c0 to c29 name the attendees in the
// team, the reports and the expenses, so all three must be generated alike on both sides.
constexpr int Projects = 10;
constexpr int Days = 30;
constexpr int Attendees = 30;
constexpr int Expenses = 300;
constexpr int Rounds = 7;
const QString kUid = QStringLiteral("gestor0001");
// Local midnight, because days are counted in local time: the raw loop turns each stored instant
// back into a local date.
const QDateTime Start(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime);

// Attendance of one day, with a half day for each attendee where (a + day) is a multiple of 7. On
// day 0 that is c0, c7, c14, c21 and c28, so the day sums to 25 + 5 * 0.5 = 27.5. Shifting by the
// day makes the half days fall on different people.
QVariantList attendance(int day)
{
    QVariantList list;
    for (int a = 0; a < Attendees; ++a)
        list << QVariantMap{{"colaborador_id", QStringLiteral("c%1").arg(a)}, {"nome", QStringLiteral("Colaborador %1").arg(a)},
                            {"cargo", "Pedreiro"}, {"valor_padrao", 150.0}, {"presenca", (a + day) % 7 == 0 ? 0.5 : 1.0}};
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the store, so it is destroyed after it and the directory is still there
    // while the store closes.
    QTemporaryDir dir;
    Connectivity connectivity;
    DocumentStore store(dir.filePath(QStringLiteral("docdb.db")), Clock::system(), connectivity);
    access::installCollectionRules(store.rules(), AccessPolicy{});
    const Database admin = store.admin();
    const Database db = store.client([] { return Identity::user(kUid, QStringLiteral("gestor@obra.com")); });

    sqlite3 *raw = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("raw.db")).toUtf8().constData(), &raw);
    // The tables must exist before the inserts below are prepared, since SQLite resolves table
    // names when it prepares a statement.
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE diarios(obra TEXT, data INTEGER, equipe_presente TEXT);"
                      "CREATE INDEX diarios_data ON diarios(obra, data);"
                      "CREATE TABLE financeiro(obra TEXT, data INTEGER, tipo TEXT, colaborador_id TEXT, valor REAL);"
                      "CREATE INDEX financeiro_data ON financeiro(obra, data);"
                      "CREATE TABLE equipe(id TEXT PRIMARY KEY, tipo TEXT, valor_padrao REAL);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insRel = nullptr, *insFin = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO diarios VALUES(?1, ?2, ?3)", -1, &insRel, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO financeiro VALUES(?1, ?2, ?3, ?4, ?5)", -1, &insFin, nullptr);

    // One transaction around all raw inserts, otherwise each would be committed on its own and the
    // filling would be much slower. It is outside the timed part.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    QStringList ids;
    for (int a = 0; a < Attendees; ++a) {
        // Every third member is monthly, the others daily, so the service meets both types.
        const QString tipo = a % 3 == 0 ? QStringLiteral("mensal") : QStringLiteral("diaria");
        await(admin.doc(QStringLiteral("usuarios/%1/equipe/c%2").arg(kUid).arg(a)).set({{"nome", "x"}, {"tipo", tipo}, {"valor_padrao", 200.0}}));
        sqlite3_exec(raw, QStringLiteral("INSERT INTO equipe VALUES('c%1', '%2', 200.0)").arg(a).arg(tipo).toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    for (int p = 0; p < Projects; ++p) {
        const QString obra = QStringLiteral("obra%1").arg(p);
        ids << obra;
        const QByteArray obraUtf8 = obra.toUtf8();
        await(admin.doc(QStringLiteral("obras/") + obra).set({{"usuario_id", kUid}, {"uid", kUid}, {"nome", obra}}));
        for (int d = 0; d < Days; ++d) {
            const QDateTime quando = Start.addDays(d).addSecs(9 * 3600);
            const QVariantList equipe = attendance(d);
            // The report is stored as a UTC instant and the raw row as milliseconds since the
            // epoch; both stand for the same 09:00 local time.
            await(admin.doc(QStringLiteral("obras/%1/diarios/r%2").arg(obra).arg(d)).set({{"data", quando.toUTC()}, {"equipe_presente", equipe}}));
            const QByteArray json = QJsonDocument(QJsonArray::fromVariantList(equipe)).toJson(QJsonDocument::Compact);
            sqlite3_bind_text(insRel, 1, obraUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insRel, 2, quando.toMSecsSinceEpoch());
            sqlite3_bind_text(insRel, 3, json.constData(), int(json.size()), SQLITE_TRANSIENT);
            sqlite3_step(insRel);
            // A statement must be reset before its parameters can be bound again for the next row.
            sqlite3_reset(insRel);
        }
        for (int e = 0; e < Expenses; ++e) {
            // Steps of 8000 seconds spread the expenses over the month: the last one, e = 299,
            // falls 2,392,000 seconds after the start, about 27.7 days, so all 300 lie inside the
            // period read below.
            const QDateTime quando = Start.addSecs(qint64(e) * 8000);
            // The remainder runs to 34 while attendance stops at c29, so c30 to c34 have expenses
            // but no attendance. That is 40 of the 300 expenses in each project, which the raw
            // loop reads and drops.
            const QString colaborador = QStringLiteral("c%1").arg(e % (Attendees + 5));
            await(admin.doc(QStringLiteral("obras/%1/financeiro/f%2").arg(obra).arg(e))
                      .set({{"data", quando.toUTC()}, {"tipo", "despesa"}, {"colaborador_id", colaborador}, {"valor", 10.0 + e}, {"descricao", "Vale"}}));
            const QByteArray c = colaborador.toUtf8();
            sqlite3_bind_text(insFin, 1, obraUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insFin, 2, quando.toMSecsSinceEpoch());
            sqlite3_bind_text(insFin, 3, "despesa", -1, SQLITE_STATIC);
            sqlite3_bind_text(insFin, 4, c.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insFin, 5, 10.0 + e);
            sqlite3_step(insFin);
            sqlite3_reset(insFin);
        }
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);

    const FolhaPagamentoService servico(DataContext::over(db, Clock::system()), [] {
        AuthUser user;
        user.uid = kUid;
        user.email = QStringLiteral("gestor@obra.com");
        return std::optional<AuthUser>(user);
    });
    // The last day itself, not the day after: 30 days from 1 March end on 30 March.
    const QDateTime fim = Start.addDays(Days - 1);

    sqlite3_stmt *selEquipe = nullptr, *selRel = nullptr, *selFin = nullptr;
    sqlite3_prepare_v2(raw, "SELECT id, tipo, valor_padrao FROM equipe", -1, &selEquipe, nullptr);
    sqlite3_prepare_v2(raw, "SELECT data, equipe_presente FROM diarios WHERE obra = ?1 AND data >= ?2 AND data <= ?3", -1, &selRel, nullptr);
    sqlite3_prepare_v2(raw, "SELECT colaborador_id, valor FROM financeiro WHERE obra = ?1 AND data >= ?2 AND data <= ?3 AND tipo = 'despesa'",
                       -1, &selFin, nullptr);
    const qint64 de = Start.toMSecsSinceEpoch();
    // The raw queries compare with <=, so the upper bound is the last second of the final day;
    // midnight would lose that day's 09:00 report.
    const qint64 ate = QDateTime(fim.date(), QTime(23, 59, 59), Qt::LocalTime).toMSecsSinceEpoch();

    // Results of both sides are added up here and printed at the end, so the compiler can't drop
    // the computation as unused.
    double sink = 0;
    qint64 ours = std::numeric_limits<qint64>::max(), base = std::numeric_limits<qint64>::max();
    for (int r = 0; r < Rounds; ++r) {
        ours = std::min(ours, timeNs([&] {
                            const auto resultado = await(servico.calcularFolhaUnificada(Start, fim, ids));
                            for (const auto &[id, linhas] : resultado)
                                for (const FolhaPagamentoModel &l : linhas)
                                    sink += l.liquido();
                        }));
        base = std::min(base, timeNs([&] {
                            // The team is read once per round, not once per project, since the
                            // same members serve all ten projects.
                            QHash<QString, std::pair<QString, double>> equipe;
                            while (sqlite3_step(selEquipe) == SQLITE_ROW)
                                equipe.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(selEquipe, 0))),
                                              {QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(selEquipe, 1))),
                                               sqlite3_column_double(selEquipe, 2)});
                            sqlite3_reset(selEquipe);
                            for (const QString &obra : ids) {
                                const QByteArray o = obra.toUtf8();
                                QHash<QString, QHash<QDate, double>> dias;
                                QHash<QString, double> vales;
                                QSet<QDate> contados;
                                sqlite3_bind_text(selRel, 1, o.constData(), -1, SQLITE_TRANSIENT);
                                sqlite3_bind_int64(selRel, 2, de);
                                sqlite3_bind_int64(selRel, 3, ate);
                                while (sqlite3_step(selRel) == SQLITE_ROW) {
                                    // With no time spec given, Qt makes a local time, so date() is
                                    // the local day of the report.
                                    const QDate dia = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(selRel, 0)).date();
                                    contados.insert(dia);
                                    const QByteArray json(reinterpret_cast<const char *>(sqlite3_column_text(selRel, 1)), sqlite3_column_bytes(selRel, 1));
                                    for (const QJsonValue &v : QJsonDocument::fromJson(json).array()) {
                                        const QJsonObject e = v.toObject();
                                        const QString id = e.value(QLatin1String("colaborador_id")).toString();
                                        const double p = e.value(QLatin1String("presenca")).toDouble(1.0);
                                        // A missing entry is created as 0. The sum is capped at
                                        // one day per person and date, so two reports of 0.5 and
                                        // 1.0 on one day would count as 1.0, not 1.5.
                                        double &t = dias[id][dia];
                                        t = std::min(1.0, t + p);
                                    }
                                }
                                sqlite3_reset(selRel);
                                sqlite3_bind_text(selFin, 1, o.constData(), -1, SQLITE_TRANSIENT);
                                sqlite3_bind_int64(selFin, 2, de);
                                sqlite3_bind_int64(selFin, 3, ate);
                                while (sqlite3_step(selFin) == SQLITE_ROW) {
                                    const QString id = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(selFin, 0)));
                                    // This test needs the complete attendance, so the reports have
                                    // to be read before the expenses.
                                    if (dias.contains(id))
                                        vales[id] += sqlite3_column_double(selFin, 1);
                                }
                                sqlite3_reset(selFin);
                                for (auto it = dias.cbegin(); it != dias.cend(); ++it) {
                                    double total = 0;
                                    for (const double v : it.value())
                                        total += v;
                                    // For c0 in one project: 25 full and 5 half days give 27.5 *
                                    // 200 = 5500; its nine expenses (e = 0, 35, ... 280) sum to
                                    // 1350; with the 30 counted days the term is 5500 - 1350 + 30
                                    // = 4180. An attendee without expenses gets 0 from value().
                                    sink += total * equipe.value(it.key()).second - vales.value(it.key()) + contados.size();
                                }
                            }
                        }));
    }
    // The divisor is at least 1 ns, so a zero time can't cause a division by zero.
    std::printf("payroll ratio=%.2f\n", double(ours) / double(std::max<qint64>(base, 1)));
    std::fprintf(stderr, "  payroll  ours %8.2f ms   raw %8.2f ms   (%g)\n", ours / 1e6, base / 1e6, sink);
    // All statements are finalized first, because sqlite3_close refuses to close a connection that
    // still has prepared statements.
    sqlite3_finalize(selEquipe);
    sqlite3_finalize(selRel);
    sqlite3_finalize(selFin);
    sqlite3_finalize(insRel);
    sqlite3_finalize(insFin);
    sqlite3_close(raw);
    return 0;
}
