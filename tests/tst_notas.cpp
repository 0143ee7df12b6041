// Project notes: the record's defaults and stored keys, the reminder step of a save, the list's
// pages of ten with unresolved notes first, who reads a restricted note (the access rules and the
// list's query), and the form's decisions (weekdays, members, the author on a restricted note).

#include "ServicesTestSupport.h"

#include "domain/DataContext.h"
#include "domain/notas/NotaModel.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "services/NotasService.h"
#include "shell/Navigator.h"
#include "widgets/DocumentListModel.h"
#include "widgets/notas/NotaFormState.h"
#include "widgets/notas/NotasViewState.h"
#include "theme/CoresDeEstado.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kDono = QStringLiteral("dono@obra.com");
const QString kAna = QStringLiteral("ana@obra.com");
const QString kBia = QStringLiteral("bia@obra.com");

// The code a task fails with, or empty when it succeeds.
template<typename T>
QString errorOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const BackendError &e) {
        return e.code();
    }
    return {};
}

// A project of the owner with Ana and Bia invited, written as the backend.
struct Projeto
{
    Projeto()
    {
        b = &backendDeServicos(f);
        donoUid = entrarVerificado(*b, kDono).uid;
        entrarVerificado(*b, kAna);
        entrarVerificado(*b, kBia);
        QVariantList membros;
        for (const QString &e : {kAna, kBia})
            membros << QVariantMap{{"email", e}, {"funcao", "Equipe (RDO)"}, {"status", "Ativo"}};
        await(b->adminDb().doc(Obra::caminho(obraId)).set({{Obra::Chave::usuarioId, donoUid},
                                                            {Obra::Chave::nome, "Casa"},
                                                            {Obra::Chave::membros, membros},
                                                            {Obra::Chave::membrosEmails, QVariantList{kAna, kBia}}}));
    }

    // A note written as the backend, created `minutos` after the clock's start.
    QString nota(const QString &titulo, int minutos, bool resolvido = false, const QStringList &emails = {})
    {
        NotaModel n;
        n.obraId = obraId;
        n.titulo = titulo;
        n.dataCriacao = f.clock.now().addSecs(60 * minutos);
        n.resolvido = resolvido;
        n.emailsPermitidos = emails;
        const auto ref = b->adminDb().collection(Obra::caminhoSub(obraId, NotaModel::Colecao)).doc();
        await(ref.set(records::encode(n)));
        return ref.id();
    }

    void como(const QString &email) { entrarVerificado(*b, email); }

    Fixture f;
    Backend *b = nullptr;
    QString donoUid;
    const QString obraId = QStringLiteral("obra1");
};

// The notes list of a test, over the running application.
std::unique_ptr<NotasViewState> lista(Projeto &p)
{
    auto v = std::make_unique<NotasViewState>();
    v->setLembretes([](int, bool, NotasService::TextosLembrete) -> QCoro::Task<> { co_return; },
                    [](int) -> QCoro::Task<> { co_return; });
    v->setApp(p.f.app.get());
    v->setObraId(p.obraId);
    return v;
}

QStringList titulos(const NotasViewState &v)
{
    QStringList t;
    for (const NotaModel &n : v.notas())
        t << n.titulo;
    return t;
}

// Gives the service reminder functions that only note each step ("agendar", "cancelar").
void anotarLembretes(NotasService &s, QStringList &passos)
{
    s.setLembretes(
        [&passos](int, bool, NotasService::TextosLembrete) -> QCoro::Task<> {
            passos << QStringLiteral("agendar");
            co_return;
        },
        [&passos](int) -> QCoro::Task<> {
            passos << QStringLiteral("cancelar");
            co_return;
        });
}

} // namespace

