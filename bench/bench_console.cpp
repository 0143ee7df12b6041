// Benchmark of the administration console on 10,000 users (one in twenty a client) and 30,000
// access grants over 5,000 projects, against raw SQLite with one column per key, its indexes and
// a map per row, in the same run:
//
//   console_dashboard       the dashboard's load: every user document and every project with the
//                           client-portal add-on read as the super administrator through the
//                           access rules and the repositories, and the figures counted, against
//                           the two SELECTs read into maps and the same counting;
//   console_users_clientes  a page of the user list under the "clientes" filter: pages of 20
//                           users by sign-up date, newest first, the grants of each page's users
//                           read across all projects in one query for the role tags, until 20
//                           clients are found, against the same pages and grant reads on raw
//                           SQLite.
//
// The counts and the users found are compared; a mismatch ends the program. Output:
// "NAME ratio=R" (ours divided by raw, best of several rounds); the times go to stderr.

#include "BenchSupport.h"
#include "backend/AccessRules.h"
#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/obras/MembrosRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "screens/admin/modules/dashboard/FigurasDashboard.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// Generates users, projects and grants by arithmetic on their index, writes them to a
// DocumentStore and to raw SQLite tables, and times two console tasks on each. The generators are
// the single source for both sides, so equal results are expected and main compares them after
// each task's rounds. On the raw side linha() turns rows into maps, which contarRaw and the list
// loop read by column name. Both list loops share ehCliente, so they differ only in how the data
// is fetched. Any change to a generator, a column or a counting rule has to keep the two sides in
// step.
constexpr int Usuarios = 10000;
constexpr int Obras = 5000;
// Six grants for each of the 5,000 projects; concessao() divides by that six, so these two numbers
// have to change together.
constexpr int Concessoes = 30000;
// Serves as the page size and also as the number of clients to find. The raw grant query has
// exactly this many parameters written out.
constexpr int Pagina = 20;
constexpr int Rounds = 5;
const QString kAdmin = QStringLiteral("chefe@vindral.app");
// A fixed present: sign-up dates and expiries are set relative to it and the counting compares
// against it, so the figures don't change with the day of the run.
const QDateTime kAgora(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);

QString uidDe(int i)
{
    // User 42 is u00042; five digits hold all 10,000 indexes at the same width.
    return QStringLiteral("u%1").arg(i, 5, 10, QLatin1Char('0'));
}

// User i: a client every twentieth; plans, storage, courtesies and test accounts spread over the
// others.
QVariantMap usuario(int i)
{
    // Sign-ups lie ten minutes apart going back in time, so user 0 is the newest and no two dates
    // are equal. That gives the paged list one possible order.
    QVariantMap u{{"uid", uidDe(i)},
                  {"email", i == 7 ? kAdmin : QStringLiteral("user%1@obra.test").arg(i)},
                  {"nome", QStringLiteral("Usuário %1").arg(i)},
                  {"data_criacao", kAgora.addSecs(-qint64(i) * 600)}};
    // Clients leave before any plan, courtesy or test flag is set, so user 1940, a multiple of 97,
    // isn't a test account.
    if (i % 20 == 0)
        return u;
    if (i % 3 == 0) {
        u.insert("status_assinatura", "ativa");
        // Multiples of 9 have an active status but no billing started, and so don't count as
        // paying. User 21 is billed, isn't a multiple of 5 but is one of 7, and gets pro_oferta.
        u.insert("faturamento_iniciado", i % 9 != 0);
        u.insert("pacote_detalhado", i % 5 == 0 ? "pro_anual" : i % 7 == 0 ? "pro_oferta" : "pro_mensal");
    }
    if (i % 11 == 0) {
        u.insert("status_assinatura_storage", "ativa");
        u.insert("faturamento_storage_iniciado", true);
    }
    if (i % 13 == 0) {
        u.insert("is_cortesia", true);
        // Three kinds of courtesy arise: user 13 has no expiry, user 52 has one ten days ahead,
        // and user 26 has one that ran out ten days ago.
        if (i % 2 == 0)
            u.insert("validade_pro", kAgora.addDays(i % 4 == 0 ? 10 : -10));
    }
    if (i % 97 == 0)
        u.insert("is_test_account", true);
    return u;
}

