// Benchmark of the client area against raw SQLite running the same queries.
//
// The database holds one project shared with a client, its album of 1,000 photos, and 500
// notifications of the client in each notification collection (among other users' ones).
//
// - client_feed: the feed scrolled from top to end: the album's newest 15, 30, 45 ... photos by
//   `data` until a result comes back shorter than asked, each as the feed tab takes it (a live
//   query through the access rules, each photo a post with its date text, the list model updated
//   with the smallest change). The raw side runs the same ordered, limited query on a plain table
//   (an index on the project and `data`) and builds a QVariantMap per row with its date text.
// - client_panel: the notification panel opened and everything marked read: the 30 newest of
//   each collection by `data`, then every unread notification of `notificacoes` read and marked
//   read in write sets of 500. The raw side runs the two queries, then reads the unread rows and
//   updates each one's document (its JSON parsed into a map, `lida` set, written back) in one
//   transaction per 500 rows.
//
// Output: "client_feed ratio=R" and "client_panel ratio=R" (ours divided by raw, best of several
// rounds of each); the times go to stderr.

#include "BenchSupport.h"
#include "backend/AccessRules.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "domain/album/AlbumRepository.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "models/RecordListModel.h"
#include "screens/area_cliente/tabs/ClienteFeedTabState.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <limits>

using namespace vindral;
using namespace vindral::docdb;

