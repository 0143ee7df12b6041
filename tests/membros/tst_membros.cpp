// A project's members: the role icons and colours, the removal decision, the days of a grace
// period and its expiry in virtual time, the invitation's checks and writes, the grace start, the
// immediate and forced removal, the purge of expired grace periods, and the members section on
// screen with its dialogs.

#include "ServicesTestSupport.h"

#include "backend/AccessRules.h"
#include "backend/CarenciaMembro.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "screens/membros/MembrosViewState.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"
#include "models/RecordListModel.h"

#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked statically. Without this import its plugin would not be registered and
// the scenes could not load their types.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {


// The project's member entries, each as stored.
QList<QVariantMap> membrosDe(const QVariantMap &obra)
{
    // Goes through the model in both directions, so the tests see the entries as Obra reads them,
    // in stored order.
    QList<QVariantMap> lista;
    for (const MembroObra &m : Obra::fromDocument(QStringLiteral("o"), obra).membros())
        lista.append(m.toDocument());
    return lista;
}

// The addresses live in a list of their own beside the entries. Adding or removing a member has to
// change both, so tests check the two separately.
QStringList emailsDe(const QVariantMap &obra)
{
    return Obra::fromDocument(QStringLiteral("o"), obra).membrosEmails();
}
const QString kDono = QStringLiteral("dono@obra.com");
const QString kBia = QStringLiteral("bia@obra.com");
// Seconds in a day, as qint64 so that products such as 13 * kDia match the qint64 column of the
// data table. QTest rejects a row whose value has another type.
constexpr qint64 kDia = 86400;

// extra is inserted last and replaces equal keys, so passing a status there overrides the default
// "Ativo".
QVariantMap membro(const QString &email, const QString &funcao, const QVariantMap &extra = {})
{
    QVariantMap m{{records::key<MembroObra>("email"), email}, {records::key<MembroObra>("funcao"), funcao}, {records::key<MembroObra>("status"), "Ativo"}};
    m.insert(extra);
    return m;
}

// The owner's project with its members, the owner signed in, the hub's page shown.
struct Secao
{
    // Order matters: Bia is signed in first only to create her account and uid, then the owner,
    // who stays as the current user. Only the project document is written. Access documents for
    // the given members are not, so a test that needs one adds it by hand.
    explicit Secao(const QVariantList &membros = {}, double progresso = 0.0)
    {
        // Mixed case on purpose: quemGerencia signs in with the lower-case address and must still
        // match.
        b = &backendDeServicos(f, {{"super_admin_email", "Chefe@Vindral.app"}});
        biaUid = entrarVerificado(*b, kBia).uid;
        await(b->adminDb().doc(QStringLiteral("usuarios/") + biaUid).set({{"email", kBia}, {"nome", "Bia"}}));
        donoUid = entrarVerificado(*b, kDono).uid;
        QVariantList emails;
        // Keeps the address list in the same order as the entries, as the model expects to find
        // them side by side.
        for (const QVariant &m : membros)
            emails << m.toMap().value(records::key<MembroObra>("email"));
        dados = {{Obra::Chave::usuarioId, donoUid}, {Obra::Chave::uid, donoUid}, {Obra::Chave::nome, "Casa"},
                 {Obra::Chave::progresso, progresso}, {Obra::Chave::membros, membros}, {Obra::Chave::membrosEmails, emails}};
        await(b->adminDb().doc(Obra::caminho(obraId)).set(dados));
        pageId = f.app->navigator()->push(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"));
    }

    // The project id is set last, when data, app and page are already in place, because setting it
    // is what limpezaDosExpirados relies on to start the purge. The caller still has to wait for
    // carregando to clear before using the list.
    std::unique_ptr<MembrosViewState> estado()
    {
        auto s = std::make_unique<MembrosViewState>();
        s->setObraData(Obra::fromDocument(obraId, dados));
        s->setApp(f.app.get());
        s->setPageId(pageId);
        s->setObraId(obraId);
        return s;
    }

    // Reads the stored project afresh. dados keeps the values from construction and does not
    // follow later writes.
    QVariantMap obra() const { return await(b->adminDb().doc(Obra::caminho(obraId)).get()).data(); }
    qsizetype emails() const { return await(b->adminDb().collection(QStringLiteral("mail")).get()).size(); }
    // Counts the access documents in the project's members subcollection. They are separate from
    // the entries inside the project document, so a removal can clear one and leave the other.
    qsizetype acessos(const QString &email) const
    {
        return await(b->adminDb().collection(Obra::caminhoSub(obraId, Obra::Sub::membros)).where("email", docdb::Op::Equal, email).get()).size();
    }

    // Owns the backend that b points into, so b is valid only as long as this lives.
    Fixture f;
    Backend *b = nullptr;
    QString donoUid;
    QString biaUid;
    QVariantMap dados;
    int pageId = 0;
    const QString obraId = QStringLiteral("obra1");
};

} // namespace