QVariantMap obra(int p)
{
    // Owners are the odd indexes 1 to 9999, one project each, so no client owns a project.
    QVariantMap o{{"usuario_id", uidDe((p * 2 + 1) % Usuarios)}, {"nome", QStringLiteral("Obra %1").arg(p)}};
    // One project in four has the add-on and half of those are courtesies: project 4 counts as
    // sold, project 8 as given. The others have no such key at all, which becomes NULL in the raw
    // table.
    if (p % 4 == 0) {
        o.insert("cliente_pode_baixar", true);
        if (p % 8 == 0)
            o.insert("addon_origem", "cortesia");
    }
    return o;
}

// Grant g: of project g / 6, to user g % 10,000 (three grants each); clients as clients.
struct Concessao
{
    QString obra, uid, papel, funcao;
};
Concessao concessao(int g)
{
    // User 20 gets grants 20, 10020 and 20020, in projects o0003, o1670 and o3336. A user's three
    // grants fall in different projects, so the raw table's primary key (obra_id, uid) is never
    // repeated. As 10,000 is even, g and u have the same parity, and a user has the same role in
    // all three.
    const int u = g % Usuarios;
    const bool cliente = u % 20 == 0;
    return {QStringLiteral("o%1").arg(g / 6, 4, 10, QLatin1Char('0')), uidDe(u),
            cliente ? QStringLiteral("cliente") : (g % 2 ? QStringLiteral("colaborador") : QStringLiteral("gestor")),
            cliente ? QStringLiteral("Cliente (Visualizador)") : (g % 2 ? QStringLiteral("Equipe (RDO)") : QStringLiteral("Engenheiro (Admin)"))};
}

// The client tag of a user's grants.
bool ehCliente(const QStringList &funcoes, const QStringList &papeis)
{
    // Built once, on the first call. The words are matched as parts of the lowercased display
    // name, so "Cliente (Visualizador)" matches "cliente".
    static const QStringList palavras{"cliente", "proprietário", "dono", "client", "owner", "propietario"};
    for (const QString &f : funcoes) {
        const QString l = f.toLower();
        for (const QString &p : palavras)
            if (l.contains(p))
                return true;
    }
    // The role has to match exactly, and is tried only when no display name did. A user without
    // grants has two empty lists and isn't a client.
    return papeis.contains(QStringLiteral("cliente"));
}