class TestNotas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registroLidoComOsPadroes()
    {
        const QDateTime agora = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        const NotaModel vazia = NotaModel::fromDocument(QStringLiteral("n1"), {}, agora);
        QCOMPARE(vazia.cor, QStringLiteral("blue"));
        QCOMPARE(vazia.dataCriacao, agora);
        QVERIFY(!vazia.dataLembrete);
        QVERIFY(vazia.publica());
        // An unknown colour key is kept and shown in the colour of "blue".
        const NotaModel roxa = NotaModel::fromDocument(QStringLiteral("n2"), {{QStringLiteral("cor"), "purple"}}, agora);
        QCOMPARE(roxa.cor, QStringLiteral("purple"));
        QCOMPARE(cores::nota(roxa.cor), cores::nota(QStringLiteral("blue")));
        QCOMPARE(cores::nota(QStringLiteral("pink")), QColor::fromRgba(0xFFFF4081));

        // The ten keys; no reminder is a present null.
        const QVariantMap m = records::encode(vazia);
        QCOMPARE(m.size(), 10);
        QVERIFY(m.contains(QStringLiteral("dataLembrete")) && m.value(QStringLiteral("dataLembrete")).isNull());
        QCOMPARE(m.value(QStringLiteral("emails_permitidos")).toList(), QVariantList{});
        // The reminder's integer is the same for the same note.
        QCOMPARE(NotaModel::idLembrete(QStringLiteral("abc")), NotaModel::idLembrete(QStringLiteral("abc")));
        QVERIFY(NotaModel::idLembrete(QStringLiteral("abc")) >= 0);
    }

    void passoDoLembrete_data()
    {
        QTest::addColumn<int>("minutos"); // the reminder from now; 0: none
        QTest::addColumn<bool>("resolvido");
        QTest::addColumn<bool>("diario");
        QTest::addColumn<QList<int>>("dias");
        QTest::addColumn<int>("passo");
        using P = NotasService::PassoLembrete;
        QTest::newRow("no reminder") << 0 << false << false << QList<int>{} << int(P::Cancelar);
        QTest::newRow("resolved") << 60 << true << false << QList<int>{} << int(P::Cancelar);
        QTest::newRow("future") << 60 << false << false << QList<int>{} << int(P::Agendar);
        QTest::newRow("past, once: left alone") << -60 << false << false << QList<int>{} << int(P::Nada);
        QTest::newRow("past, daily") << -60 << false << true << QList<int>{} << int(P::Agendar);
        QTest::newRow("past, weekdays") << -60 << false << false << QList<int>{3} << int(P::Agendar);
    }

    void passoDoLembrete()
    {
        QFETCH(int, minutos);
        QFETCH(bool, resolvido);
        QFETCH(bool, diario);
        QFETCH(QList<int>, dias);
        QFETCH(int, passo);
        const QDateTime agora = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        NotaModel n;
        if (minutos != 0)
            n.dataLembrete = agora.addSecs(60 * minutos);
        n.resolvido = resolvido;
        n.repetirDiariamente = diario;
        n.diasSemana = dias;
        QCOMPARE(int(NotasService::passoAoSalvar(n, agora)), passo);
    }

    // Saving writes all ten keys (the reminder switched off as null) and then the reminder step;
    // reopening a resolved note with a past reminder schedules it again.
    void salvarEAlternar()
    {
        Projeto p;
        p.como(kDono);
        NotasService s(DataContext::over(p.b->db(), p.f.clock));
        QStringList passos;
        anotarLembretes(s, passos);
        NotaModel n;
        n.obraId = p.obraId;
        n.titulo = QStringLiteral("Concreto");
        n.dataCriacao = p.f.clock.now();
        n.dataLembrete = p.f.clock.now().addSecs(-3600);
        n = emTempoVirtual(p.f.clock, s.salvarNota(n, {}));
        QVERIFY(!n.id.isEmpty());
        QCOMPARE(passos, QStringList{}); // a past one-off reminder is left alone

        n.dataLembrete.reset();
        emTempoVirtual(p.f.clock, s.salvarNota(n, {}));
        const QVariantMap salvo = await(p.b->adminDb().doc(Obra::caminhoSub(p.obraId, "notas") + "/" + n.id).get()).data();
        QCOMPARE(salvo.size(), 10);
        QVERIFY(salvo.value(QStringLiteral("dataLembrete")).isNull());
        QCOMPARE(passos, QStringList{"cancelar"});

        n.dataLembrete = p.f.clock.now().addSecs(-3600);
        n.resolvido = true;
        passos.clear();
        emTempoVirtual(p.f.clock, s.alternarStatusResolvido(n, {}));
        QCOMPARE(passos, QStringList{"agendar"});
        const QVariantMap reaberta = await(p.b->adminDb().doc(Obra::caminhoSub(p.obraId, "notas") + "/" + n.id).get()).data();
        QCOMPARE(reaberta.value(QStringLiteral("resolvido")).toBool(), false);
        QCOMPARE(reaberta.value(QStringLiteral("titulo")).toString(), QStringLiteral("Concreto"));
    }

    // The notes screen owns its service and may close while a read or a write runs: the page
    // still comes, and the reminder step after a write still runs, with the reminder functions
    // the service was given. The interceptor holds each operation until the clock moves.
    void servicoFechadoNoMeioDaOperacao()
    {
        Projeto p;
        p.como(kDono);
        VirtualClock &relogio = p.f.clock;
        auto segurar = [&relogio](DataContext::Operation, QString, QVariantMap) -> QCoro::Task<> {
            co_await sleepFor(relogio, 10);
        };
        const auto contexto = DataContext::intercepted(DataContext::over(p.b->db(), p.f.clock), segurar);
        QStringList passos;
        const auto servico = [&] {
            auto s = std::make_unique<NotasService>(contexto);
            anotarLembretes(*s, passos);
            return s;
        };
        NotaModel n;
        n.obraId = p.obraId;
        n.titulo = QStringLiteral("Concreto");
        n.dataCriacao = p.f.clock.now();
        n.dataLembrete = p.f.clock.now().addSecs(3600);
        auto salvamento = servico()->salvarNota(n, {});
        n = emTempoVirtual(p.f.clock, std::move(salvamento));
        QCOMPARE(passos, QStringList{"agendar"});
        NotasService::Leitor todas;
        todas.todas = true;
        auto leitura = servico()->getNotasPaginadas(p.obraId, {}, todas);
        const NotasService::Pagina pagina = emTempoVirtual(p.f.clock, std::move(leitura));
        QCOMPARE(pagina.notas.size(), qsizetype(1));
        auto alternancia = servico()->alternarStatusResolvido(n, {});
        emTempoVirtual(p.f.clock, std::move(alternancia));
        auto exclusao = servico()->excluirNota(n.obraId, n.id);
        emTempoVirtual(p.f.clock, std::move(exclusao));
        QCOMPARE(passos, (QStringList{"agendar", "cancelar", "cancelar"}));
        QVERIFY(!await(p.b->adminDb().doc(Obra::caminhoSub(p.obraId, "notas") + "/" + n.id).get()).exists());
    }

    void paginas_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("tamanhos"); // after each scroll to the end
        QTest::newRow("25 notes") << 25 << QList<int>{10, 20, 25, 25};
        QTest::newRow("exactly 10") << 10 << QList<int>{10, 10, 10};
        QTest::newRow("3 notes") << 3 << QList<int>{3, 3};
    }

    // Pages of ten, the next one when the scroll comes near the end, none after a short page.
    void paginas()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, tamanhos);
        Projeto p;
        for (int i = 0; i < total; ++i)
            p.nota(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), i);
        p.como(kDono);
        auto v = lista(p);
        QTRY_VERIFY(!v->carregando());
        for (int i = 0; i < tamanhos.size(); ++i) {
            QTRY_COMPARE(v->notas().size(), qsizetype(tamanhos.at(i)));
            QTRY_VERIFY(!v->carregandoMais());
            v->aoRolar(800, 600, 1500); // within 200 of the end
        }
        QVERIFY(!v->temMais());
        // Newest first.
        QCOMPARE(v->notas().first().titulo, QStringLiteral("N%1").arg(total - 1, 2, 10, QLatin1Char('0')));
    }

    // Unresolved notes first, each group newest first; resolving one restarts the list.
    void pendentesPrimeiro()
    {
        Projeto p;
        p.nota("velha", 1);
        p.nota("feita", 2, true);
        p.nota("nova", 3);
        p.como(kDono);
        auto v = lista(p);
        QTRY_COMPARE(titulos(*v), (QStringList{"nova", "velha", "feita"}));
        v->alternarResolvido(0);
        QTRY_COMPARE(titulos(*v), (QStringList{"velha", "nova", "feita"}));
        QCOMPARE(v->notas().at(1).resolvido, true);
    }

    void visibilidade_data()
    {
        QTest::addColumn<QString>("leitor");
        QTest::addColumn<QStringList>("vistas");
        QTest::newRow("owner reads every note") << kDono << QStringList{"so Ana", "todos", "so Bia"};
        QTest::newRow("Ana: public and her own") << kAna << QStringList{"so Ana", "todos"};
        QTest::newRow("Bia: public and her own") << kBia << QStringList{"todos", "so Bia"};
    }

    // A restricted note is listed only to the owner and the addresses it names.
    void visibilidade()
    {
        QFETCH(QString, leitor);
        QFETCH(QStringList, vistas);
        Projeto p;
        p.nota("so Bia", 1, false, {kBia});
        p.nota("todos", 2);
        p.nota("so Ana", 3, false, {kAna});
        p.como(leitor);
        auto v = lista(p);
        QTRY_VERIFY(!v->carregando());
        QCOMPARE(titulos(*v), vistas);
    }

    // The rules behind it: a restricted note is no one else's to read, change or delete, and a
    // member cannot restrict a note to others only.
    void regrasDaNotaRestrita()
    {
        Projeto p;
        const QString id = p.nota("so Bia", 1, false, {kBia});
        const QString caminho = Obra::caminhoSub(p.obraId, NotaModel::Colecao) + QLatin1Char('/') + id;
        p.como(kAna);
        QCOMPARE(errorOf(p.b->db().doc(caminho).get()), QStringLiteral("permission-denied"));
        // An update answers as for a missing note: nothing tells the note is there.
        QCOMPARE(errorOf(p.b->db().doc(caminho).update({{QStringLiteral("titulo"), "x"}})), QStringLiteral("not-found"));
        QCOMPARE(errorOf(p.b->db().doc(caminho).remove()), QStringLiteral("permission-denied"));
        // A listing of every note leaves it out.
        QCOMPARE(await(p.b->db().collection(Obra::caminhoSub(p.obraId, NotaModel::Colecao)).get()).size(), 0);
        NotaModel n;
        n.obraId = p.obraId;
        n.titulo = QStringLiteral("para Bia");
        n.dataCriacao = p.f.clock.now();
        n.emailsPermitidos = {kBia};
        QCOMPARE(errorOf(p.b->db().collection(Obra::caminhoSub(p.obraId, NotaModel::Colecao)).add(records::encode(n))),
                 QStringLiteral("permission-denied"));
        n.emailsPermitidos = {kAna, kBia};
        QCOMPARE(errorOf(p.b->db().collection(Obra::caminhoSub(p.obraId, NotaModel::Colecao)).add(records::encode(n))), QString());
        p.como(kBia);
        QCOMPARE(errorOf(p.b->db().doc(caminho).get()), QString());
        // Someone the project is not shared with reads no note at all.
        entrarVerificado(*p.b, QStringLiteral("estranho@x.com"));
        const QString publica = p.nota("todos", 2);
        QCOMPARE(errorOf(p.b->db().doc(Obra::caminhoSub(p.obraId, NotaModel::Colecao) + "/" + publica).get()),
                 QStringLiteral("permission-denied"));
    }

    // The form: members named and chosen, the author kept on a restricted note, the weekdays in
    // the order chosen, the daily repeat clearing them, a title of blanks refused.
    void formulario()
    {
        Projeto p;
        await(p.b->adminDb().doc(Obra::caminho(p.obraId)).update(
            {{Obra::Chave::membros, QVariantList{QVariantMap{{"email", " Ana@Obra.com "}}, QVariantMap{{"email", kAna}},
                                                 QVariantMap{{"email", kBia}, {"nome", "Beatriz"}},
                                                 QVariantMap{{"email", "x@obra.com"}}, QString("texto")}}}));
        p.como(kAna);
        NotaFormState form;
        form.setApp(p.f.app.get());
        form.setObraId(p.obraId);
        QTRY_VERIFY(!form.carregandoMembros());
        const DocumentListModel &membros = *form.membrosObra();
        QCOMPARE(membros.count(), 3);
        const auto rotulo = [&membros](int i) { return membros.documents().at(i).dados.value("rotulo").toString(); };
        QCOMPARE(rotulo(0), QStringLiteral("Ana (Você)"));
        QCOMPARE(rotulo(1), QStringLiteral("Beatriz"));
        QCOMPARE(rotulo(2), QStringLiteral("x"));
        // A new note starts with every other member chosen; the author's chip does nothing.
        QCOMPARE(form.emailsSelecionados(), (QStringList{kBia, "x@obra.com"}));
        form.alternarMembro(kAna);
        form.alternarMembro(kBia);
        form.alternarMembro(QStringLiteral("x@obra.com"));
        QCOMPARE(form.emailsSelecionados(), QStringList{});

        form.setTitulo(QStringLiteral("   "));
        QVERIFY(!form.validar());
        QVERIFY(!form.erroTitulo().isEmpty());
        form.setTitulo(QStringLiteral(" Laje "));
        form.setNotaPublica(false);
        form.setLembreteAtivo(true);
        form.alternarDia(5);
        form.alternarDia(1);
        QVERIFY(!form.mostraData());
        std::optional<NotaModel> n = form.validar();
        QVERIFY(n);
        QCOMPARE(n->titulo, QStringLiteral("Laje"));
        QCOMPARE(n->diasSemana, (QList<int>{5, 1}));
        // Restricted with nobody else chosen: still restricted, to its author.
        QCOMPARE(n->emailsPermitidos, QStringList{kAna});
        QVERIFY(n->dataLembrete);
        form.setRepetirDiariamente(true);
        QCOMPARE(form.dias(), QList<int>{});
        n = form.validar();
        QVERIFY(n->repetirDiariamente && n->diasSemana.isEmpty());
    }

    // Editing keeps the creation time and the resolved flag; a resolved note opens with its
    // reminder off and is stored without it.
    void edicaoDeNotaResolvida()
    {
        Projeto p;
        p.como(kAna);
        NotaModel antiga;
        antiga.id = QStringLiteral("n9");
        antiga.obraId = p.obraId;
        antiga.titulo = QStringLiteral("Pintura");
        antiga.dataCriacao = QDateTime(QDate(2025, 5, 1), QTime(8, 0), Qt::UTC);
        antiga.resolvido = true;
        antiga.dataLembrete = QDateTime(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC);
        NotaFormState form;
        form.setApp(p.f.app.get());
        form.setNota(antiga);
        form.setObraId(p.obraId);
        QVERIFY(form.editando());
        QVERIFY(!form.lembreteAtivo());
        const std::optional<NotaModel> n = form.validar();
        QCOMPARE(n->id, antiga.id);
        QCOMPARE(n->dataCriacao, antiga.dataCriacao);
        QVERIFY(n->resolvido);
        QVERIFY(!n->dataLembrete);
    }

    void diasAbreviados_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("segunda");
        QTest::newRow("pt_BR") << "pt_BR" << "Seg";
        QTest::newRow("en_US") << "en_US" << "Mon";
        QTest::newRow("es_ES") << "es_ES" << "Lun";
    }

    void diasAbreviados()
    {
        QFETCH(QString, locale);
        QFETCH(QString, segunda);
        QCOMPARE(NotaFormState::diaAbreviado(1, locale), segunda);
    }

    void textoCompartilhado()
    {
        const AppLocalizations &l = AppLocalizations::lookup(u"pt", u"BR");
        NotaModel n;
        n.titulo = QStringLiteral("Entrega");
        n.descricao = QStringLiteral("Areia às 8h");
        QCOMPARE(NotasViewState::textoCompartilhado(n, QStringLiteral("  "), l),
                 QStringLiteral("Olha este lembrete da Obra Obra:\n\n*Entrega*\nAreia às 8h"));
        QCOMPARE(NotasViewState::textoCompartilhado(n, QStringLiteral("Casa"), l),
                 QStringLiteral("Olha este lembrete da Obra Casa:\n\n*Entrega*\nAreia às 8h"));
    }
};

QTEST_MAIN(TestNotas)
#include "tst_notas.moc"
