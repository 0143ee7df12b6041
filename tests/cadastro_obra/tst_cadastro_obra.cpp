// The project registration's rules and writes: the money, area and date texts, the 19 standard
// stages and the rescale of stored stages, the form filled for a new project, an edit and a cost
// proposal, the checks of the save, the project document it writes, its time limits against a
// store that never answers, the cover (removal, background upload, replacement) and the scope and
// area parts.

#include "ServicesTestSupport.h"

#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
#include "core/Completion.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "domain/DataContext.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/obras/Obra.h"
#include "screens/cadastro_obra/CadastroObraController.h"
#include "screens/cadastro_obra/EscopoObraState.h"
#include "screens/cadastro_obra/CapaObraState.h"
#include "screens/cadastro_obra/CadastroObraRegras.h"
#include "screens/cadastro_obra/TextFieldState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/StorageService.h"
#include "theme/LocaleService.h"

#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kAna = QStringLiteral("ana@obra.com");
// The cover that criarObra() stores in the project. Finding it in apagadas means the old picture
// was handed to deletion.
const QString kCapaAntiga = QStringLiteral("http://store/obras/o1/capa/antiga.jpg");

// A stored null: a valid variant that holds nullptr, unlike QVariant(), which is invalid.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

// Accepts a stored null and also an invalid variant, which is what a missing key gives. The checks
// that use it therefore do not tell the two apart.
bool ehNulo(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Nullptr || v.isNull();
}

// A task that never ends: a store that never answers.
QCoro::Task<> semResposta(Clock &clock)
{
    // 2^40 milliseconds are almost 35 years on the fixture's clock, so any time limit of the
    // caller passes long before it.
    co_await sleepFor(clock, qint64(1) << 40);
}

// A signed-in manager with a registration page on the navigator and its controller. The writes
// go to the embedded backend unless a test makes the store hang; the background picture
// operations are recorded.
struct Cadastro
{
    // By default the user document says "brasil", which suits the tests that need the standard
    // stages. An empty map writes no user document at all, the case of paisLidoDepoisDaAbertura().
    explicit Cadastro(const QVariantMap &usuario = {{QStringLiteral("pais"), QStringLiteral("brasil")}},
                      const QString &email = kAna)
    {
        b = &backendDeServicos(f);
        user = entrarVerificado(*b, email);
        if (!usuario.isEmpty())
            await(b->adminDb().doc(QStringLiteral("usuarios/") + user.uid).set(usuario));
        // A fixed local afternoon: the start date a new project gets, "10/06/2025", follows from
        // it.
        f.clock.setNow(QDateTime(QDate(2025, 6, 10), QTime(14, 30), Qt::LocalTime).toUTC());
        pageId = f.app->navigator()->push(moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml"));
        c = std::make_unique<CadastroObraController>();
        AppServices s = AppServices::fromApp(*f.app);
        // The network between the form and the database: whole documents and changed fields
        // recorded; writes, or reads of projects, that hang; refused updates.
        s.data = DataContext::intercepted(s.data, [this](DataContext::Operation op, QString path, QVariantMap fields) -> QCoro::Task<> {
            using Op = DataContext::Operation;
            // Writes are recorded before they hang or are refused, so both lists count attempts,
            // not successes: a refused update still appears in atualizacoes. A whole document
            // leaves its path, an update its changed fields.
            if (op == Op::Replace || op == Op::Update) {
                if (op == Op::Replace)
                    gravacoes << path;
                else
                    atualizacoes << fields;
                if (gravacaoTrava)
                    co_await semResposta(f.clock);
                // This flag refuses updates only; a whole document is still written, which leaves
                // the creation of a project unaffected.
                if (op == Op::Update && atualizacaoFalha)
                    throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("recusado"));
            } else if (op == Op::Read && leituraTrava && path.startsWith(QLatin1String("obras/"))) {
                // Reads of projects hang while the user document still answers, so the two can be
                // told apart in a test.
                co_await semResposta(f.clock);
            }
        });
        s.uploadPhotoInBackground = [this](QString arquivo, QString pasta, TipoUpload tipo) -> QCoro::Task<FotoEnviada> {
            // Folder and file are joined as "obras/o1/capa|/fotos/nova.jpg", so one string checks
            // both, and it is noted before a failure is thrown.
            envios << pasta + u'|' + arquivo;
            tipos << int(tipo);
            if (uploadFalha)
                throw std::runtime_error("Falha no upload: sem rede");
            co_return FotoEnviada{QStringLiteral("http://store/nova.jpg"), QStringLiteral("http://store/thumbs/thumb_nova.jpg"), 10};
        };
        s.deleteImageInBackground = [this](QString url) -> QCoro::Task<> {
            apagadas << url;
            co_return;
        };
        s.checkConnectivity = [this]() -> QCoro::Task<bool> { co_return online; };
        c->setServices(std::move(s));
        c->setApp(f.app.get());
        c->setPageId(pageId);
    }

    // A new project (isBrasil as the screen decided) or the edit of a stored one.
    void novo(bool brasil = true, const PropostaCadastro &proposta = {}) { c->init(QString(), brasil, {}, proposta); }
    // Stores project o1 and returns the map it wrote. The stages of 100 and 400 add up to the
    // contract of 500, so a rescale is easy to follow: a doubled contract must give 200 and 800.
    // The keys in extra replace the defaults.
    QVariantMap criarObra(const QVariantMap &extra = {})
    {
        QVariantMap doc{{QStringLiteral("usuario_id"), user.uid},
                        {QStringLiteral("uid"), user.uid},
                        {QStringLiteral("nome"), QStringLiteral("Casa Azul")},
                        {QStringLiteral("cliente"), QStringLiteral("João")},
                        {QStringLiteral("valor_contrato"), 500.0},
                        {QStringLiteral("etapas"), QVariantList{etapa("A", 100), etapa("B", 400)}},
                        {QStringLiteral("data_inicio"), Obra::meiaNoiteLocal(QDate(2025, 1, 6))},
                        {QStringLiteral("imagem_capa"), kCapaAntiga},
                        {QStringLiteral("imagem_capa_thumb"), QStringLiteral("http://store/obras/o1/capa/thumbs/thumb_antiga.jpg")}};
        doc.insert(extra);
        await(b->adminDb().doc(QStringLiteral("obras/o1")).set(doc));
        return doc;
    }
    // The project is stored first and the form is filled from the same data, so the form and the
    // database agree when a test begins to edit.
    void editar(const QVariantMap &extra = {}) { c->init(QStringLiteral("o1"), true, Obra::fromDocument(QStringLiteral("o1"), criarObra(extra)), {}); }
    static QVariantMap etapa(const QString &nome, double valor)
    {
        // The key "concluido" plays no part in the amounts; it is there to show that a rescale
        // leaves the rest of a stage alone.
        return {{QStringLiteral("nome"), nome}, {QStringLiteral("valor_orcado"), valor}, {QStringLiteral("concluido"), 40.0}};
    }
    // Fills what a save needs beyond the start date that init() has set. The spaces around the
    // names let the tests see them trimmed. The value goes through editarValor(), which reads its
    // digits as cents: "1.000,00" is 100000 cents.
    void preencher(const QString &valor = QStringLiteral("1.000,00"))
    {
        c->nomeController()->setText(QStringLiteral("  Residencial Sol  "));
        c->clienteController()->setText(QStringLiteral(" Maria "));
        c->editarValor(valor);
    }

    // Saves; the error text when it failed.
    std::optional<QString> salvar(CadastroObraController::ResultadoSalvar *resultado = nullptr)
    {
        // Gives no value on success and the message of an ErroCadastro on failure. An exception of
        // another kind is not caught here and ends the test.
        try {
            auto r = emTempoVirtual(f.clock, c->salvarObra());
            if (resultado)
                *resultado = r;
            return std::nullopt;
        } catch (const ErroCadastro &e) {
            return e.mensagem();
        }
    }
    // Reads as admin, past the controller's intercepted services, so a hanging or refusing store
    // does not affect the check.
    QVariantMap obra(const QString &id = QStringLiteral("o1")) const
    {
        return await(b->adminDb().doc(QStringLiteral("obras/") + id).get()).data();
    }
    qsizetype totalObras() const { return await(b->adminDb().collection(QStringLiteral("obras")).get()).size(); }
    const AppLocalizations &l() const { return AppLocalizations::lookup(u"pt", u"BR"); }
    QList<MessageBarService::Message> mensagens() const { return f.app->messages()->history(); }