// Holds only the connection. Statements from prepare() belong to the caller, who finalizes them
// before this object closes the database.
class Raw
{
public:
    explicit Raw(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE usuarios(id TEXT PRIMARY KEY, email TEXT, nome TEXT, data_criacao INTEGER, is_test_account INTEGER, "
             "is_cortesia INTEGER, origem_plano TEXT, validade_pro INTEGER, status_assinatura TEXT, faturamento_iniciado INTEGER, "
             "pacote_detalhado TEXT, status_assinatura_storage TEXT, faturamento_storage_iniciado INTEGER)");
        // Lets a page be read in sign-up order without sorting the whole table.
        exec("CREATE INDEX usuarios_criacao ON usuarios(data_criacao)");
        exec("CREATE TABLE obras(id TEXT PRIMARY KEY, usuario_id TEXT, uid_proprietario TEXT, nome TEXT, cliente_pode_baixar INTEGER, "
             "addon_origem TEXT)");
        exec("CREATE INDEX obras_addon ON obras(cliente_pode_baixar)");
        exec("CREATE TABLE membros(obra_id TEXT, uid TEXT, papel TEXT, funcao_exibicao TEXT, PRIMARY KEY(obra_id, uid))");
        // The primary key begins with the project and so can't be used to look up by user alone;
        // this index serves the grant query.
        exec("CREATE INDEX membros_uid ON membros(uid)");
    }
    ~Raw() { sqlite3_close(db); }
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
    }
    // The order of the tests matters, because the last branch turns whatever is left into text. A
    // key missing from a document arrives as an invalid QVariant and becomes NULL.
    static void bind(sqlite3_stmt *s, int i, const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            sqlite3_bind_null(s, i);
        else if (v.typeId() == QMetaType::Bool)
            sqlite3_bind_int(s, i, v.toBool() ? 1 : 0);
        else if (v.typeId() == QMetaType::QDateTime)
            sqlite3_bind_int64(s, i, v.toDateTime().toMSecsSinceEpoch());
        else {
            const QByteArray b = v.toString().toUtf8();
            // The bytes go out of scope at the end of this branch, before the statement is
            // stepped, so SQLite is told to make its own copy.
            sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    // A row as a map: texts, numbers and nulls by their column names (nulls left out).
    static QVariantMap linha(sqlite3_stmt *s)
    {
        QVariantMap m;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const char *nome = sqlite3_column_name(s, c);
            // Booleans and times come back as plain integers. NULL falls to the default and leaves
            // no key, which contarRaw relies on to tell a courtesy without expiry from one with a
            // date.
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                m.insert(QString::fromUtf8(nome), sqlite3_column_int64(s, c));
                break;
            case SQLITE_TEXT:
                m.insert(QString::fromUtf8(nome), QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c))));
                break;
            default:
                break;
            }
        }
        return m;
    }
    // Runs the statement to its end and resets it. The bindings survive the reset, so callers with
    // parameters set all of them again before each run.
    static QList<QVariantMap> todas(sqlite3_stmt *s)
    {
        QList<QVariantMap> out;
        while (sqlite3_step(s) == SQLITE_ROW)
            out << linha(s);
        sqlite3_reset(s);
        return out;
    }
    sqlite3 *db = nullptr;
};

// The dashboard's counting over raw rows.
FigurasDashboard contarRaw(const QList<QVariantMap> &usuarios, const QList<QVariantMap> &obras)
{
    // Has to apply the same rules as FigurasDashboard::contar, since main compares the two results
    // field by field through operator==.
    FigurasDashboard f;
    QSet<QString> excluidos;
    const qint64 agora = kAgora.toMSecsSinceEpoch();
    for (const QVariantMap &u : usuarios) {
        // The administrator and the test accounts count nowhere. Their ids are remembered, so the
        // users have to be gone through before the projects. Of the 10,000 users, 98 test accounts
        // and the administrator drop out, which leaves a base of 9,901.
        if (u.value("email").toString().toLower() == kAdmin || u.value("is_test_account").toLongLong() == 1) {
            excluidos.insert(u.value("id").toString());
            continue;
        }
        ++f.base;
        const bool cortesia = u.value("is_cortesia").toLongLong() == 1 || u.value("origem_plano").toString() == QLatin1String("manual_admin");
        // A courtesy with no expiry, or one not yet past, counts only as a courtesy, whatever plan
        // the user has: user 39 is billed yet lands here. An expired one falls through, so user 78
        // counts as a monthly plan.
        if (cortesia && (!u.contains("validade_pro") || u.value("validade_pro").toLongLong() >= agora)) {
            ++f.cortesias;
            continue;
        }
        // Active status alone isn't enough, billing has to have started too. A package that is
        // neither annual nor an offer counts as monthly.
        if (u.value("status_assinatura").toString() == QLatin1String("ativa") && u.value("faturamento_iniciado").toLongLong() == 1) {
            const QString p = u.value("pacote_detalhado").toString();
            if (p == QLatin1String("pro_anual"))
                ++f.anuais;
            else if (p == QLatin1String("pro_oferta") || p == QLatin1String("pro_fundador"))
                ++f.oferta;
            else
                ++f.mensais;
        }
        // Counted besides the plan and not instead of it: user 33 adds one to the monthly plans
        // and one to storage.
        if (u.value("status_assinatura_storage").toString() == QLatin1String("ativa") && u.value("faturamento_storage_iniciado").toLongLong() == 1)
            ++f.storage;
    }
    for (const QVariantMap &o : obras) {
        QString dono = o.value("usuario_id").toString();
        // The second owner column is looked at only when the first is missing or empty.
        if (dono.isEmpty())
            dono = o.value("uid_proprietario").toString();
        // Project 48 belongs to user 97, a test account, so its add-on is in neither figure.
        if (excluidos.contains(dono))
            continue;
        const QString origem = o.value("addon_origem").toString();
        // An add-on without a recorded origin gives an empty text here and counts as sold.
        if (origem == QLatin1String("cortesia") || origem == QLatin1String("cortesia_admin"))
            ++f.addonsCedidos;
        else
            ++f.addonsVendidos;
    }
    return f;
}

