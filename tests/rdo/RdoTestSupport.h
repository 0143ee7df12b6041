/*
 * Seeds one site document, its members and their accounts, then opens the report screen above the
 * dashboard, so a test starts where a user would press save. Tests steer through plain fields of
 * Projeto: the replaced operations read them at the moment of each call and append what they were
 * asked to do to its lists. Writes made through the returned services pass EscritasLentas, which
 * can hold them back, while relatorios and notificacoes read through the admin database and see
 * what was really stored. A field must therefore be set before the operation that reads it, and
 * Projeto must outlive the services it hands out.
 */
#pragma once
// Shared by the daily reports' tests: a project of a signed-in owner on the embedded backend in
// virtual time, with a client member (who receives the notification of a new report) and the
// owner's team, picture files to pick, and the operations a test controls (connectivity, the
// photo upload, the signature upload, the document write), counted.

#include "ServicesTestSupport.h"

#include "backend/docdb/Internal.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/equipe/Colaborador.h"
#include "domain/diarios/Rdo.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"
#include "shell/PendingReportSync.h"
#include "services/StorageService.h"

#include <QDir>
#include <QImage>

namespace vindral::test {

inline const QString kDono = QStringLiteral("dono@obra.com");
inline const QString kCliente = QStringLiteral("cliente@obra.com");
inline const QString kEquipe = QStringLiteral("equipe@obra.com");

// How an upload ends: stored, refused at once, or never answered.
enum class Envio { Ok, Falha, Trava };

// The database's engine, whose writes are not answered while `trava` is set (a server that takes
// its time); everything else goes to the real engine.
class EscritasLentas : public docdb::EngineApi
{
public:
    // `trava` and the clock are kept by reference, so a test can switch the delay after the engine
    // exists, and both must outlive it.
    EscritasLentas(std::shared_ptr<docdb::EngineApi> real, Clock &clock, const bool &trava)
        : m_real(std::move(real))
        , m_clock(clock)
        , m_trava(trava)
    {
    }

    QCoro::Task<docdb::DocumentSnapshot> get(std::shared_ptr<const docdb::ClientState> c, QString colecao, QString id,
                                             docdb::Source fonte) override
    {
        return m_real->get(std::move(c), std::move(colecao), std::move(id), fonte);
    }
    QCoro::Task<docdb::QuerySnapshot> query(std::shared_ptr<const docdb::ClientState> c,
                                            std::shared_ptr<const docdb::QueryShape> forma, docdb::Source fonte) override
    {
        return m_real->query(std::move(c), std::move(forma), fonte);
    }
    QCoro::Task<qint64> countQuery(std::shared_ptr<const docdb::ClientState> c,
                                   std::shared_ptr<const docdb::QueryShape> forma) override
    {
        return m_real->countQuery(std::move(c), std::move(forma));
    }
    QCoro::Task<> write(std::shared_ptr<const docdb::ClientState> c, std::vector<docdb::WriteOp> ops) override
    {
        // The flag is read once, when the write begins. The wait runs on the virtual clock and is
        // long enough for a caller's own time limit to pass first; until it ends the real engine
        // has not seen the write. Transaction commits are not delayed.
        if (m_trava)
            co_await sleepFor(m_clock, 100000000);
        auto escrita = m_real->write(std::move(c), std::move(ops));
        co_await escrita;
    }
    QCoro::Task<std::pair<docdb::DocumentSnapshot, docdb::TransactionRead>>
    transactionGet(std::shared_ptr<const docdb::ClientState> c, QString colecao, QString id) override
    {
        return m_real->transactionGet(std::move(c), std::move(colecao), std::move(id));
    }
    QCoro::Task<> transactionCommit(std::shared_ptr<const docdb::ClientState> c, std::vector<docdb::WriteOp> ops,
                                    std::vector<docdb::TransactionRead> leituras) override
    {
        return m_real->transactionCommit(std::move(c), std::move(ops), std::move(leituras));
    }
    docdb::ListenerRegistration listen(std::shared_ptr<docdb::ListenerState> estado) override
    {
        return m_real->listen(std::move(estado));
    }
    void removeListener(docdb::ListenerState *estado) override { m_real->removeListener(estado); }

