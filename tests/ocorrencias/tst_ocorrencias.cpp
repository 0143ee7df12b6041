// Site incidents: the record as stored and read back; the controller's live list (paging flags,
// what a client sees); the background jobs end to end on the embedded backend with its rules
// (photos, the incident, whom the backend names to notify, the own notice, the sender's
// language), a job cut by a failed upload or a restart done once, a refused job told to its
// sender, and starts that fail keeping nothing.

#include "ServicesTestSupport.h"

#include "core/VirtualClock.h"
#include "domain/DataContext.h"
#include "domain/obras/Obra.h"
#include "domain/ocorrencias/OcorrenciaModel.h"
#include "domain/ocorrencias/OcorrenciaService.h"
#include "functions/OcorrenciaFunctions.h"
#include "l10n/AppLocalizations.h"
#include "screens/ocorrencias/OcorrenciaController.h"
#include "services/StorageService.h"
#include "shell/AppServices.h"
#include "shell/UploadService.h"

#include <QImage>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kDono = QStringLiteral("dono@obra.com");
const QString kEng = QStringLiteral("eng@obra.com");
const QString kRdo = QStringLiteral("rdo@obra.com");
const QString kCli = QStringLiteral("cli@obra.com");
const QString kCliEn = QStringLiteral("client@obra.com");

QVariantMap membro(const QString &email, const QString &funcao, const QString &chave = QStringLiteral("funcao"))
{
    return {{"email", email}, {chave, funcao}};
}

// An embedded backend with project o1 of the owner: a manager, a team member, a client named in
// Portuguese and one in English, and a member with no address. Uploads answer an address per
// call, or fail while `falhar` names the call's number.
struct ObraComEquipe
{
    ObraComEquipe()
    {
        b = &backendDeServicos(f);
        for (const QString &e : {kEng, kRdo, kCli, kCliEn})
            uids.insert(e, entrarVerificado(*b, e).uid);
        uids.insert(kDono, entrarVerificado(*b, kDono).uid);
        for (auto it = uids.cbegin(); it != uids.cend(); ++it)
            await(b->adminDb().doc("usuarios/" + it.value()).set({{"email", it.key()}, {"nome", ""}}));
        await(b->adminDb().doc(QStringLiteral("obras/o1"))
                  .set({{"usuario_id", uids.value(kDono)},
                        {"nome", "Casa Azul"},
                        {"membros", QVariantList{membro(kEng, "Engenheiro (Admin)"), membro(kRdo, "Equipe (RDO)"),
                                                 membro(kCli, "Cliente (Visualizador)"), membro(kCliEn, "Client (Viewer)"),
                                                 QVariantMap{{"nome", "Sem e-mail"}, {"funcao", "Equipe (RDO)"}}}},
                        {"membros_emails", QVariantList{kEng, kRdo, kCli, kCliEn}}}));
        // The access grants the invitations wrote.
        const QList<std::pair<QString, QString>> grants{{kEng, "gestor"}, {kRdo, "colaborador"}, {kCli, "cliente"}, {kCliEn, "cliente"}};
        for (const auto &[email, papel] : grants)
            await(b->adminDb().doc("obras/o1/membros/" + uids.value(email))
                      .set({{"uid", uids.value(email)}, {"email", email}, {"papel", papel}, {"ativo", true}}));
        foto = writeFile(f.dir.filePath("foto.jpg"), encodedImage(QImage(8, 8, QImage::Format_RGB32), "JPEG"));
    }

    void entrar(const QString &email) { entrarComo(*b, email); }

    std::unique_ptr<OcorrenciaController> controlador()
    {
        auto c = std::make_unique<OcorrenciaController>();
        c->setApp(f.app.get());
        AppServices s = AppServices::fromApp(*f.app);
        s.uploadPhotoOfKind = [this](QString, QString pasta, TipoUpload) -> QCoro::Task<FotoEnviada> {
            const int n = ++envios;
            if (n == falhar)
                throw UploadError(QStringLiteral("sem rede"));
            pastas.append(pasta);
            co_return FotoEnviada{QStringLiteral("https://arquivos/%1.jpg").arg(n), "t", 0};
        };
        s.uploadPhotoInBackground = s.uploadPhotoOfKind;
        c->setServices(s);
        c->setPastaDados(f.dir.filePath("dados"));
        return c;
    }

