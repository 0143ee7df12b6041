// The hub's pure rules: the role a project gives the signed-in user and what each role may open
// and do; the stage maths (weights, progress, unallocated value, sub-stages); the amount paid per
// stage from the finance entries; the automatic status of a save; the summary header's texts.

#include "domain/financeiro/Lancamento.h"
#include "domain/obras/Obra.h"
#include "l10n/AppLocalizations.h"
#include "screens/obra_hub/CronogramaActions.h"
#include "screens/obra_hub/ObraController.h"
#include "screens/obra_hub/ObraHubRegras.h"
#include "screens/obra_hub/ObraHubState.h"
#include "screens/diarios/RelatoriosViewState.h"
#include "screens/obra_hub/widgets/ResumoHeaderLogic.h"

#include <QTest>

using namespace vindral;
using namespace vindral::hubregras;

namespace {

// The signed-in user passed to classificar in each row. It differs from the "u-dono" that obraCom
// stores as owner, so a row expecting "D" must put this uid under an owner key itself.
const QString kUid = QStringLiteral("u-ana");
const QString kEmail = QStringLiteral("ana@obra.com");
// classificacao() derives the super administrator flag by comparing the row's e-mail with this
// one; using it as the e-mail of a row is what turns "+A" on.
const QString kAdmin = QStringLiteral("admin@vindral.app");

// The uid key is left out when none is given, so the entry stands for a member who can be matched
// by e-mail only. Pass a uid to build one that can be matched by it.
QVariantMap membro(const QString &funcao, const QString &email = kEmail, const QString &uid = {})
{
    QVariantMap m{{QStringLiteral("email"), email}, {QStringLiteral("funcao"), funcao}};
    if (!uid.isEmpty())
        m.insert(QStringLiteral("uid"), uid);
    return m;
}

// The owner is somebody other than kUid, so a role found for the user comes from the member list.
// Keys in extra are inserted last and replace the ones set here, the owner and the list included.
QVariantMap obraCom(const QVariantList &membros, const QVariantMap &extra = {})
{
    QVariantMap o{{QStringLiteral("usuario_id"), QStringLiteral("u-dono")}, {QStringLiteral("membros"), membros}};
    o.insert(extra);
    return o;
}

// valor is an amount in the contract's currency, while peso and concluido are percentages from 0
// to 100, not fractions: a stage of weight 60 that is 50 done adds 30 points of progress. The zero
// defaults stand for "not filled in", which recalcularPesos treats as a value to derive.
QVariantMap etapa(double valor, double peso = 0, double concluido = 0)
{
    return {{QStringLiteral("nome"), QStringLiteral("E")},
            {QStringLiteral("valor_orcado"), valor},
            {QStringLiteral("peso"), peso},
            {QStringLiteral("concluido"), concluido}};
}

// "D" owner, "G" manager, "E" team, "C" client, "-" none; "+A" with the super administrator flag.
QString papelTexto(const PapelHub &p)
{
    // The flags are tested from owner down to client and the first one set gives the letter, so a
    // role with two of them set would read as the stronger one alone.
    QString t = p.dono ? QStringLiteral("D") : p.gestor ? QStringLiteral("G") : p.equipe ? QStringLiteral("E")
                : p.cliente                             ? QStringLiteral("C")
                                                        : QStringLiteral("-");
    return p.superAdmin ? t + QStringLiteral("+A") : t;
}

// The inverse of papelTexto, so that the tables can name a role without building a project. "E+A"
// sets equipe and superAdmin; "-+A" sets superAdmin alone. A code with an unknown first letter
// gives no role rather than an error.
PapelHub papelDe(const QString &codigo)
{
    PapelHub p;
    p.dono = codigo.startsWith(u'D');
    p.gestor = codigo.startsWith(u'G');
    p.equipe = codigo.startsWith(u'E');
    p.cliente = codigo.startsWith(u'C');
    p.superAdmin = codigo.endsWith(QLatin1String("+A"));
    return p;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data", and fetches
// the columns by name, so a renamed column must be renamed in both. The slots share no fixture:
// each builds its own values and calls the rules directly, so they can run alone or in any order.
class TestObraHubRegras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classificacao_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("esperado");
        // The section the hub opens on: 1 for the team, whose role is refused section 0, and 0 for
        // all the other rows, those without a role included.
        QTest::addColumn<int>("secaoInicial");
        const QVariantList nenhum;
        QTest::newRow("owner by usuario_id") << QVariantMap{{QStringLiteral("usuario_id"), kUid}} << kEmail << "D" << 0;
        QTest::newRow("owner by the older key")
            << QVariantMap{{QStringLiteral("uid_proprietario"), kUid}} << kEmail << "D" << 0;
        // The older owner key counts only when usuario_id is absent. Here usuario_id holds another
        // user, so kUid under the older key gives nothing, and with no members the result is "-".
        QTest::newRow("usuario_id wins over the older key")
            << QVariantMap{{QStringLiteral("usuario_id"), QStringLiteral("outro")}, {QStringLiteral("uid_proprietario"), kUid}}
            << kEmail << "-" << 0;
        QTest::newRow("pending member by e-mail only, case and blanks")
            << obraCom({membro(QStringLiteral("Engenheiro (Admin)"), QStringLiteral("  ANA@Obra.com "))}) << kEmail << "G" << 0;
        // The e-mail belongs to somebody else, so the match can come from the uid alone.
        QTest::newRow("member by uid") << obraCom({membro(QStringLiteral("Cliente (Visualizador)"), QStringLiteral("x@y"), kUid)})
                                       << kEmail << "C" << 0;
        // Roles are stored as the text shown in the language of whoever added the member, so each
        // language's wording must lead to the same role. The texts double as row names, and
        // fromUtf8 is needed for the accent in the last one.
        const char *gestores[] = {"Engenheiro (Admin)", "Engineer (Admin)", "Ingeniero (Admin)", "Sócio"};
        for (const char *f : gestores)
            QTest::newRow(f) << obraCom({membro(QString::fromUtf8(f))}) << kEmail << "G" << 0;
        // Same idea for the team, with the initial section moving to 1. A new translation of a
        // role needs a row here, since a wording that is not recognised leaves the member without
        // a role.
        const char *equipes[] = {"Equipe (RDO)", "Equipa (RDO)", "Team (Reports)", "Equipo (Reportes)"};
        for (const char *f : equipes)
            QTest::newRow(f) << obraCom({membro(QString::fromUtf8(f))}) << kEmail << "E" << 1;
        const char *clientes[] = {"Cliente (Visualizador)", "Client (Viewer)", "Cliente (Lector)"};
        for (const char *f : clientes)
            QTest::newRow(f) << obraCom({membro(QString::fromUtf8(f))}) << kEmail << "C" << 0;
        // Being listed is not enough: the e-mail matches, but the function names no known role, so
        // the result is "-" and not some default role.
        QTest::newRow("function without a known word") << obraCom({membro(QStringLiteral("Arquiteto"))}) << kEmail << "-" << 0;
        QTest::newRow("not a member") << obraCom({membro(QStringLiteral("Cliente"), QStringLiteral("b@c"))}) << kEmail << "-" << 0;
        // The first entry is a bare text equal to the user's e-mail. It must neither match nor
        // stop the search, so the map after it still gives the team role.
        QTest::newRow("entry that is not a map is skipped")
            << obraCom({QStringLiteral("ana@obra.com"), membro(QStringLiteral("Team"))}) << kEmail << "E" << 1;
        // The administrator flag is kept apart from the role: it grants none by itself, and the
        // initial section stays 0.
        QTest::newRow("super administrator without a role") << obraCom(nenhum) << kAdmin << "-+A" << 0;
        // The flag does not replace a role either. The member stays in the team and still starts
        // on section 1.
        QTest::newRow("super administrator in the team")
            << obraCom({membro(QStringLiteral("Equipe (RDO)"), kAdmin)}) << kAdmin << "E+A" << 1;
    }
    void classificacao()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QString, email);
        QFETCH(QString, esperado);
        QFETCH(int, secaoInicial);
        // The project goes through Obra::fromDocument instead of being built by hand, so the
        // reading of the owner keys and of malformed member entries is tested together with the
        // rule.
        const PapelHub p = classificar(Obra::fromDocument(QStringLiteral("o1"), obra), kUid, email, email == kAdmin);
        QCOMPARE(papelTexto(p), esperado);
        QCOMPARE(hubregras::secaoInicial(p), secaoInicial);
    }

    // Every section for every role: "" opens, else the refusal's key; and the body it shows.
    void secoes_data()
    {
        // The refusal and the body are separate columns because they do not follow from each
        // other: "D" on section 8 is refused yet has a normal body, while "C" on section 0 is not
        // refused and has a restricted text as its body.
        QTest::addColumn<QString>("papel");
        QTest::addColumn<QString>("financeiro"); // permissao_financeiro_cliente; "" absent
        QTest::addColumn<int>("secao");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("corpo"); // "vista", "vista:resumo", "texto:<key>", "cadeado:<key>"
        const QString v = QStringLiteral("vista");
        // Plain C strings keep the table short. They are converted with fromLatin1, which is
        // enough as long as the entries stay ASCII; an accented one would need fromUtf8.
        struct Linha
        {
            const char *papel;
            const char *fin;
            int secao;
            const char *recusa;
            const char *corpo;
        };
        // On section 2 the client depends on the finance setting: absent and "bloqueado" both lock
        // it, "resumido" opens the summary and "completo" the full view. The setting is for
        // clients alone: with "completo", a user without a role is still locked out. On sections 8
        // and 9 the administrator flag opens the body, but a team member with that flag is still
        // refused, while the flag without a role is not.
        const Linha linhas[] = {
            {"D", "", 0, "", "vista"},
            {"D", "", 2, "", "vista"},
            {"D", "", 3, "", "vista"},
            {"D", "", 8, "hubBlockDev", "vista"},
            {"D", "", 9, "hubBlockDev", "texto:hubAccessRestrictedReports"},
            {"G", "", 0, "", "vista"},
            {"G", "", 2, "", "vista"},
            {"G", "", 3, "hubBlockMembersEngineer", "texto:hubAccessRestrictedMembers"},
            {"E", "", 0, "hubBlockSchedule", "texto:hubAccessRestrictedSchedule"},
            {"E", "", 1, "", "vista"},
            {"E", "", 2, "hubBlockFinance", "cadeado:hubAccessRestrictedFinanceManager"},
            {"E", "", 3, "hubBlockMembers", "texto:hubAccessRestrictedMembers"},
            {"E", "", 7, "", "vista"},
            {"E+A", "", 8, "hubBlockReportsTeam", "vista"},
            {"E+A", "", 9, "hubBlockReportsTeam", "vista"},
            {"C", "", 0, "", "texto:hubAccessRestrictedSchedule"},
            {"C", "", 2, "hubBlockFinanceClient", "cadeado:hubAccessRestrictedFinanceView"},
            {"C", "bloqueado", 2, "hubBlockFinanceClient", "cadeado:hubAccessRestrictedFinanceView"},
            {"C", "resumido", 2, "", "vista:resumo"},
            {"C", "completo", 2, "", "vista"},
            {"-", "", 0, "", "texto:hubAccessRestrictedSchedule"},
            {"-", "completo", 2, "hubBlockFinanceClient", "cadeado:hubAccessRestrictedFinanceManager"},
            {"-", "", 3, "", "texto:hubAccessRestrictedMembers"},
            {"-", "", 10, "", "vista"},
            {"-+A", "", 8, "", "vista"},
            {"-+A", "", 9, "", "vista"},
            {"-+A", "", 0, "", "texto:hubAccessRestrictedSchedule"},
        };
        // The row name carries all three inputs, so a failure points to its line in the table; no
        // two lines share the same three.
        for (const Linha &l : linhas)
            QTest::addRow("%s fin=%s section %d", l.papel, l.fin, l.secao)
                << QString::fromLatin1(l.papel) << QString::fromLatin1(l.fin) << l.secao << QString::fromLatin1(l.recusa)
                << QString::fromLatin1(l.corpo);
        Q_UNUSED(v);
    }
    void secoes()
    {
        QFETCH(QString, papel);
        QFETCH(QString, financeiro);
        QFETCH(int, secao);
        QFETCH(QString, recusa);
        QFETCH(QString, corpo);
        QVariantMap obra;
        // The key is left out for an empty column, so these rows test a project that never stored
        // the setting, not one that stored an empty text.
        if (!financeiro.isEmpty())
            obra.insert(QStringLiteral("permissao_financeiro_cliente"), financeiro);
        const PapelHub p = papelDe(papel);
        const Obra o = Obra::fromDocument(QStringLiteral("o1"), obra);
        QCOMPARE(recusaDaSecao(p, secao, o), recusa);
        const Corpo c = corpoDaSecao(p, secao, o);
        // Folds the body into one text so that a single comparison covers its type, its summary
        // flag and its key. The summary flag is read for a view only, and a type other than Vista
        // or Texto is written as a lock.
        QString texto = c.tipo == Corpo::Vista ? (c.resumo ? QStringLiteral("vista:resumo") : QStringLiteral("vista"))
                        : c.tipo == Corpo::Texto ? QStringLiteral("texto:") + c.chave
                                                 : QStringLiteral("cadeado:") + c.chave;
        QCOMPARE(texto, corpo);
    }

    void acoesEBarra_data()
    {
        QTest::addColumn<QString>("papel");
        QTest::addColumn<QStringList>("permitidas"); // of editar, excluir, cliente, relatorio, etapa, status
        QTest::addColumn<QString>("barraCronograma");
        QTest::addColumn<QString>("barraDiarios");
        QTest::newRow("owner") << "D" << QStringList{"editar", "excluir", "cliente", "relatorio", "etapa", "status"} << "AS" << "A";
        QTest::newRow("manager") << "G" << QStringList{"editar", "relatorio", "etapa", "status"} << "AS" << "A";
        QTest::newRow("team") << "E" << QStringList{} << "" << "A";
        QTest::newRow("client") << "C" << QStringList{} << "" << "";
        // The bars do not follow the permissions. A user without a role has every listed action
        // refused, yet gets the same bars as a manager; the schedule bar is withheld from the team
        // and the client, the daily report bar from the client.
        QTest::newRow("no role") << "-" << QStringList{} << "AS" << "A";
        QTest::newRow("administrator alone") << "-+A" << QStringList{} << "AS" << "A";
    }
    void acoesEBarra()
    {
        QFETCH(QString, papel);
        QFETCH(QStringList, permitidas);
        QFETCH(QString, barraCronograma);
        QFETCH(QString, barraDiarios);
        const PapelHub p = papelDe(papel);
        const QList<QPair<QString, Acao>> acoes{{"editar", Acao::Editar},      {"excluir", Acao::Excluir},
                                                {"cliente", Acao::AcessoCliente}, {"relatorio", Acao::RelatorioGeral},
                                                {"etapa", Acao::NovaEtapa},     {"status", Acao::AlterarStatus}};
        // An empty refusal means allowed, so each action is checked in both directions: the listed
        // ones must pass and the others must be refused. The message names the action, as the row
        // name tells only the role.
        for (const auto &[nome, acao] : acoes)
            QVERIFY2(recusaDaAcao(p, acao).isEmpty() == permitidas.contains(nome), qPrintable(nome));
        // The loop above sees only whether a refusal is empty. These three pin the exact key,
        // which decides the text the user reads.
        QCOMPARE(recusaDaAcao(papelDe("G"), Acao::Excluir), QStringLiteral("hubBlockDeleteProject"));
        QCOMPARE(recusaDaAcao(papelDe("G"), Acao::AcessoCliente), QStringLiteral("hubBlockClientConfig"));
        QCOMPARE(recusaDaAcao(papelDe("-"), Acao::NovaEtapa), QStringLiteral("hubBlockStepCreation"));
        auto codigo = [](Barra b) {
            return b == Barra::AdicionarESalvar ? QStringLiteral("AS") : b == Barra::Adicionar ? QStringLiteral("A") : QString();
        };
        QCOMPARE(codigo(barraDaSecao(p, Cronograma)), barraCronograma);
        QCOMPARE(codigo(barraDaSecao(p, Diarios)), barraDiarios);
        // The gallery has no bar for any of the roles in the table, the owner included.
        QCOMPARE(codigo(barraDaSecao(p, Galeria)), QString());
        // Files, gallery and supplies are restricted for everybody who does not run the project.
        QCOMPARE(vistaRestrita(p), !(p.dono || p.gestor));
    }

    void pesos_data()
    {
        QTest::addColumn<double>("contrato");
        QTest::addColumn<QVariantMap>("antes");
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("peso");
        // Weight is the share of the contract in percent: 250 / 1000 * 100 = 25. The next row goes
        // the other way, 1000 * 20 / 100 = 200, and applies when the planned value is 0.
        QTest::newRow("planned value gives the weight") << 1000.0 << etapa(250) << 250.0 << 25.0;
        QTest::newRow("weight gives the planned value") << 1000.0 << etapa(0, 20) << 200.0 << 20.0;
        QTest::newRow("neither keeps both") << 1000.0 << etapa(0, 0) << 0.0 << 0.0;
        // A contract of 0 cannot be divided by, so the stage keeps what it had, even a weight of 7
        // that does not agree with its value. A negative contract is handled the same way in the
        // next row.
        QTest::newRow("contract 0 changes nothing") << 0.0 << etapa(250, 7) << 250.0 << 7.0;
        QTest::newRow("negative contract changes nothing") << -5.0 << etapa(0, 20) << 0.0 << 20.0;
        // The weight is not capped: 1500 / 1000 * 100 = 150. Progress and status have to cope with
        // totals above 100 because of this.
        QTest::newRow("over the contract: weight above 100") << 1000.0 << etapa(1500) << 1500.0 << 150.0;
    }
    void pesos()
    {
        QFETCH(double, contrato);
        QFETCH(QVariantMap, antes);
        QFETCH(double, valor);
        QFETCH(double, peso);
        QList<Etapa> lista{Etapa::fromDocument(antes)};
        // The list is changed in place, so the checks read the same list afterwards.
        ObraController::recalcularPesos(lista, contrato);
        // QCOMPARE allows doubles a tiny relative difference, which shrinks to nothing at zero:
        // the rows expecting 0 need an exact 0.
        QCOMPARE(lista.first().valorOrcado, valor);
        QCOMPARE(lista.first().peso, peso);
    }

    void subEtapas_data()
    {
        QTest::addColumn<QVariantList>("subs");
        QTest::addColumn<double>("concluido");
        auto sub = [](double peso, double c) {
            return QVariantMap{{QStringLiteral("peso"), peso}, {QStringLiteral("concluido"), c}};
        };
        // Each sub-stage adds weight * done / 100: 60 * 50 / 100 + 40 * 100 / 100 = 30 + 40 = 70.
        QTest::newRow("weighted") << QVariantList{sub(60, 50), sub(40, 100)} << 70.0;
        // The sum would be 80 + 60 = 140; a stage's own completion stops at 100, unlike its
        // weight.
        QTest::newRow("above 100 is 100") << QVariantList{sub(80, 100), sub(60, 100)} << 100.0;
        // The result is not scaled up to the weights present: a single sub-stage of weight 50 that
        // is 40 done gives 50 * 40 / 100 = 20, not 40.
        QTest::newRow("texts are skipped") << QVariantList{QStringLiteral("Reboco"), sub(50, 40)} << 20.0;
        QTest::newRow("no map gives 0") << QVariantList{QStringLiteral("Reboco")} << 0.0;
    }
    void subEtapas()
    {
        QFETCH(QVariantList, subs);
        QFETCH(double, concluido);
        // The stored completion of 33 equals none of the expected results, so a stage whose
        // completion was not recalculated shows up at once.
        QVariantMap e = etapa(100, 0, 33);
        e.insert(QStringLiteral("microgerenciamento"), true);
        e.insert(QStringLiteral("sub_etapas"), subs);
        // A copy that differs only in the flag. Both stages go through the same call, which shows
        // that sub-stages are used only when the flag is the boolean true: the text "true" leaves
        // the stored 33 in place.
        QVariantMap simples = e;
        simples.insert(QStringLiteral("microgerenciamento"), QStringLiteral("true")); // not exactly true
        QList<Etapa> lista = Etapa::listaDe(QVariantList{e, simples});
        ObraController::recalcularPesos(lista, 1000);
        QCOMPARE(lista.at(0).concluido, concluido);
        QCOMPARE(lista.at(1).concluido, 33.0);
    }

    void progressoESaldo()
    {
        const QList<Etapa> lista = Etapa::listaDe(
            QVariantList{etapa(600, 60, 50), etapa(300, 30, 100), QVariantMap{{QStringLiteral("nome"), QStringLiteral("sem números")}}});
        // 60 * 50 / 100 + 30 * 100 / 100 = 30 + 30 = 60. The stage without numbers counts as zero
        // and does not spoil the sum.
        QCOMPARE(ObraController::getProgressoPercentual(lista), 60.0);
        // What the planned values leave of the contract: 1000 - (600 + 300) = 100.
        QCOMPARE(ObraController::getSaldoNaoLancado(lista, 1000), 100.0);
        // With a contract of 800 the same stages exceed it by 100, and the balance stops at 0
        // instead of turning negative.
        QCOMPARE(ObraController::getSaldoNaoLancado(lista, 800), 0.0);
        QCOMPARE(ObraController::getProgressoPercentual({}), 0.0);
        // Weights over 100 give a progress above 100.
        QCOMPARE(ObraController::getProgressoPercentual({Etapa::fromDocument(etapa(0, 150, 80))}), 120.0);
    }

    void valoresPagos()
    {
        // An invalid QVariant leaves the link key out, while an empty QString is still a valid
        // QVariant and stores the key with an empty text. Both forms of "no stage" are therefore
        // tested below.
        auto lanc = [](const QString &tipo, double valor, const QVariant &etapa) {
            QVariantMap l{{QStringLiteral("tipo"), tipo}, {QStringLiteral("valor"), valor}};
            if (etapa.isValid())
                l.insert(QStringLiteral("etapa_vinculada"), etapa);
            return Lancamento::fromDocument(QString(), l);
        };
        auto comPago = [](const QString &nome, double pago) {
            return QVariantMap{{QStringLiteral("nome"), nome}, {QStringLiteral("valor_pago"), pago}};
        };
        // The entries of 999 must not count: other types, or no stage linked. One of them leaking
        // in would be unmistakable in the sums, which are 100 + 50.5 = 150.5 for "A" and 20 for
        // "B".
        const QList<Lancamento> lancamentos{
            lanc(QStringLiteral("despesa"), 100, QStringLiteral("A")), lanc(QStringLiteral("despesa"), 50.5, QStringLiteral("A")),
            lanc(QStringLiteral("receita"), 999, QStringLiteral("A")), lanc(QStringLiteral("saida"), 999, QStringLiteral("A")),
            lanc(QStringLiteral("despesa"), 999, QVariant()),          lanc(QStringLiteral("despesa"), 999, QString()),
            lanc(QStringLiteral("despesa"), 20, QStringLiteral("B")),
        };
        // Within the tolerance the stored value stays; beyond it the sum wins; no entries give 0.
        QList<Etapa> etapas = Etapa::listaDe(
            QVariantList{comPago(QStringLiteral("A"), 150.495), comPago(QStringLiteral("B"), 20.02), comPago(QStringLiteral("C"), 35)});
        // True tells the caller that at least one stage changed. "A" is 0.005 off its sum and
        // stays as stored; "B" is 0.02 off and is replaced; "C" has no entries and drops from 35
        // to 0.
        QVERIFY(ObraController::sincronizarValoresPagos(etapas, lancamentos));
        QCOMPARE(etapas.at(0).valorPago, 150.495);
        QCOMPARE(etapas.at(1).valorPago, 20.0);
        QCOMPARE(etapas.at(2).valorPago, 0.0);
        // A second run finds nothing to change. "A" still differs by 0.005, so without the
        // tolerance the call would report a change here.
        QVERIFY(!ObraController::sincronizarValoresPagos(etapas, lancamentos));
    }

    void statusAutomatico_data()
    {
        QTest::addColumn<QString>("armazenado");
        // A fraction, where 1.0 is 100 %, unlike getProgressoPercentual, which returns
        // percentages. Passing 60 instead of 0.6 would read as completed.
        QTest::addColumn<double>("progresso");
        QTest::addColumn<QString>("esperado");
        // The pause was chosen by a person, so ordinary progress does not lift it; only reaching
        // completion does, as the next row shows. A stored "concluida", by contrast, falls back as
        // soon as the progress no longer supports it.
        QTest::newRow("paused stays below 99.9 %") << "paralisada" << 0.6 << "paralisada";
        QTest::newRow("paused at 100 % completes") << "paralisada" << 1.0 << "concluida";
        // 0.0005 is 0.05 %, still treated as not started, while 0.002 or 0.2 % in the next row is
        // enough to start. The small margin keeps a trace of rounding from starting a project.
        QTest::newRow("no status, 0.05 % stays to start") << "" << 0.0005 << "a_iniciar";
        QTest::newRow("no status, 0.2 % starts") << "" << 0.002 << "em_andamento";
        QTest::newRow("completed goes back") << "concluida" << 0.5 << "em_andamento";
        // Weights over 100: a progress above 1 is a fraction beyond 100 %, not a percentage.
        QTest::newRow("progress above 1 completes") << "em_andamento" << 1.04 << "concluida";
        QTest::newRow("progress above 1 keeps completed") << "concluida" << 1.5 << "concluida";
    }
    void statusAutomatico()
    {
        QFETCH(QString, armazenado);
        QFETCH(double, progresso);
        QFETCH(QString, esperado);
        QCOMPARE(ObraController::statusAutomatico(armazenado, progresso), esperado);
    }

    void entradaDeRegresso()
    {
        const QDateTime agora(QDate(2025, 6, 10), QTime(9, 0), Qt::UTC);
        // The reason is empty on purpose: the entry must still be complete, with the "Motivo: "
        // prefix left standing and its trailing blank kept.
        const QVariantMap e = RegistroRegresso{agora, QString()}.toDocument();
        // QVariantMap returns its keys sorted, so this list must be alphabetical. Comparing the
        // whole list also catches a key that was added, not just one that went missing.
        QCOMPARE(e.keys(), (QStringList{"atividades", "autor", "clima", "data", "data_criacao", "observacoes"}));
        QCOMPARE(e.value("observacoes").toString(), QStringLiteral("Motivo: "));
        QCOMPARE(e.value("atividades").toString(), QStringLiteral("REGISTRO AUTOMÁTICO: REGRESSO DE OBRA"));
        QCOMPARE(e.value("clima").toString(), QStringLiteral("Sistema"));
        QCOMPARE(e.value("autor").toString(), QStringLiteral("Sistema"));
        QCOMPARE(e.value("data").toDateTime(), agora);
    }

    void formatarData()
    {
        QCOMPARE(ObraHubState::formatarData(QDateTime(QDate(2025, 3, 7), QTime(0, 0))), QStringLiteral("07/03/2025"));
        QCOMPARE(ObraHubState::formatarData(QStringLiteral("em breve")), QStringLiteral("em breve"));
        // An invalid value and a stored null arrive differently, the second as a valid QVariant
        // holding nullptr, and both must give "N/D". A number is neither a date nor a text and
        // ends the same way.
        QCOMPARE(ObraHubState::formatarData(QVariant()), QStringLiteral("N/D"));
        QCOMPARE(ObraHubState::formatarData(QVariant::fromValue(nullptr)), QStringLiteral("N/D"));
        QCOMPARE(ObraHubState::formatarData(42), QStringLiteral("N/D"));
    }

    // The header's forecast takes the first key of its order that holds a value: a null one
    // counts as absent.
    void dataPrevisao_data()
    {
        QTest::addColumn<QVariantMap>("obra");
        QTest::addColumn<QString>("esperado");
        // Stands for a key that is present with a null value. The QVariant itself is valid, so a
        // check for isValid() or for the key alone would take it for a real forecast.
        const QVariant nulo = QVariant::fromValue(nullptr);
        const QDateTime junho(QDate(2025, 6, 1), QTime(12, 0));
        const QDateTime maio(QDate(2025, 5, 1), QTime(12, 0));
        // The two dates fall in different months, so the expected text shows which key was used.
        QTest::newRow("forecast first") << QVariantMap{{"previsao_entrega", junho}, {"data_entrega", maio}} << "01/06/2025";
        QTest::newRow("null forecast: delivery date") << QVariantMap{{"previsao_entrega", nulo}, {"data_entrega", maio}}
                                                      << "01/05/2025";
        QTest::newRow("absent forecast: delivery date") << QVariantMap{{"data_entrega", maio}} << "01/05/2025";
        QTest::newRow("both null") << QVariantMap{{"previsao_entrega", nulo}, {"data_entrega", nulo}} << "N/D";
        // A text counts as a value, so it wins over the real date under the second key and is
        // shown without any attempt to read it as a date.
        QTest::newRow("a text shown as stored") << QVariantMap{{"previsao_entrega", "em breve"}, {"data_entrega", maio}}
                                                << "em breve";
    }
    void dataPrevisao()
    {
        QFETCH(QVariantMap, obra);
        QFETCH(QString, esperado);
        QCOMPARE(ObraHubState::dataPrevisao(Obra::fromDocument(QStringLiteral("o1"), obra)), esperado);
    }

    void cabecalho()
    {
        // Scope: stored keys and older texts in the user's language; unknown values as stored.
        QCOMPARE(ResumoHeaderLogic::traduzirItem(QStringLiteral("scope_exec_material"), QStringLiteral("pt_BR")), QStringLiteral("Material"));
        QCOMPARE(ResumoHeaderLogic::traduzirItem(QStringLiteral("scope_exec_material"), QStringLiteral("en_US")), QStringLiteral("Materials"));
        // A text stored before the keys existed leads to the same translation as its key. The
        // expected text is taken from the localizations, so rewording it there does not break this
        // check.
        QCOMPARE(ResumoHeaderLogic::traduzirItem(QStringLiteral("Elétrico"), QStringLiteral("en_US")),
                 AppLocalizations::lookup(u"en", u"US").scopeProjElec());
        QCOMPARE(ResumoHeaderLogic::traduzirItem(QStringLiteral("Drywall"), QStringLiteral("pt_BR")), QStringLiteral("Drywall"));
        // Covers the four shapes a category can have: one item, an empty list, two items of which
        // one is unknown, and a value that is not a list. The item count is 1 + 0 + 2 + 0 = 3.
        const QVariantMap escopo{{QStringLiteral("scope_extra"), QVariantList{QStringLiteral("Drywall")}},
                                 {QStringLiteral("scope_admin"), QVariantList{}},
                                 {QStringLiteral("scope_projects"), QVariantList{QStringLiteral("scope_proj_arch"), QStringLiteral("x")}},
                                 {QStringLiteral("texto"), QStringLiteral("não é lista")}};
        const auto escopoDe = [](const QVariant &valor) {
            return Obra::fromDocument(QStringLiteral("o1"), {{Obra::Chave::servicosContratados, valor}}).servicosContratados();
        };
        QCOMPARE(ResumoHeaderLogic::contagemEscopo(escopoDe(escopo)), 3);
        QCOMPARE(ResumoHeaderLogic::contagemEscopo(escopoDe(QVariant())), 0);
        const QList<SecaoEscopo> secoes = ResumoHeaderLogic::secoesEscopo(escopoDe(escopo), QStringLiteral("pt_BR"));
        // The empty category and the one that is not a list produce no section at all, so no title
        // appears without items. The remaining two follow the sorted order of the map's keys,
        // "scope_extra" before "scope_projects".
        QCOMPARE(secoes.size(), 2);
        // A category without a translated title shows its key in capitals, while "scope_projects"
        // below gets its title in the user's language. Items are treated alike: the known one is
        // translated, "x" stays.
        QCOMPARE(secoes.at(0).categoria, QStringLiteral("SCOPE_EXTRA"));
        QCOMPARE(secoes.at(1).categoria, QStringLiteral("PROJETOS"));
        QCOMPARE(secoes.at(1).itens, (QStringList{QStringLiteral("Arquitetônico"), QStringLiteral("x")}));
        // Area texts with a decimal point; the breakdown tooltip.
        QCOMPARE(ResumoHeaderLogic::textoArea(120, 1, QStringLiteral("pt_BR")), QStringLiteral("120,0m²"));
        QCOMPARE(ResumoHeaderLogic::textoArea(120, 1, QStringLiteral("en_US")), QStringLiteral("120.0m²"));
        const Obra comAreas = Obra::fromDocument(
            QStringLiteral("o1"), {{Obra::Chave::detalhesArea, QVariantList{QVariantMap{{"nome", QStringLiteral("Térreo")}, {"m2", 85.5}}}}});
        // The tooltip writes areas with two decimals and a point even in pt_BR, where textoArea
        // uses a comma.
        QCOMPARE(ResumoHeaderLogic::tooltipArea(ResumoHeaderLogic::linhasArea(comAreas.areasDetalhadas()), QStringLiteral("pt_BR")),
                 QStringLiteral("Detalhamento de Áreas:\n- Térreo: 85.50m²"));
        QCOMPARE(ResumoHeaderLogic::tooltipArea(ResumoHeaderLogic::linhasArea(Obra().areasDetalhadas()), QStringLiteral("pt_BR")),
                 QStringLiteral("Nenhuma área detalhada cadastrada."));
        // Progress: the label unclamped, the bar at most full.
        QCOMPARE(ResumoHeaderLogic::textoPercentual(104.3, 1, QStringLiteral("pt_BR")), QStringLiteral("104,3%"));
        QCOMPARE(ResumoHeaderLogic::textoPercentual(104.3, 1, QStringLiteral("en_US")), QStringLiteral("104.3%"));
        QCOMPARE(ResumoHeaderLogic::textoPercentual(104.3, 0, QStringLiteral("pt_BR")), QStringLiteral("104%"));
        // 104.3 % would be a fraction of 1.043; the bar stops at 1.0 while the label above keeps
        // the real figure.
        QCOMPARE(ResumoHeaderLogic::fracaoProgresso(104.3), 1.0);
        QCOMPARE(ResumoHeaderLogic::fracaoProgresso(0), 0.0);
        // The balance is shown only above 0.01, so a leftover from rounding does not appear as
        // money still to be planned.
        QVERIFY(!ResumoHeaderLogic::mostraSaldo(0.01));
        QVERIFY(ResumoHeaderLogic::mostraSaldo(0.02));
        // Unlike a scope item, a status that is not known is not shown as stored: it gets the
        // label for an unknown status.
        QCOMPARE(ResumoHeaderLogic::rotuloStatus(QStringLiteral("arquivada"), QStringLiteral("pt_BR")), QStringLiteral("DESCONHECIDO"));
        QCOMPARE(ResumoHeaderLogic::rotuloStatus(QStringLiteral("em_andamento"), QStringLiteral("en_US")), QStringLiteral("IN PROGRESS"));
    }

    void relatorios()
    {
        QList<RelatorioGerado> relatorios;
        // "geral" is looked for anywhere in the type and without regard to case, so the first
        // three count. The finance report and the one with no type at all do not, which gives 3.
        for (const QVariant &tipo : {QVariant(QStringLiteral("Relatorio_Geral")), QVariant(QStringLiteral("GERAL")),
                                     QVariant(QStringLiteral("visão geral")), QVariant(QStringLiteral("financeiro")), QVariant()})
            relatorios.append(records::decode<RelatorioGerado>(QStringLiteral("r"), tipo.isValid() ? QVariantMap{{QStringLiteral("tipo"), tipo}} : QVariantMap{}));
        QCOMPARE(RelatoriosViewState::contarGerais(relatorios), 3);
        // The limits are exclusive: 1101 gives four columns but 1100 three, and 801 gives three
        // but 800 two. The pairs sit on either side of each limit to catch a shift by one.
        QCOMPARE(RelatoriosViewState::colunas(1101), 4);
        QCOMPARE(RelatoriosViewState::colunas(1100), 3);
        QCOMPARE(RelatoriosViewState::colunas(801), 3);
        QCOMPARE(RelatoriosViewState::colunas(800), 2);
        // Here the limit belongs to the upper side: 399 still gives 0.8 and 400 already 0.9.
        QCOMPARE(RelatoriosViewState::proporcao(399), 0.8);
        QCOMPARE(RelatoriosViewState::proporcao(400), 0.9);
    }

    // The six values of a saved stage dialog; anything else reads as no answer.
    void dialogoDeEtapa()
    {
        const QDateTime fim = QDate(2025, 7, 1).startOfDay();
        const QVariantMap resposta{{"nome", QStringLiteral(" Piso ")},
                                   {"valor_orcado", 50.0},
                                   {"sub_etapas", QVariantList{QStringLiteral("a")}},
                                   {"data_inicio", QVariant::fromValue(nullptr)},
                                   {"data_fim", fim},
                                   {"microgerenciamento", false}};
        // The answer travels as an Etapa inside a QVariant, and lerResposta accepts that type
        // alone. The result is optional, so a caller has to check it before use.
        const auto e = CronogramaActions::lerResposta(QVariant::fromValue(Etapa::fromDocument(resposta)));
        // A failed QVERIFY leaves the slot, so the empty optional is not dereferenced below.
        QVERIFY(e);
        // The blanks around the typed name are gone by the time the answer is read; stages are
        // linked to finance entries by name, so a stray blank would matter.
        QCOMPARE(e->nome, QStringLiteral("Piso"));
        QCOMPARE(e->subEtapas, QList<SubEtapa>{SubEtapa::linha(QStringLiteral("a"))});
        // A null start date becomes an empty optional, not an invalid date, so the two dates of a
        // stage can be missing independently.
        QVERIFY(!e->dataInicio);
        QCOMPARE(e->dataFim->date(), QDate(2025, 7, 1));
        // A dialog closed without an answer gives an invalid value and a discarded one a text;
        // both must leave the stage list untouched.
        QVERIFY(!CronogramaActions::lerResposta(QVariant()));
        QVERIFY(!CronogramaActions::lerResposta(QStringLiteral("descartar")));
        // A map is not the dialog's answer.
        QVERIFY(!CronogramaActions::lerResposta(resposta));
    }
};

// Runs on a QCoreApplication, so no display is needed; a test that creates widgets would need
// another main macro. The moc include after it is required because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_GUILESS_MAIN(TestObraHubRegras)
#include "tst_obra_hub_regras.moc"