    // The signed-in user's database of `dados`, its writes through this engine.
    static std::shared_ptr<const DataContext> sobre(std::shared_ptr<const DataContext> dados, Clock &clock, const bool &trava)
    {
        // The opener holds `dados` by value, which keeps the original context alive for as long as
        // this one may ask for its database.
        return std::make_shared<const DataContext>(
            [dados, &clock, &trava](docdb::Database &db) {
                const auto real = docdb::Access::client(dados->database());
                // The client state is copied before its engine is replaced, so the delay applies
                // to this copy alone and the original context goes on writing directly.
                auto cliente = std::make_shared<docdb::ClientState>(*real);
                cliente->engine = std::make_shared<EscritasLentas>(real->engine, clock, trava);
                db = docdb::Access::database(cliente);
                return true;
            },
            clock);
    }

private:
    std::shared_ptr<docdb::EngineApi> m_real;
    Clock &m_clock;
    const bool &m_trava;
};

// The services made here capture `this`, so a Projeto must stay where it was built. Tests declare
// it before the controller, which C++ then destroys first.
struct Projeto
{
    Fixture f;
    Backend *b = nullptr;
    AuthUser dono;
    QString clienteUid;
    QString obraId = QStringLiteral("obra1");
    int pageId = 0;

    // The answers the fake services give.
    bool online = true;
    // The sync's own connectivity (off: saves leave their pending entries alone).
    bool syncOnline = false;
    QList<Envio> envios;    // one per photo upload, in order; Ok once the list is used up
    bool assinaturaFalha = false;
    bool escritaTrava = false;
    // Its length also numbers the uploads, so clearing it restarts the count at 0 and the next
    // upload takes the first entry of `envios` again.
    QStringList enviados;   // folders of the photo uploads
    QStringList bytesEnviados; // paths of the signature uploads
    // One entry for each deletion request, holding the addresses of that request: the outer size
    // counts requests, the inner size counts files.
    QList<QStringList> delecoes;
    // Each entry holds site id, title, message and type, in that order; tests read the title at
    // index 1 and the message at index 2.
    QList<QVariantList> alertas;

    explicit Projeto(const QString &usuario = kDono)
    {
        b = &backendDeServicos(f);
        clienteUid = entrarVerificado(*b, kCliente).uid;
        const QString equipeUid = entrarVerificado(*b, kEquipe).uid;
        // The owner signs in after the two members, so the session is the owner's when the
        // constructor goes on.
        dono = entrarVerificado(*b, kDono);
        await(b->adminDb().doc(QStringLiteral("obras/") + obraId).set({
            {QStringLiteral("usuario_id"), dono.uid},
            {QStringLiteral("nome"), QStringLiteral("Casa")},
            {QStringLiteral("membros"), QVariantList{QVariantMap{{QStringLiteral("email"), kCliente},
                                                                {QStringLiteral("funcao"), QStringLiteral("Cliente (Leitor)")},
                                                                {QStringLiteral("uid"), clienteUid}},
                                                    QVariantMap{{QStringLiteral("email"), kEquipe},
                                                                {QStringLiteral("funcao"), QStringLiteral("Equipe (RDO)")},
                                                                {QStringLiteral("uid"), equipeUid}}}},
            {QStringLiteral("membros_emails"), QVariantList{kCliente, kEquipe}},
        }));
        // The client alone also gets a member document with a role; the team member appears in the
        // site's list only.
        await(b->adminDb().doc(QStringLiteral("obras/%1/membros/%2").arg(obraId, clienteUid)).set({
            {QStringLiteral("uid"), clienteUid}, {QStringLiteral("papel"), QStringLiteral("cliente")}}));
        // Another user signs in last and takes over the session, while `dono` and the site's
        // `usuario_id` still point to the owner.
        if (usuario != kDono)
            entrarVerificado(*b, usuario);
        // The dashboard goes underneath so that closing the report page has a page to return to;
        // `pageId` is the id of the upper one.
        f.app->navigator()->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        pageId = f.app->navigator()->push(moduleUrl(u"screens/rdo/NovoRdoScreen.qml"));
        // The application's own sync gets separate connectivity, because with `online` it could
        // send a pending report while a test is still checking that it waits.
        AppServices daSync = servicos(false);
        daSync.checkConnectivity = [this]() -> QCoro::Task<bool> { co_return syncOnline; };
        f.app->pendingReports().setServices(daSync);
    }