void imprimir(const char *nome, qint64 ours, qint64 raw)
{
    // The ratio goes to stdout and the times to stderr, so the results can be read by a program
    // without the details.
    std::printf("%s ratio=%.2f\n", nome, double(ours) / double(std::max<qint64>(raw, 1)));
    std::fprintf(stderr, "  %-24s ours %8.2f ms   raw %8.2f ms\n", nome, ours / 1e6, raw / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared ahead of both databases, so it outlives them and the folder is removed only after
    // they close.
    QTemporaryDir dir;
    Connectivity connectivity;
    DocumentStore store(dir.filePath(QStringLiteral("docdb.db")), Clock::system(), connectivity);
    access::installCollectionRules(store.rules(), AccessPolicy{kAdmin, {}});
    const Database admin = store.admin();
    // The identity carries the administrator's e-mail that was also given to the access policy;
    // the timed reads go through this handle.
    const Database db = store.client([] { return Identity::user(QStringLiteral("sa"), kAdmin, true); });
    const auto contexto = DataContext::over(db, Clock::system());
    Raw raw(dir.filePath(QStringLiteral("raw.db")));

    // The same documents on both sides, in batches.
    {
        // One transaction around all the inserts saves a commit for each of the 45,000 rows.
        raw.exec("BEGIN");
        sqlite3_stmt *insU = raw.prepare("INSERT INTO usuarios VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)");
        sqlite3_stmt *insO = raw.prepare("INSERT INTO obras VALUES(?1,?2,?3,?4,?5,?6)");
        sqlite3_stmt *insM = raw.prepare("INSERT INTO membros VALUES(?1,?2,?3,?4)");
        WriteBatch lote = admin.batch();
        int noLote = 0;
        // Collects writes and commits every 500. The commit is awaited and a new batch begun
        // before the next write is added. The captured lote and noLote are shared with the check
        // after the loops.
        auto escrever = [&](const QString &caminho, const QVariantMap &dados) {
            lote.set(admin.doc(caminho), dados);
            if (++noLote == 500) {
                await(lote.commit());
                lote = admin.batch();
                noLote = 0;
            }
        };
        // The order has to follow the columns of the usuarios table after its id: entry c is bound
        // to parameter c + 2, so "email" goes to ?2 and the twelfth name to ?13.
        const char *colunasU[] = {"email", "nome", "data_criacao", "is_test_account", "is_cortesia", "origem_plano", "validade_pro",
                                  "status_assinatura", "faturamento_iniciado", "pacote_detalhado", "status_assinatura_storage",
                                  "faturamento_storage_iniciado"};
        for (int i = 0; i < Usuarios; ++i) {
            const QVariantMap u = usuario(i);
            escrever(QStringLiteral("usuarios/") + uidDe(i), u);
            Raw::bind(insU, 1, uidDe(i));
            for (int c = 0; c < 12; ++c)
                Raw::bind(insU, c + 2, u.value(QLatin1String(colunasU[c])));
            sqlite3_step(insU);
            // A stepped statement has to be reset before it can be bound again for the next row.
            sqlite3_reset(insU);
        }
        for (int p = 0; p < Obras; ++p) {
            const QVariantMap o = obra(p);
            const QString id = QStringLiteral("o%1").arg(p, 4, 10, QLatin1Char('0'));
            escrever(QStringLiteral("obras/") + id, o);
            Raw::bind(insO, 1, id);
            Raw::bind(insO, 2, o.value("usuario_id"));
            // The projects are generated without this second owner, so the column stays NULL.
            Raw::bind(insO, 3, QVariant());
            Raw::bind(insO, 4, o.value("nome"));
            Raw::bind(insO, 5, o.value("cliente_pode_baixar"));
            Raw::bind(insO, 6, o.value("addon_origem"));
            sqlite3_step(insO);
            sqlite3_reset(insO);
        }
        for (int g = 0; g < Concessoes; ++g) {
            const Concessao c = concessao(g);
            // The member document's id is the user's uid, which matches the raw table's key of
            // project and user.
            escrever(QStringLiteral("obras/%1/membros/%2").arg(c.obra, c.uid),
                     {{"uid", c.uid}, {"papel", c.papel}, {"funcao_exibicao", c.funcao}});
            Raw::bind(insM, 1, c.obra);
            Raw::bind(insM, 2, c.uid);
            Raw::bind(insM, 3, c.papel);
            Raw::bind(insM, 4, c.funcao);
            sqlite3_step(insM);
            sqlite3_reset(insM);
        }
        // Commits a last batch that isn't full. With the present sizes 45,000 writes make exactly
        // 90 batches and nothing is left over.
        if (noLote > 0)
            await(lote.commit());
        sqlite3_finalize(insU);
        sqlite3_finalize(insO);
        sqlite3_finalize(insM);
        raw.exec("COMMIT");
    }

    // console_dashboard
    const UsuariosRepository usuarios(contexto);
    const ObrasRepository obras(contexto);
    const MembrosRepository membros(contexto);
    // Prepared outside the timed lambdas, so the raw times cover running the queries and building
    // the maps.
    sqlite3_stmt *todosU = raw.prepare("SELECT * FROM usuarios");
    sqlite3_stmt *comAddon = raw.prepare("SELECT * FROM obras WHERE cliente_pode_baixar = 1");
    qint64 oursDash = std::numeric_limits<qint64>::max(), rawDash = std::numeric_limits<qint64>::max();
    FigurasDashboard nossas, cruas;
    for (int r = 0; r < Rounds; ++r) {
        oursDash = std::min(oursDash, timeNs([&] {
                                const QList<AssinaturaUsuario> us = await(usuarios.assinaturas());
                                const QList<AddonPortalObra> os = await(obras.withClientPortal());
                                // kAgora is passed instead of the current time, so both sides
                                // judge the expiries at the same moment.
                                nossas = FigurasDashboard::contar(us, os, kAdmin, kAgora);
                            }));
        rawDash = std::min(rawDash, timeNs([&] { cruas = contarRaw(Raw::todas(todosU), Raw::todas(comAddon)); }));
    }
    // Checks the last round's figures. The tests for zero keep two equally empty results from
    // passing as a match.
    if (!(nossas == cruas) || nossas.base == 0 || nossas.addonsVendidos == 0) {
        std::fprintf(stderr, "the dashboard's counts differ: base %d/%d, monthly %d/%d, sold %d/%d\n", nossas.base, cruas.base,
                     nossas.mensais, cruas.mensais, nossas.addonsVendidos, cruas.addonsVendidos);
        return 1;
    }
    imprimir("console_dashboard", oursDash, rawDash);

    // console_users_clientes
    sqlite3_stmt *paginaU = raw.prepare("SELECT * FROM usuarios ORDER BY data_criacao DESC LIMIT ?1 OFFSET ?2");
    sqlite3_stmt *concessoesU = raw.prepare("SELECT * FROM membros WHERE uid IN (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20)");
    qint64 oursLista = std::numeric_limits<qint64>::max(), rawLista = std::numeric_limits<qint64>::max();
    QStringList achadosNossos, achadosCrus;
    for (int r = 0; r < Rounds; ++r) {
        oursLista = std::min(oursLista, timeNs([&] {
                                 // Emptied inside the timed work, because the full list of the
                                 // previous round would end the loop before its first page.
                                 achadosNossos.clear();
                                 PageCursor cursor;
                                 bool mais = true;
                                 // Every block of 20 users holds one client, so 20 pages are read,
                                 // 400 users with 1,200 grants, to find u00000, u00020 and so on
                                 // to u00380.
                                 while (mais && achadosNossos.size() < Pagina) {
                                     const RecordPage<UsuariosRepository::Listado> pagina = await(usuarios.pagina(QString(), UsuariosRepository::Ordem::Novos, Pagina, cursor));
                                     QStringList uids;
                                     for (const UsuariosRepository::Listado &p : pagina.items)
                                         uids << p.id;
                                     // Gathers each user's display names and roles from all
                                     // projects, since one query returns the grants of the whole
                                     // page mixed together.
                                     QHash<QString, std::pair<QStringList, QStringList>> porUsuario;
                                     for (const AcessoMembro &a : await(membros.grantsOfUsers(uids))) {
                                         porUsuario[a.uid].first << a.funcaoExibicao;
                                         porUsuario[a.uid].second << a.papel;
                                     }
                                     // Goes through the page's ids and not the hash, which has no
                                     // fixed order; the final comparison needs the clients in
                                     // sign-up order.
                                     for (const QString &uid : std::as_const(uids)) {
                                         // value() gives a pair of empty lists for a user without
                                         // grants and adds nothing to the hash. The reference
                                         // keeps that temporary alive for the body of the loop.
                                         const auto &[funcoes, papeis] = porUsuario.value(uid);
                                         if (ehCliente(funcoes, papeis) && achadosNossos.size() < Pagina)
                                             achadosNossos << uid;
                                     }
                                     // The next page starts from the cursor this one returned, so
                                     // the pages have to be read one after another.
                                     cursor = pagina.next;
                                     mais = !pagina.last;
                                 }
                             }));
        rawLista = std::min(rawLista, timeNs([&] {
                                achadosCrus.clear();
                                int offset = 0;
                                bool mais = true;
                                while (mais && achadosCrus.size() < Pagina) {
                                    sqlite3_bind_int(paginaU, 1, Pagina);
                                    sqlite3_bind_int(paginaU, 2, offset);
                                    const QList<QVariantMap> linhas = Raw::todas(paginaU);
                                    // All twenty parameters are set for each page. On a short page
                                    // the rest become NULL, which matches no uid; otherwise ids of
                                    // the page before would still be bound.
                                    for (int k = 0; k < Pagina; ++k)
                                        Raw::bind(concessoesU, k + 1, k < linhas.size() ? linhas[k].value("id") : QVariant());
                                    QHash<QString, std::pair<QStringList, QStringList>> porUsuario;
                                    for (const QVariantMap &m : Raw::todas(concessoesU)) {
                                        porUsuario[m.value("uid").toString()].first << m.value("funcao_exibicao").toString();
                                        porUsuario[m.value("uid").toString()].second << m.value("papel").toString();
                                    }
                                    for (const QVariantMap &u : linhas) {
                                        const auto &[funcoes, papeis] = porUsuario.value(u.value("id").toString());
                                        if (ehCliente(funcoes, papeis) && achadosCrus.size() < Pagina)
                                            achadosCrus << u.value("id").toString();
                                    }
                                    offset += Pagina;
                                    // A full page means there may be more. If the users ended
                                    // exactly at a page boundary, one further empty page would be
                                    // read and end the loop.
                                    mais = linhas.size() == Pagina;
                                }
                            }));
    }
    // Compares the ids and their order, and asks for a full page of clients, so that two lists cut
    // short in the same way don't pass.
    if (achadosNossos != achadosCrus || achadosNossos.size() != Pagina) {
        std::fprintf(stderr, "the clients found differ: %lld / %lld\n", qint64(achadosNossos.size()), qint64(achadosCrus.size()));
        return 1;
    }
    imprimir("console_users_clientes", oursLista, rawLista);
    // Done by hand while the connection is open, since Raw doesn't keep track of the statements it
    // prepared.
    sqlite3_finalize(todosU);
    sqlite3_finalize(comAddon);
    sqlite3_finalize(paginaU);
    sqlite3_finalize(concessoesU);
    return 0;
}