namespace {

// Seeds the same generated album and notifications into a DocumentStore and into a raw SQLite
// file, then times equal work on both. The admin handle writes the data, while the timed reads and
// the marking go through a client handle carrying the client's identity. Each workload exists
// twice, as a method of Raw and as a lambda in main, and both forms return a count of what they
// saw. Main checks those counts once, then keeps the shortest time of each over the rounds.
// Marking changes the data, so both sides have to be unmarked before each timed panel run.
constexpr int Fotos = 1000;
constexpr int Avisos = 500;
constexpr int AvisosDeOutros = 500;
// With 1,000 photos the limits run 15, 30 and so on to 990, which still comes back full, and
// 1,005, which returns 1,000 and ends the scroll after 67 queries. If Fotos were a multiple of
// Passo, one more query would be needed to see a short result.
constexpr int Passo = 15;
constexpr int Painel = 30;
// The unread rows equal one full batch here, so each marking pass is a single transaction on the
// raw side.
constexpr int Lote = 500;
constexpr int Rounds = 7;
const QString kDono = QStringLiteral("dono0001");
const QString kCli = QStringLiteral("cliente0001");
const QString kCliEmail = QStringLiteral("cliente@obra.com");
const QString kObra = QStringLiteral("obra0001");
// A fixed start keeps the generated times, and so the order of the queries, the same in every run.
const QDateTime Epoch(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);

QVariantMap foto(int i)
{
    // arg() belongs to the last literal only and fills the lowest-numbered marker, so both %1
    // become the photo number. The escaped slash %2F also reads as a marker, number 2, and stays
    // intact only because there is one arg() call; a second one would overwrite it.
    const QString url = QStringLiteral("http://127.0.0.1:47615/v0/b/vindral/o/obras%2F") + kObra + QStringLiteral("%2Falbum_mkt%2F%1.jpg?alt=media&token=t%1").arg(i);
    // Photos are one minute apart, so no two share a `data` and the newest is the one with the
    // highest number.
    return {{"url", url}, {"url_original", url}, {"size_bytes", qint64(250000 + i)}, {"data", Epoch.addSecs(60LL * i)},
            {"autor", "Gestor"}, {"tipo", "marketing"}, {"descricao", QStringLiteral("Concretagem da laje, etapa %1").arg(i % 19)}};
}

QVariantMap aviso(int i, const QString &para)
{
    // Notifications are an hour apart. Main gives the client the lower numbers, so other users own
    // the newest ones and the 30 newest of the client can't be had without filtering by user.
    return {{"usuario_id", para}, {"obra_id", kObra}, {"titulo", QStringLiteral("Novo relatório %1").arg(i)},
            {"mensagem", "O relatório diário da obra foi publicado."}, {"tipo", "rdo"}, {"lida", false},
            {"data", Epoch.addSecs(3600LL * i)}, {"data_criacao", Epoch.addSecs(3600LL * i)}, {"enviado_por", kDono}};
}

// ---- raw SQLite ------------------------------------------------------------------------------

class Raw
{
public:
    // Tables and indexes come first, because a statement can only be prepared against a schema
    // that exists. The statements are compiled once here, which keeps their parsing out of the
    // timed work.
    explicit Raw(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE album(id TEXT PRIMARY KEY, obra TEXT, data INTEGER, doc TEXT)");
        // Equality on the project followed by `data` descending lets SQLite read the rows already
        // in order and stop at the limit without sorting.
        exec("CREATE INDEX album_data ON album(obra, data DESC)");
        for (const char *t : {"notificacoes", "notificacoes_obra"}) {
            exec(QStringLiteral("CREATE TABLE %1(id TEXT PRIMARY KEY, usuario_id TEXT, lida INTEGER, data INTEGER, doc TEXT)").arg(t));
            exec(QStringLiteral("CREATE INDEX %1_data ON %1(usuario_id, data DESC)").arg(t));
            // Serves the search for unread rows; the _data index serves the ordered list.
            exec(QStringLiteral("CREATE INDEX %1_lida ON %1(usuario_id, lida)").arg(t));
        }
        prepare(&feed, "SELECT id, doc, data FROM album WHERE obra = ?1 ORDER BY data DESC LIMIT ?2");
        prepare(&painel[0], "SELECT id, doc FROM notificacoes WHERE usuario_id = ?1 ORDER BY data DESC LIMIT ?2");
        prepare(&painel[1], "SELECT id, doc FROM notificacoes_obra WHERE usuario_id = ?1 ORDER BY data DESC LIMIT ?2");
        prepare(&naoLidas, "SELECT id, doc FROM notificacoes WHERE usuario_id = ?1 AND lida = 0");
        prepare(&marcar, "UPDATE notificacoes SET lida = 1, doc = ?1 WHERE id = ?2");
    }
    ~Raw()
    {
        // sqlite3_close refuses to close a connection that still has prepared statements, so they
        // are finalized first.
        for (sqlite3_stmt *s : {feed, painel[0], painel[1], naoLidas, marcar})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void prepare(sqlite3_stmt **s, const char *sql) { sqlite3_prepare_v2(db, sql, -1, s, nullptr); }
    // Ends the program when the statement fails, so a round never goes on after a failed BEGIN,
    // COMMIT or reset.
    void exec(const QString &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s: %s\n", qPrintable(sql), error);
            std::exit(1);
        }
    }
    // JSON has no date type, so times end up as text inside the document. The tables therefore
    // carry `data` in a column of its own, in milliseconds, for sorting.
    static QByteArray json(const QVariantMap &d) { return QJsonDocument(QJsonObject::fromVariantMap(d)).toJson(QJsonDocument::Compact); }
    // `chave` is the project for the album and the user for the notification tables. The
    // notification form writes `lida` as a literal 0, so both forms share the same four parameters
    // and one set of binds.
    void insert(const QString &tabela, const QString &id, const QString &chave, const QVariantMap &d)
    {
        sqlite3_stmt *s = nullptr;
        const bool album = tabela == QLatin1String("album");
        const QString sql = album ? QStringLiteral("INSERT INTO album VALUES(?1, ?2, ?3, ?4)")
                                  : QStringLiteral("INSERT INTO %1 VALUES(?1, ?2, 0, ?3, ?4)").arg(tabela);
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
        // SQLITE_STATIC makes SQLite use these buffers without copying them, so they have to stay
        // alive until the step is done.
        const QByteArray idUtf = id.toUtf8(), k = chave.toUtf8(), doc = json(d);
        sqlite3_bind_text(s, 1, idUtf.constData(), int(idUtf.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 2, k.constData(), int(k.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, d.value("data").toDateTime().toMSecsSinceEpoch());
        sqlite3_bind_text(s, 4, doc.constData(), int(doc.size()), SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    // Relies on the id being column 0 and the document column 1, which holds for every SELECT
    // prepared in the constructor. The bytes are copied before the next step makes SQLite's
    // pointers invalid.
    static QVariantMap row(sqlite3_stmt *s)
    {
        const QByteArray doc(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)), sqlite3_column_bytes(s, 1));
        QVariantMap m = QJsonDocument::fromJson(doc).object().toVariantMap();
        m.insert(QStringLiteral("id"), QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
        return m;
    }
    // A negative limit leaves ?2 unbound, for the unread query, which has no such parameter. The
    // key is bound without a copy and dies with this call, so each use has to bind it again before
    // stepping.
    QList<QVariantMap> select(sqlite3_stmt *s, const QString &chave, int limite = -1)
    {
        QList<QVariantMap> rows;
        const QByteArray k = chave.toUtf8();
        sqlite3_bind_text(s, 1, k.constData(), int(k.size()), SQLITE_STATIC);
        if (limite >= 0)
            sqlite3_bind_int(s, 2, limite);
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.append(row(s));
        // Ends the read and makes the statement ready to be bound and run again.
        sqlite3_reset(s);
        return rows;
    }
    // The feed scrolled to its end: each row a map with its time as the card shows it; the
    // number of posts it showed last.
    qsizetype rolarFeed()
    {
        const QLocale locale(QStringLiteral("pt_BR"));
        const QByteArray k = kObra.toUtf8();
        // Each step reads the list again from the top with a larger limit, as the live query does,
        // instead of fetching only the next 15 rows. The whole scroll therefore reads 34,165 rows.
        for (int limite = Passo;; limite += Passo) {
            QList<QVariantMap> posts;
            sqlite3_bind_text(feed, 1, k.constData(), int(k.size()), SQLITE_STATIC);
            sqlite3_bind_int(feed, 2, limite);
            while (sqlite3_step(feed) == SQLITE_ROW) {
                QVariantMap m = row(feed);
                // The time comes from column 2, which only the feed query selects; it has to be
                // read before the next step.
                const QDateTime quando = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(feed, 2), Qt::UTC).toLocalTime();
                m.insert(QStringLiteral("dataTexto"), locale.toString(quando, QStringLiteral("d 'de' MMMM, HH:mm")));
                posts.append(std::move(m));
            }
            sqlite3_reset(feed);
            if (posts.size() < limite)
                return posts.size();
        }
    }
    qsizetype abrirPainelEMarcar()
    {
        qsizetype n = select(painel[0], kCli, Painel).size() + select(painel[1], kCli, Painel).size();
        // The unread rows are read to the end before the first update, so the updates can't
        // disturb the index being searched.
        const QList<QVariantMap> abertas = select(naoLidas, kCli);
        for (qsizetype inicio = 0; inicio < abertas.size(); inicio += Lote) {
            exec(QStringLiteral("BEGIN"));
            for (qsizetype i = inicio; i < qMin(abertas.size(), inicio + Lote); ++i) {
                QVariantMap d = abertas.at(i);
                // row() added the id to the map. It is taken out again so that it serves as the
                // key of the update and isn't written into the document.
                const QByteArray id = d.take(QStringLiteral("id")).toString().toUtf8();
                d.insert(QStringLiteral("lida"), true);
                const QByteArray doc = json(d);
                sqlite3_bind_text(marcar, 1, doc.constData(), int(doc.size()), SQLITE_STATIC);
                sqlite3_bind_text(marcar, 2, id.constData(), int(id.size()), SQLITE_STATIC);
                sqlite3_step(marcar);
                sqlite3_reset(marcar);
            }
            exec(QStringLiteral("COMMIT"));
        }
        // Gives 30 + 30 + 500 = 560 while the notifications are unread; a second call without
        // desmarcar() would give 60.
        return n + abertas.size();
    }
    // naoLidas filters on this column, so resetting it is what makes the next round find the 500
    // rows again.
    void desmarcar() { exec(QStringLiteral("UPDATE notificacoes SET lida = 0")); }

    sqlite3 *db = nullptr;
    sqlite3_stmt *feed = nullptr;
    sqlite3_stmt *painel[2] = {nullptr, nullptr};
    sqlite3_stmt *naoLidas = nullptr;
    sqlite3_stmt *marcar = nullptr;
};

// The first answer of a live read, as the screen takes it.
template<typename R>
QList<R> primeiraResposta(const std::function<Subscription(QObject *, std::function<void(const QList<R> &)>)> &abrir)
{
    // The callback refers to these locals, so the subscription is removed before they go out of
    // scope. R can't be deduced from a lambda, which is why callers name it.
    QObject dono;
    std::optional<QList<R>> resposta;
    QEventLoop loop;
    Subscription s = abrir(&dono, [&](const QList<R> &r) {
        resposta = r;
        loop.quit();
    });
    // The answer may arrive while abrir is still running. quit() has no effect on a loop that
    // hasn't started, so entering the loop then would wait for an event that has already passed.
    if (!resposta)
        loop.exec();
    s.remove();
    return *resposta;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the two databases, so they are closed before the folder is removed.
    QTemporaryDir dir;
    Connectivity connectivity;
    DocumentStore store(dir.filePath(QStringLiteral("docdb.db")), Clock::system(), connectivity);
    access::installCollectionRules(store.rules(), AccessPolicy{});
    const Database admin = store.admin();
    const Database db = store.client([] { return Identity::user(kCli, kCliEmail, true); });
    Raw raw(dir.filePath(QStringLiteral("raw.db")));

    // The client is entered both in the project's document, by e-mail, and as a member document
    // whose id is the client's uid.
    await(admin.collection(QStringLiteral("obras")).doc(kObra).set(
        {{"usuario_id", kDono}, {"uid", kDono}, {"nome", "Casa"}, {"permissao_download_fotos", true},
         {"membros_emails", QVariantList{kCliEmail}},
         {"membros", QVariantList{QVariantMap{{"email", kCliEmail}, {"funcao", "Cliente (Visualizador)"}, {"status", "Ativo"}}}}}));
    await(admin.collection(QStringLiteral("obras/%1/membros").arg(kObra)).doc(kCli).set(
        {{"uid", kCli}, {"email", kCliEmail}, {"papel", "cliente"}, {"funcao_exibicao", "Cliente (Visualizador)"}}));
    for (int i = 0; i < Fotos; ++i) {
        // Five digits with leading zeros, such as foto00042; both sides use the same ids.
        const QString id = QStringLiteral("foto%1").arg(i, 5, 10, QLatin1Char('0'));
        const QVariantMap d = foto(i);
        await(admin.collection(QStringLiteral("obras/%1/album").arg(kObra)).doc(id).set(d));
        raw.insert(QStringLiteral("album"), id, kObra, d);
    }
    for (const QString &colecao : {QStringLiteral("notificacoes"), QStringLiteral("notificacoes_obra")}) {
        for (int i = 0; i < Avisos + AvisosDeOutros; ++i) {
            // Numbers 0 to 499 go to the client and 500 to 999 to forty other users, the first
            // being outro20.
            const QString para = i < Avisos ? kCli : QStringLiteral("outro%1").arg(i % 40);
            const QString id = QStringLiteral("n%1").arg(i, 5, 10, QLatin1Char('0'));
            const QVariantMap d = aviso(i, para);
            await(admin.collection(colecao).doc(id).set(d));
            raw.insert(colecao, id, para, d);
        }
    }

    const std::shared_ptr<const DataContext> dados = DataContext::over(db, Clock::system());
    // The model and fazerPosts are kept between the steps of one scroll, so a step can build on
    // the one before. The timed rounds reset both first.
    RecordListModel *posts = RecordListModel::of<PostFeed>(&app);
    PostsDoFeed fazerPosts;
    // The feed scrolled to its end, as the tab reads it: the number of posts it showed last.
    const auto rolarFeed = [&]() -> qsizetype {
        for (int limite = Passo;; limite += Passo) {
            // Each limit opens its own live query and closes it after the first answer. A backend
            // error ends the program, because otherwise the wait in primeiraResposta would never
            // finish.
            const QList<FotoAlbum> fotos = primeiraResposta<FotoAlbum>([&](QObject *dono, auto next) {
                return AlbumRepository(dados).listenNewest(kObra, limite, dono, next, [](const BackendError &e) {
                    std::fprintf(stderr, "feed: %s\n", qPrintable(e.message()));
                    std::exit(1);
                });
            });
            // docId is the key by which the model tells the posts apart.
            posts->apply(fazerPosts.posts(fotos, QDateTime::currentDateTimeUtc(), QStringLiteral("pt_BR")),
                         [](const PostFeed &p) { return p.docId; });
            if (fotos.size() < limite)
                return fotos.size();
        }
    };
    const auto abrirPainelEMarcar = [&]() -> qsizetype {
        qsizetype n = 0;
        for (const QString &colecao : {QStringLiteral("notificacoes"), QStringLiteral("notificacoes_obra")}) {
            n += primeiraResposta<Notificacao>([&](QObject *dono, auto next) {
                     return NotificacoesRepository(dados).listen(colecao, kCli, Painel, dono, next, [](const BackendError &e) {
                         std::fprintf(stderr, "panel: %s\n", qPrintable(e.message()));
                         std::exit(1);
                     });
                 }).size();
        }
        await(NotificacoesRepository(dados).marcarTodasLidas(kCli));
        // Only n is counted here; Avisos is added as a constant to make the total comparable with
        // the raw side's 560.
        return n + Avisos;
    };
    // Written through the admin handle and run outside the timings. It sets the client's
    // notifications back to unread on both sides, so the two panel runs that follow start from the
    // same state.
    const auto desmarcar = [&] {
        const QList<DocumentSnapshot> docs =
            await(admin.collection(QStringLiteral("notificacoes")).where(QStringLiteral("usuario_id"), Op::Equal, kCli).get()).docs();
        for (qsizetype inicio = 0; inicio < docs.size(); inicio += Lote) {
            WriteBatch lote = admin.batch();
            for (qsizetype i = inicio; i < qMin(docs.size(), inicio + Lote); ++i)
                lote.update(docs.at(i).reference(), Fields{{QStringLiteral("lida"), false}});
            await(lote.commit());
        }
        raw.desmarcar();
    };

    // The untimed first pass checks that both sides see the same data and also warms them up, so
    // the first round isn't a cold start.
    if (rolarFeed() != Fotos || raw.rolarFeed() != Fotos) {
        std::fprintf(stderr, "the feed does not reach the album's %d photos\n", Fotos);
        return 1;
    }
    // Both sides are left with everything marked read, which the first round undoes before it
    // times the panel.
    if (abrirPainelEMarcar() != 2 * Painel + Avisos || raw.abrirPainelEMarcar() != 2 * Painel + Avisos) {
        std::fprintf(stderr, "the panel does not see the client's notifications\n");
        return 1;
    }

    // Collects the returned counts so that the work has a visible result. Seven rounds of 1,000 +
    // 1,000 + 560 + 560 print 21,840.
    qint64 sink = 0;
    // Starting at the largest value lets the first round's time replace it.
    qint64 feedOurs = std::numeric_limits<qint64>::max(), feedRaw = feedOurs, painelOurs = feedOurs, painelRaw = feedOurs;
    for (int r = 0; r < Rounds; ++r) {
        // Empties the list and the post builder, so every round pays for filling the list from
        // nothing.
        posts->setRecords(QList<PostFeed>{});
        fazerPosts = {};
        feedRaw = std::min(feedRaw, timeNs([&] { sink += raw.rolarFeed(); }));
        feedOurs = std::min(feedOurs, timeNs([&] { sink += rolarFeed(); }));
        desmarcar();
        painelRaw = std::min(painelRaw, timeNs([&] { sink += raw.abrirPainelEMarcar(); }));
        painelOurs = std::min(painelOurs, timeNs([&] { sink += abrirPainelEMarcar(); }));
    }
    // Above 1 ours is slower: 30 ms against 20 ms prints 1.50. The lower bound of 1 ns prevents a
    // division by zero.
    std::printf("client_feed ratio=%.2f\n", double(feedOurs) / double(std::max<qint64>(feedRaw, 1)));
    std::printf("client_panel ratio=%.2f\n", double(painelOurs) / double(std::max<qint64>(painelRaw, 1)));
    std::fprintf(stderr, "  client_feed   ours %8.2f ms   raw %8.2f ms\n", feedOurs / 1e6, feedRaw / 1e6);
    std::fprintf(stderr, "  client_panel  ours %8.2f ms   raw %8.2f ms   (%lld)\n", painelOurs / 1e6, painelRaw / 1e6,
                 static_cast<long long>(sink));
    return 0;
}