    // Stores a team member under the owner's uid with a generated id, and returns that id, which
    // the presence operations take.
    QString colaborador(const QString &nome, const QString &cargo, const QString &tipo = QStringLiteral("diaria"),
                        bool ativo = true)
    {
        auto ref = b->adminDb().collection(Colaborador::colecao(dono.uid)).doc();
        await(ref.set({{QStringLiteral("nome"), nome}, {QStringLiteral("cargo"), cargo}, {QStringLiteral("tipo"), tipo},
                       {QStringLiteral("valor_padrao"), 150}, {QStringLiteral("ativo"), ativo}}));
        return ref.id();
    }

    // A picture file to pick.
    QString foto(const QString &nome, QSize tamanho = QSize(40, 30))
    {
        // The file holds a real encoded JPEG, since the screens refuse a picked file whose content
        // is not an image.
        QImage img(tamanho, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        return writeFile(f.dir.filePath(nome), encodedImage(img, "JPEG"));
    }

    // The application's operations with the answers above; `reais`: the real uploads.
    AppServices servicos(bool reais)
    {
        // Starts from the application's real operations and replaces some of them. Even with
        // `reais` set, connectivity, deletion, the database and the alert stay under the test's
        // control.
        AppServices s = AppServices::fromApp(*f.app);
        s.checkConnectivity = [this]() -> QCoro::Task<bool> { co_return online; };
        if (!reais) {
            s.uploadPhotoOfKind = [this](QString, QString pasta, TipoUpload) -> QCoro::Task<FotoEnviada> {
                // The index is taken before the folder is appended. With `envios` = {Ok, Falha},
                // upload 0 is stored as o0.jpg and t0.jpg with size 100, upload 1 throws, and
                // upload 2 is past the end and so Ok.
                const int i = int(enviados.size());
                enviados << pasta;
                const Envio e = i < envios.size() ? envios.at(i) : Envio::Ok;
                if (e == Envio::Falha)
                    throw std::runtime_error("Falha no upload: rede");
                if (e == Envio::Trava)
                    co_await sleepFor(f.clock, 100000000);
                co_return FotoEnviada{QStringLiteral("http://x/o%1.jpg").arg(i), QStringLiteral("http://x/t%1.jpg").arg(i), 100 + i};
            };
            s.uploadBytes = [this](QString caminho, QByteArray, QString) -> QCoro::Task<QString> {
                // The path is noted before the possible failure, so a refused upload still counts
                // as tried.
                bytesEnviados << caminho;
                if (assinaturaFalha)
                    throw std::runtime_error("Falha no upload: assinatura");
                co_return QStringLiteral("http://x/") + caminho;
            };
        }
        // Only records the request and reports success; no file is removed.
        s.agendarDelecao = [this](QStringList urls) -> QCoro::Task<bool> {
            delecoes << urls;
            co_return true;
        };
        s.data = EscritasLentas::sobre(s.data, f.clock, escritaTrava);
        // The original operation is kept before it is replaced, so the recorded alert still goes
        // out and its notification can be counted.
        const auto alertar = s.enviarAlerta;
        s.enviarAlerta = [this, alertar](QString obraId, QString titulo, QString mensagem, QString tipo) {
            alertas << QVariantList{obraId, titulo, mensagem, tipo};
            return alertar(obraId, titulo, mensagem, tipo);
        };
        return s;
    }

    // Reading as admin works whoever is signed in. The document id is added as `__id`, which is
    // not a stored key, so a test comparing all keys must remove it.
    QList<QVariantMap> relatorios() const
    {
        QList<QVariantMap> lista;
        for (const auto &d : await(b->adminDb().collection(Rdo::colecao(obraId)).get()).docs()) {
            QVariantMap m = d.data();
            m.insert(QStringLiteral("__id"), d.id());
            lista << m;
        }
        return lista;
    }

    // Counts the whole collection, whoever the notifications are for, so it suits tests that start
    // from a fresh Projeto.
    qsizetype notificacoes() const
    {
        return await(b->adminDb().collection(QStringLiteral("notificacoes")).get()).size();
    }
};

} // namespace vindral::test
