// The base of the domain layer: how a record reads a stored field (absent, null and mistyped
// values against the record's default), and what every repository inherits from
// DocumentRepository: pages with a cursor, reads offline, live reads, writes of a WriteSet all or
// none, what an interceptor sees of a read, and a context without a database.

#include "ServicesTestSupport.h"

#include "domain/DataContext.h"
#include "domain/DocumentFields.h"
#include "domain/DocumentRepository.h"
#include "core/Completion.h"
#include "domain/arquivos/ArquivosRepository.h"
#include "domain/notas/NotasRepository.h"
#include "domain/notificacoes/NotificacoesRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "domain/ocorrencias/OcorrenciaService.h"
#include "domain/suprimentos/SuprimentosRepository.h"

#include <QSignalSpy>
#include <QTest>

#include <cstring>

using namespace vindral;
using namespace vindral::test;

namespace {

// A repository of plain items {n} in one collection ("itens" unless told).
class ItensRepository : public DocumentRepository
{
public:
    explicit ItensRepository(std::shared_ptr<const DataContext> context, QString colecao = QStringLiteral("itens"))
        : DocumentRepository(std::move(context))
        , m_colecao(std::move(colecao))
    {
    }
    using DocumentRepository::listenDocument;
    using DocumentRepository::readDocument;
    using DocumentRepository::removeIn;
    using DocumentRepository::replaceIn;
    using DocumentRepository::updateIn;

    QString caminho(const QString &id) const { return m_colecao + u'/' + id; }

    QCoro::Task<RecordPage<StoredDocument>> page(PageCursor after, ReadFrom from = ReadFrom::Default) const
    {
        auto leitura = readPage(context().database().collection(m_colecao).orderBy(QStringLiteral("n")), 10, after, from);
        co_return co_await leitura;
    }

    Subscription listenAll(QObject *context, std::function<void(const QList<StoredDocument> &, ReadInfo)> onNext) const
    {
        return listenQuery(this->context().database().collection(m_colecao).orderBy(QStringLiteral("n")), context,
                           std::move(onNext));
    }

    QCoro::Task<QString> add(int n) const { return create(m_colecao, {{QStringLiteral("n"), qint64(n)}}); }

private:
    QString m_colecao;
};

QString errorOf(QCoro::Task<> task)
{
    try {
        await(std::move(task));
    } catch (const BackendError &e) {
        return e.code();
    }
    return {};
}

struct Base
{
    Base()
    {
        b = &backendDeServicos(f);
        dados = DataContext::over(b->adminDb(), f.clock);
    }
    Fixture f;
    Backend *b = nullptr;
    std::shared_ptr<const DataContext> dados;
};

QList<qint64> numeros(const QList<StoredDocument> &docs)
{
    QList<qint64> out;
    for (const StoredDocument &d : docs)
        out << d.data.value(QStringLiteral("n")).toLongLong();
    return out;
}

// Runs `op` on a repository of type R made for that one call, as `auto t = R(data).op();` does:
// the repository is destroyed and its memory overwritten while the operation's first step is
// held at `portao`; answers what the operation answers once released.
template<typename R, typename Op>
auto comRepositorioDescartado(const std::shared_ptr<const DataContext> &dados, const Completion<bool> &portao, Op op)
{
    const auto memoria = std::make_unique<std::byte[]>(sizeof(R));
    R *repositorio = new (memoria.get()) R(dados);
    auto tarefa = op(std::as_const(*repositorio));
    repositorio->~R();
    std::memset(memoria.get(), 0, sizeof(R));
    portao.complete(true);
    return await(std::move(tarefa));
}

} // namespace

