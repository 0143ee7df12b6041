// Benchmark of the home's 5-second re-read of the project list against raw SQLite running the
// same query.
//
// The database holds 500 projects of the user (400 own, 100 shared with the user's address by
// other owners) among 1500 projects of other people, each a full project document (basic data,
// the 19 standard stages, scope, members). One cycle of the home is what its timer does: the
// list's one OR query through the access rules, the comparison with the last answer, the filter
// and the sort, and the update of the list model (one project changed since the last read, as
// the user's own edits do). The raw side is a plain table with a column for each key the query
// and the order use and the rest of the document as JSON, an index per condition, and the same
// OR query, building a QVariantMap per row as code using SQLite directly would.
//
// Output: "home_refresh ratio=R" (ours divided by raw, best of several rounds of each); the
// times go to stderr.

#include "BenchSupport.h"
#include "backend/AccessRules.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "screens/dashboard/DashboardController.h"
#include "screens/dashboard/ProjectListModel.h"
#include "widgets/SafeStreamBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <optional>

using namespace vindral;
using namespace vindral::docdb;

namespace {

constexpr int Own = 400;
constexpr int Shared = 100;
constexpr int Others = 1500;
constexpr int Rounds = 15;
const QString kUid = QStringLiteral("gestor0001");
const QString kEmail = QStringLiteral("gestor@obra.com");
const QDateTime Epoch(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);

// A project as the registration writes it, with its 19 standard stages.
QVariantMap projeto(int i, const QString &dono, const QStringList &emails)
{
    QVariantList etapas;
    for (int e = 1; e <= 19; ++e)
        etapas.append(QVariantMap{
            {"ordem", qint64(e)}, {"nome", QStringLiteral("%1. Etapa padrão").arg(e)}, {"titulo", QStringLiteral("%1. Etapa padrão").arg(e)},
            {"descricao", "Gerado automaticamente (PCI)"}, {"valor_orcado", 1000.0 * e}, {"valor_gasto", 0.0},
            {"valor_pago", 0.0}, {"percentual", 0.05}, {"status", "pendente"}, {"concluido", 0.0}, {"peso", 5.0},
            {"data_inicio", QVariant::fromValue(nullptr)}, {"data_fim", QVariant::fromValue(nullptr)}});
    QVariantList membros;
    for (const QString &e : emails)
        membros.append(QVariantMap{{"email", e}, {"funcao", "Engenheiro (Admin)"}, {"status", "Ativo"}, {"data_convite", Epoch}});
    const QVariant entrega = QVariant(Epoch.addDays(400 + i % 300));
    return {
        {"usuario_id", dono}, {"uid", dono}, {"nome", QStringLiteral("Obra %1 Residencial").arg(i)},
        {"cliente", "Maria Souza"}, {"cliente_nome", "Maria Souza"}, {"proprietario", "Maria Souza"},
        {"endereco", QStringLiteral("Rua %1, 100").arg(i)}, {"valor_contrato", 350000.0 + i}, {"area", 180.0},
        {"area_total", 180.0}, {"detalhes_area", QVariantList{QVariantMap{{"nome", "Térreo"}, {"m2", 180.0}}}},
        {"data_inicio", Epoch.addDays(i % 1500)}, {"data_entrega", entrega}, {"previsao_entrega", entrega},
        {"data_fim", entrega}, {"status", "em_andamento"},
        {"servicos_contratados", QVariantMap{{"scope_admin", QVariantList{"scope_admin_rdo", "scope_admin_team"}}}},
        {"ultima_atualizacao", Epoch}, {"imagem_capa", QVariant::fromValue(nullptr)},
        {"imagem_capa_thumb", QVariant::fromValue(nullptr)}, {"upload_pendente", false},
        {"caminho_local_capa", QVariant::fromValue(nullptr)}, {"etapas", etapas}, {"progresso", (i % 100) / 100.0},
        {"fase", "Início"}, {"tipo_orcamento", "PCI_19_ETAPAS"}, {"criado_em", Epoch},
        {"permissao_download_fotos", false}, {"permissao_download_rdo", false}, {"exibir_efetivo_rdo", false},
        {"membros", membros}, {"membros_emails", QVariant(emails).toList()},
    };
}

// ---- raw SQLite ------------------------------------------------------------------------------

class Raw
{
public:
    explicit Raw(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE obras(id TEXT PRIMARY KEY, usuario_id TEXT, nome TEXT, data_inicio INTEGER, progresso REAL, doc TEXT)");
        exec("CREATE TABLE obras_emails(email TEXT NOT NULL, obra TEXT NOT NULL, PRIMARY KEY(email, obra)) WITHOUT ROWID");
        exec("CREATE INDEX obras_usuario ON obras(usuario_id)");
        sqlite3_prepare_v2(db,
                           "SELECT id, usuario_id, nome, data_inicio, progresso, doc FROM obras WHERE usuario_id = ?1 "
                           "OR id IN (SELECT obra FROM obras_emails WHERE email = ?2)",
                           -1, &query, nullptr);
        sqlite3_prepare_v2(db, "UPDATE obras SET progresso = ?1 WHERE id = ?2", -1, &update, nullptr);
    }
    ~Raw()
    {
        sqlite3_finalize(query);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    void exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s: %s\n", sql, error);
            std::exit(1);
        }
    }
    void insert(const QString &id, const QVariantMap &d)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO obras VALUES(?1, ?2, ?3, ?4, ?5, ?6)", -1, &s, nullptr);
        const QByteArray idUtf = id.toUtf8(), dono = d.value("usuario_id").toString().toUtf8(),
                         nome = d.value("nome").toString().toUtf8(),
                         doc = QJsonDocument(QJsonObject::fromVariantMap(d)).toJson(QJsonDocument::Compact);
        sqlite3_bind_text(s, 1, idUtf.constData(), int(idUtf.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 2, dono.constData(), int(dono.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 3, nome.constData(), int(nome.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 4, d.value("data_inicio").toDateTime().toMSecsSinceEpoch());
        sqlite3_bind_double(s, 5, d.value("progresso").toDouble());
        sqlite3_bind_text(s, 6, doc.constData(), int(doc.size()), SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_finalize(s);
        for (const QVariant &e : d.value("membros_emails").toList()) {
            sqlite3_stmt *m = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO obras_emails VALUES(?1, ?2)", -1, &m, nullptr);
            const QByteArray email = e.toString().toUtf8();
            sqlite3_bind_text(m, 1, email.constData(), int(email.size()), SQLITE_STATIC);
            sqlite3_bind_text(m, 2, idUtf.constData(), int(idUtf.size()), SQLITE_STATIC);
            sqlite3_step(m);
            sqlite3_finalize(m);
        }
    }
    void setProgresso(const QString &id, double p)
    {
        const QByteArray idUtf = id.toUtf8();
        sqlite3_bind_double(update, 1, p);
        sqlite3_bind_text(update, 2, idUtf.constData(), int(idUtf.size()), SQLITE_STATIC);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    // The home's query, each row made into the project's map.
    QList<QVariantMap> ler(const QString &uid, const QString &email)
    {
        QList<QVariantMap> rows;
        const QByteArray u = uid.toUtf8(), e = email.toUtf8();
        sqlite3_bind_text(query, 1, u.constData(), int(u.size()), SQLITE_STATIC);
        sqlite3_bind_text(query, 2, e.constData(), int(e.size()), SQLITE_STATIC);
        while (sqlite3_step(query) == SQLITE_ROW) {
            const QByteArray doc(reinterpret_cast<const char *>(sqlite3_column_text(query, 5)), sqlite3_column_bytes(query, 5));
            QVariantMap m = QJsonDocument::fromJson(doc).object().toVariantMap();
            m.insert(QStringLiteral("id"), QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0))));
            m.insert(QStringLiteral("usuario_id"), QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 1))));
            m.insert(QStringLiteral("nome"), QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 2))));
            m.insert(QStringLiteral("data_inicio"), QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(query, 3), Qt::UTC));
            m.insert(QStringLiteral("progresso"), sqlite3_column_double(query, 4));
            rows.append(std::move(m));
        }
        sqlite3_reset(query);
        return rows;
    }

    sqlite3 *db = nullptr;
    sqlite3_stmt *query = nullptr;
    sqlite3_stmt *update = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Connectivity connectivity;
    DocumentStore store(dir.filePath(QStringLiteral("docdb.db")), Clock::system(), connectivity);
    access::installCollectionRules(store.rules(), AccessPolicy{});
    const Database admin = store.admin();
    const Database db = store.client([] { return Identity::user(kUid, kEmail); });
    Raw raw(dir.filePath(QStringLiteral("raw.db")));

    QStringList ids;
    auto escrever = [&](int i, const QString &dono, const QStringList &emails, bool doUsuario) {
        const QString id = QStringLiteral("obra%1").arg(i, 5, 10, QLatin1Char('0'));
        const QVariantMap d = projeto(i, dono, emails);
        await(admin.collection(QStringLiteral("obras")).doc(id).set(d));
        raw.insert(id, d);
        if (doUsuario)
            ids << id;
    };
    for (int i = 0; i < Own; ++i)
        escrever(i, kUid, {}, true);
    for (int i = 0; i < Shared; ++i)
        escrever(Own + i, QStringLiteral("outro%1").arg(i % 20), {kEmail, QStringLiteral("cliente%1@x.com").arg(i)}, true);
    for (int i = 0; i < Others; ++i)
        escrever(Own + Shared + i, QStringLiteral("outro%1").arg(i % 50), {QStringLiteral("alguem%1@x.com").arg(i % 70)}, false);

    // The home's list, wired as its controller wires it.
    const std::shared_ptr<const DataContext> dados = DataContext::over(db, Clock::system());
    SafeStreamBuilder leitura(Clock::system(), [dados] { return DashboardController::lerProjetosDe(dados, kUid, kEmail); }, 3600 * 1000);
    ProjectListModel modelo;
    QObject::connect(&leitura, &SafeStreamBuilder::snapshotChanged, &modelo, [&] {
        modelo.mostrar(ProjectListModel::filtrarEOrdenar(leitura.value().value<QList<Obra>>(), QString(),
                                                         ProjectListModel::Todas));
    });
    leitura.start();
    if (modelo.count() != Own + Shared) {
        std::fprintf(stderr, "the home lists %d projects, not %d\n", modelo.count(), Own + Shared);
        return 1;
    }
    if (raw.ler(kUid, kEmail).size() != Own + Shared) {
        std::fprintf(stderr, "the raw query is wrong\n");
        return 1;
    }

    qint64 bestOurs = std::numeric_limits<qint64>::max(), bestRaw = std::numeric_limits<qint64>::max();
    qint64 sink = 0;
    for (int r = 0; r < Rounds; ++r) {
        // One of the user's projects changed since the last read, on both sides.
        const QString mudou = ids.at((r * 37) % ids.size());
        const double p = (r % 10) / 10.0 + 0.05;
        await(admin.collection(QStringLiteral("obras")).doc(mudou).update({{"progresso", p}}));
        raw.setProgresso(mudou, p);

        bestRaw = std::min(bestRaw, timeNs([&] { sink += raw.ler(kUid, kEmail).size(); }));
        bestOurs = std::min(bestOurs, timeNs([&] {
                                leitura.stop();
                                leitura.start(); // one read, as the timer makes it
                            }));
        sink += modelo.count();
    }
    const double ratio = double(bestOurs) / double(std::max<qint64>(bestRaw, 1));
    std::printf("home_refresh ratio=%.2f\n", ratio);
    std::fprintf(stderr, "  home_refresh  ours %8.2f ms   raw %8.2f ms   (%lld)\n", bestOurs / 1e6, bestRaw / 1e6,
                 static_cast<long long>(sink));
    return 0;
}
