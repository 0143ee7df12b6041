// The manager's profile: load and save of the user document, the form's per-country formats and
// checks, photo, password change, the deletion schedule, sign-out, company footer and logo, the
// notification switches, the country selector and the super administrator's shortcut.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "core/VirtualClock.h"
#include "device/Device.h"
#include "l10n/AppLocalizations.h"
#include "pdf/PdfCommons.h"
#include "widgets/ConfiguracaoNotificacoesState.h"
#include "screens/perfil_gestor/CountrySelectorState.h"
#include "screens/perfil_gestor/PerfilController.h"
#include "screens/perfil_gestor/PerfilFormatos.h"
#include "screens/perfil_gestor/SecaoIdentidadeVisualState.h"
#include "screens/perfil_gestor/SecaoSegurancaState.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/AuthService.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/PdfShell.h"
#include "theme/LocaleService.h"
#include "support/Scene.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Exercises the profile page by awaiting its controller's coroutines against an in-process
// backend, then checking the stored user document, the message history, the dialogs and the
// navigator. Each Pagina signs a user in, stores the document, pushes the page and only then
// creates the controller, so whatever is changed afterwards in the account or the locale needs
// another abrir(). Tasks that finish unaided go through run(); those waiting on a dialog that the
// test itself closes go through iniciar(). A few tests also draw the QML page or the country sheet
// and read what the items show.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// Passing this address to Pagina selects the verified sign-in. It equals the configured
// administrator address only after that setting is trimmed and lower-cased.
const QString kAdmin = QStringLiteral("chefe@vindral.app");
const QString kAna = QStringLiteral("ana@obra.com");

// The path follows the uid of the user it is given, not the current session, so a test can still
// read the first user's profile after signing out or after another user signs in.
QString caminho(const AuthUser &u)
{
    return QStringLiteral("usuarios/") + u.uid;
}

// A signed-in manager with a profile page on the navigator and a controller over fake services
// that record what they are asked.
struct Pagina
{
    // bandeiras: the flag-image service (none for pages that are drawn: nothing to fetch).
    explicit Pagina(const QVariantMap &documento = {}, const QString &email = kAna,
                    const QString &bandeiras = QStringLiteral("https://flags.test"))
    {
        // The backend must exist before anything below uses `b`. The flag host set here is the one
        // that bandeiraEEscolha later expects among the properties of the country sheet.
        b = &backendDeServicos(f, {{QStringLiteral("super_admin_email"), QStringLiteral(" Chefe@Vindral.App ")},
                                   {QStringLiteral("flag_service_url"), bandeiras}});
        // The administrator is one only with the address verified.
        user = email == kAdmin ? entrarVerificado(*b, email) : entrarComo(*b, email);
        // An empty map writes no document at all, which is how a test asks for an account without
        // a profile. Reading, deleting and switching notifications all behave differently in that
        // case.
        if (!documento.isEmpty())
            await(b->adminDb().doc(caminho(user)).set(documento));
        // Pushed before abrir(), because the controller is handed this page's id. The tests for
        // sign-out and deletion also compare the navigator's top page with it to tell whether the
        // user was sent away.
        pageId = f.app->navigator()->push(moduleUrl(u"screens/perfil_gestor/PerfilGestorScreen.qml"));
        // The confirmation before a removal is answered with `confirmar`, and its title noted.
        DialogHost *dialogos = f.app->dialogs();
        // Queued, so the answer comes from the event loop after the code that opened the dialog
        // has returned to waiting. Only the shared confirmation dialog is answered; the deletion
        // modal and the country sheet stay open for the test to close. The handler captures
        // `this`, so a Pagina must stay where it was built.
        QObject::connect(
            dialogos, &DialogHost::opened, dialogos,
            [this, dialogos](int id) {
                for (const DialogHost::Entry &e : dialogos->entries()) {
                    if (e.id != id || e.source != ScreenState::confirmationDialogUrl())
                        continue;
                    perguntas << e.properties.value(QStringLiteral("titulo")).toString();
                    dialogos->close(id, confirmar);
                }
            },
            Qt::QueuedConnection);
        abrir();
    }

    // Replaces the controller with a new one that loads what is stored now; unsaved edits and
    // pointers into the old controller go with it. Called once by the constructor and again by
    // tests that alter the account or the locale after that first load.
    void abrir()
    {
        // The services start as the application's own and six of them are replaced. The
        // replacements read Pagina's fields when they are called, not here, so a test can change
        // `online`, `uploadFalha` or `logoEscolhido` between two operations without calling
        // abrir() again.
        c = std::make_unique<PerfilController>();
        AppServices s = AppServices::fromApp(*f.app);
        // The request is noted as "folder|file" before the failure is thrown, so `envios` counts
        // attempts and not successes. The full image and the thumbnail have different addresses,
        // which lets a test see which of the two gets stored.
        s.uploadPhoto = [this](QString arquivo, QString pasta) -> QCoro::Task<FotoEnviada> {
            envios << pasta + u'|' + arquivo;
            if (uploadFalha)
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
            co_return FotoEnviada{QStringLiteral("http://x/orig.jpg"), QStringLiteral("http://x/thumb.jpg"), 0};
        };
        // Only records the address. A test reads `apagadas` to tell whether clearing the photo
        // also asked for the stored image to be deleted.
        s.deletarImagem = [this](QString url) -> QCoro::Task<> {
            apagadas << url;
            co_return;
        };
        // An empty optional stands for both a cancelled choice and a failed upload, and it is the
        // default. The fake returns an address without writing to the document.
        s.selecionarEEnviarLogo = [this](int, const AppLocalizations &) -> QCoro::Task<std::optional<QString>> {
            co_return logoEscolhido;
        };
        // Unlike the other fakes this one changes data: it deletes the key from the user's
        // document through the user's own database handle, so the logo test can check the stored
        // result.
        s.removerLogo = [this]() -> QCoro::Task<> {
            auto r = b->db().doc(caminho(user)).update({{QStringLiteral("logo_empresa_url"), docdb::FieldValue::deleteField()}});
            co_await r;
        };
        s.checkConnectivity = [this]() -> QCoro::Task<bool> { co_return online; };
        s.mostrarAlertaBloqueioLogout = [this]() -> QCoro::Task<> {
            ++alertasOffline;
            co_return;
        };
        // The services go in before the application, so that whatever setApp() starts already
        // finds the fakes. The events are then processed once, because tests read the loaded
        // fields straight after this returns.
        c->setServices(std::move(s));
        c->setApp(f.app.get());
        c->setPageId(pageId);
        QCoreApplication::processEvents();
    }

    // Read with the administrator's handle, so it also works when the user has been signed out or
    // when another account holds the session.
    QVariantMap documento() const { return await(b->adminDb().doc(caminho(user)).get()).data(); }
    const QList<MessageBarService::Message> &mensagens() const { return f.app->messages()->history(); }
    // Returns an empty string when no message was shown, so a table row can expect "no message"
    // simply with "".
    QString ultimaMensagem() const { return mensagens().isEmpty() ? QString() : mensagens().last().text; }
    // The operation ended with a red message and the busy flag cleared.
    bool acabouEmErro() const
    {
        return !mensagens().isEmpty() && mensagens().last().kind == MessageBarService::Error && !c->loading();
    }
    // Expected messages are looked up in Brazilian Portuguese, so a test that changes the
    // application's locale should not compare its messages with these.
    const AppLocalizations &l() const { return AppLocalizations::lookup(u"pt", u"BR"); }
    // Runs a task to its end on the fixture's clock. Use it where nothing outside has to answer:
    // the confirmation dialog is handled by the constructor's connection, but a task waiting on
    // another dialog needs iniciar().
    template<typename T>
    void run(QCoro::Task<T> task) { emTempoVirtual(f.clock, std::move(task)); }

    // Declared first and therefore destroyed last: the controller below is released while the
    // application and the backend it uses still exist.
    Fixture f;
    Backend *b = nullptr;
    AuthUser user;
    int pageId = 0;
    std::unique_ptr<PerfilController> c;
    QStringList envios;
    QStringList apagadas;
    bool uploadFalha = false;
    std::optional<QString> logoEscolhido;
    bool online = true;
    int alertasOffline = 0;
    bool confirmar = true;
    QStringList perguntas;
};