class TestDomain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leituraDeCampos_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: the key is absent
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("timestamp");
        QTest::addColumn<QString>("onlyText"); // textOnly with the default "padrao"
        QTest::addColumn<QString>("present");  // presentText; "-" for none
        const QVariant null = QVariant::fromValue(nullptr);
        // Absent and null keep the record's default ("padrao", 7, true); a value of another type
        // reads as that type would, never as a number or a timestamp.
        QTest::newRow("absent") << QVariant() << "padrao" << 7.0 << true << false << "padrao" << "-";
        QTest::newRow("null") << null << "padrao" << 7.0 << true << false << "padrao" << "-";
        QTest::newRow("text") << QVariant("12") << "12" << 7.0 << true << false << "12" << "12";
        QTest::newRow("whole number") << QVariant(qint64(3)) << "3" << 3.0 << true << false << "padrao" << "3";
        QTest::newRow("zero") << QVariant(qint64(0)) << "0" << 0.0 << false << false << "padrao" << "0";
        QTest::newRow("false") << QVariant(false) << "false" << 7.0 << false << false << "padrao" << "false";
        QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC)) << "2026-01-02T03:04:00.000Z"
                                   << 7.0 << false << true << "padrao" << "2026-01-02T03:04:00.000Z";
    }

    void leituraDeCampos()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(bool, flag);
        QFETCH(bool, timestamp);
        QFETCH(QString, onlyText);
        QFETCH(QString, present);
        QVariantMap dados;
        if (stored.isValid())
            dados.insert(QStringLiteral("k"), stored);
        const DocumentReader d(dados);
        QCOMPARE(d.text(QStringLiteral("k"), QStringLiteral("padrao")), text);
        QCOMPARE(d.number(QStringLiteral("k"), 7), number);
        QCOMPARE(d.flag(QStringLiteral("k"), true), flag);
        QCOMPARE(d.timestamp(QStringLiteral("k")).has_value(), timestamp);
        QCOMPARE(d.has(QStringLiteral("k")), stored.isValid() && !stored.isNull());
        QCOMPARE(d.textOnly(QStringLiteral("k"), QStringLiteral("padrao")), onlyText);
        QCOMPARE(d.presentText(QStringLiteral("k")).value_or(QStringLiteral("-")), present);
        // The first present of several keys: an absent or null one is passed over.
        QCOMPARE(d.firstText({QStringLiteral("nenhuma"), QStringLiteral("k")}), present == QLatin1String("-") ? QString() : present);
    }

    // Pages of ten in the query's order: a short page is the last; an empty page leaves the
    // cursor at the start.
    void paginasComCursor()
    {
        Base t;
        ItensRepository itens(t.dados);
        for (int n = 1; n <= 20; ++n)
            await(itens.add(n));
        const RecordPage<StoredDocument> p1 = await(itens.page({}));
        QCOMPARE(numeros(p1.items).first(), 1);
        QCOMPARE(p1.items.size(), qsizetype(10));
        QVERIFY(!p1.last && !p1.next.atStart());
        const RecordPage<StoredDocument> p2 = await(itens.page(p1.next));
        QCOMPARE(numeros(p2.items).first(), 11);
        QVERIFY(!p2.last);
        const RecordPage<StoredDocument> p3 = await(itens.page(p2.next));
        QVERIFY(p3.items.isEmpty() && p3.last && p3.next.atStart());
        QVERIFY(!p1.info.fromCache);
    }

    // Offline, a read from the server fails and the default read says it came from the local copy.
    void leituraOffline()
    {
        Base t;
        // The backend's own client never counts as offline: the notes of Ana's project, as Ana.
        const QString ana = entrarVerificado(*t.b, QStringLiteral("ana@obra.com")).uid;
        await(t.b->adminDb().doc(QStringLiteral("obras/o1")).set({{QStringLiteral("usuario_id"), ana}}));
        const QString colecao = QStringLiteral("obras/o1/notas");
        await(ItensRepository(t.dados, colecao).add(1));
        ItensRepository notas(DataContext::over(t.b->db(), t.f.clock), colecao);
        QVERIFY(!await(notas.page({})).info.fromCache);
        t.f.app->device().connectivity->setForcedOffline(true);
        QCOMPARE(errorOf([](ItensRepository r) -> QCoro::Task<> { co_await r.page({}, ReadFrom::Server); }(notas)),
                 QStringLiteral("unavailable"));
        const RecordPage<StoredDocument> copia = await(notas.page({}));
        QVERIFY(copia.info.fromCache);
        QCOMPARE(numeros(copia.items), QList<qint64>{1});
    }

    // A live read is called now and after each change, and not after it was removed; a document
    // that does not exist is none.
    void escuta()
    {
        Base t;
        ItensRepository itens(t.dados);
        QObject contexto;
        QList<QList<qint64>> vistos;
        Subscription s = itens.listenAll(&contexto, [&vistos](const QList<StoredDocument> &docs, ReadInfo) {
            vistos << numeros(docs);
        });
        QTRY_COMPARE(vistos.size(), qsizetype(1));
        QCOMPARE(vistos.last(), QList<qint64>{});
        await(itens.add(2));
        QTRY_COMPARE(vistos.last(), QList<qint64>{2});
        QVERIFY(s.isActive());
        s.remove();
        QVERIFY(!s.isActive());
        const qsizetype antes = vistos.size();
        // A second live read sees the next change; the removed one does not.
        QList<qint64> segundo;
        itens.listenAll(&contexto, [&segundo](const QList<StoredDocument> &docs, ReadInfo) { segundo = numeros(docs); });
        await(itens.add(1));
        QTRY_COMPARE(segundo, (QList<qint64>{1, 2}));
        QCOMPARE(vistos.size(), antes);

        QList<bool> existe;
        itens.listenDocument(itens.caminho(QStringLiteral("nenhum")), &contexto,
                             [&existe](const std::optional<StoredDocument> &d, ReadInfo) { existe << d.has_value(); });
        QTRY_COMPARE(existe, QList<bool>{false});
    }

    // The writes of a WriteSet land together, or none of them when one fails.
    void escritasJuntas()
    {
        Base t;
        ItensRepository itens(t.dados);
        const QString a = await(itens.add(1));
        const QString caminhoA = itens.caminho(a);
        {
            WriteSet w(*t.dados);
            itens.updateIn(w, caminhoA, {{QStringLiteral("n"), qint64(10)}});
            itens.updateIn(w, itens.caminho(QStringLiteral("falta")), {{QStringLiteral("n"), qint64(1)}});
            QCOMPARE(w.size(), 2);
            QCOMPARE(errorOf(w.commit()), QStringLiteral("not-found"));
        }
        QCOMPARE(await(itens.readDocument(caminhoA))->data.value(QStringLiteral("n")).toLongLong(), 1);
        WriteSet w(*t.dados);
        itens.replaceIn(w, itens.caminho(QStringLiteral("b")), {{QStringLiteral("n"), qint64(2)}});
        itens.removeIn(w, caminhoA);
        await(w.commit());
        QVERIFY(!await(itens.readDocument(caminhoA)));
        QVERIFY(await(itens.readDocument(itens.caminho(QStringLiteral("b")))));
    }

    // A project read as a record and changed by a patch: the keys no part of the application
    // names stay as stored, the patch writes only its own keys, and the record reads them back.
    void obraComoRegistro()
    {
        Base t;
        const ObrasRepository obras(t.dados);
        const QString id = obras.newId();
        Obra::DadosBasicos dados;
        dados.nome = QStringLiteral(" Casa ");
        dados.cliente = QStringLiteral("Ana");
        dados.dataInicio = QDate(2025, 3, 1);
        await(obras.create(Obra::nova(id, QStringLiteral("u1"), dados, {}, Obra::OrcamentoLivre)));
        await(t.b->adminDb().doc(Obra::caminho(id)).update({{QStringLiteral("chave_de_outra_versao"), qint64(7)}}));
        const QVariantMap antes = await(t.b->adminDb().doc(Obra::caminho(id)).get()).data();

        await(obras.update(id, ObraPatch::mudancaStatus(QStringLiteral("paralisada"))));
        const std::optional<Obra> lida = await(obras.read(id));
        QVERIFY(lida);
        QCOMPARE(lida->id(), id);
        QCOMPARE(lida->nome(), QStringLiteral("Casa"));
        QCOMPARE(lida->dono(), QStringLiteral("u1"));
        QCOMPARE(lida->statusArmazenado(), QStringLiteral("paralisada"));
        QVariantMap esperado = antes;
        esperado.insert(Obra::Chave::status, QStringLiteral("paralisada"));
        QCOMPARE(lida->toDocument(), esperado);
        QVERIFY(!await(obras.read(QStringLiteral("nenhuma"))));
    }

    // An interceptor (a test's network) sees a read of the local copy only apart from one that
    // may reach the server, with the document's path (none for a query).
    void interceptorSeesWhereAReadGoes_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("query");
        QTest::addColumn<int>("operation");
        QTest::newRow("document, default") << int(ReadFrom::Default) << false << int(DataContext::Operation::Read);
        QTest::newRow("document, server") << int(ReadFrom::Server) << false << int(DataContext::Operation::Read);
        QTest::newRow("document, local copy") << int(ReadFrom::Cache) << false << int(DataContext::Operation::ReadCache);
        QTest::newRow("query, default") << int(ReadFrom::Default) << true << int(DataContext::Operation::Read);
        QTest::newRow("query, local copy") << int(ReadFrom::Cache) << true << int(DataContext::Operation::ReadCache);
    }
    void interceptorSeesWhereAReadGoes()
    {
        QFETCH(int, from);
        QFETCH(bool, query);
        QFETCH(int, operation);
        Base t;
        QList<int> vistas;
        QStringList caminhos;
        const auto dados = DataContext::intercepted(t.dados, [&](DataContext::Operation op, QString path, QVariantMap) -> QCoro::Task<> {
            vistas << int(op);
            caminhos << path;
            co_return;
        });
        const ItensRepository itens(dados);
        if (query)
            await(itens.page({}, ReadFrom(from)));
        else
            await(itens.readDocument(itens.caminho(QStringLiteral("a")), ReadFrom(from)));
        QCOMPARE(vistas, QList<int>{operation});
        QCOMPARE(caminhos, QStringList{query ? QString() : QStringLiteral("itens/a")});
    }

    // An operation that waits keeps working when the repository it was called on is gone by the
    // time its first step is answered (a repository made for one call), reading nothing of it.
    void repositorioDescartadoDuranteAEspera_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("projects warmed up") << "obras.warmUpLocalCopy" << "";
        QTest::newRow("stages saved with a rename") << "obras.saveStages" << "Fundação 2";
        QTest::newRow("member removed") << "obras.removeMember" << "0 0";
        QTest::newRow("page of notes") << "notas.page" << "Concreto";
        QTest::newRow("note read") << "notas.read" << "Concreto";
        QTest::newRow("folder renamed") << "arquivos.renomearPasta" << "Nova";
        QTest::newRow("page of purchases") << "suprimentos.page" << "0";
        QTest::newRow("notifications read") << "notificacoes.marcarTodasLidas" << "true";
        QTest::newRow("occurrence read") << "ocorrencias.ler" << "Trinca";
    }
    void repositorioDescartadoDuranteAEspera()
    {
        QFETCH(QString, operacao);
        QFETCH(QString, resultado);
        Base t;
        const QString obra = QStringLiteral("obras/o1");
        docdb::Database db = t.b->adminDb();
        const QVariantMap membro{{QStringLiteral("email"), QStringLiteral("bia@obra.com")}};
        await(db.doc(obra).set({{Obra::Chave::usuarioId, QStringLiteral("u1")},
                                {Obra::Chave::membros, QVariantList{membro}},
                                {Obra::Chave::membrosEmails, QVariantList{QStringLiteral("bia@obra.com")}}}));
        await(db.doc(obra + QStringLiteral("/membros/bia")).set({{QStringLiteral("email"), QStringLiteral("bia@obra.com")}}));
        await(db.doc(obra + QStringLiteral("/financeiro/f1")).set({{QStringLiteral("etapa_vinculada"), QStringLiteral("Fundação")}}));
        await(db.doc(obra + QStringLiteral("/arquivos/a1")).set({{QStringLiteral("categoria"), QStringLiteral("Velha")}}));
        await(db.doc(QStringLiteral("notificacoes/x1")).set({{QStringLiteral("usuario_id"), QStringLiteral("u1")},
                                                             {QStringLiteral("lida"), false}}));
        await(db.doc(obra + QStringLiteral("/ocorrencias/c1")).set({{QStringLiteral("titulo"), QStringLiteral("Trinca")}}));
        NotaModel nota;
        nota.obraId = QStringLiteral("o1");
        nota.titulo = QStringLiteral("Concreto");
        nota.dataCriacao = t.f.clock.now();
        const QString notaId = await(NotasRepository(t.dados).save(nota)).id;

        // The first operation of the repository under test waits at the gate.
        Completion<bool> portao;
        bool primeira = true;
        const auto dados = DataContext::intercepted(t.dados, [&](DataContext::Operation, QString, QVariantMap) -> QCoro::Task<> {
            if (std::exchange(primeira, false)) {
                auto espera = portao.wait();
                co_await espera;
            }
        });
        QString lido;
        if (operacao == QLatin1String("obras.warmUpLocalCopy")) {
            comRepositorioDescartado<ObrasRepository>(dados, portao, [](const ObrasRepository &r) {
                return r.warmUpLocalCopy(QStringLiteral("u1"));
            });
        } else if (operacao == QLatin1String("obras.saveStages")) {
            comRepositorioDescartado<ObrasRepository>(dados, portao, [](const ObrasRepository &r) {
                return r.saveStages(QStringLiteral("o1"), ObraPatch::mudancaStatus(QStringLiteral("paralisada")),
                                    {{QStringLiteral("Fundação"), QStringLiteral("Fundação 2")}});
            });
            lido = await(db.doc(obra + QStringLiteral("/financeiro/f1")).get()).data().value(QStringLiteral("etapa_vinculada")).toString();
        } else if (operacao == QLatin1String("obras.removeMember")) {
            comRepositorioDescartado<ObrasRepository>(dados, portao, [membro](const ObrasRepository &r) {
                return r.removeMember(QStringLiteral("o1"), MembroObra::fromDocument(membro), QStringLiteral("bia@obra.com"));
            });
            lido = QString::number(await(db.doc(obra).get()).data().value(Obra::Chave::membros).toList().size()) + u' '
                   + QString::number(await(db.collection(obra + QStringLiteral("/membros")).get()).size());
        } else if (operacao == QLatin1String("notas.page")) {
            LeitorNotas todas;
            todas.todas = true;
            const RecordPage<NotaModel> pagina = comRepositorioDescartado<NotasRepository>(
                dados, portao, [todas](const NotasRepository &r) { return r.page(QStringLiteral("o1"), todas); });
            lido = pagina.items.value(0).titulo;
        } else if (operacao == QLatin1String("notas.read")) {
            const std::optional<NotaModel> lida = comRepositorioDescartado<NotasRepository>(
                dados, portao, [notaId](const NotasRepository &r) { return r.read(QStringLiteral("o1"), notaId); });
            lido = lida ? lida->titulo : QString();
        } else if (operacao == QLatin1String("arquivos.renomearPasta")) {
            comRepositorioDescartado<ArquivosRepository>(dados, portao, [](const ArquivosRepository &r) {
                return r.renomearPasta(QStringLiteral("o1"), QStringLiteral("Velha"), QStringLiteral("Nova"));
            });
            lido = await(db.doc(obra + QStringLiteral("/arquivos/a1")).get()).data().value(QStringLiteral("categoria")).toString();
        } else if (operacao == QLatin1String("suprimentos.page")) {
            const PaginaSuprimentos pagina = comRepositorioDescartado<SuprimentosRepository>(
                dados, portao, [](const SuprimentosRepository &r) { return r.page(QStringLiteral("o1")); });
            lido = QString::number(pagina.items.size());
        } else if (operacao == QLatin1String("notificacoes.marcarTodasLidas")) {
            comRepositorioDescartado<NotificacoesRepository>(
                dados, portao, [](const NotificacoesRepository &r) { return r.marcarTodasLidas(QStringLiteral("u1")); });
            lido = await(db.doc(QStringLiteral("notificacoes/x1")).get()).data().value(QStringLiteral("lida")).toString();
        } else if (operacao == QLatin1String("ocorrencias.ler")) {
            const std::optional<OcorrenciaModel> lida = comRepositorioDescartado<OcorrenciaService>(
                dados, portao, [](const OcorrenciaService &r) { return r.ler(QStringLiteral("o1"), QStringLiteral("c1")); });
            lido = lida ? lida->titulo : QString();
        } else {
            QFAIL("unknown operation");
        }
        QVERIFY(portao.isDone() && !primeira);
        QCOMPARE(lido, resultado);
    }

    // Without a database every operation fails with "unavailable", and the context says so.
    void semBanco()
    {
        Fixture f;
        const auto vazio = std::make_shared<const DataContext>(DataContext::DatabaseSource(), f.clock);
        QVERIFY(!vazio->available());
        ItensRepository itens(vazio);
        QCOMPARE(errorOf([](ItensRepository r) -> QCoro::Task<> { co_await r.add(1); }(itens)), QStringLiteral("unavailable"));
    }
};

QTEST_MAIN(TestDomain)
#include "tst_domain.moc"