class TestMembros : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before the first Qt Quick Controls type is loaded, and
    // initTestCase runs ahead of every test.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // Roles are free text matched by the words in them, so Portuguese and English forms both
    // appear. The colours are 0xAARRGGBB, one for the dark theme and one for the light.
    void papeis_data()
    {
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QString>("icone");
        QTest::addColumn<QRgb>("escuro");
        QTest::addColumn<QRgb>("claro");
        QTest::newRow("sócio") << "Sócio da obra" << "engineering" << QRgb(0xFF448AFF) << QRgb(0xFF1976D2);
        QTest::newRow("Owner") << "Owner" << "visibility" << QRgb(0xFF00C853) << QRgb(0xFF388E3C);
        QTest::newRow("Equipa (RDO)") << "Equipa (RDO)" << "handyman" << QRgb(0xFFFFAB40) << QRgb(0xFFEF6C00);
        // Holds a word from both groups, so it pins the order of the checks: the management match
        // wins over the client one.
        QTest::newRow("admin and cliente: management first") << "Cliente Admin" << "engineering" << QRgb(0xFF448AFF) << QRgb(0xFF1976D2);
    }

    void papeis()
    {
        QFETCH(QString, funcao);
        QFETCH(QString, icone);
        QFETCH(QRgb, escuro);
        QFETCH(QRgb, claro);
        QCOMPARE(MembrosViewState::iconeFuncao(funcao), icone);
        // The second argument selects the dark theme's colour.
        QCOMPARE(MembrosViewState::corFuncao(funcao, true), QColor::fromRgba(escuro));
        QCOMPARE(MembrosViewState::corFuncao(funcao, false), QColor::fromRgba(claro));
    }

    // Grace needs two things together, a client or owner role and progress of at least 0.7. Other
    // roles go at once whatever the progress, and an entry already in grace can only be forced
    // out.
    void decisao_data()
    {
        QTest::addColumn<QVariantMap>("entrada");
        QTest::addColumn<double>("progresso");
        // The decision travels as an int, so the enum needs no metatype registration to be a test
        // column.
        QTest::addColumn<int>("decisao");
        using R = MembrosViewState::Remocao;
        QTest::newRow("client at 0.7: grace") << membro(kBia, "Cliente (Visualizador)") << 0.7 << int(R::Carencia);
        QTest::newRow("client at 0.69: at once") << membro(kBia, "Client (Viewer)") << 0.69 << int(R::Imediata);
        QTest::newRow("owner word at 0.9: grace") << membro(kBia, "Dono") << 0.9 << int(R::Carencia);
        QTest::newRow("team at 1.0: at once") << membro(kBia, "Equipe (RDO)") << 1.0 << int(R::Imediata);
        QTest::newRow("engineer at 1.0: at once") << membro(kBia, "Engenheiro (Admin)") << 1.0 << int(R::Imediata);
        // Role and progress alone would give grace here, so the status has to be looked at first.
        QTest::newRow("in grace: forced") << membro(kBia, "Cliente (Visualizador)", {{records::key<MembroObra>("status"), "grace_period"}}) << 1.0 << int(R::Forcada);
        // Built by hand because membro() would fill in the status that this row needs to be
        // absent.
        QTest::newRow("no status reads as active") << QVariantMap{{records::key<MembroObra>("email"), kBia}, {records::key<MembroObra>("funcao"), "Cliente"}} << 0.8 << int(R::Carencia);
    }

    void decisao()
    {
        QFETCH(QVariantMap, entrada);
        QFETCH(double, progresso);
        QFETCH(int, decisao);
        QCOMPARE(int(MembrosViewState::decisao(MembroObra::fromDocument(entrada), progresso)), decisao);
    }

    // Days left are 15 minus the whole days elapsed: after 13 days, 2 remain. The badge reaches
    // its last day at 15 days, but the entry expires only at 16, so 15 days 23 hours (1,378,800 s)
    // is still valid and 1,382,400 s is not.
    void diasDeCarencia_data()
    {
        QTest::addColumn<qint64>("decorridos"); // seconds since the start; -1: no start
        QTest::addColumn<QString>("selo");
        QTest::addColumn<bool>("expirada");
        QTest::newRow("just started") << qint64(0) << "15 DIAS" << false;
        QTest::newRow("13 days") << 13 * kDia << "2 DIAS" << false;
        QTest::newRow("14 days") << 14 * kDia << "1 DIA" << false;
        QTest::newRow("15 days: the last day") << 15 * kDia << "ÚLTIMO DIA" << false;
        QTest::newRow("15 days 23 hours: still the last day") << 15 * kDia + 23 * 3600 << "ÚLTIMO DIA" << false;
        // The badge text is the same as on the last day, so it cannot tell whether the period is
        // over. Code that acts on expiry has to ask expirada.
        QTest::newRow("16 days: expired") << 16 * kDia << "ÚLTIMO DIA" << true;
        QTest::newRow("no start: 15 days, never expires") << qint64(-1) << "15 DIAS" << false;
    }

    void diasDeCarencia()
    {
        QFETCH(qint64, decorridos);
        QFETCH(QString, selo);
        QFETCH(bool, expirada);
        const QDateTime agora(QDate(2026, 5, 20), QTime(10, 0), Qt::UTC);
        QVariantMap e = membro(kBia, "Cliente", {{records::key<MembroObra>("status"), "grace_period"}});
        // A negative value leaves the start date out of the entry, which is how the "no start" row
        // is made.
        if (decorridos >= 0)
            e.insert(records::key<MembroObra>("data_inicio_carencia"), agora.addSecs(-decorridos));
        const AppLocalizations &l = AppLocalizations::lookup(u"pt", u"BR");
        QCOMPARE(MembrosViewState::textoDias(carencia::diasRestantes(e, agora), l), selo);
        QCOMPARE(carencia::expirada(e, agora), expirada);
    }

    // An expired grace entry gives no role, before anyone opens the members section.
    void carenciaExpiradaSemPapel()
    {
        const QDateTime agora(QDate(2026, 5, 20), QTime(10, 0), Qt::UTC);
        const QVariantMap obra{{Obra::Chave::usuarioId, "dono"},
                               {Obra::Chave::membros, QVariantList{membro(kBia, "Cliente", {{records::key<MembroObra>("status"), "grace_period"},
                                                                                            {records::key<MembroObra>("data_inicio_carencia"), agora.addSecs(-16 * kDia)}})}}};
        // Answers for this one project only. Every other path reads as a document that does not
        // exist.
        const DocumentLookup lookup = [&](const QString &p) { return p == QLatin1String("obras/o1") ? std::optional(obra) : std::nullopt; };
        const Identity bia = Identity::user(QStringLiteral("biaUid"), kBia);
        AccessPolicy policy;
        // The policy takes its time from this function, so the test can move "now" without
        // touching the stored entry.
        policy.now = [agora] { return agora; };
        QCOMPARE(access::projectRole(QStringLiteral("o1"), bia, lookup, policy), ProjectRole::None);
        // One day earlier the grace is 15 days old instead of 16, and the same entry gives the
        // client role again.
        policy.now = [agora] { return agora.addSecs(-kDia); };
        QCOMPARE(access::projectRole(QStringLiteral("o1"), bia, lookup, policy), ProjectRole::Client);
    }

    void validacaoDoConvite_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("aceito");
        // The surrounding blanks and capitals are accepted because the address is normalised
        // before it is judged. A blank inside the address is refused.
        QTest::newRow("valid") << " Nova@Obra.com " << true;
        QTest::newRow("no at sign") << "nova.obra.com" << false;
        QTest::newRow("no domain dot") << "nova@obra" << false;
        QTest::newRow("blank inside") << "no va@obra.com" << false;
        QTest::newRow("already invited, other case") << "BIA@obra.com" << false;
    }

    void validacaoDoConvite()
    {
        QFETCH(QString, email);
        QFETCH(bool, aceito);
        Secao s({membro(kBia, "Equipe (RDO)")});
        auto m = s.estado();
        // The duplicate row depends on Bia's entry, so the check waits until the members are
        // loaded.
        QTRY_VERIFY(!m->carregando());
        // validarConvite returns the error text, and an empty string means the address is
        // accepted.
        QCOMPARE(m->validarConvite(email).isEmpty(), aceito);
    }

    // The invitation: the address trimmed and lower-cased in the entry and in the list, "Ativo"
    // for an existing account with its grant, "Pendente" otherwise; the e-mail queued; a refused
    // address writes nothing.
    void convite()
    {
        Secao s;
        auto m = s.estado();
        QTRY_VERIFY(!m->carregando());
        QCOMPARE(m->funcaoSelecionada(), QStringLiteral("Equipe (RDO)"));
        m->setEmail(QStringLiteral("  Bia@Obra.com "));
        m->setFuncaoSelecionada(QStringLiteral("Cliente (Visualizador)"));
        // Answers true when the invitation was written. The repeated address at the end of this
        // test gets false.
        QVERIFY(emTempoVirtual(s.f.clock, m->adicionarMembro()));
        QVariantMap obra = s.obra();
        QCOMPARE(emailsDe(obra), QStringList{kBia});
        QVariantMap e = membrosDe(obra).first();
        QCOMPARE(e.value(records::key<MembroObra>("email")).toString(), kBia);
        QCOMPARE(e.value(records::key<MembroObra>("status")).toString(), QStringLiteral("Ativo"));
        QCOMPARE(e.value(records::key<MembroObra>("funcao")).toString(), QStringLiteral("Cliente (Visualizador)"));
        // The three fields checked above plus one more. A stray extra field in the stored entry
        // would fail here.
        QCOMPARE(e.size(), 4);
        // Bia has an account and a profile from the fixture, so her access document is created
        // together with the invitation.
        QCOMPARE(s.acessos(kBia), qsizetype(1));
        QCOMPARE(s.emails(), qsizetype(1));
        // The list model follows the stored project a little later, so its count is waited for,
        // not read at once.
        QTRY_COMPARE(m->membros()->count(), 1);
        QVERIFY(m->email().isEmpty());
        // A successful invitation opens a further dialog, which is closed so that it does not stay
        // open over the next invitation.
        s.f.app->dialogs()->closeAll();

        m->setEmail(QStringLiteral("novo@obra.com"));
        QVERIFY(emTempoVirtual(s.f.clock, m->adicionarMembro()));
        s.f.app->dialogs()->closeAll();
        // New entries are appended, so the latest invitation is the last one.
        e = membrosDe(s.obra()).last();
        QCOMPARE(e.value(records::key<MembroObra>("status")).toString(), QStringLiteral("Pendente"));

        m->setEmail(QStringLiteral("bia@obra.com"));
        // Both earlier invitations must have reached the list before the duplicate is tried.
        QTRY_COMPARE(m->membros()->count(), 2);
        QVERIFY(!emTempoVirtual(s.f.clock, m->adicionarMembro()));
        QCOMPARE(m->erroEmail(), QStringLiteral("Este e-mail já foi convidado para esta obra."));
        QCOMPARE(membrosDe(s.obra()).size(), qsizetype(2));
    }

    // The grace start replaces the entry in one write; the address and the access stay.
    void inicioDaCarencia()
    {
        const QVariantMap bia = membro(kBia, "Cliente (Visualizador)");
        Secao s({bia}, 0.8);
        // The access document is added by hand so that the test can show it survives the start of
        // the grace period.
        await(s.b->adminDb().doc(Obra::caminhoSub(s.obraId, "membros") + "/" + s.biaUid).set({{"email", kBia}, {"uid", s.biaUid}}));
        auto m = s.estado();
        QTRY_VERIFY(!m->carregando());
        // Calls the step directly, without the question that confirmarRemocao would ask first.
        emTempoVirtual(s.f.clock, m->ativarGracePeriod(MembroObra::fromDocument(bia)));
        const QVariantMap obra = s.obra();
        // Still one entry: the old one was replaced, not joined by a second in grace.
        QCOMPARE(membrosDe(obra).size(), qsizetype(1));
        const QVariantMap e = membrosDe(obra).first();
        QCOMPARE(e.value(records::key<MembroObra>("status")).toString(), QStringLiteral("grace_period"));
        // The start is stamped from the app's virtual clock. With the system's time the days left
        // would not follow the tests.
        QCOMPARE(e.value(records::key<MembroObra>("data_inicio_carencia")).toDateTime(), s.f.clock.now());
        QCOMPARE(emailsDe(obra), QStringList{kBia});
        QCOMPARE(s.acessos(kBia), qsizetype(1));
        QCOMPARE(s.emails(), qsizetype(1));
        QCOMPARE(s.f.app->messages()->current().kind, MessageBarService::Orange);
        QTRY_COMPARE(m->membros()->record<MembroDaLista>(0).dias, QStringLiteral("15 DIAS"));
    }

    // A second press while the grace question is open starts nothing: one question, one grace
    // entry, one e-mail.
    void umaRemocaoDeCadaVez()
    {
        const QVariantMap bia = membro(kBia, "Cliente (Visualizador)");
        Secao s({bia}, 0.8);
        auto m = s.estado();
        QTRY_VERIFY(!m->carregando());
        // Started without waiting for its end, since it stays suspended until the dialog is
        // answered.
        auto primeira = iniciar(m->confirmarRemocao(0));
        QTRY_COMPARE(s.f.app->dialogs()->entries().size(), std::size_t(1));
        QVERIFY(m->removendo());
        auto segunda = iniciar(m->confirmarRemocao(0));
        // The second call returns at once because removendo is already set. It opens no dialog and
        // leaves the first call undisturbed.
        QVERIFY(segunda.done());
        QCOMPARE(s.f.app->dialogs()->entries().size(), std::size_t(1));
        s.f.app->dialogs()->close(s.f.app->dialogs()->topId(), true);
        // Moves the clock in 50 ms steps and lets events run between them, so timers inside the
        // removal can fire. The limit of 200 steps, 10 virtual seconds, turns a hang into a
        // failure on the check below.
        for (int i = 0; i < 200 && !primeira.done(); ++i) {
            s.f.clock.advance(50);
            QCoreApplication::processEvents();
        }
        QVERIFY(primeira.done());
        QVERIFY(!m->removendo());
        QCOMPARE(membrosDe(s.obra()).size(), qsizetype(1));
        // One entry in grace and one e-mail show that the ignored press left no second write
        // behind.
        QCOMPARE(membrosDe(s.obra()).first().value(records::key<MembroObra>("status")).toString(), QStringLiteral("grace_period"));
        QCOMPARE(s.emails(), qsizetype(1));
    }

    // The forced removal of a client in grace takes the entry, the address and the access at
    // once, and queues the revocation notice.
    void remocaoForcada()
    {
        // The start must be less than 16 days old on the fixture's clock. Otherwise loading the
        // section would purge Bia before the forced removal is tried.
        const QVariantMap bia = membro(kBia, "Cliente", {{records::key<MembroObra>("status"), "grace_period"}, {records::key<MembroObra>("data_inicio_carencia"), QDateTime(QDate(2026, 1, 10), QTime(8, 0), Qt::UTC)}});
        // The engineer is there to show that the removal touches only the chosen member's entry
        // and address.
        Secao s({bia, membro("eng@obra.com", "Engenheiro (Admin)")}, 0.9);
        await(s.b->adminDb().doc(Obra::caminhoSub(s.obraId, "membros") + "/" + s.biaUid).set({{"email", kBia}}));
        auto m = s.estado();
        QTRY_VERIFY(!m->carregando());
        // The argument is the row in the list, and Bia is the first.
        auto remocao = iniciar(m->confirmarRemocao(0));
        QTRY_COMPARE(s.f.app->dialogs()->entries().size(), std::size_t(1));
        const DialogHost::Entry d = s.f.app->dialogs()->entries().front();
        QCOMPARE(d.source, MembrosViewState::remocaoUrl());
        // The status in grace leads to the forced decision, which reaches the dialog as this
        // property. The dialog's source is the same as for an immediate removal.
        QCOMPARE(d.properties.value("forcado").toBool(), true);
        s.f.app->dialogs()->close(d.id, true);
        QTRY_VERIFY(remocao.done());
        const QVariantMap obra = s.obra();
        QCOMPARE(membrosDe(obra).size(), qsizetype(1));
        QCOMPARE(emailsDe(obra), QStringList{"eng@obra.com"});
        QCOMPARE(s.acessos(kBia), qsizetype(0));
        QCOMPARE(s.emails(), qsizetype(1));
        QCOMPARE(s.f.app->messages()->current().text, QStringLiteral("Acesso revogado. E-mail enviado."));
    }

    // Opening the section purges the grace entries a whole day past their end, and only them.
    void limpezaDosExpirados()
    {
        // All the start dates below count back from this moment, which also becomes the fixture's
        // time.
        const QDateTime agora = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
        // Only the first entry is removed at this time. The second is an hour short of 16 days,
        // the third has no start and so never expires, and the fourth is long expired but has no
        // address, so the purge leaves it alone.
        const QVariantList membros{
            membro(kBia, "Cliente", {{records::key<MembroObra>("status"), "grace_period"}, {records::key<MembroObra>("data_inicio_carencia"), agora.addSecs(-16 * kDia)}}),
            membro("quase@obra.com", "Cliente", {{records::key<MembroObra>("status"), "grace_period"}, {records::key<MembroObra>("data_inicio_carencia"), agora.addSecs(-(15 * kDia + 23 * 3600))}}),
            membro("semdata@obra.com", "Cliente", {{records::key<MembroObra>("status"), "grace_period"}}),
            membro("", "Cliente", {{records::key<MembroObra>("status"), "grace_period"}, {records::key<MembroObra>("data_inicio_carencia"), agora.addSecs(-30 * kDia)}}),
        };
        Secao s(membros, 0.9);
        // Set before the state is created, because the purge begins as soon as the section gets
        // its project.
        s.f.clock.setNow(agora);
        await(s.b->adminDb().doc(Obra::caminhoSub(s.obraId, "membros") + "/" + s.biaUid).set({{"email", kBia}}));
        // Made before the state as well, so that it is already collecting when the purge logs its
        // message.
        Registro registro;
        auto m = s.estado();
        // Bia's entry is gone and three of the four remain.
        QTRY_COMPARE(membrosDe(s.obra()).size(), qsizetype(3));
        QTRY_VERIFY(!m->limpezaEmAndamento());
        QVERIFY(!emailsDe(s.obra()).contains(kBia));
        QCOMPARE(s.acessos(kBia), qsizetype(0));
        QCOMPARE(s.emails(), qsizetype(1));
        QCOMPARE(registro.contar(QStringLiteral("🗑️ [Membros] Cliente expirado removido automaticamente: bia@obra.com")), qsizetype(1));
        // With Bia removed the rows move up, so row 0 is now the entry aged 15 days 23 hours.
        QCOMPARE(m->membros()->record<MembroDaLista>(0).dias, QStringLiteral("ÚLTIMO DIA"));
        // A day later the next entry goes too.
        s.f.clock.advance(2 * 3600 * 1000);
        // Clearing the id first makes the next call a real change, so the section opens again and
        // runs the purge once more.
        m->setObraId(QString());
        m->setObraId(s.obraId);
        QTRY_COMPARE(membrosDe(s.obra()).size(), qsizetype(2));
    }

    // Who sees the remove buttons: the owner, the super administrator by a verified address in
    // any case; anyone else a lock.
    void quemGerencia()
    {
        Secao s({membro(kBia, "Equipe (RDO)")});
        auto m = s.estado();
        // The owner is the current user here, since the fixture signs that account in last.
        QVERIFY(m->podeGerenciar());
        entrarVerificado(*s.b, QStringLiteral("chefe@vindral.app"));
        QVERIFY(m->podeGerenciar());
        entrarVerificado(*s.b, kBia);
        // The same state object gives a new answer after each sign-in, so the right to manage is
        // worked out from the current user and not kept from creation.
        QVERIFY(!m->podeGerenciar());
    }

    // The section on screen: the empty state, the invitation dialog with its three labels, a
    // member's row with the grace badge, the removal dialogs.
    void cena()
    {
        Secao s({}, 0.8);
        auto cena = Scene::load(moduleUrl(u"screens/membros/MembrosView.qml"),
                                {{"obraId", s.obraId}, {"obraData", QVariant::fromValue(Obra::fromDocument(s.obraId, s.dados))}, {"pageId", s.pageId}}, QSize(900, 700));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QVERIFY(cena->waitFor(QStringLiteral("membersEmpty")));
        QVERIFY(cena->waitForText(QStringLiteral("Nenhum membro vinculado a esta obra.")));
        VERIFY_SCENE_NAMED(*cena);
        QVERIFY(cena->click(QStringLiteral("membersInvite")));
        // Taken by value, because the host's list changes as dialogs open and close.
        const DialogHost::Entry d = s.f.app->dialogs()->entries().back();
        QCOMPARE(d.source, MembrosViewState::conviteUrl());
        // A click outside must not throw away a half-filled invitation.
        QVERIFY(!d.dismissible);
        QVariantMap props = d.properties;
        // The dialog is loaded in a scene of its own, outside the host that opened it, so the test
        // passes the id that ties it to its entry.
        props.insert("dialogId", d.id);
        auto convite = Scene::load(d.source, props, QSize(600, 600));
        QVERIFY2(convite->root(), qPrintable(convite->loadError()));
        QVERIFY(convite->waitForText(QStringLiteral("Operacional: Pode criar RDO e subir fotos.")));
        QQuickItem *combo = convite->waitFor(QStringLiteral("inviteRole"));
        QCOMPARE(combo->property("count").toInt(), 3);
        QCOMPARE(combo->property("currentText").toString(), QStringLiteral("Equipe"));
        VERIFY_SCENE_NAMED(*convite);
        QVERIFY(convite->typeInto(convite->waitFor(QStringLiteral("E-mail do Usuário")), QStringLiteral("bia@obra.com")));
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 1));
        // Setting the index from code does not emit activated, which Qt Quick Controls sends only
        // for a user's choice. The signal is therefore invoked by hand so that the selection
        // reaches the dialog's logic.
        combo->setProperty("currentIndex", 1);
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 1));
        QVERIFY(convite->click(QStringLiteral("inviteSend")));
        // The follow-up dialog opens only after the invitation has succeeded, so its arrival marks
        // the end of the write.
        QTRY_VERIFY(s.f.app->dialogs()->entries().back().source == MembrosViewState::whatsAppUrl());
        VERIFY_SCENE_QUIET(*convite);
        QVERIFY(cena->waitFor(QStringLiteral("member_0")));
        // Index 1 in the combo stands for the client role, and the entry must store the full role
        // text, not the short label shown.
        QCOMPARE(membrosDe(s.obra()).first().value(records::key<MembroObra>("funcao")).toString(), QStringLiteral("Cliente (Visualizador)"));
        s.f.app->dialogs()->closeAll();
        cena->settle();
        QVERIFY(cena->click(QStringLiteral("memberRemove_0")));
        // A client at progress 0.8 is above the 0.7 limit, so the button leads to the grace
        // question and not to an immediate removal.
        QTRY_COMPARE(s.f.app->dialogs()->entries().back().source, MembrosViewState::carenciaUrl());
        const DialogHost::Entry c = s.f.app->dialogs()->entries().back();
        auto carencia = Scene::load(c.source, {{"dialogId", c.id}}, QSize(600, 500));
        QVERIFY2(carencia->root(), qPrintable(carencia->loadError()));
        VERIFY_SCENE_NAMED(*carencia);
        // Answers the question that the main scene's removal is waiting on. The badge then appears
        // in that scene, not in this one.
        QVERIFY(carencia->click(QStringLiteral("graceApply")));
        QVERIFY(cena->waitFor(QStringLiteral("memberGraceBadge_0")));
        QVERIFY(cena->waitForText(QStringLiteral("15 DIAS")));
        QVERIFY(cena->find(QStringLiteral("Forçar Exclusão")));
        // Loaded directly with forcado false: Bia is now in grace, so pressing her button would
        // only give the forced form.
        auto remocao = Scene::load(MembrosViewState::remocaoUrl(), {{"email", kBia}, {"forcado", false}}, QSize(600, 500));
        QVERIFY2(remocao->root(), qPrintable(remocao->loadError()));
        QVERIFY(remocao->findText(QStringLiteral("Remover Acesso")));
        VERIFY_SCENE_NAMED(*remocao);
        VERIFY_SCENE_QUIET(*cena);
    }
};

QTEST_MAIN(TestMembros)
#include "tst_membros.moc"