    // Advances virtual time until `pronto` holds.
    bool esperar(const std::function<bool()> &pronto, int passos = 4000)
    {
        for (int i = 0; i < passos && !pronto(); ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(1);
            f.clock.advance(50);
        }
        return pronto();
    }

    QList<QVariantMap> colecao(const QString &caminho) const
    {
        QList<QVariantMap> out;
        for (const auto &d : await(b->adminDb().collection(caminho).get()).docs()) {
            QVariantMap m = d.data();
            m.insert("_id", d.id());
            out << m;
        }
        return out;
    }
    QList<QVariantMap> notificacoes(const QString &tipo) const
    {
        QList<QVariantMap> out;
        for (const QVariantMap &n : colecao("notificacoes"))
            if (n.value("tipo") == tipo)
                out << n;
        return out;
    }
    QStringList destinatarios(const QString &tipo) const
    {
        QStringList out;
        for (const QVariantMap &n : notificacoes(tipo))
            out << n.value("usuario_id").toString();
        out.sort();
        return out;
    }
    QStringList uidsDe(QStringList emails) const
    {
        QStringList out;
        for (const QString &e : emails)
            out << uids.value(e);
        out.sort();
        return out;
    }

    Fixture f;
    Backend *b = nullptr;
    QHash<QString, QString> uids;
    QString foto;
    int envios = 0;
    int falhar = -1;
    QStringList pastas;
};

const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}
const AppLocalizations &es()
{
    return AppLocalizations::lookup(u"es", u"ES");
}

} // namespace