// An item below `raiz` in the visual tree (list delegates have no object parent to search).
QQuickItem *itemVisual(QQuickItem *raiz, const QString &nome)
{
    // Depth first, and the first match wins. A null root gives null, as does a delegate not
    // created yet, so callers waiting for a list row must repeat the search.
    if (!raiz || raiz->objectName() == nome)
        return raiz;
    for (QQuickItem *filho : raiz->childItems()) {
        if (QQuickItem *achado = itemVisual(filho, nome))
            return achado;
    }
    return nullptr;
}

// Starts a task that waits on a dialog; the flag turns true when it ends.
std::shared_ptr<bool> iniciar(QCoro::Task<> tarefa)
{
    // The flag is shared because the wrapper coroutine may outlive this call. Task and flag are
    // passed as parameters, not captured: the lambda object is gone at the end of the statement,
    // while parameters live in the coroutine's frame. QCoro tasks start at once, so on return the
    // task has already run to its first wait and its dialog can be inspected.
    auto fim = std::make_shared<bool>(false);
    [](QCoro::Task<> t, std::shared_ptr<bool> f) -> QCoro::Task<> {
        co_await t;
        *f = true;
    }(std::move(tarefa), fim);
    return fim;
}

// A profile with every field the loader reads, where the values disagree on purpose of the checks:
// the footer differs between the top level and `config`, the e-mail has capitals the account's
// address lacks, and a document of eleven digits sits under a country whose mask takes nine.
QVariantMap perfilCompleto()
{
    return {
        {QStringLiteral("nome"), QStringLiteral("Ana Souza")},
        {QStringLiteral("email"), QStringLiteral("Ana@Obra.com")},
        {QStringLiteral("telefone"), QStringLiteral("+5511987654321")},
        {QStringLiteral("documento"), QStringLiteral("52998224725")},
        {QStringLiteral("tipo_conta"), QStringLiteral("fisica")},
        {QStringLiteral("pais"), QStringLiteral("portugal")},
        {QStringLiteral("pais_origem"), QStringLiteral("Portugal")},
        {QStringLiteral("texto_rodape"), QStringLiteral("antigo")},
        {QStringLiteral("config"), QVariantMap{{QStringLiteral("texto_rodape"), QStringLiteral("Eng. Ana - CREA 1")},
                                               {QStringLiteral("tema"), QStringLiteral("azul")}}},
        {QStringLiteral("logo_empresa_url"), QStringLiteral("http://x/logo.png")},
        {QStringLiteral("primeiro_nome"), QStringLiteral("Ana")},
        {QStringLiteral("data_criacao"), QDateTime(QDate(2026, 3, 14), QTime(15, 0), Qt::UTC)},
    };
}

} // namespace