    // Declared before the controller and so destroyed after it, since the controller uses the app,
    // the clock and the database that live here.
    Fixture f;
    Backend *b = nullptr;
    AuthUser user;
    int pageId = 0;
    std::unique_ptr<CadastroObraController> c;
    QStringList gravacoes;
    QList<QVariantMap> atualizacoes;
    QStringList envios;
    QList<int> tipos;
    QStringList apagadas;
    bool gravacaoTrava = false;
    bool leituraTrava = false;
    bool atualizacaoFalha = false;
    bool uploadFalha = false;
    bool online = true;
};

double valorOrcado(const QVariant &etapa)
{
    return etapa.toMap().value(QStringLiteral("valor_orcado")).toDouble();
}

// Amounts are compared and added as whole cents, so 25.5 counts as 2550 and a sum of 19 stages has
// no floating-point drift.
qint64 centavos(double v)
{
    return qRound64(v * 100);
}

} // namespace

// The tests go from the pure text and stage rules, through the filling of the form and the save,
// to the cover and the screen's own actions. Those from "the country and the form" on mostly work
// on a fresh Cadastro, where flags such as gravacaoTrava decide how the store behaves.
class TestCadastroObra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- the texts of the form ----

    // The contract value in the window's locale: the stored amount as the form shows it, a typed
    // one, and what the save refuses (none).
    void lerValor_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("valor");
        // The shown amount has a no-break space after the symbol, as mascaraETextos() checks; the
        // reader has to accept its own writer's text.
        QTest::newRow("stored amount with symbol and grouping") << "pt_BR" << cadastroregras::textoMoeda("pt_BR", 1234.56) << QVariant(1234.56);
        QTest::newRow("typed amount") << "pt_BR" << "1.234,56" << QVariant(1234.56);
        QTest::newRow("millions") << "pt_BR" << "R$ 12.345.678,90" << QVariant(12345678.9);
        // An empty field is read as zero and is not refused; the invalid variant in the next row
        // is what marks a refusal.
        QTest::newRow("empty") << "pt_BR" << "" << QVariant(0.0);
        QTest::newRow("not a number") << "pt_BR" << "abc" << QVariant();
        QTest::newRow("es_ES stored amount") << "es_ES" << cadastroregras::textoMoeda("es_ES", 85000) << QVariant(85000.0);
        QTest::newRow("en_US stored amount") << "en_US" << cadastroregras::textoMoeda("en_US", 85000) << QVariant(85000.0);
        // Refused instead of misread: with the marks of the other locale the amount could
        // otherwise come out a thousand times too small.
        QTest::newRow("en_US reads no Brazilian text") << "en_US" << "R$ 1.234,56" << QVariant();
    }

    void lerValor()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(QVariant, valor);
        const std::optional<double> lido = cadastroregras::lerValor(locale, texto);
        // Whether there is a value is compared first, because an empty text gives 0.0 and an
        // unreadable one gives none.
        QCOMPARE(lido.has_value(), valor.isValid());
        if (lido)
            QCOMPARE(*lido, valor.toDouble());
    }

    // The contract value takes the typed digits as cents, written in the window's locale, the one
    // the save reads.
    void valorDigitado()
    {
        Cadastro k;
        k.novo();
        TextFieldState &campo = *k.c->valorController();
        QStringList vistos;
        // Each digit is added to the text on show, as a keystroke would do: "0,01" and "2" make
        // "0,012", whose digits are 12 cents, hence "0,12"; the 3 then makes 123 cents, "1,23".
        for (const QString &digito : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            k.c->editarValor(campo.text() + digito);
            vistos << campo.text();
        }
        QCOMPARE(vistos, (QStringList{"0,01", "0,12", "1,23"}));
        // A cleared field stays empty and does not jump to "0,00".
        k.c->editarValor(QString());
        QCOMPARE(campo.text(), QString());
        QCOMPARE(cadastroregras::lerValor("pt_BR", campo.text()), 0.0);
        // A loaded amount: the first keystroke turns it into the plain formatted number.
        k.c->editarValor(cadastroregras::textoMoeda("pt_BR", 1234.56) + u'7');
        // The digits of the shown amount and the new one are 1234567, taken as cents; the currency
        // symbol is gone.
        QCOMPARE(campo.text(), QStringLiteral("12.345,67"));
        // A long digit string keeps its first fifteen digits instead of overflowing.
        k.c->editarValor(QStringLiteral("12345678901234567890"));
        // Fifteen digits of cents, 123456789012345, are also well within what a double holds
        // exactly, so reading the text back gives the same amount.
        QCOMPARE(campo.text(), QStringLiteral("1.234.567.890.123,45"));
        QCOMPARE(cadastroregras::lerValor("pt_BR", campo.text()), 1234567890123.45);
    }

    void textosDeArea_data()
    {
        QTest::addColumn<QString>("metragem");
        QTest::addColumn<double>("m2"); // 0: refused
        QTest::newRow("comma") << "35,5" << 35.5;
        // A point before two digits is taken as a decimal mark even in pt_BR, whereas
        // partesDeArea() expects "1.100" to be eleven hundred.
        QTest::newRow("point") << "12.25" << 12.25;
        QTest::newRow("grouped thousands") << "1.234,5" << 1234.5;
        // A comma before a point fits no pt_BR number, so the text is refused and not guessed at.
        QTest::newRow("the other language's grouping") << "1,234.5" << 0.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }

    void textosDeArea()
    {
        QFETCH(QString, metragem);
        QFETCH(double, m2);
        QCOMPARE(cadastroregras::lerMetragem(QStringLiteral("pt_BR"), metragem).value_or(0.0), m2);
    }

    void mascaraETextos()
    {
        QCOMPARE(cadastroregras::mascaraData(QStringLiteral("05032025")), QStringLiteral("05/03/2025"));
        // A date still being typed stays as it is; no slash or digit is added ahead of the user.
        QCOMPARE(cadastroregras::mascaraData(QStringLiteral("05/0")), QStringLiteral("05/0"));
        // Eight digits are kept; the ninth digit and the letter are dropped.
        QCOMPARE(cadastroregras::mascaraData(QStringLiteral("05/03/20251x")), QStringLiteral("05/03/2025"));
        QCOMPARE(cadastroregras::textoMoeda("pt_BR", 1234.56), QStringLiteral("R$\u00a01.234,56"));
        // This text takes no locale: a point and at least one decimal, so 35 becomes "35.0m²". The
        // area field below follows the locale instead.
        QCOMPARE(cadastroregras::textoMetragem(12.5), QStringLiteral("12.5m²"));
        QCOMPARE(cadastroregras::textoMetragem(35), QStringLiteral("35.0m²"));
        QCOMPARE(cadastroregras::lerArea(QStringLiteral("pt_BR"), QStringLiteral("1.234,50")), std::optional(1234.5));
        // The area is written with two decimals and without grouping, although the reader above
        // accepts "1.234,50".
        QCOMPARE(cadastroregras::textoArea(QStringLiteral("pt_BR"), 1234.5), QStringLiteral("1234,50"));
    }

    // ---- standard stages and their rescale ----

    void etapasPadrao_data()
    {
        QTest::addColumn<double>("contrato");
        QTest::newRow("1000") << 1000.0;
        QTest::newRow("odd cents") << 123456.79;
        // With a single cent to share out, stages rounded up could push the remainder below zero;
        // the check that no stage is negative guards against that.
        QTest::newRow("one cent") << 0.01;
    }

    void etapasPadrao()
    {
        QFETCH(double, contrato);
        const QVariantList etapas = cadastroregras::etapasPadrao(contrato);
        QCOMPARE(etapas.size(), 19);
        qint64 soma = 0;
        for (int i = 0; i < etapas.size(); ++i) {
            const QVariantMap e = etapas.at(i).toMap();
            // The order is counted from 1, not from 0 as the list is.
            QCOMPARE(e.value("ordem").toLongLong(), i + 1);
            QVERIFY(centavos(e.value("valor_orcado").toDouble()) >= 0);
            soma += centavos(e.value("valor_orcado").toDouble());
        }
        // The last stage takes the rounding remainder: together they make the contract.
        QCOMPARE(soma, centavos(contrato));
        // A contract of zero gives no stages at all, not 19 stages worth nothing.
        QVERIFY(cadastroregras::etapasPadrao(0).isEmpty());
    }

    void etapasPadraoDeMil()
    {
        const QVariantList etapas = cadastroregras::etapasPadrao(1000);
        const QVariantMap primeira = etapas.first().toMap();
        QCOMPARE(primeira.value("nome").toString(), QStringLiteral("1. Serviços Preliminares e Gerais"));
        QCOMPARE(primeira.value("titulo").toString(), primeira.value("nome").toString());
        // The first stage takes 2.55 percent of the contract: 25.50 of 1000. Its weight is the
        // same share written as a percentage.
        QCOMPARE(primeira.value("valor_orcado").toDouble(), 25.5);
        QCOMPARE(primeira.value("peso").toDouble(), 2.55);
        QCOMPARE(primeira.value("descricao").toString(), QStringLiteral("Gerado automaticamente (PCI)"));
        QCOMPARE(primeira.value("status").toString(), QStringLiteral("pendente"));
        QCOMPARE(primeira.value("valor_pago").toDouble(), 0.0);
        QVERIFY(ehNulo(primeira.value("data_inicio")) && ehNulo(primeira.value("data_fim")));
        const QVariantMap ultima = etapas.last().toMap();
        QCOMPARE(ultima.value("nome").toString(), QStringLiteral("19. Complementos e Limpeza"));
        // The last stage's own share of 0.0126 would be 12.60; the other 1.90 is what the 18
        // stages before it left over. Its weight follows the real amount, 1.45, while "percentual"
        // keeps the nominal share.
        QCOMPARE(ultima.value("valor_orcado").toDouble(), 14.5);
        QCOMPARE(ultima.value("peso").toDouble(), 1.45);
        QCOMPARE(ultima.value("percentual").toDouble(), 0.0126);
    }

    void reescalarEtapas()
    {
        // The old amounts add up to 400, so the shares are 0.25 and 0.75, and a contract of 1000
        // gives 250 and 750. The weight is the share times 100.
        const QVariantList etapas{Cadastro::etapa("A", 100), Cadastro::etapa("B", 300)};
        const std::optional<QVariantList> novas = cadastroregras::reescalarEtapas(etapas, 1000);
        QVERIFY(novas);
        QCOMPARE(valorOrcado(novas->at(0)), 250.0);
        QCOMPARE(valorOrcado(novas->at(1)), 750.0);
        QCOMPARE(novas->at(0).toMap().value("percentual").toDouble(), 0.25);
        QCOMPARE(novas->at(1).toMap().value("peso").toDouble(), 75.0);
        // Everything else of a stage stays.
        QCOMPARE(novas->at(1).toMap().value("nome").toString(), QStringLiteral("B"));
        QCOMPARE(novas->at(1).toMap().value("concluido").toDouble(), 40.0);
        // Shares with more decimals than stored: 6 for the share, 4 for the weight.
        const std::optional<QVariantList> tercos =
            cadastroregras::reescalarEtapas({Cadastro::etapa("A", 1), Cadastro::etapa("B", 2)}, 100);
        // A third is cut to 0.333333 as a share, 33.3333 as a weight and 33.33 as an amount.
        QCOMPARE(tercos->at(0).toMap().value("percentual").toDouble(), 0.333333);
        QCOMPARE(tercos->at(0).toMap().value("peso").toDouble(), 33.3333);
        QCOMPARE(valorOrcado(tercos->at(0)), 33.33);
        // Nothing to rescale.
        QVERIFY(!cadastroregras::reescalarEtapas({}, 1000));
        // Stages that add up to zero have no proportions to keep, so there is no result, just as
        // with an empty list.
        QVERIFY(!cadastroregras::reescalarEtapas({Cadastro::etapa("A", 0)}, 1000));
    }

    // ---- the country and the form ----

    void pais_data()
    {
        QTest::addColumn<QVariantMap>("usuario");
        QTest::addColumn<bool>("semDocumento");
        QTest::addColumn<bool>("brasil");
        // A country that is filled in decides alone: the phone has a Brazilian prefix and the
        // answer is still no.
        QTest::newRow("pais decides over the phone") << QVariantMap{{"pais", "Portugal"}, {"telefone", "+5511999"}} << false << false;
        QTest::newRow("no pais, Brazilian phone") << QVariantMap{{"telefone", "+5511999"}} << false << true;
        // An empty country counts as none, so the phone decides, and +351 is not Brazilian.
        QTest::newRow("empty pais, other phone") << QVariantMap{{"pais", ""}, {"telefone", "+351911"}} << false << false;
        QTest::newRow("brazil in capitals") << QVariantMap{{"pais", "BRAZIL"}} << false << true;
        QTest::newRow("no user document") << QVariantMap() << true << false;
    }

    void pais()
    {
        QFETCH(QVariantMap, usuario);
        QFETCH(bool, semDocumento);
        QFETCH(bool, brasil);
        // A missing document is passed as no value, which is not the same as a document without a
        // country or a phone.
        QCOMPARE(cadastroregras::paisPermiteEtapasPadrao(semDocumento ? std::nullopt : std::optional(PerfilUsuario::fromDocument(usuario))),
                 brasil);
    }

    // The screen decides from the user document, then fills the form; a new project starts today.
    void inicioDaTela()
    {
        // The user has no country, only a phone with +55, so the screen's answer here comes from
        // the phone.
        Cadastro k({{QStringLiteral("telefone"), QStringLiteral("+5511912345678")}});
        // The form is not ready before the country is known, since the switch for the standard
        // stages depends on it.
        QVERIFY(!k.c->pronto());
        emTempoVirtual(k.f.clock, k.c->carregarPais());
        QVERIFY(k.c->pronto());
        QVERIFY(k.c->isBrasil());
        QVERIFY(k.c->gerarEtapasAutomaticas());
        QCOMPARE(k.c->dataInicioController()->text(), QStringLiteral("10/06/2025"));
        QVERIFY(k.c->servicos()->servicosContratados().isEmpty());
        QVERIFY(!k.c->edicao());
    }

    // Without an answer from the user document the form is filled all the same (an edit stays
    // an edit), as not Brazilian.
    void inicioSemRespostaDoUsuario()
    {
        Cadastro k;
        // Wraps the services the controller already has, so the recorder set up by Cadastro keeps
        // working underneath.
        AppServices s = *k.c->services();
        s.data = DataContext::intercepted(s.data, [&k](DataContext::Operation op, QString, QVariantMap) -> QCoro::Task<> {
            // The read from the cache hangs too; otherwise a local copy could still answer and the
            // time limit would not be tested.
            if (op == DataContext::Operation::Read || op == DataContext::Operation::ReadCache)
                co_await semResposta(k.f.clock);
        });
        k.c->setServices(std::move(s));
        // The project is given as the screen's argument before carregarPais() runs, because that
        // call fills the form once it has its answer or gives up.
        k.c->setArgumentoObraId(QStringLiteral("o1"));
        k.c->setArgumentoDadosObra(Obra::fromDocument(QStringLiteral("o1"), k.criarObra()));
        emTempoVirtual(k.f.clock, k.c->carregarPais());
        QVERIFY(k.c->pronto());
        QVERIFY(k.c->edicao());
        // The stored document says "brasil", but it was never reached, so the answer is no.
        QVERIFY(!k.c->isBrasil());
    }

    // A first run that cannot read the user document (slow or offline, the copy still empty)
    // does not offer a switch the save would ignore: a note says the country is awaited, and the
    // switch comes, on, with the live document.
    void paisLidoDepoisDaAbertura()
    {
        // No user document exists at first, so nothing the controller reads or follows can tell
        // the country yet.
        Cadastro k{QVariantMap()};
        AppServices s = *k.c->services();
        s.data = DataContext::intercepted(s.data, [&k](DataContext::Operation op, QString, QVariantMap) -> QCoro::Task<> {
            if (op == DataContext::Operation::Read || op == DataContext::Operation::ReadCache)
                co_await semResposta(k.f.clock);
        });
        k.c->setServices(std::move(s));
        emTempoVirtual(k.f.clock, k.c->carregarPais());
        k.c->start(); // follows the user document from now on
        QVERIFY(k.c->pronto());
        // Waiting for the country is a state of its own: it hides the switch, as a user outside
        // Brazil would see it, but it is not final.
        QVERIFY(k.c->paisPendente());
        QVERIFY(!k.c->mostrarEtapasAutomaticas());

        // Written after the form is open: it reaches the controller through the followed document,
        // not through the reads that still hang.
        await(k.b->adminDb().doc(QStringLiteral("usuarios/") + k.user.uid).set({{QStringLiteral("pais"), QStringLiteral("Brasil")}}));
        QTRY_VERIFY(k.c->mostrarEtapasAutomaticas());
        QVERIFY(!k.c->paisPendente());
        QVERIFY(k.c->gerarEtapasAutomaticas());
        k.preencher();
        QCOMPARE(k.salvar(), std::nullopt);
        // The id comes from the controller or, if that one is empty, from the first whole document
        // written: the second part of "obras/<id>". The 19 stages show that the switch which came
        // late was obeyed by the save.
        QCOMPARE(k.obra(k.c->obraId().isEmpty() ? k.gravacoes.value(0).section(u'/', 1, 1) : k.c->obraId())
                     .value("etapas").toList().size(),
                 19);
    }

    void preenchimentoDeEdicao()
    {
        Cadastro k;
        const QDateTime entrega = Obra::meiaNoiteLocal(QDate(2026, 2, 1));
        // These fields overlap with others on purpose of precedence: "proprietario" wins over the
        // "João" in "cliente", a null "data_entrega" gives way to "previsao_entrega", and
        // "area_total" wins over "area". The "scope_projects" entry is a text where a list
        // belongs, and must be dropped.
        k.editar({{QStringLiteral("proprietario"), QStringLiteral("Dona Ana")},
                  {QStringLiteral("data_entrega"), nulo()},
                  {QStringLiteral("previsao_entrega"), entrega},
                  {QStringLiteral("area_total"), 120.5},
                  {QStringLiteral("area"), 99.0},
                  {QStringLiteral("status"), QStringLiteral("paralisada")},
                  {QStringLiteral("detalhes_area"), QVariantList{QVariantMap{{"nome", "Térreo"}, {"m2", 120.5}}}},
                  {QStringLiteral("servicos_contratados"),
                   QVariantMap{{"scope_admin", QVariantList{"scope_admin_rdo", "Topografia"}}, {"scope_projects", "não é lista"}}}});
        QCOMPARE(k.c->obraId(), QStringLiteral("o1"));
        QCOMPARE(k.c->clienteController()->text(), QStringLiteral("Dona Ana"));
        QCOMPARE(k.c->dataInicioController()->text(), QStringLiteral("06/01/2025"));
        QCOMPARE(k.c->dataEntregaController()->text(), QStringLiteral("01/02/2026"));
        // The stored amount is shown with its currency symbol; the plain form comes with the first
        // keystroke, as valorDigitado() shows.
        QCOMPARE(k.c->valorController()->text(), cadastroregras::textoMoeda("pt_BR", 500));
        QCOMPARE(k.c->valorContratoInicial(), 500.0);
        QCOMPARE(k.c->areaController()->text(), QStringLiteral("120,50"));
        QCOMPARE(k.c->status(), QStringLiteral("paralisada"));
        QCOMPARE(k.c->detalhesArea().size(), 1);
        // The badly typed category is gone, and the custom "Topografia" is kept although it is not
        // one of the standard items.
        QCOMPARE(k.c->servicos()->servicosContratados(), (QMap<QString, QStringList>{{"scope_admin", {"scope_admin_rdo", "Topografia"}}}));
        QCOMPARE(k.c->capa()->url(), kCapaAntiga);
        // With no new picture chosen, the cover on show and the previous one are the same address.
        QCOMPARE(k.c->capa()->anterior(), kCapaAntiga);
        // An edit never offers the standard stages, even for a Brazilian user: the project has its
        // own.
        QVERIFY(!k.c->gerarEtapasAutomaticas());
        QVERIFY(!k.c->mostrarEtapasAutomaticas());
        // A stored custom item gets no chip; adding it again deselects it.
        QVERIFY(!k.c->servicos()->escopo().at(1).toMap().value("itens").toList().contains(QVariant()));
        k.c->servicos()->adicionarItemCustomizado(QStringLiteral("scope_admin"), QStringLiteral("Topografia"));
        QCOMPARE(k.c->servicos()->servicosContratados().value("scope_admin"), QStringList{"scope_admin_rdo"});
    }

    void preenchimentoDeProposta()
    {
        Cadastro k;
        PropostaCadastro proposta;
        proposta.nomeSugerido = QStringLiteral("Casa do Lago");
        proposta.proprietario = QStringLiteral("Rui");
        proposta.endereco = QStringLiteral("SP, Brasil");
        // An estimate of zero leaves the field empty, so the user does not find a zero to delete.
        proposta.custoEstimado = 0.0;
        // The area is rounded to the two decimals of its field, "85,26".
        proposta.area = 85.256;
        k.novo(true, proposta);
        QCOMPARE(k.c->nomeController()->text(), QStringLiteral("Casa do Lago"));
        QCOMPARE(k.c->clienteController()->text(), QStringLiteral("Rui"));
        QCOMPARE(k.c->valorController()->text(), QString());
        QCOMPARE(k.c->areaController()->text(), QStringLiteral("85,26"));
        QCOMPARE(k.c->dataInicioController()->text(), QStringLiteral("10/06/2025"));
        // A proposal brings this selection with it, while a plain new project starts with nothing
        // selected, as inicioDaTela() checks.
        QCOMPARE(k.c->servicos()->servicosContratados(),
                 (QMap<QString, QStringList>{{"scope_admin", {"scope_admin_schedule", "scope_admin_finance", "scope_admin_rdo"}},
                                             {"scope_execution", {"scope_exec_material", "scope_exec_labor"}}}));
        PropostaCadastro comNome;
        comNome.nome = QStringLiteral("Nome");
        comNome.nomeSugerido = QStringLiteral("x");
        comNome.custoEstimado = 1500.5;
        // A second init() on the same controller replaces the first form. The proposal's own name
        // goes before the suggested one.
        k.novo(false, comNome);
        QCOMPARE(k.c->nomeController()->text(), QStringLiteral("Nome"));
        QCOMPARE(k.c->valorController()->text(), cadastroregras::textoMoeda("pt_BR", 1500.5));
        QVERIFY(!k.c->gerarEtapasAutomaticas());
    }

    void escopo()
    {
        Cadastro k;
        k.novo();
        // Two items on, then the first one off again: the category keeps the second.
        k.c->servicos()->toggleEscopo(QStringLiteral("scope_projects"), QStringLiteral("scope_proj_arch"));
        k.c->servicos()->toggleEscopo(QStringLiteral("scope_projects"), QStringLiteral("scope_proj_elec"));
        k.c->servicos()->toggleEscopo(QStringLiteral("scope_projects"), QStringLiteral("scope_proj_arch"));
        QCOMPARE(k.c->servicos()->servicosContratados().value("scope_projects"), QStringList{"scope_proj_elec"});
        k.c->servicos()->toggleEscopo(QStringLiteral("scope_projects"), QStringLiteral("scope_proj_elec"));
        // With its last item the whole category goes. No empty list stays behind to be saved in
        // "servicos_contratados".
        QVERIFY(!k.c->servicos()->servicosContratados().contains("scope_projects"));
        // A custom item is offered and selected; the same text again adds a second chip and
        // toggles it off.
        k.c->servicos()->adicionarItemCustomizado(QStringLiteral("scope_projects"), QStringLiteral("Topografia"));
        QCOMPARE(k.c->servicos()->servicosContratados().value("scope_projects"), QStringList{"Topografia"});
        k.c->servicos()->adicionarItemCustomizado(QStringLiteral("scope_projects"), QStringLiteral("Topografia"));
        QVERIFY(!k.c->servicos()->servicosContratados().contains("scope_projects"));
        const QVariantList chips = k.c->servicos()->escopo().first().toMap().value("itens").toList();
        // The eight chips include "Topografia" twice, because adding the same text again made a
        // second chip.
        QCOMPARE(chips.size(), 8);
        QCOMPARE(chips.last().toMap().value("rotulo").toString(), QStringLiteral("Topografia"));
        // The standard items are kept as keys such as scope_proj_arch and translated for display;
        // a custom item is its own label.
        QCOMPARE(chips.first().toMap().value("rotulo").toString(), QStringLiteral("Arquitetônico"));
        QCOMPARE(k.c->servicos()->escopo().first().toMap().value("rotuloMaiusculo").toString(), QStringLiteral("PROJETOS"));
        QVERIFY(!k.c->servicos()->confirmarItemCustomizado(QStringLiteral("scope_admin"), QString()));
    }

    // A part's size is read with the marks of the window's language; what is refused says why
    // and adds nothing.
    void partesDeArea()
    {
        Cadastro k;
        k.novo();
        const AppLocalizations &l = k.l();
        // An empty answer means the part was accepted; otherwise it is the message to show.
        QCOMPARE(k.c->confirmarNovaArea(QStringLiteral("Piscina"), QStringLiteral("35,5")), QString());
        QCOMPARE(k.c->areaController()->text(), QStringLiteral("35,50"));
        QCOMPARE(k.c->detalhesArea().first().toMap().value("m2").toDouble(), 35.5);
        // Each refusal has its own text: a missing name, a size that is not positive, and a size
        // that cannot be read, which is quoted back to the user.
        QCOMPARE(k.c->confirmarNovaArea(QString(), QStringLiteral("10")), l.registerFieldRequired());
        QCOMPARE(k.c->confirmarNovaArea(QStringLiteral("Sala"), QStringLiteral("0")), l.numberTypedNotPositive());
        QCOMPARE(k.c->confirmarNovaArea(QStringLiteral("Sala"), QStringLiteral("1,234.5")), l.numberTypedUnreadable("1,234.5"));
        QCOMPARE(k.c->detalhesArea().size(), 1);
        QCOMPARE(k.c->confirmarNovaArea(QStringLiteral("Térreo"), QStringLiteral("1.100")), QString());
        // The field is the sum of the parts: 35.5 and 1100, since "1.100" is read here with a
        // thousands point.
        QCOMPARE(k.c->areaController()->text(), QStringLiteral("1135,50"));
        // Index 1 is "Térreo"; "Piscina" remains at 0, so the next sum is 35.5 and 100.
        k.c->removerAreaDetalhada(1);
        QCOMPARE(k.c->confirmarNovaArea(QStringLiteral("Térreo"), QStringLiteral("100")), QString());
        QCOMPARE(k.c->areaController()->text(), QStringLiteral("135,50"));
        k.c->removerAreaDetalhada(1);
        k.c->removerAreaDetalhada(0);
        // Once parts have been removed the total reads "0,00" and not empty.
        QCOMPARE(k.c->areaController()->text(), QStringLiteral("0,00"));
        QVERIFY(k.c->detalhesArea().isEmpty());
    }

    // In English a size is written 1,200.5 and the area shows 1200.50, a proposal's area too,
    // and the save reads back what the field shows.
    void areaEmIngles()
    {
        Cadastro k;
        // The language is changed before the form is filled, because the area is written with the
        // marks of that moment.
        await(k.f.app->locale()->setLocale(LocaleService::Locale::fromKey(QStringLiteral("en_US"))));
        PropostaCadastro proposta;
        proposta.nomeSugerido = QStringLiteral("Lake House");
        proposta.area = 1200.5;
        k.novo(true, proposta);
        QCOMPARE(k.c->areaController()->text(), QStringLiteral("1200.50"));
        k.novo();
        QCOMPARE(k.c->confirmarNovaArea(QStringLiteral("Ground floor"), QStringLiteral("1,200.5")), QString());
        // One comma can mean two things: "1,200.5" has it before a group of three digits, so it
        // groups; in "2,5" it is read as the decimal mark. Together they make 1203.
        QCOMPARE(k.c->confirmarNovaArea(QStringLiteral("Pool"), QStringLiteral("2,5")), QString());
        QCOMPARE(k.c->areaController()->text(), QStringLiteral("1203.00"));
        // The digits are cents, so this is a contract of 10.00, enough for the standard stages
        // that a Brazilian user's save requires.
        k.preencher(QStringLiteral("1000"));
        CadastroObraController::ResultadoSalvar gravado;
        QCOMPARE(k.salvar(&gravado), std::nullopt);
        QCOMPARE(gravado.dados.number(QStringLiteral("area_total")), 1203.0);
    }

    // ---- saving ----

    // Each check stops the save before anything is written, with its message beside its field.
    void validacao_data()
    {
        // The first column picks what is spoiled in a valid form, the second the field that must
        // carry the message. Being signed out belongs to no field, so that one is empty.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("campo");
        QTest::newRow("name") << "nome" << "nome";
        QTest::newRow("client") << "cliente" << "cliente";
        QTest::newRow("start date") << "dataInicio" << "dataInicio";
        QTest::newRow("start date typed month first") << "inicioInexistente" << "dataInicio";
        QTest::newRow("start date without its day") << "inicioIncompleto" << "dataInicio";
        QTest::newRow("delivery on 31 February") << "entregaInexistente" << "dataEntrega";
        QTest::newRow("signed out") << "sessao" << "";
        QTest::newRow("value for the standard stages") << "valor" << "valor";
    }

    void validacao()
    {
        QFETCH(QString, caso);
        QFETCH(QString, campo);
        Cadastro k;
        k.novo();
        // The form is valid at this point. Each case spoils one thing, so the message can come
        // from that check alone.
        k.preencher();
        const AppLocalizations &l = k.l();
        QString esperado;
        if (caso == QLatin1String("nome")) {
            k.c->nomeController()->setText(QStringLiteral("   "));
            esperado = l.errProjectNameRequired();
        } else if (caso == QLatin1String("cliente")) {
            k.c->clienteController()->setText(QString());
            esperado = l.errProjectClientRequired();
        } else if (caso == QLatin1String("dataInicio")) {
            k.c->dataInicioController()->setText(QStringLiteral(" "));
            esperado = l.errProjectStartDateRequired();
        } else if (caso == QLatin1String("inicioInexistente") || caso == QLatin1String("inicioIncompleto")) {
            // Day 06 of a month 30: refused, never moved to another day.
            k.c->editarData(QStringLiteral("inicio"), caso == QLatin1String("inicioIncompleto") ? QStringLiteral("122025")
                                                                                              : QStringLiteral("06302027"));
            esperado = l.dateTypedInvalid(l.formBasicDateHint());
        } else if (caso == QLatin1String("entregaInexistente")) {
            // February has no day 31. The date must be refused and not rolled over into March.
            k.c->editarData(QStringLiteral("entrega"), QStringLiteral("31022027"));
            esperado = l.dateTypedInvalid(l.formBasicDateHint());
        } else if (caso == QLatin1String("sessao")) {
            // The session ends after the form was filled, so the save itself has to notice it.
            await(k.b->auth().signOut());
            esperado = l.errProjectUserNotAuthenticated();
        } else {
            // The value is required here because the standard stages are on; semEtapasPadrao()
            // saves with an empty one.
            k.c->editarValor(QString());
            esperado = l.errProjectValueRequiredAuto();
        }
        QCOMPARE(k.salvar(), std::optional(esperado));
        QVERIFY(!k.c->isLoading());
        // No whole document was even attempted, and the store confirms it below.
        QVERIFY(k.gravacoes.isEmpty());
        QCOMPARE(k.totalObras(), 0);
        QCOMPARE(k.c->erros().texto(campo), campo.isEmpty() ? QString() : esperado);
        if (!campo.isEmpty()) {
            // Typing in the field takes its message away.
            TextFieldState *f = campo == "nome" ? k.c->nomeController()
                                : campo == "cliente" ? k.c->clienteController()
                                : campo == "valor" ? k.c->valorController()
                                : campo == "dataEntrega" ? k.c->dataEntregaController() : k.c->dataInicioController();
            // A lone "1" is no valid date either: it is the typing that clears the message, not a
            // new check of the text.
            f->setText(QStringLiteral("1"));
            QVERIFY(k.c->erros().isEmpty());
        }
    }

    void criaObraComEtapasPadrao()
    {
        Cadastro k;
        k.novo();
        // Two parts of 80 and 35.5 are behind the 115.5 expected in both area fields.
        k.c->confirmarNovaArea(QStringLiteral("Térreo"), QStringLiteral("80"));
        k.c->confirmarNovaArea(QStringLiteral("Piscina"), QStringLiteral("35,5"));
        k.c->servicos()->toggleEscopo(QStringLiteral("scope_execution"), QStringLiteral("scope_exec_labor"));
        k.c->setStatus(QStringLiteral("em_andamento"));
        k.preencher();
        k.c->dataInicioController()->setText(QStringLiteral("03/03/2025"));
        CadastroObraController::ResultadoSalvar r;
        QCOMPARE(k.salvar(&r), std::nullopt);
        QVERIFY(!k.c->isLoading());
        // The new project's id is known from the result, and the document is read back under it.
        QCOMPARE(r.id.size(), 20);
        const QVariantMap doc = k.obra(r.id);
        QCOMPARE(doc.value("usuario_id").toString(), k.user.uid);
        QCOMPARE(doc.value("uid").toString(), k.user.uid);
        QCOMPARE(doc.value("nome").toString(), QStringLiteral("Residencial Sol"));
        // The client's name is written under three keys, trimmed in each of them.
        for (const char *chave : {"cliente", "cliente_nome", "proprietario"})
            QCOMPARE(doc.value(chave).toString(), QStringLiteral("Maria"));
        QCOMPARE(doc.value("valor_contrato").toDouble(), 1000.0);
        QCOMPARE(doc.value("area").toDouble(), 115.5);
        QCOMPARE(doc.value("area_total").toDouble(), 115.5);
        QCOMPARE(doc.value("detalhes_area").toList().size(), 2);
        QCOMPARE(doc.value("status").toString(), QStringLiteral("em_andamento"));
        QCOMPARE(doc.value("servicos_contratados").toMap(),
                 (QVariantMap{{"scope_execution", QVariantList{"scope_exec_labor"}}}));
        // The start at its day's local midnight; no delivery date: none.
        QCOMPARE(doc.value("data_inicio").toDateTime(), Obra::meiaNoiteLocal(QDate(2025, 3, 3)));
        // A delivery date left empty must not turn into some default day in any of its three keys.
        for (const char *chave : {"data_entrega", "previsao_entrega", "data_fim"})
            QVERIFY2(ehNulo(doc.value(chave)), chave);
        QCOMPARE(doc.value("tipo_orcamento").toString(), QStringLiteral("PCI_19_ETAPAS"));
        QCOMPARE(doc.value("etapas").toList().size(), 19);
        QCOMPARE(doc.value("progresso").toDouble(), 0.0);
        QCOMPARE(doc.value("fase").toString(), QStringLiteral("Início"));
        QCOMPARE(doc.value("permissao_download_fotos").toBool(), false);
        QCOMPARE(doc.value("upload_pendente").toBool(), false);
        QVERIFY(ehNulo(doc.value("imagem_capa")));
        // In the database the server time has become a real date, while the result below still
        // holds the placeholder.
        QVERIFY(doc.value("criado_em").metaType().id() == QMetaType::QDateTime);
        // The result holds what was written, the server times as placeholders.
        QVERIFY(docdb::FieldValue::from(r.dados.value("criado_em")));
        QCOMPARE(r.dados.value("etapas").toList().size(), 19);
    }

    void semEtapasPadrao_data()
    {
        QTest::addColumn<bool>("brasil");
        // The state of the switch. Either a user outside Brazil or a switch turned off is enough
        // to leave the standard stages out.
        QTest::addColumn<bool>("chave");
        QTest::newRow("not Brazilian, switch on") << false << true;
        QTest::newRow("Brazilian, switch off") << true << false;
    }

    void semEtapasPadrao()
    {
        QFETCH(bool, brasil);
        QFETCH(bool, chave);
        Cadastro k;
        k.novo(brasil);
        k.c->setGerarEtapasAutomaticas(chave);
        // An empty value is accepted here and saved as 0, since no stage has to be worked out from
        // it.
        k.preencher(QString());
        k.c->dataInicioController()->setText(QStringLiteral("01/12/2025"));
        CadastroObraController::ResultadoSalvar r;
        QCOMPARE(k.salvar(&r), std::nullopt);
        const QVariantMap doc = k.obra(r.id);
        QCOMPARE(doc.value("valor_contrato").toDouble(), 0.0);
        QVERIFY(doc.value("etapas").toList().isEmpty());
        QCOMPARE(doc.value("tipo_orcamento").toString(), QStringLiteral("MANUAL_LIVRE"));
        QCOMPARE(doc.value("data_inicio").toDateTime(), Obra::meiaNoiteLocal(QDate(2025, 12, 1)));
    }

    // A project write that never completes counts as done after ten seconds.
    void gravacaoSemResposta()
    {
        Cadastro k;
        k.novo();
        k.preencher();
        // Writes hang from here on, while reads still answer, so the time measured is that of the
        // write.
        k.gravacaoTrava = true;
        const qint64 inicio = k.f.clock.elapsedMs();
        CadastroObraController::ResultadoSalvar r;
        QCOMPARE(k.salvar(&r), std::nullopt);
        QVERIFY(k.f.clock.elapsedMs() - inicio >= CadastroObraController::LimiteGravacaoMs);
        // The upper bound shows that the limit is waited for once and not added to another one.
        QVERIFY(k.f.clock.elapsedMs() - inicio < CadastroObraController::LimiteGravacaoMs + 1000);
        QVERIFY(!k.c->isLoading());
        // The result comes from the data the form put together, so it is complete although the
        // store never answered.
        QCOMPARE(r.dados.value("nome").toString(), QStringLiteral("Residencial Sol"));
    }

    void gravacaoRecusada()
    {
        Cadastro k;
        k.novo();
        k.preencher();
        AppServices s = *k.c->services();
        // Refuses the whole-document write at once. Unlike a write without an answer, which counts
        // as done, a refusal fails the save.
        s.data = DataContext::intercepted(s.data, [](DataContext::Operation op, QString, QVariantMap) -> QCoro::Task<> {
            if (op == DataContext::Operation::Replace)
                throw BackendError(QStringLiteral("permission-denied"), QStringLiteral("recusado"));
            co_return;
        });
        k.c->setServices(std::move(s));
        // Collects the log from here on, so it has to exist before the save. The user sees a
        // general message; the cause goes to the log.
        Registro log;
        QCOMPARE(k.salvar(), std::optional(k.l().errProjectSaveNetwork()));
        QVERIFY(!k.c->isLoading());
        QCOMPARE(log.contar(QStringLiteral("Erro fatal ao salvar: ")), 1);
    }

    // An edit writes the basic data only, and rescales the stored stages when the contract
    // value moved by more than a cent.
    void edicao_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QList<double>>("etapas");
        QTest::newRow("unchanged") << "500,00" << QList<double>{100, 400};
        // A difference of one cent leaves the stages as they are, although the new contract value
        // is still saved.
        QTest::newRow("one cent more") << "500,01" << QList<double>{100, 400};
        // The shares are 0.2 and 0.8: the first stage would be 100.004 and rounds to 100.00, the
        // last comes to 400.02, and together they make the contract.
        QTest::newRow("two cents more") << "500,02" << QList<double>{100, 400.02};
        QTest::newRow("doubled") << "1.000,00" << QList<double>{200, 800};
        QTest::newRow("halved") << "250,00" << QList<double>{50, 200};
    }

    void edicao()
    {
        QFETCH(QString, valor);
        QFETCH(QList<double>, etapas);
        Cadastro k;
        // These three fields are not part of the form; finding them unchanged shows that the edit
        // updates the document and does not replace it.
        k.editar({{QStringLiteral("tipo_orcamento"), QStringLiteral("PCI_19_ETAPAS")},
                  {QStringLiteral("fase"), QStringLiteral("Início")},
                  {QStringLiteral("membros_emails"), QVariantList{"x@y.z"}}});
        // The text is set directly, without the digit mask of editarValor(), and the save must
        // read it as it stands.
        k.c->valorController()->setText(valor);
        k.c->nomeController()->setText(QStringLiteral("Casa Verde"));
        QCOMPARE(k.salvar(), std::nullopt);
        const QVariantMap doc = k.obra();
        QCOMPARE(doc.value("nome").toString(), QStringLiteral("Casa Verde"));
        QCOMPARE(doc.value("valor_contrato").toDouble(), cadastroregras::lerValor("pt_BR", valor).value_or(-1));
        const QVariantList salvas = doc.value("etapas").toList();
        QCOMPARE(valorOrcado(salvas.at(0)), etapas.at(0));
        QCOMPARE(valorOrcado(salvas.at(1)), etapas.at(1));
        // The progress of a stage survives the rescale, as it does in reescalarEtapas().
        QCOMPARE(salvas.at(1).toMap().value("concluido").toDouble(), 40.0);
        QCOMPARE(doc.value("membros_emails").toList().size(), 1);
        QCOMPARE(doc.value("tipo_orcamento").toString(), QStringLiteral("PCI_19_ETAPAS"));
        QCOMPARE(doc.value("usuario_id").toString(), k.user.uid);
    }

    // The rescale's read gets the project write's time limit: an edit never hangs on it.
    void reescalaSemResposta()
    {
        Cadastro k;
        k.editar();
        k.c->valorController()->setText(QStringLiteral("1.000,00"));
        // Set after the project was stored and loaded, so the read that hangs is the one the
        // rescale makes during the save.
        k.leituraTrava = true;
        Registro log;
        const qint64 inicio = k.f.clock.elapsedMs();
        QCOMPARE(k.salvar(), std::nullopt);
        // The bound allows one limit for the rescale and one for the basic data, with a second to
        // spare.
        QVERIFY(k.f.clock.elapsedMs() - inicio < 2 * CadastroObraController::LimiteGravacaoMs + 1000);
        // The failed rescale is logged and does not stop the save.
        QCOMPARE(log.contar(QStringLiteral("Erro ao recalcular etapas: ")), 1);
        // The stages stay, the basic data are written.
        const QVariantMap doc = k.obra();
        // The stages still add up to the old 500 while the contract is already 1000: the save puts
        // the basic data before the match between the two.
        QCOMPARE(valorOrcado(doc.value("etapas").toList().at(1)), 400.0);
        QCOMPARE(doc.value("valor_contrato").toDouble(), 1000.0);
    }

    // The stage rescale and the project update both wait at most their time limit.
    void edicaoSemResposta()
    {
        Cadastro k;
        k.editar();
        k.c->valorController()->setText(QStringLiteral("1.000,00"));
        k.gravacaoTrava = true;
        const qint64 inicio = k.f.clock.elapsedMs();
        QCOMPARE(k.salvar(), std::nullopt);
        // Two writes hang one after the other, each up to its own limit.
        QVERIFY(k.f.clock.elapsedMs() - inicio < 2 * CadastroObraController::LimiteGravacaoMs + 1000);
        QCOMPARE(k.atualizacoes.size(), 2); // the stages, then the basic data
        QVERIFY(k.atualizacoes.first().contains("etapas"));
        QVERIFY(!k.atualizacoes.last().contains("etapas"));
        // The owner is not among the fields an edit sends.
        QVERIFY(!k.atualizacoes.last().contains("usuario_id"));
    }

    // ---- the cover ----

    // The chosen cover goes up after the save: stored, then the old cover handed to deletion.
    void capaEnviadaDepoisDeSalvar()
    {
        Cadastro k;
        k.editar();
        k.c->capa()->setArquivo(QStringLiteral("/fotos/nova.jpg"));
        // A picked picture is shown from the device, as a file address, before it has been
        // uploaded.
        QCOMPARE(k.c->capa()->exibida(), QStringLiteral("file:///fotos/nova.jpg"));
        QCOMPARE(k.salvar(), std::nullopt);
        // Saved first with the upload pending and the local path.
        QTRY_COMPARE(k.apagadas, QStringList{kCapaAntiga});
        QCOMPARE(k.envios, QStringList{"obras/o1/capa|/fotos/nova.jpg"});
        QCOMPARE(k.tipos, QList<int>{int(TipoUpload::capaObra)});
        const QVariantMap doc = k.obra();
        QCOMPARE(doc.value("imagem_capa").toString(), QStringLiteral("http://store/nova.jpg"));
        QCOMPARE(doc.value("imagem_capa_thumb").toString(), QStringLiteral("http://store/thumbs/thumb_nova.jpg"));
        // The flag and the local path, set while the upload was pending, are cleared together with
        // the arrival of the new address.
        QCOMPARE(doc.value("upload_pendente").toBool(), false);
        QVERIFY(ehNulo(doc.value("caminho_local_capa")));
        const QList<MessageBarService::Message> m = k.mensagens();
        QVERIFY(m.size() >= 2);
        // The last two messages are the progress and then the success, so the upload reports on
        // its own after the save.
        QCOMPARE(m.at(m.size() - 2).kind, MessageBarService::Progress);
        QCOMPARE(m.at(m.size() - 2).text, k.l().createProjectPhotoUploading());
        QCOMPARE(m.last().kind, MessageBarService::Success);
        QCOMPARE(m.last().text, k.l().createProjectPhotoSuccess());
    }

    // A failed upload keeps the cover the project had, and the pending upload is recorded.
    void capaComUploadFalho()
    {
        Cadastro k;
        k.editar();
        k.uploadFalha = true;
        k.c->capa()->setArquivo(QStringLiteral("/fotos/nova.jpg"));
        Registro log;
        QCOMPARE(k.salvar(), std::nullopt);
        // The upload runs after the save has returned, so its log line is the sign that it has
        // failed and the document can be checked.
        QTRY_COMPARE(log.contar(QStringLiteral("Erro no upload de background: ")), 1);
        // The old cover is still in use, so it must not be deleted.
        QVERIFY(k.apagadas.isEmpty());
        const QVariantMap doc = k.obra();
        QCOMPARE(doc.value("imagem_capa").toString(), kCapaAntiga);
        QCOMPARE(doc.value("upload_pendente").toBool(), true);
        // The path of the picked picture stays in the document with the pending flag, beside the
        // old cover.
        QCOMPARE(doc.value("caminho_local_capa").toString(), QStringLiteral("/fotos/nova.jpg"));
        QCOMPARE(k.mensagens().last().kind, MessageBarService::Progress);
    }

    // The upload outlives the screen that started it.
    void capaDepoisDeFecharATela()
    {
        Cadastro k;
        k.editar();
        AppServices s = *k.c->services();
        Completion<bool> liberar;
        // The upload holds its own copy of the completion and waits on it, so the test decides
        // when the transfer ends.
        s.uploadPhotoInBackground = [liberar](QString, QString, TipoUpload) -> QCoro::Task<FotoEnviada> {
            auto espera = liberar.wait();
            co_await espera;
            co_return FotoEnviada{QStringLiteral("http://store/unica.jpg"), {}, 0};
        };
        k.c->setServices(std::move(s));
        k.c->capa()->setArquivo(QStringLiteral("/fotos/nova.jpg"));
        // The save returns while the upload is still held: it does not wait for the picture.
        QCOMPARE(k.salvar(), std::nullopt);
        // The controller is destroyed and its page popped before the upload may finish, so what
        // follows must not depend on either of them.
        k.c.reset();
        k.f.app->navigator()->pop();
        liberar.complete(true);
        QTRY_COMPARE(k.obra().value("imagem_capa").toString(), QStringLiteral("http://store/unica.jpg"));
        // The upload gave no thumbnail address, so the full picture's address is stored in its
        // place.
        QCOMPARE(k.obra().value("imagem_capa_thumb").toString(), QStringLiteral("http://store/unica.jpg"));
    }

    // A stored cover is removed only once the user confirms (a new project's picked image goes at
    // once): the document first, then the image, and only online.
    void removerCapa_data()
    {
        QTest::addColumn<bool>("edicao");
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("falha");
        QTest::newRow("new project") << false << false << true << false;
        QTest::newRow("edit, online") << true << true << true << false;
        QTest::newRow("edit, offline") << true << true << false << false;
        QTest::newRow("edit, the write refused") << true << true << true << true;
        QTest::newRow("edit, not confirmed") << true << false << true << false;
    }

    void removerCapa()
    {
        QFETCH(bool, edicao);
        QFETCH(bool, confirma);
        QFETCH(bool, online);
        QFETCH(bool, falha);
        Cadastro k;
        edicao ? k.editar() : k.novo();
        // The flags are set after the form was filled, so they affect the removal alone.
        k.online = online;
        k.atualizacaoFalha = falha;
        k.c->capa()->setArquivo(QStringLiteral("/fotos/x.jpg"));
        DialogHost *dialogos = k.f.app->dialogs();
        QList<QUrl> perguntas;
        QObject::connect(
            dialogos, &DialogHost::opened, dialogos,
            [&](int id) {
                // Notes which dialog was opened, then answers it with the row's choice. The
                // connection is queued, so the answer comes in a later turn of the event loop, not
                // in the middle of the opening.
                perguntas << dialogos->entries().back().source;
                dialogos->close(id, confirma);
            },
            Qt::QueuedConnection);
        emTempoVirtual(k.f.clock, k.c->capa()->removerImagemCapa());
        QVERIFY(!k.c->isLoading());
        if (!edicao) {
            // A new project has no stored cover to lose: no question and no write, just the
            // picture gone from the form.
            QVERIFY(perguntas.isEmpty());
            QVERIFY(k.atualizacoes.isEmpty());
            QCOMPARE(k.c->capa()->exibida(), QString());
            return;
        }
        QCOMPARE(perguntas, QList<QUrl>{ScreenState::confirmationDialogUrl()});
        if (!confirma) {
            QVERIFY(k.atualizacoes.isEmpty());
            QVERIFY(k.apagadas.isEmpty());
            QCOMPARE(k.c->capa()->anterior(), kCapaAntiga);
            return;
        }
        // One update was attempted, also in the refused row, because the recorder notes it before
        // refusing.
        QCOMPARE(k.atualizacoes.size(), 1);
        // The image goes only once the document no longer names it, and only online.
        QCOMPARE(k.apagadas, online && !falha ? QStringList{kCapaAntiga} : QStringList());
        QCOMPARE(ehNulo(k.obra().value("imagem_capa")), !falha);
        // After a refusal the form keeps both the old cover and the picked file, so it still shows
        // what the document holds.
        QCOMPARE(k.c->capa()->anterior(), falha ? kCapaAntiga : QString());
        QCOMPARE(k.c->capa()->arquivo(), falha ? QStringLiteral("/fotos/x.jpg") : QString());
    }

    // ---- the screen's save ----

    void salvarAbreOHub()
    {
        Cadastro k;
        k.novo();
        k.preencher();
        // The button's action: it runs the save and then adds the message and the navigation that
        // salvarObra() leaves out.
        emTempoVirtual(k.f.clock, k.c->executarSalvar());
        const Navigator &nav = *k.f.app->navigator();
        // The depth is still 1: the hub took the place of the registration page, so going back
        // does not return to the form.
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.pages().back().source, moduleUrl(u"screens/obra_hub/ObraHubTela.qml"));
        const Obra dados = nav.pages().back().properties.value("dadosObra").value<Obra>();
        QCOMPARE(dados.nome(), QStringLiteral("Residencial Sol"));
        // The project given to the hub has a real creation time from the clock, where the save's
        // result has a server placeholder.
        QCOMPARE(dados.valor("criado_em").toDateTime(), k.f.clock.now());
        QCOMPARE(k.mensagens().last().text, k.l().createProjectSuccess());
    }

    void salvarEdicaoFechaComTrue()
    {
        Cadastro k;
        const int base = k.f.app->navigator()->push(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"));
        Q_UNUSED(base);
        // Opens the page and leaves the task waiting for its result, as the screen that called the
        // form would.
        auto resultado = iniciar(k.f.app->navigator()->pushForResult(moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml")));
        // The controller is pointed at this new page, so that closing it is what ends the waiting
        // task.
        k.c->setPageId(k.f.app->navigator()->topId());
        k.editar();
        emTempoVirtual(k.f.clock, k.c->executarSalvar());
        QTRY_VERIFY(resultado.done());
        // The caller learns from true that the project was saved.
        QCOMPARE(resultado.state->value->toBool(), true);
    }

    void salvarComErroMostraEmVermelho()
    {
        Cadastro k;
        k.novo();
        // The form has no name yet, so the first check stops the save. The message is the field's
        // text inside the general error wording.
        emTempoVirtual(k.f.clock, k.c->executarSalvar());
        QCOMPARE(k.mensagens().last().kind, MessageBarService::Error);
        QCOMPARE(k.mensagens().last().text, k.l().commonErrorMessage(k.l().errProjectNameRequired()));
        // The page stays open for the user to correct the form.
        QCOMPARE(k.f.app->navigator()->depth(), 1);
    }

    // The first press of the add-area button explains area parts, then opens the area dialog;
    // later presses open the dialog at once.
    void dialogosDeArea()
    {
        Cadastro k;
        k.novo();
        DialogHost &d = *k.f.app->dialogs();
        auto primeira = iniciar(k.c->executarNovaArea());
        QCOMPARE(d.entries().back().source, moduleUrl(u"screens/cadastro_obra/widgets/ModalAreaInfo.qml"));
        // Closing the explanation with true goes on to the area dialog.
        d.close(d.topId(), true);
        // The action is finished while the area dialog is still open: it opens that dialog and
        // does not wait for it.
        QTRY_VERIFY(primeira.done());
        QCOMPARE(d.entries().back().source, moduleUrl(u"screens/cadastro_obra/widgets/ModalNovaArea.qml"));
        QVERIFY(k.c->infoAreaVista());
        // Clears the area dialog, so the one found after the second press is new.
        d.closeAll();
        auto segunda = iniciar(k.c->executarNovaArea());
        QTRY_VERIFY(segunda.done());
        QCOMPARE(d.entries().back().source, moduleUrl(u"screens/cadastro_obra/widgets/ModalNovaArea.qml"));
    }

    void seletorDeData()
    {
        Cadastro k;
        k.novo();
        DialogHost &d = *k.f.app->dialogs();
        k.c->dataEntregaController()->setText(QStringLiteral("15/07/2035"));
        auto escolha = iniciar(k.c->executarEscolhaData(QStringLiteral("entrega")));
        // Outside the years offered: the picker opens on the nearest day it offers.
        QCOMPARE(d.entries().back().properties.value("dataInicial").toMap().value("ano").toInt(), 2030);
        // The chosen day comes back as three numbers with January as 1, and is written with two
        // digits for day and month.
        d.close(d.topId(), QVariantMap{{"ano", 2026}, {"mes", 2}, {"dia", 28}});
        QTRY_VERIFY(escolha.done());
        QCOMPARE(k.c->dataEntregaController()->text(), QStringLiteral("28/02/2026"));
        // Cancelled: the field stays.
        auto cancelada = iniciar(k.c->executarEscolhaData(QStringLiteral("entrega")));
        // Closing without a value is a cancel: the field keeps the date chosen before and is not
        // cleared.
        d.close(d.topId());
        QTRY_VERIFY(cancelada.done());
        QCOMPARE(k.c->dataEntregaController()->text(), QStringLiteral("28/02/2026"));
    }
};

QTEST_MAIN(TestCadastroObra)
#include "tst_cadastro_obra.moc"