class TestOcorrencias : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Read defaults, the null resolution keys of a new incident, and an absent (not empty)
    // resolution list read back.
    void registro()
    {
        const QDateTime agora(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
        const OcorrenciaModel vazio = OcorrenciaModel::fromDocument("x", {}, agora);
        QCOMPARE(vazio.tipo, QStringLiteral("Outros"));
        QCOMPARE(vazio.status, QStringLiteral("Aberta"));
        QCOMPARE(vazio.visibilidade, QStringLiteral("Interno"));
        QCOMPARE(vazio.dataAbertura, agora);
        QVERIFY(!vazio.fotosResolucao.has_value());
        OcorrenciaModel o;
        o.obraId = "o1";
        o.dataAbertura = agora;
        const QVariantMap m = records::encode(o);
        QCOMPARE(m.size(), 16);
        for (const char *k : {"resolucao_descricao", "fotos_resolucao", "data_resolucao", "resolvido_por_id", "resolvido_por_nome"})
            QVERIFY2(m.contains(k) && m.value(k).isNull(), k);
        const OcorrenciaModel lido = OcorrenciaModel::fromDocument("x", m, agora.addDays(1));
        QVERIFY(!lido.fotosResolucao.has_value());
        QCOMPARE(lido.dataAbertura, agora);
        QVERIFY(OcorrenciaModel::fromDocument("x", {{"status", "aBERTA"}}, agora).aberta());
        QVERIFY(!OcorrenciaModel::fromDocument("x", {{"status", "Fechada"}}, agora).aberta());
    }

    // Paging: a request during a fresh load or within 500 ms of the last is ignored; each
    // accepted one raises the limit by ten, also past the end of the list.
    void paginas()
    {
        ObraComEquipe t;
        t.entrar(kEng);
        auto c = t.controlador();
        c->carregarOcorrencias("o1", false);
        QVERIFY(c->isLoading());
        c->carregarMaisOcorrencias("o1", false);
        QCOMPARE(c->limiteAtual(), 10);
        QVERIFY(t.esperar([&] { return !c->isLoading(); }));
        c->carregarMaisOcorrencias("o1", false);
        c->carregarMaisOcorrencias("o1", false);
        QCOMPARE(c->limiteAtual(), 20);
        QVERIFY(c->isLoadingMore());
        t.f.clock.advance(OcorrenciaController::EsperaPaginaMs);
        QVERIFY(!c->isLoadingMore());
        c->carregarMaisOcorrencias("o1", false);
        QCOMPARE(c->limiteAtual(), 30);
        c->carregarOcorrencias("o1", false);
        QCOMPARE(c->limiteAtual(), 10);
    }

    // What a client's list holds, one incident at a time.
    void filtroDoCliente_data()
    {
        QTest::addColumn<QString>("autor");
        QTest::addColumn<QStringList>("responsaveis");
        QTest::addColumn<QString>("visibilidade");
        QTest::addColumn<QString>("leitor"); // the signed-in e-mail; "" signed out
        QTest::addColumn<bool>("mostrada");
        const QString cli = QStringLiteral("{cli}");
        QTest::newRow("written by the client") << cli << QStringList() << "Interno" << kCli << true;
        QTest::newRow("naming the client's uid") << "{eng}" << QStringList{cli} << "Interno" << kCli << true;
        QTest::newRow("naming the client's address") << "{eng}" << QStringList{kCli} << "Interno" << kCli << true;
        QTest::newRow("the address in capitals") << "{eng}" << QStringList{kCli.toUpper()} << "Interno" << kCli << false;
        QTest::newRow("internal, naming someone else") << "{eng}" << QStringList{kRdo} << "Interno" << kCli << false;
        QTest::newRow("visible to the client") << "{eng}" << QStringList() << "Publico" << kCli << true;
        QTest::newRow("signed out") << "{eng}" << QStringList() << "Publico" << "" << false;
    }
    void filtroDoCliente()
    {
        QFETCH(QString, autor);
        QFETCH(QStringList, responsaveis);
        QFETCH(QString, visibilidade);
        QFETCH(QString, leitor);
        QFETCH(bool, mostrada);
        ObraComEquipe t;
        const auto uid = [&](QString s) { return s.replace("{cli}", t.uids.value(kCli)).replace("{eng}", t.uids.value(kEng)); };
        OcorrenciaModel o;
        o.obraId = "o1";
        o.autorId = uid(autor);
        for (const QString &r : responsaveis)
            o.responsaveisNotificados << uid(r);
        o.visibilidade = visibilidade;
        o.dataAbertura = t.f.clock.now();
        await(t.b->adminDb().doc("obras/o1/ocorrencias/i1").set(records::encode(o)));
        if (leitor.isEmpty())
            await(t.b->auth().signOut());
        else
            t.entrar(leitor);
        auto c = t.controlador();
        c->carregarOcorrencias("o1", true);
        QVERIFY(t.esperar([&] { return !c->isLoading(); }));
        QCOMPARE(c->listaOcorrencias().size(), mostrada ? 1 : 0);
    }

    // A creation with two photos, in Spanish, by the manager, naming the team member twice (by
    // address in two cases), an address without an account, and the whole technical team:
    // the incident as stored, one batch naming the owner and the technical members once (not the
    // clients in either language, not the sender, not the member without an address), the
    // category literal in the title, the own notice; nothing kept afterwards.
    void criacaoDeUmaPonta()
    {
        ObraComEquipe t;
        t.entrar(kEng);
        auto c = t.controlador();
        const QString descricao = es().occFormSeverity() + ": " + es().occSeverityHigh() + "\n\nCano rompido";
        QVERIFY(c->salvarNovaOcorrencia(descricao, {t.foto, t.foto}, "o1",
                                        {kRdo, kRdo.toUpper(), "ninguem@obra.com", "EQUIPE_TECNICA"}, es(), "Acidente",
                                        "Vazamento", "Interno"));
        QVERIFY(t.esperar([&] { return c->trabalhosPendentes().isEmpty(); }));
        const QList<QVariantMap> salvas = t.colecao("obras/o1/ocorrencias");
        QCOMPARE(salvas.size(), 1);
        const QVariantMap s = salvas.first();
        QCOMPARE(s.size(), 17); // the sixteen keys and the test's id
        QCOMPARE(s.value("fotos_problema").toStringList(), QStringList({"https://arquivos/1.jpg", "https://arquivos/2.jpg"}));
        QCOMPARE(t.pastas, QStringList({"obras/o1/ocorrencias", "obras/o1/ocorrencias"}));
        QCOMPARE(s.value("autor_id").toString(), t.uids.value(kEng));
        QCOMPARE(s.value("descricao").toString(), QStringLiteral("Nivel de Prioridad: Alta\n\nCano rompido"));
        QVERIFY(s.value("resolvido_por_id").isNull());
        QCOMPARE(t.destinatarios("ocorrencia"), t.uidsDe({kDono, kRdo}));
        const QVariantMap n = t.notificacoes("ocorrencia").first();
        QCOMPARE(n.value("titulo").toString(), QStringLiteral("Nueva Ocurrencia: Acidente"));
        QCOMPARE(n.value("mensagem").toString(), es().occNotificationNewDesc(es().occDefaultTeam(), "Casa Azul"));
        QCOMPARE(n.value("referencia_id").toString(), s.value("_id").toString());
        QCOMPARE(n.value("enviado_por").toString(), t.uids.value(kEng));
        const QList<QVariantMap> avisos = t.notificacoes("sistema");
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first().value("usuario_id").toString(), t.uids.value(kEng));
        QCOMPARE(avisos.first().value("mensagem").toString(), es().occBackgroundUploadSuccess());
        QVERIFY(!avisos.first().contains("obra_id"));
    }

    // The owner without anybody chosen: no notification, the own notice. A resolution by the
    // author notifies the owner and the other recipients, not the author.
    void semDestinatariosEResolucao()
    {
        ObraComEquipe t;
        t.entrar(kDono);
        auto c = t.controlador();
        QVERIFY(c->salvarNovaOcorrencia("x", {}, "o1", {}, pt(), "Outros", "Sem ninguém", "Interno"));
        QVERIFY(t.esperar([&] { return c->trabalhosPendentes().isEmpty(); }));
        QVERIFY(t.notificacoes("ocorrencia").isEmpty());
        QCOMPARE(t.notificacoes("sistema").size(), 1);

        t.entrar(kRdo);
        c = t.controlador();
        QVERIFY(c->salvarNovaOcorrencia("y", {}, "o1", {kEng}, pt(), "Clima", "Chuva", "Interno"));
        QVERIFY(t.esperar([&] { return c->trabalhosPendentes().isEmpty(); }));
        c->carregarOcorrencias("o1", false);
        QVERIFY(t.esperar([&] { return c->listaOcorrencias().size() == 2; }));
        QString id;
        for (const OcorrenciaModel &o : c->listaOcorrencias())
            if (o.titulo == QLatin1String("Chuva"))
                id = o.id;
        QVERIFY(!c->enviarResolucao("sem fotos", {}, "o1", "outra", pt()));
        QVERIFY(c->enviarResolucao("Telhado coberto", {t.foto}, "o1", id, pt()));
        QVERIFY(t.esperar([&] { return c->trabalhosPendentes().isEmpty(); }));
        const QVariantMap s = await(t.b->adminDb().doc("obras/o1/ocorrencias/" + id).get()).data();
        QCOMPARE(s.value("status").toString(), QStringLiteral("Resolvida"));
        QCOMPARE(s.value("fotos_resolucao").toStringList(), QStringList({"https://arquivos/1.jpg"}));
        QCOMPARE(s.value("resolvido_por_id").toString(), t.uids.value(kRdo));
        QCOMPARE(s.value("resolvido_por_nome").toString(), pt().occDefaultTeam());
        QCOMPARE(t.pastas.last(), QStringLiteral("obras/o1/ocorrencias/resolucoes"));
        QCOMPARE(t.destinatarios("ocorrencia_resolvida"), t.uidsDe({kDono, kEng}));
    }

    // The second of three uploads fails (offline): nothing is stored and the job is kept; the
    // next run, a minute later, finishes it without uploading the first photo again. A job cut
    // by closing the application is finished by the next one. Each is stored once.
    void trabalhoInterrompido()
    {
        ObraComEquipe t;
        t.entrar(kEng);
        auto c = t.controlador();
        t.falhar = 2;
        QVERIFY(c->salvarNovaOcorrencia("x", {t.foto, t.foto, t.foto}, "o1", {kRdo}, pt(), "Material", "Falta cimento", "Interno"));
        QVERIFY(t.esperar([&] { return t.envios == 2; }));
        t.f.clock.advance(1000);
        QVERIFY(t.colecao("obras/o1/ocorrencias").isEmpty());
        QVERIFY(t.notificacoes("ocorrencia").isEmpty());
        QCOMPARE(c->trabalhosPendentes().size(), 1);
        QVERIFY(t.esperar([&] { return c->trabalhosPendentes().isEmpty(); }));
        QCOMPARE(t.envios, 4); // 1, the failed 2, then 3 and 4
        const QList<QVariantMap> salvas = t.colecao("obras/o1/ocorrencias");
        QCOMPARE(salvas.size(), 1);
        QCOMPARE(salvas.first().value("fotos_problema").toStringList().size(), 3);
        QCOMPARE(t.notificacoes("ocorrencia").size(), 2);

        // Closed after its first photo: the next start resumes it.
        t.envios = 0;
        t.falhar = -1;
        QVERIFY(c->salvarNovaOcorrencia("z", {t.foto, t.foto}, "o1", {}, pt(), "Atraso", "Atraso", "Interno"));
        QVERIFY(t.esperar([&] { return t.envios == 1; }));
        c.reset();
        auto depois = t.controlador();
        depois->retomar();
        QVERIFY(t.esperar([&] { return depois->trabalhosPendentes().isEmpty(); }));
        QCOMPARE(t.colecao("obras/o1/ocorrencias").size(), 2);
        QCOMPARE(t.notificacoes("sistema").size(), 2);
    }

    // A client while the project does not allow it: the write is refused, the job ends and
    // the client is told in a notice of their own. Starts that cannot be kept answer false
    // and keep nothing: nobody signed in, a file that is not an image.
    void recusasEPartidasFalhas()
    {
        ObraComEquipe t;
        t.entrar(kCli);
        auto c = t.controlador();
        QVERIFY(c->salvarNovaOcorrencia("x", {}, "o1", {"EQUIPE_TECNICA"}, pt(), "Outros", "Porta", "Publico"));
        QVERIFY(t.esperar([&] { return c->trabalhosPendentes().isEmpty(); }));
        QVERIFY(t.colecao("obras/o1/ocorrencias").isEmpty());
        const QList<QVariantMap> avisos = t.notificacoes("sistema");
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().value("mensagem").toString().startsWith(QStringLiteral("Erro ao salvar: ")));

        const QString texto = writeFile(t.f.dir.filePath("nota.txt"), "não é imagem");
        QVERIFY(!c->salvarNovaOcorrencia("x", {t.foto, texto}, "o1", {}, pt(), "Outros", "Porta", "Publico"));
        await(t.b->auth().signOut());
        QVERIFY(!c->salvarNovaOcorrencia("x", {}, "o1", {}, pt(), "Outros", "Porta", "Publico"));
        t.entrar(kCli);
        QVERIFY(c->trabalhosPendentes().isEmpty());
    }

    // The backend's recipients over a stored project and incident (the marker with each role
    // label), without its caller.
    void destinatariosDoMarcador_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<bool>("notificado");
        QTest::newRow("Cliente (Visualizador)") << "funcao" << "Cliente (Visualizador)" << false;
        QTest::newRow("Client (Viewer)") << "funcao" << "Client (Viewer)" << false;
        QTest::newRow("Propietario") << "funcao" << "Propietario" << false;
        QTest::newRow("papel colaborador") << "papel" << "colaborador" << true;
        QTest::newRow("Engenheiro (Admin)") << "funcao" << "Engenheiro (Admin)" << true;
    }
    void destinatariosDoMarcador()
    {
        QFETCH(QString, chave);
        QFETCH(QString, rotulo);
        QFETCH(bool, notificado);
        const QVariantMap obra{{"usuario_id", "dono"}, {"membros", QVariantList{QVariantMap{{"email", "m@x.com"}, {chave, rotulo}}}}};
        const QVariantMap ocorrencia{{"autor_id", "autor"}, {"responsaveis_notificados", QVariantList{"EQUIPE_TECNICA", "autor"}}};
        const auto porEmail = [](const QString &e) -> std::optional<QString> {
            return e == QLatin1String("m@x.com") ? std::optional<QString>("m") : std::nullopt;
        };
        const QStringList uids = OcorrenciaFunctions::destinatarios(vindral::Obra::fromDocument("o1", obra), OcorrenciaModel::fromDocument("i1", ocorrencia, QDateTime()),
                                                                    false, "autor", porEmail, [](const QString &) { return true; });
        QCOMPARE(uids, notificado ? QStringList({"dono", "m"}) : QStringList({"dono"}));
    }
};

QTEST_MAIN(TestOcorrencias)
#include "tst_ocorrencias.moc"