// Qt Test runs these slots in the order declared, and one with a `_data` companion once per row.
// Each test builds its own fixture or state object, so nothing but the style set in initTestCase
// carries over from one to the next.
class TestPerfil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Quick Controls fixes its style when the first control is loaded, so it has to be
        // chosen before any test draws a scene.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // ---- load ----

    void carregaODocumento()
    {
        Pagina p(perfilCompleto());
        QCOMPARE(p.c->nome(), QStringLiteral("Ana Souza"));
        // The document's e-mail wins over the account's: the account was created with the same
        // address in lower case.
        QCOMPARE(p.c->email(), QStringLiteral("Ana@Obra.com"));
        QCOMPARE(p.c->telefone(), QStringLiteral("+5511987654321"));
        // Two separate fields: `pais` is the country of sign-up, kept as a code, and `pais_origem`
        // is the name shown in the form, which the formats follow.
        QCOMPARE(p.c->paisCadastro(), QStringLiteral("portugal"));
        QCOMPARE(p.c->paisOrigem(), QStringLiteral("Portugal"));
        // The footer inside `config` wins over the one at the top level, which holds "antigo"
        // here.
        QCOMPARE(p.c->identidadeVisual()->textoRodape(), QStringLiteral("Eng. Ana - CREA 1"));
        QCOMPARE(p.c->identidadeVisual()->logoUrl(), QStringLiteral("http://x/logo.png"));
        QCOMPARE(p.c->tipoConta(), QStringLiteral("fisica"));
        QVERIFY(p.c->documentoSalvo());
        // Portugal's mask has no room for eleven digits: the document shows as stored.
        QCOMPARE(p.c->documento(), QStringLiteral("52998224725"));
        QCOMPARE(p.c->documentoLabel(), QStringLiteral("NIF"));
        QCOMPARE(p.c->seloMembroDesde(), QStringLiteral("MEMBRO DESDE MARÇO DE 2026"));
        QVERIFY(!p.c->isGoogle());
    }

    void semDocumentoUsaAConta()
    {
        Pagina p;
        await(p.b->auth().updateDisplayName(QStringLiteral("Ana da Conta")));
        // The constructor's controller loaded before the display name was set, so a second one is
        // created to load with it.
        p.abrir();
        QCOMPARE(p.c->nome(), QStringLiteral("Ana da Conta"));
        QCOMPARE(p.c->email(), kAna);
        QVERIFY(!p.c->documentoSalvo());
        // With neither a document nor a sign-up country the form starts as a Brazilian person. The
        // badge further down stays empty because there is no creation date to build it from.
        QCOMPARE(p.c->paisOrigem(), QStringLiteral("Brasil"));
        QCOMPARE(p.c->tipoConta(), QStringLiteral("fisica"));
        QVERIFY(p.c->seloMembroDesde().isEmpty());
    }

    // The country's rule shows a stored document, never short of a letter or digit of it.
    void documentoExibido_data()
    {
        // The mask is used only if it would drop or alter no letter or digit. In the row "a letter
        // in a cpf kept", the CPF mask takes digits alone and would lose the Z of 12345678Z, so
        // the text is shown as stored.
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("exibido");
        QTest::newRow("cpf") << "52998224725" << "fisica" << "Brasil" << "529.982.247-25";
        QTest::newRow("cpf with marks") << "529.982.247-25" << "fisica" << "Brazil" << "529.982.247-25";
        // Nine digits are short of the eleven a CPF has. Nothing would be lost by a partial mask,
        // yet the number is expected bare.
        QTest::newRow("person, 9 digits") << "123456789" << "fisica" << "Brasil" << "123456789";
        QTest::newRow("cnpj") << "11222333000181" << "juridica" << "Brasil" << "11.222.333/0001-81";
        // Letters fit a company number in its first twelve places, but the last two must be
        // digits: AB222333000181 is masked, while 112223330001AB in the next row is shown as
        // stored.
        QTest::newRow("company, letters") << "AB222333000181" << "juridica" << "Brasil" << "AB.222.333/0001-81";
        QTest::newRow("company, last not digits") << "112223330001AB" << "juridica" << "Brasil" << "112223330001AB";
        QTest::newRow("company, a small letter kept") << "b123" << "juridica" << "Brasil" << "b123";
        QTest::newRow("a letter in a cpf kept") << "12345678Z" << "fisica" << "Brasil" << "12345678Z";
        QTest::newRow("dni keeps its letter") << "12345678Z" << "fisica" << "España" << "12345678Z";
        QTest::newRow("dni in small letters as stored") << "12345678z" << "fisica" << "Spain" << "12345678z";
        QTest::newRow("ssn through its mask") << "123456789" << "fisica" << "United States" << "123-45-6789";
        QTest::newRow("ein through its mask") << "123456789" << "juridica" << "Estados Unidos" << "12-3456789";
        QTest::newRow("nif through its mask") << "123456789" << "fisica" << "Portugal" << "123 456 789";
        // The Portuguese mask has nine places, so 52998224725 would lose its final 25; the whole
        // number is shown unmasked.
        QTest::newRow("too long for the mask") << "52998224725" << "fisica" << "Portugal" << "52998224725";
        QTest::newRow("unknown country") << "ab-1234" << "fisica" << "Paraguai" << "ab-1234";
        // Compare with the row above: the rule for unlisted countries removes marks and
        // capitalises. AB-1234 loses just its hyphen and becomes AB1234, whereas ab-1234 would
        // have its letters altered and so keeps even the hyphen.
        QTest::newRow("unknown country, capitals") << "AB-1234" << "fisica" << "Paraguai" << "AB1234";
    }

    void documentoExibido()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, tipo);
        QFETCH(QString, pais);
        QFETCH(QString, exibido);
        QCOMPARE(PerfilFormatos::documentoExibido(guardado, tipo, pais), exibido);
    }

    // An account from abroad: without a country of origin, the sign-up country's name in the
    // interface's language stands for it ("Brasil" only for Brazil), the form follows it, and
    // saving the untouched form keeps the stored document (letters and all) and telephone.
    void contaDoExterior_data()
    {
        // `documento` and `telefone` are the stored texts and must survive a save unchanged;
        // `exibido` is what the form shows for the same document. `origem` is the name derived
        // from the sign-up country, and it decides the label and the hints.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("exibido");
        QTest::addColumn<QString>("dicaTelefone");
        QTest::newRow("Spain, in Spanish") << "es_ES" << "spain" << "12345678Z" << "+34612345678" << "España" << "DNI / NIE"
                                           << "12345678Z" << "000 00 00 00";
        QTest::newRow("United States, in English") << "en_US" << "usa" << "123456789" << "+12125550123" << "United States"
                                                   << "SSN" << "123-45-6789" << "(000) 000-0000";
        // The interface is in English, yet the sign-up code for Brazil gives "Brasil" and not
        // "Brazil"; the row above shows that other codes do take the interface's language.
        QTest::newRow("Brazil, in English") << "en_US" << "brasil" << "52998224725" << "+5511987654321" << "Brasil" << "CPF"
                                            << "529.982.247-25" << "(00) 00000-0000";
        // A country outside the known codes is taken over as typed. Having no formats of its own,
        // it gets the default CPF label and a hint of eleven zeros.
        QTest::newRow("a typed country") << "pt_BR" << "Paraguai" << "AB-1234" << "+595981123456" << "Paraguai" << "CPF"
                                         << "AB1234" << "00000000000";
    }

    void contaDoExterior()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pais);
        QFETCH(QString, documento);
        QFETCH(QString, telefone);
        QFETCH(QString, origem);
        QFETCH(QString, rotulo);
        QFETCH(QString, exibido);
        QFETCH(QString, dicaTelefone);
        // The document has no `pais_origem`, which is what makes the controller derive one from
        // `pais`.
        Pagina p({{QStringLiteral("nome"), QStringLiteral("Ana")}, {QStringLiteral("tipo_conta"), QStringLiteral("fisica")},
                  {QStringLiteral("pais"), pais}, {QStringLiteral("documento"), documento}, {QStringLiteral("telefone"), telefone}});
        // The country's name is expected in this language, and the constructor's controller loaded
        // before the change, hence the new abrir() that follows.
        await(p.f.app->locale()->setLocale(LocaleService::Locale::fromKey(locale)));
        p.abrir();
        QCOMPARE(p.c->paisOrigem(), origem);
        QCOMPARE(p.c->documentoLabel(), rotulo);
        QCOMPARE(p.c->documento(), exibido);
        QCOMPARE(p.c->telefoneHint(), dicaTelefone);
        QVERIFY(p.c->documentoSalvo());
        p.run(p.c->executarSalvarPerfil());
        const QVariantMap d = p.documento();
        // What is saved for an untouched form is the stored text, not the displayed one with its
        // marks removed: AB-1234 is shown as AB1234, and the hyphen must still be there after the
        // save.
        QCOMPARE(d.value("documento").toString(), documento);
        QCOMPARE(d.value("telefone").toString(), telefone);
        // The derived name was only on screen until now; the save makes it a stored field.
        QCOMPARE(d.value("pais_origem").toString(), origem);
    }

    // ---- save ----

    void salvaAsCincoChaves_data()
    {
        // A QVariant column, so that an invalid value can mean "no such key", which differs from
        // an empty country.
        QTest::addColumn<QVariant>("pais");
        QTest::addColumn<QString>("idioma");
        // The default language follows the country of sign-up, not the country of origin: every
        // row sets the origin to Portugal in the form, yet only the one whose `pais` is portugal
        // expects pt_PT.
        QTest::newRow("sign-up country portugal") << QVariant(QStringLiteral("portugal")) << "pt_PT";
        QTest::newRow("no sign-up country") << QVariant() << "en_US";
        QTest::newRow("typed country name") << QVariant(QStringLiteral("Paraguai")) << "en_US";
    }

    void salvaAsCincoChaves()
    {
        QFETCH(QVariant, pais);
        QFETCH(QString, idioma);
        QVariantMap doc{{QStringLiteral("nome"), QStringLiteral("Ana")},
                        {QStringLiteral("primeiro_nome"), QStringLiteral("Ana")},
                        {QStringLiteral("tipo_conta"), QStringLiteral("fisica")}};
        if (pais.isValid())
            doc.insert(QStringLiteral("pais"), pais);
        Pagina p(doc);
        QVERIFY(!p.c->documentoSalvo());

        p.c->setNome(QStringLiteral("  Ana Maria Souza "));
        // Set before the two edits below, since an edit is formatted by the country in force at
        // that moment. Under the initial "Brasil" the same digits would go through the Brazilian
        // rules.
        p.c->setPaisOrigem(QStringLiteral("Portugal"));
        p.c->editarDocumento(QStringLiteral("123456789"));
        p.c->editarTelefone(QStringLiteral("912345678"));
        QCOMPARE(p.c->documento(), QStringLiteral("123 456 789"));
        QCOMPARE(p.c->telefone(), QStringLiteral("912 345 678"));
        p.run(p.c->executarSalvarPerfil());

        const QVariantMap d = p.documento();
        QCOMPARE(d.value("nome").toString(), QStringLiteral("Ana Maria Souza"));
        // The telephone is stored as shown, blanks included, while the document is stored without
        // its mask: 123 456 789 becomes 123456789.
        QCOMPARE(d.value("telefone").toString(), QStringLiteral("912 345 678"));
        QCOMPARE(d.value("documento").toString(), QStringLiteral("123456789"));
        QCOMPARE(d.value("pais_origem").toString(), QStringLiteral("Portugal"));
        QCOMPARE(d.value("language_code_padrao").toString(), idioma);
        // Keys of other writers stay; the e-mail is never written here.
        QCOMPARE(d.value("primeiro_nome").toString(), QStringLiteral("Ana"));
        QVERIFY(!d.contains("email"));
        // Five keys are written and one of them, `nome`, was already there. With a sign-up country
        // that makes 4 + 5 - 1 = 8 keys, without one 3 + 5 - 1 = 7; any additional key written by
        // the save fails here.
        QCOMPARE(d.size(), doc.size() + 5 - 1);
        QVERIFY(p.c->documentoSalvo());
        QVERIFY(!p.c->loading());
        QCOMPARE(p.mensagens().last().kind, MessageBarService::Success);
        QCOMPARE(p.ultimaMensagem(), p.l().profileSnackUpdateSuccess());
    }

    void campoVazioNaoGrava_data()
    {
        // Each row names the one field left empty; the other two get valid text, so a refusal can
        // come only from that field.
        QTest::addColumn<QString>("vazio");
        QTest::newRow("phone") << "telefone";
        QTest::newRow("document") << "documento";
        QTest::newRow("name") << "nome";
    }

    void campoVazioNaoGrava()
    {
        QFETCH(QString, vazio);
        Pagina p({{QStringLiteral("primeiro_nome"), QStringLiteral("Ana")}});
        p.c->setNome(vazio == "nome" ? QString() : QStringLiteral("Ana"));
        p.c->editarDocumento(vazio == "documento" ? QString() : QStringLiteral("52998224725"));
        p.c->editarTelefone(vazio == "telefone" ? QString() : QStringLiteral("11987654321"));
        QVERIFY(!p.c->formularioValido());
        // The save is called although the form is invalid, so the task itself has to refuse. It
        // does so silently: the document keeps its single key and no message appears.
        p.run(p.c->executarSalvarPerfil());
        QCOMPARE(p.documento(), (QVariantMap{{QStringLiteral("primeiro_nome"), QStringLiteral("Ana")}}));
        QVERIFY(p.mensagens().isEmpty());
    }

    void falhaDaGravacaoMostraErro()
    {
        Pagina p(perfilCompleto());
        // Another user took the session meanwhile: the write to this profile is refused.
        entrarComo(*p.b, QStringLiteral("outro@obra.com"));
        p.c->setNome(QStringLiteral("Nome Novo"));
        p.run(p.c->executarSalvarPerfil());
        // `p.user` is still the first user, so this reads the profile whose write was refused and
        // not that of the account now signed in.
        QCOMPARE(p.documento().value("nome").toString(), QStringLiteral("Ana Souza"));
        QVERIFY(p.acabouEmErro());
        QVERIFY(p.ultimaMensagem().startsWith(QStringLiteral("Erro: ")));
    }

    // ---- per-country formats ----

    void formatosPorPais_data()
    {
        // The typed texts carry more than the field accepts, so each row checks both the grouping
        // and what is dropped. The label, the hint and the two field rules are separate lookups,
        // and a country may have its own entry in some of them and the default in others.
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("docDigitado");
        QTest::addColumn<QString>("docMostrado");
        QTest::addColumn<QString>("telHint");
        QTest::addColumn<QString>("telDigitado");
        QTest::addColumn<QString>("telMostrado");
        // Twelve digits are typed and the CPF mask has eleven places, so the final 1 is dropped.
        QTest::newRow("Brasil person") << "Brasil" << "fisica" << "CPF" << "000.000.000-00" << "529982247251"
                                       << "529.982.247-25" << "(00) 00000-0000" << "11987654321" << "(11) 98765-4321";
        // The letter typed amid the digits is dropped. The telephone has ten digits and is grouped
        // 4-4 after the area code; the eleven digits of the row above are grouped 5-4.
        QTest::newRow("Brazil company") << "Brazil" << "juridica" << "CNPJ" << "00.000.000/0000-00" << "11a222333000181"
                                        << "11.222.333/0001-81" << "(00) 00000-0000" << "1134567890" << "(11) 3456-7890";
        QTest::newRow("Portugal") << "Portugal" << "fisica" << "NIF" << "000 000 000" << "1234567890" << "123 456 789"
                                  << "000 000 000" << "912345678" << "912 345 678";
        QTest::newRow("United States company") << "United States" << "juridica" << "EIN" << "00-0000000" << "123456789"
                                               << "12-3456789" << "(000) 000-0000" << "2125550123" << "(212) 555-0123";
        // The telephone has a format of its own here, but the document falls back to the default:
        // the CPF label, with marks and blanks removed and letters capitalised, so "ab-12 c" gives
        // AB12C.
        QTest::newRow("Canadá") << "Canadá" << "fisica" << "CPF" << "0000000000" << "ab-12 c" << "AB12C"
                                << "(000) 000-0000" << "4165550123" << "(416) 555-0123";
        QTest::newRow("Espanha company") << "Espanha" << "juridica" << "CIF" << "0000000000" << "b1234567x" << "B1234567X"
                                         << "000 00 00 00" << "612345678" << "612 34 56 78";
        // Fifteen characters are typed and the first thirteen are kept, in capitals. The company
        // row below allows twelve, so its fourteen typed characters lose the last two.
        QTest::newRow("Mexico person, 13 at most") << "Mexico" << "fisica" << "RFC" << "AAAA000000AAA" << "gode561231gr8xy"
                                                   << "GODE561231GR8" << "00 0000 0000" << "5512345678" << "55 1234 5678";
        QTest::newRow("México company, 12 at most") << "México" << "juridica" << "RFC" << "AAA000000AAA" << "abc680524p7699"
                                                    << "ABC680524P76" << "00 0000 0000" << "55" << "55";
        QTest::newRow("Argentina") << "Argentina" << "fisica" << "CUIT / CUIL" << "0000000000" << "20123456789"
                                   << "20123456789" << "00 0000-0000" << "1123456789" << "11 2345-6789";
        QTest::newRow("Colômbia") << "Colômbia" << "fisica" << "RUT" << "0000000000" << "900.123" << "900123"
                                  << "000 0000000" << "3001234567" << "300 1234567";
        QTest::newRow("Chile") << "Chile" << "juridica" << "RUT" << "0000000000" << "76123456k" << "76123456K"
                               << "0 0000 0000" << "912345678" << "9 1234 5678";
        // Names the table does not list (other spellings, other languages) take the last row.
        QTest::newRow("Espagne") << "Espagne" << "fisica" << "CPF" << "0000000000" << "x1234" << "X1234"
                                << "00000000000" << "1234567890123456789" << "123456789012345";
        // Names are matched with their exact capitals, so "brasil" gets the default formats. The
        // default label still depends on the account type: CNPJ for a company, CPF for a person in
        // the row above, whose telephone is also cut at fifteen digits.
        QTest::newRow("brasil in lower case") << "brasil" << "juridica" << "CNPJ" << "0000000000" << "a1" << "A1"
                                              << "00000000000" << "(11) 9" << "119";
    }

    void formatosPorPais()
    {
        QFETCH(QString, pais);
        QFETCH(QString, tipo);
        QFETCH(QString, label);
        QFETCH(QString, hint);
        QFETCH(QString, docDigitado);
        QFETCH(QString, docMostrado);
        QFETCH(QString, telHint);
        QFETCH(QString, telDigitado);
        QFETCH(QString, telMostrado);
        const AppLocalizations &pt = AppLocalizations::lookup(u"pt", u"BR");
        QCOMPARE(PerfilFormatos::documentoLabel(pais, tipo, pt), label);
        QCOMPARE(PerfilFormatos::documentoHint(pais, tipo), hint);
        // Applied to an empty field with the whole text arriving at once, as in a paste. Typing
        // key by key is covered by formularioFormataAoDigitar.
        QCOMPARE(PerfilFormatos::documentoCampo(pais, tipo).aplicar({}, docDigitado), docMostrado);
        QCOMPARE(PerfilFormatos::telefoneHint(pais), telHint);
        QCOMPARE(PerfilFormatos::telefoneCampo(pais).aplicar({}, telDigitado), telMostrado);
    }

    void trocaDePaisMudaOFormularioNaHora()
    {
        Pagina p({{QStringLiteral("nome"), QStringLiteral("Ana")}});
        p.c->editarTelefone(QStringLiteral("11987654321"));
        QCOMPARE(p.c->documentoLabel(), QStringLiteral("CPF"));
        // One signal announces the label and the hints together, so a change of country must emit
        // it exactly once.
        QSignalSpy formatos(p.c.get(), &PerfilController::formatosChanged);
        p.c->setPaisOrigem(QStringLiteral("Portugal"));
        QCOMPARE(formatos.size(), 1);
        QCOMPARE(p.c->documentoLabel(), QStringLiteral("NIF"));
        QCOMPARE(p.c->telefoneHint(), QStringLiteral("000 000 000"));
        // Text already typed is not re-formatted.
        QCOMPARE(p.c->telefone(), QStringLiteral("(11) 98765-4321"));
        // An edit the rule refuses is announced, so that the field shows the kept text.
        QSignalSpy telefone(p.c.get(), &PerfilController::telefoneChanged);
        // Back to the Brazilian rule, under which the added x is dropped and the text comes out
        // equal to the current one. The signal must still be sent, otherwise the field would go on
        // showing the x. As the spy was already listening, the count of one also shows that the
        // change of country itself sends none.
        p.c->setPaisOrigem(QStringLiteral("Brasil"));
        p.c->editarTelefone(QStringLiteral("(11) 98765-4321x"));
        QCOMPARE(p.c->telefone(), QStringLiteral("(11) 98765-4321"));
        QCOMPARE(telefone.size(), 1);
    }

    // ---- photo ----

    void fotoEnviadaERemovida()
    {
        Pagina p({{QStringLiteral("nome"), QStringLiteral("Ana")}});
        // Queues the answer for the next selection; with nothing queued the picker counts as
        // cancelled. The path need not exist, because the fake upload never opens it.
        p.f.device().fakePicker()->enqueue({QStringLiteral("/fotos/eu.png")});
        p.run(p.c->executarSelecaoFoto());
        QCOMPARE(p.envios, QStringList{QStringLiteral("uploads/") + p.user.uid + QStringLiteral("/perfil|/fotos/eu.png")});
        // The thumbnail's address is stored, not the full image's, and under both keys. Whoever
        // changes one must change the other, as the removal below expects both cleared.
        QCOMPARE(p.documento().value("url_foto").toString(), QStringLiteral("http://x/thumb.jpg"));
        QCOMPARE(p.documento().value("foto_url").toString(), QStringLiteral("http://x/thumb.jpg"));
        // The header follows the stored document, and the change may arrive after the task has
        // ended, hence the repeated check.
        QTRY_COMPARE(p.c->fotoCabecalho(), QStringLiteral("http://x/thumb.jpg"));
        QCOMPARE(p.ultimaMensagem(), p.l().profileSnackPhotoUpdated());

        // Asked first: not confirmed, the photo stays.
        p.confirmar = false;
        p.run(p.c->executarRemocaoFoto());
        QCOMPARE(p.perguntas, QStringList{p.l().profileRemovePhotoTitle()});
        QVERIFY(p.apagadas.isEmpty());
        QCOMPARE(p.documento().value("url_foto").toString(), QStringLiteral("http://x/thumb.jpg"));

        p.confirmar = true;
        p.run(p.c->executarRemocaoFoto());
        // The photo uploaded by this same controller is also deleted from storage. The next test
        // has a photo that was merely loaded from the document, and there no deletion is
        // requested.
        QCOMPARE(p.apagadas, QStringList{QStringLiteral("http://x/thumb.jpg")});
        // Removal writes null and leaves the key in place, so a check for "no photo" has to test
        // the value and not whether the key exists.
        QVERIFY(p.documento().contains("url_foto"));
        QVERIFY(p.documento().value("url_foto").isNull());
        QVERIFY(p.documento().value("foto_url").isNull());
        QCOMPARE(p.ultimaMensagem(), p.l().profileSnackPhotoRemoved());
        QTRY_VERIFY(p.c->fotoCabecalho().isEmpty());
        QVERIFY(!p.c->loading());
    }

    void fotoAntigaFicaNoStorageEContaVolta()
    {
        Pagina p({{QStringLiteral("url_foto"), QStringLiteral("http://x/velha.jpg")},
                  {QStringLiteral("foto_url"), QStringLiteral("http://x/velha.jpg")}});
        await(p.b->auth().updatePhotoURL(QStringLiteral("http://conta/eu.jpg")));
        // The account's photo was set after the first load. With both photos present, the one in
        // the document is expected in the header.
        p.abrir();
        QTRY_COMPARE(p.c->fotoCabecalho(), QStringLiteral("http://x/velha.jpg"));
        p.run(p.c->executarRemocaoFoto());
        QVERIFY(p.apagadas.isEmpty());
        QVERIFY(p.documento().value("url_foto").isNull());
        // With the document's photo cleared the account's own photo shows again.
        QTRY_COMPARE(p.c->fotoCabecalho(), QStringLiteral("http://conta/eu.jpg"));
    }

    void fotoCanceladaOuFalha()
    {
        Pagina p({{QStringLiteral("nome"), QStringLiteral("Ana")}});
        // Nothing was queued in the picker, so the task ends without an upload, a message or a
        // write.
        p.run(p.c->executarSelecaoFoto()); // the picker is cancelled
        QVERIFY(p.envios.isEmpty());
        QVERIFY(p.mensagens().isEmpty());

        p.uploadFalha = true;
        p.f.device().fakePicker()->enqueue({QStringLiteral("/fotos/eu.png")});
        p.run(p.c->executarSelecaoFoto());
        // The document is written only after the upload has succeeded; a failed one leaves no
        // photo key behind.
        QVERIFY(!p.documento().contains("url_foto"));
        QVERIFY(p.acabouEmErro());
    }

    // ---- password ----

    void trocaDeSenha_data()
    {
        // `senhaGuardada` is the password that must still open the account afterwards, so rows
        // that end in a refusal expect the fixture's original one.
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("confirmacao");
        QTest::addColumn<bool>("loginAntigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("senhaGuardada");
        const AppLocalizations &l = AppLocalizations::lookup(u"pt", u"BR");
        QTest::newRow("empty: nothing") << "" << "" << false << "" << SenhaTeste;
        QTest::newRow("no capital") << "abc#12" << "abc#12" << false << l.profileSnackPassReqs() << SenhaTeste;
        QTest::newRow("percent is not special") << "Abc%12" << "Abc%12" << false << l.profileSnackPassReqs() << SenhaTeste;
        // Five characters are refused and the six of Abc#12 are accepted in later rows, so six is
        // the minimum.
        QTest::newRow("five characters") << "Ab#12" << "Ab#12" << false << l.profileSnackPassReqs() << SenhaTeste;
        // Six characters with the blank but five without it: the strength is judged on the trimmed
        // text, so this is refused.
        QTest::newRow("strong only by a blank") << "Ab#12 " << "Ab#12 " << false << l.profileSnackPassReqs() << SenhaTeste;
        QTest::newRow("mismatch") << "Abc#12" << "Abc#13" << false << l.profileSnackPassMismatch() << SenhaTeste;
        // The two entries are compared as typed, before trimming, so a blank in just one of them
        // is a mismatch. When both have it, as in the last row, they match and the password is
        // stored without it.
        QTest::newRow("mismatch by a blank") << "Abc#12 " << "Abc#12" << false << l.profileSnackPassMismatch() << SenhaTeste;
        QTest::newRow("old sign-in") << "Abc#12" << "Abc#12" << true << l.profileSnackPassRelogin() << SenhaTeste;
        QTest::newRow("changed") << "Abc#12" << "Abc#12" << false << l.profileSnackPassChanged() << "Abc#12";
        QTest::newRow("trailing blank dropped") << "Abc#123 " << "Abc#123 " << false << l.profileSnackPassChanged() << "Abc#123";
    }

    void trocaDeSenha()
    {
        QFETCH(QString, nova);
        QFETCH(QString, confirmacao);
        QFETCH(bool, loginAntigo);
        QFETCH(QString, mensagem);
        QFETCH(QString, senhaGuardada);
        Pagina p({{QStringLiteral("nome"), QStringLiteral("Ana")}});
        // One second past the age the backend accepts for a recent sign-in. The setting is in
        // seconds and the clock takes milliseconds; the cast keeps the product in 64 bits.
        if (loginAntigo)
            p.f.clock.advance(qint64(p.b->settings().recentLoginMaxAgeSeconds() + 1) * 1000);
        // Setting the text and checking it are two calls, and the setter comes first. The
        // confirmation goes through the same pair, so that both live flags are up to date before
        // the change is attempted.
        p.c->seguranca()->setNovaSenha(nova);
        p.c->seguranca()->verificarSenhaEmTempoReal(nova);
        p.c->seguranca()->setConfirmacaoSenha(confirmacao);
        p.c->seguranca()->verificarConfirmacaoSenha(confirmacao);
        // The live line says "strong" exactly when the change accepts the rule.
        QCOMPARE(p.c->seguranca()->senhaForte(), !nova.isEmpty() && mensagem != p.l().profileSnackPassReqs());
        p.run(p.c->seguranca()->executarAlteracaoSenha());

        QCOMPARE(p.ultimaMensagem(), mensagem);
        if (!mensagem.isEmpty())
            QCOMPARE(p.mensagens().last().kind, mensagem == p.l().profileSnackPassChanged() ? MessageBarService::Success
                                                                                           : MessageBarService::Error);
        const bool trocou = mensagem == p.l().profileSnackPassChanged();
        // A successful change empties the fields; a refused one keeps what was typed so that the
        // user can correct it.
        QCOMPARE(p.c->seguranca()->novaSenha().isEmpty(), trocou || nova.isEmpty());
        if (trocou)
            QVERIFY(!p.c->seguranca()->senhaForte() && !p.c->seguranca()->senhasCoincidem());
        QVERIFY(p.b->auth().currentUser()); // the user stays signed in
        QVERIFY(!p.c->loading());
        // Signing in again is the real proof of which password is in force. In the row with the
        // trailing blank, it succeeds with the trimmed text.
        await(p.b->auth().signOut());
        QVERIFY(failureCode(p.b->auth().signInWithEmailAndPassword(kAna, senhaGuardada)).isEmpty());
    }

    void verificacaoAoVivo()
    {
        Pagina p;
        // The spy counts changes of the live flags, so the test can also tell that a check which
        // alters neither of them stays silent.
        QSignalSpy estado(p.c->seguranca(), &SecaoSegurancaState::verificacaoChanged);
        // The confirmation typed first: no match until both are equal.
        p.c->seguranca()->setConfirmacaoSenha(QStringLiteral("Abc#12"));
        p.c->seguranca()->verificarConfirmacaoSenha(QStringLiteral("Abc#12"));
        QVERIFY(!p.c->seguranca()->senhasCoincidem());
        QCOMPARE(estado.size(), 0);
        // Still five characters and different from the confirmation, so both flags stay false.
        p.c->seguranca()->setNovaSenha(QStringLiteral("Abc#1"));
        p.c->seguranca()->verificarSenhaEmTempoReal(QStringLiteral("Abc#1"));
        QVERIFY(!p.c->seguranca()->senhaForte());
        QVERIFY(!p.c->seguranca()->senhasCoincidem());
        QCOMPARE(estado.size(), 0); // nothing changed, nothing announced
        p.c->seguranca()->setNovaSenha(QStringLiteral("Abc#12"));
        p.c->seguranca()->verificarSenhaEmTempoReal(QStringLiteral("Abc#12"));
        QVERIFY(p.c->seguranca()->senhaForte());
        QVERIFY(p.c->seguranca()->senhasCoincidem());
        // The last character makes the password strong and equal to the confirmation at once; both
        // changes travel in one signal.
        QCOMPARE(estado.size(), 1);
        p.c->seguranca()->setConfirmacaoSenha(QString());
        p.c->seguranca()->verificarConfirmacaoSenha(QString());
        QVERIFY(!p.c->seguranca()->senhasCoincidem());
    }

    // ---- deletion schedule ----

    void exclusaoAgendada()
    {
        Pagina p(perfilCompleto());
        // Taken before the task starts. The clock is virtual and not advanced here, which is why
        // the deadline can be compared exactly: 30 * 24 * 3600 = 2,592,000 seconds later.
        const QDateTime confirmacao = p.f.clock.now();
        // Started without waiting for its end, as the deletion modal is not one that Pagina
        // answers. By the next line the task has already opened it.
        auto tarefa = iniciar(p.c->seguranca()->executarExclusao());
        QCOMPARE(p.f.app->dialogs()->entries().size(), size_t(1));
        QCOMPARE(p.f.app->dialogs()->entries().front().source, SecaoSegurancaState::modalExclusaoUrl());
        p.f.app->dialogs()->close(p.f.app->dialogs()->topId(), true);
        QTRY_VERIFY(*tarefa);

        const QVariantMap d = p.documento();
        QCOMPARE(d.value("status_conta").toString(), QStringLiteral("agendada_para_exclusao"));
        QCOMPARE(d.value("data_exclusao_final").toDateTime(), confirmacao.addSecs(30 * 24 * 3600));
        // Nothing is deleted: the rest of the profile is still there.
        QCOMPARE(d.value("nome").toString(), QStringLiteral("Ana Souza"));
        // Scheduling also ends the session and replaces the whole page stack with the login page,
        // so going back cannot reach the profile. An ordinary sign-out leads to "/" instead.
        QVERIFY(!p.b->auth().currentUser());
        QCOMPARE(p.f.app->navigator()->topRoute(), QStringLiteral("/login"));
        QCOMPARE(p.f.app->navigator()->depth(), 1);
        QCOMPARE(p.ultimaMensagem(), p.l().profileSnackSuspended());
        QCOMPARE(p.mensagens().last().kind, MessageBarService::Success);
    }

    void exclusaoRecusadaOuImpossivel_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("dismissed") << "dismiss";
        QTest::newRow("no profile document") << "semDocumento";
    }

    void exclusaoRecusadaOuImpossivel()
    {
        QFETCH(QString, caso);
        // In the last case the deletion is confirmed, but there is no document to update, so the
        // failure comes from the write itself.
        Pagina p(caso == "semDocumento" ? QVariantMap() : perfilCompleto());
        const QVariantMap antes = p.documento();
        auto tarefa = iniciar(p.c->seguranca()->executarExclusao());
        const int dialogo = p.f.app->dialogs()->topId();
        // An explicit refusal and a close without a result must count the same; only `true` goes
        // ahead.
        if (caso == "cancel")
            p.f.app->dialogs()->close(dialogo, false);
        else if (caso == "dismiss")
            p.f.app->dialogs()->close(dialogo);
        else
            p.f.app->dialogs()->close(dialogo, true);
        QTRY_VERIFY(*tarefa);
        // The update comes first: when it fails, the user is not signed out.
        QCOMPARE(p.documento(), antes);
        QVERIFY(p.b->auth().currentUser());
        QCOMPARE(p.f.app->navigator()->topId(), p.pageId);
        if (caso == "semDocumento")
            QVERIFY(p.acabouEmErro());
        else
            QVERIFY(p.mensagens().isEmpty() && !p.c->loading());
    }

    void administradorNaoPodeSerExcluido()
    {
        // The setting is " Chefe@Vindral.App ": compared trimmed and in lower case.
        Pagina p(perfilCompleto(), kAdmin);
        // The account's address decides, not the profile's: the document loaded here carries the
        // e-mail of an ordinary user.
        QVERIFY(p.c->superAdmin());
        // run() is enough because the refusal has to come before any dialog is opened; the check
        // below finds none.
        p.run(p.c->seguranca()->executarExclusao());
        QVERIFY(p.f.app->dialogs()->entries().empty());
        QCOMPARE(p.ultimaMensagem(), p.l().profileSnackDeleteAdminProtect());
        QVERIFY(!p.documento().contains("status_conta"));
    }

    // ---- sign-out ----

    void saida()
    {
        Pagina p(perfilCompleto());
        p.online = false;
        // Offline, the sign-out stops at the alert: the session and the page stay as they were.
        p.run(p.c->executarSaida());
        QCOMPARE(p.alertasOffline, 1);
        QVERIFY(p.b->auth().currentUser());
        QCOMPARE(p.f.app->navigator()->topId(), p.pageId);

        p.online = true;
        p.run(p.c->executarSaida());
        QCOMPARE(p.f.app->navigator()->topRoute(), QStringLiteral("/"));
        QCOMPARE(p.f.app->navigator()->depth(), 1);
        // The page changes first and the session may end a little later, so this check is repeated
        // until it holds.
        QTRY_VERIFY(!p.b->auth().currentUser());
    }

    // ---- company identity and footer ----

    void rodape_data()
    {
        // `guardado` is what the save stores and `rodapePdf` what a report prints afterwards. They
        // differ when nothing is stored: a blank footer gives way to the company's name, and a
        // refused save leaves the earlier long footer in use.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("grava");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("rodapePdf");
        QTest::addColumn<QString>("contador");
        QTest::newRow("80 characters") << QString(80, u'a') << true << QString(80, u'a') << QString(80, u'a') << "80/80";
        QTest::newRow("81 characters, from an older document")
            << QString(81, u'a') << false << "" << QString(81, u'a') << "81/80";
        // The counter works on the text as typed: 2 blanks, 17 characters and 1 blank make 20,
        // although just the 17 are stored.
        QTest::newRow("trimmed") << "  Eng. Ana - CREA 1 " << true << "Eng. Ana - CREA 1" << "Eng. Ana - CREA 1"
                                 << "20/80";
        QTest::newRow("blanks only") << "   " << true << "" << "Construtora Sol" << "3/80";
    }

    void rodape()
    {
        QFETCH(QString, texto);
        QFETCH(bool, grava);
        QFETCH(QString, guardado);
        QFETCH(QString, rodapePdf);
        QFETCH(QString, contador);
        QVariantMap doc{{QStringLiteral("nome"), QStringLiteral("Ana")},
                        {QStringLiteral("empresa"), QStringLiteral("Construtora Sol")},
                        {QStringLiteral("config"), QVariantMap{{QStringLiteral("tema"), QStringLiteral("azul")}}}};
        // Typing cannot get past the limit, so a footer of 81 characters can reach the form only
        // from a stored document.
        if (!grava && texto.size() > 80)
            doc.insert(QStringLiteral("texto_rodape"), texto);
        Pagina p(doc);
        if (doc.contains(QStringLiteral("texto_rodape")))
            QCOMPARE(p.c->identidadeVisual()->textoRodape(), texto);
        else
            p.c->identidadeVisual()->editarRodape(texto);
        // The field's counter: over the limit only for a longer stored footer.
        QCOMPARE(p.c->identidadeVisual()->contadorRodape(), contador);
        QCOMPARE(p.c->identidadeVisual()->rodapeExcedido(), !grava);
        // Listens from before the save, to show that the length is checked before the page is
        // marked busy; a refusal must not make it flicker.
        QSignalSpy ocupado(p.c.get(), &PerfilController::estadoChanged);
        p.run(p.c->identidadeVisual()->executarSalvarRodape());
        const QVariantMap d = p.documento();
        if (grava) {
            QCOMPARE(d.value("texto_rodape").toString(), guardado);
            // The footer is written at the top level and inside `config`. The latter has to be a
            // merge, since replacing the map would lose `tema`.
            QCOMPARE(d.value("config").toMap().value("texto_rodape").toString(), guardado);
            QCOMPARE(d.value("config").toMap().value("tema").toString(), QStringLiteral("azul"));
            QCOMPARE(p.ultimaMensagem(), p.l().profileSnackFooterSaved());
        } else {
            QCOMPARE(p.ultimaMensagem(), p.l().profileSnackFooterLong());
            QVERIFY(p.acabouEmErro());
            QVERIFY(!d.value("config").toMap().contains("texto_rodape"));
            QCOMPARE(ocupado.size(), 0); // the busy flag was never set
        }
        // The report frame reads what was stored, with its fallbacks.
        const IdentidadePdf pdf = await(PdfCommons::getDadosUsuarioAtual(pdfHost(*p.f.app)));
        QCOMPARE(pdf.textoRodape, rodapePdf);
    }

    void limparRodape()
    {
        Pagina p(perfilCompleto());
        // Typing stops at 80 characters.
        p.c->identidadeVisual()->editarRodape(QString(80, u'x'));
        p.c->identidadeVisual()->editarRodape(QString(81, u'x'));
        QCOMPARE(p.c->identidadeVisual()->textoRodape(), QString(80, u'x'));
        p.run(p.c->identidadeVisual()->executarLimparRodape());
        const QVariantMap d = p.documento();
        // Clearing treats the two copies differently: the top-level key is deleted, while the one
        // in `config` stays with a null value.
        QVERIFY(!d.contains("texto_rodape"));
        QVERIFY(d.value("config").toMap().contains("texto_rodape"));
        QVERIFY(d.value("config").toMap().value("texto_rodape").isNull());
        QCOMPARE(d.value("config").toMap().value("tema").toString(), QStringLiteral("azul"));
        QVERIFY(p.c->identidadeVisual()->textoRodape().isEmpty());
        QCOMPARE(p.ultimaMensagem(), p.l().profileSnackFooterCleared());
        const IdentidadePdf pdf = await(PdfCommons::getDadosUsuarioAtual(pdfHost(*p.f.app)));
        // Without a footer the report falls back to the company's name, and this profile has none,
        // so the user's name is printed.
        QCOMPARE(pdf.textoRodape, QStringLiteral("Ana Souza"));
    }

    void logo()
    {
        Pagina p(perfilCompleto());
        // Cancelled or failed (the service reports its failures): no message of the page.
        p.run(p.c->identidadeVisual()->executarUploadLogo());
        QCOMPARE(p.c->identidadeVisual()->logoUrl(), QStringLiteral("http://x/logo.png"));
        QVERIFY(p.mensagens().isEmpty());
        QVERIFY(!p.c->loading());

        // From here the fake service returns an address. The page takes it over directly, without
        // reading it back from the document.
        p.logoEscolhido = QStringLiteral("http://x/novo.png");
        p.run(p.c->identidadeVisual()->executarUploadLogo());
        QCOMPARE(p.c->identidadeVisual()->logoUrl(), QStringLiteral("http://x/novo.png"));
        QCOMPARE(p.ultimaMensagem(), p.l().profileSnackLogoUpdated());

        // Asked first: not confirmed, the logo stays.
        p.confirmar = false;
        p.run(p.c->identidadeVisual()->executarRemocaoLogo());
        QCOMPARE(p.perguntas, QStringList{p.l().profileRemoveLogoTitle()});
        QCOMPARE(p.c->identidadeVisual()->logoUrl(), QStringLiteral("http://x/novo.png"));
        // The fake upload wrote nothing, so this is still the key from the first document; its
        // presence shows that the removal service was not called.
        QVERIFY(p.documento().contains("logo_empresa_url"));

        p.confirmar = true;
        p.run(p.c->identidadeVisual()->executarRemocaoLogo());
        QVERIFY(p.c->identidadeVisual()->logoUrl().isEmpty());
        QVERIFY(!p.documento().contains("logo_empresa_url"));
        QCOMPARE(p.ultimaMensagem(), p.l().profileSnackLogoRemoved());
    }

    // ---- notification preferences ----

    void notificacoes()
    {
        Pagina p({{QStringLiteral("nome"), QStringLiteral("Ana")}});
        // The section works without the profile controller. It counts as loading until it has the
        // application, and then both switches are on, since the document has neither key.
        ConfiguracaoNotificacoesState secao;
        QVERIFY(secao.carregando());
        secao.setApp(p.f.app.get());
        QVERIFY(!secao.carregando());
        QVERIFY(secao.push());
        QVERIFY(secao.email());

        p.run(secao.executarAtualizacao(ConfiguracaoNotificacoesState::ChavePush, false));
        QVERIFY(!secao.push());
        QCOMPARE(p.documento().value("notificacoes_push"), QVariant(false));
        // Only the switch that was touched is written; the other keeps following its default.
        QVERIFY(!p.documento().contains("notificacoes_email"));

        // A refused write (another user holds the session) puts the switch back, silently.
        entrarComo(*p.b, QStringLiteral("outro@obra.com"));
        // The write is refused, so the e-mail switch must return to on, its value before the
        // change. The push switch keeps the value already accepted.
        p.run(secao.executarAtualizacao(ConfiguracaoNotificacoesState::ChaveEmail, false));
        QVERIFY(secao.email());
        QVERIFY(!secao.push());
        QVERIFY(p.mensagens().isEmpty());
    }

    void notificacoesCriamODocumento()
    {
        Pagina p;
        ConfiguracaoNotificacoesState secao;
        secao.setApp(p.f.app.get());
        p.run(secao.executarAtualizacao(ConfiguracaoNotificacoesState::ChaveEmail, false));
        // The switch creates the missing document with its single key, where scheduling a deletion
        // fails for lack of one.
        QCOMPARE(p.documento(), (QVariantMap{{QStringLiteral("notificacoes_email"), false}}));
    }

    // ---- country selector ----

    void seletorDePaises_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QStringList>("nomes");
        // The order of this list is part of the check: the filtered rows below keep it too.
        QTest::newRow("all") << "pt_BR" << "" << QStringList{"Brasil", "Paraguai", "Argentina", "Uruguai", "Estados Unidos",
                                                           "Portugal", "Espanha", "Chile", "Bolívia", "Reino Unido",
                                                           "França", "Itália", "Alemanha", "Canadá"};
        // A search can match the calling code from its start: +5 finds +55, +595, +54, +598, +56
        // and +591. The plus may be left out, as the next row shows, where 55 finds just Brazil.
        QTest::newRow("+5") << "pt_BR" << "+5" << QStringList{"Brasil", "Paraguai", "Argentina", "Uruguai", "Chile", "Bolívia"};
        QTest::newRow("55") << "pt_BR" << "55" << QStringList{"Brasil"};
        QTest::newRow("+1") << "en_US" << "+1" << QStringList{"United States", "Canada"};
        // Names are matched whatever the case, and in the language set: the same search gives
        // "Brasil" here and "Brazil" in the row below.
        QTest::newRow("BRA pt") << "pt_BR" << "BRA" << QStringList{"Brasil"};
        QTest::newRow("BRA en") << "en_GB" << "BRA" << QStringList{"Brazil"};
        QTest::newRow("nothing") << "es_ES" << "zz" << QStringList{};
    }

    void seletorDePaises()
    {
        QFETCH(QString, locale);
        QFETCH(QString, busca);
        QFETCH(QStringList, nomes);
        CountrySelectorState s;
        // Set before filtering, because the search runs over the names in this language.
        s.setLocaleName(locale);
        s.filtrar(busca);
        QStringList vistos;
        for (const Country &c : s.visiveisLista())
            vistos << c.name;
        QCOMPARE(vistos, nomes);
        // Clearing the search shows all fourteen again.
        s.filtrar(QString());
        QCOMPARE(s.visiveisLista().size(), 14);
    }

    void bandeiraEEscolha()
    {
        CountrySelectorState s;
        // The address ends in a slash and the expected one has a single slash before the size, so
        // the join must not double it. The first row is Brazil, hence the br image.
        s.setFlagServiceUrl(QStringLiteral("https://flags.test/"));
        QCOMPARE(s.visiveis()->index(0, 0).data(CountryListModel::FlagUrlRole).toString(), QStringLiteral("https://flags.test/w80/br.png"));
        s.setLocaleName(QStringLiteral("en_US"));
        s.filtrar(QStringLiteral("united"));
        QCOMPARE(s.visiveisLista().size(), 2); // United States, United Kingdom

        // The sheet's choice becomes the country of origin, in the language it was shown in.
        Pagina p({{QStringLiteral("nome"), QStringLiteral("Ana")}});
        // The sheet waits for a choice, so the task is started and left pending while the sheet is
        // drawn and tapped below.
        auto tarefa = iniciar(p.c->executarEscolhaPais());
        const DialogHost::Entry folha = p.f.app->dialogs()->entries().back();
        QCOMPARE(folha.kind, DialogHost::BottomSheet);
        QCOMPARE(folha.properties.value("flagServiceUrl").toString(), QStringLiteral("https://flags.test"));
        // A tap on the sheet's row of the United States, with an English interface.
        auto cena = Scene::load(folha.source, {{QStringLiteral("dialogId"), folha.id}}, QSize(480, 900));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        // The language is changed on the sheet's own state and not in the application, so the name
        // that comes back can only be the one the sheet was showing.
        cena->root()->findChild<CountrySelectorState *>()->setLocaleName(QStringLiteral("en_US"));
        auto *raiz = qobject_cast<QQuickItem *>(cena->root());
        // Rows are created some time after the sheet loads, so the search is repeated until the
        // row exists.
        QTRY_VERIFY(itemVisual(raiz, QStringLiteral("country_us")));
        // Emits the row's signal directly, so the tap does not depend on where the row lies or
        // whether it is scrolled into view. The choice closes the dialog whose id the scene was
        // given, and that ends the pending task.
        QMetaObject::invokeMethod(itemVisual(raiz, QStringLiteral("country_us")), "clicked");
        QTRY_VERIFY(*tarefa);
        QCOMPARE(p.c->paisOrigem(), QStringLiteral("United States"));
        QCOMPARE(p.c->documentoLabel(), QStringLiteral("SSN"));
    }

    // ---- header, super administrator ----

    void seloMembroDesde_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        // The connecting word before the year belongs to the language: Portuguese and Spanish have
        // it, English does not.
        QTest::newRow("pt_BR") << "pt_BR" << "MEMBRO DESDE MARÇO DE 2026";
        QTest::newRow("en_US") << "en_US" << "MEMBER SINCE MARCH 2026";
        QTest::newRow("es_MX") << "es_MX" << "MIEMBRO DESDE MARZO DE 2026";
    }

    void seloMembroDesde()
    {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        // Noon in the middle of the month: no time zone can move the date into another month, so
        // the text is the same on any machine.
        QCOMPARE(PerfilController::textoMembroDesde(QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC), locale), texto);
    }

    void formularioFormataAoDigitar()
    {
        Pagina p({{QStringLiteral("nome"), QStringLiteral("Ana")}}, kAna, QString());
        auto cena = Scene::load(moduleUrl(u"screens/perfil_gestor/PerfilGestorScreen.qml"), {}, QSize(800, 2400));
        QObject *tela = cena->root();
        QVERIFY2(tela, qPrintable(cena->loadError()));
        QQuickWindow &janela = *cena->window();
        // The drawn page's controller is taken from its property, and the checks below read that
        // one, not `p.c`.
        auto *perfil = tela->property("controller").value<PerfilController *>();
        QVERIFY(perfil);

        auto *campo = tela->findChild<QQuickItem *>(QStringLiteral("documentField"));
        QVERIFY(campo);
        auto *entrada = campo->findChild<QQuickItem *>(QStringLiteral("input"));
        entrada->forceActiveFocus();
        // Keys are sent one at a time, so the text is formatted again after each. The x is dropped
        // by the CPF rule, and the remaining eleven digits fill the mask.
        for (const char tecla : QByteArray("529x98224725"))
            QTest::keyClick(&janela, tecla);
        QCOMPARE(entrada->property("text").toString(), QStringLiteral("529.982.247-25"));
        QCOMPARE(perfil->documento(), QStringLiteral("529.982.247-25"));

        // The country changes the rule of the next edit, not the text already there.
        perfil->setPaisOrigem(QStringLiteral("Mexico"));
        QCOMPARE(campo->property("label").toString(), QStringLiteral("RFC"));
        // The next key brings the Mexican rule to the whole text: the old marks go, the new letter
        // is capitalised, and the twelve characters fit within the thirteen allowed for a person.
        QTest::keyClick(&janela, Qt::Key_A);
        QCOMPARE(entrada->property("text").toString(), QStringLiteral("52998224725A"));
    }

    void atalhoDoAdministrador_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("admin");
        QTest::newRow("super administrator") << kAdmin << true;
        QTest::newRow("anyone else") << kAna << false;
    }

    void atalhoDoAdministrador()
    {
        QFETCH(QString, email);
        QFETCH(bool, admin);
        Pagina p(perfilCompleto(), email, QString());

        auto cena = Scene::load(moduleUrl(u"screens/perfil_gestor/PerfilGestorScreen.qml"));
        QObject *tela = cena->root();
        QVERIFY2(tela, qPrintable(cena->loadError()));
        // Both items exist for every user and are merely hidden from the others, so the test
        // checks their visibility and not whether they are found.
        auto *atalho = tela->findChild<QQuickItem *>(QStringLiteral("adminShortcut"));
        auto *selo = tela->findChild<QQuickItem *>(QStringLiteral("adminBadge"));
        QVERIFY(atalho && selo);
        QCOMPARE(atalho->property("visible").toBool(), admin);
        QCOMPARE(selo->property("visible").toBool(), admin);

        // Only the super administrator gets the console, even when asked directly.
        const int antes = p.f.app->navigator()->depth();
        // Called directly, past the hidden shortcut, so the controller has to check the user
        // itself: the page count grows by one for the administrator and by none for the other
        // user.
        p.c->abrirPainelAdmin();
        QCOMPARE(p.f.app->navigator()->depth(), antes + (admin ? 1 : 0));
        if (admin)
            QCOMPARE(p.f.app->navigator()->pages().back().source, PerfilController::painelAdminUrl());
        // The fixture's photo lives on a host that does not exist: its failed load is the only
        // warning.
        for (const QString &m : cena->warnings())
            QVERIFY2(m.contains(QLatin1String("Host x not found")), qPrintable(m));
        cena->clearWarnings();
    }
};

QTEST_MAIN(TestPerfil)
#include "tst_perfil.moc"
