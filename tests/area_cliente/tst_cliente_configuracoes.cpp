// The client's account screen: the telephone mask and the stored telephone as shown, the load
// (the telephone requirement and its fallbacks), the save of name and telephone, the photo
// changed, failed and removed, the password checks and change, the account's deletion refused,
// and the screen on a window.

#include "ServicesTestSupport.h"

#include "backend/BackendError.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/arquivos/FotoEnviada.h"
#include "l10n/AppLocalizations.h"
#include "screens/area_cliente/configuracoes/ClienteConfiguracoesState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin is only registered if the executable imports it by name, and the
// macro must stand at global scope, so it comes before the using directives and the anonymous
// namespace. The scenes loaded at the end need the module's QML types.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kCli = QStringLiteral("cli@obra.com");

// One signed-in client with its stored profile and an open page, built anew in each test that
// needs an account. States made by `estado()` call back into this object, so a Conta must be
// declared before them and outlive them; the tests keep that order with `c` first and `s` after.
struct Conta
{
    // `perfil` empty: no user document.
    explicit Conta(const QVariantMap &perfil = {})
    {
        // A plain pointer, not an owner: the backend is obtained through `f`, so `b` may be used
        // only while `f` lives.
        b = &backendDeServicos(f);
        uid = entrarVerificado(*b, kCli).uid;
        if (!perfil.isEmpty())
            await(b->adminDb().doc(QStringLiteral("usuarios/") + uid).set(perfil));
        // The screen is opened over another, as the side menu opens it.
        f.app->navigator()->push(moduleUrl(u"widgets/PlaceholderScreen.qml"), {});
        // The id of the upper of the two pages is kept, because `voltar()` acts on the page the
        // state is told it belongs to. With the other page beneath it, a successful return shows
        // as a depth one smaller.
        pageId = f.app->navigator()->push(moduleUrl(u"widgets/PlaceholderScreen.qml"), {});
    }

    // Builds the state without any QML: page and app first, then a copy of the app's services with
    // the changes a test wants, handed back through `setServices`. `ajuste` runs last, so it can
    // replace any service, even the `currentUser` set here. Nothing is loaded yet; a test that
    // needs the stored profile in the fields awaits `carregar()` itself.
    std::unique_ptr<ClienteConfiguracoesState> estado(std::function<void(AppServices &)> ajuste = {})
    {
        auto s = std::make_unique<ClienteConfiguracoesState>();
        s->setPageId(pageId);
        s->setApp(f.app.get());
        AppServices servicos = *s->services();
        // The signed-in user is copied once, but name and photo are read from the Conta at each
        // call, so a test may change `nomeDaConta` or `fotoDaConta` even after the state exists.
        // The lambda is mutable because it writes to its own copy. Capturing `this` is what ties
        // the state to the Conta's lifetime.
        servicos.currentUser = [u = *servicos.currentUser(), this]() mutable {
            u.displayName = nomeDaConta;
            u.photoURL = fotoDaConta;
            return std::optional<AuthUser>(u);
        };
        if (ajuste)
            ajuste(servicos);
        s->setServices(std::move(servicos));
        return s;
    }

    // Fetches the document afresh on each call, so the tests compare what was really stored and
    // not what the state holds in memory.
    QVariantMap perfil() const { return await(b->adminDb().doc(QStringLiteral("usuarios/") + uid).get()).data(); }
    QString mensagem() const { return f.app->messages()->text(); }

    Fixture f;
    Backend *b = nullptr;
    QString uid;
    // The fallback name: `carga` expects it wherever the profile has no `nome` or there is no
    // document.
    QString nomeDaConta = QStringLiteral("Ana Conta");
    QString fotoDaConta;
    int pageId = 0;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration and feeds each `x_data` table
// to the slot `x`, one run per row. No account is shared between tests, so what one of them stores
// cannot reach the next.
class TestClienteConfiguracoes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before the first Qt Quick Controls type is loaded, hence here,
    // ahead of all tests, and not in the two that open a window.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // Each row is one edit: the text before it, the raw text after it and the text the field
    // should then hold. The text before matters because a refused edit gives it back unchanged.
    void mascara_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("depois");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("two digits") << "(" << "(11" << "(11";
        // The closing bracket and the blank appear only with the third digit, so "(11" stays open
        // until a number follows the area code.
        QTest::newRow("three") << "(11" << "(119" << "(11) 9";
        // The edited text holds eight digits, 11 and 987654. The hyphen goes behind the fourth
        // digit of the number, even though the number begins with 9, because there are not yet
        // eleven digits.
        QTest::newRow("seven") << "(11) 98765" << "(11) 987654" << "(11) 9876-54";
        QTest::newRow("ten: 14 characters") << "(11) 3456-789" << "(11) 3456-7890" << "(11) 3456-7890";
        // The eleventh digit moves the hyphen one place to the right: 11 987654321 becomes
        // 98765-4321 instead of 9876-5432 with a digit too many.
        QTest::newRow("eleven with a 9 third") << "(11) 9876-5432" << "(11) 9876-54321" << "(11) 98765-4321";
        // The digits 11876543210 have an 8 in third place, so they cannot be the eleven-digit form
        // and the earlier ten-digit text comes back.
        QTest::newRow("eleven without: refused") << "(11) 8765-4321" << "(11) 8765-43210" << "(11) 8765-4321";
        QTest::newRow("twelve: refused") << "(11) 98765-4321" << "(11) 98765-43210" << "(11) 98765-4321";
        QTest::newRow("letters dropped") << "" << "a1b1" << "(11";
        // With no digit left the result is empty, so the opening bracket does not remain as
        // something the user cannot erase.
        QTest::newRow("all erased") << "(1" << "(" << "";
    }

    void mascara()
    {
        QFETCH(QString, antes);
        QFETCH(QString, depois);
        QFETCH(QString, resultado);
        QCOMPARE(ClienteConfiguracoesState::mascararTelefone(antes, depois), resultado);
    }

    // The function returns the index just behind the n-th digit, which lets the cursor keep its
    // place among the digits when the mask shifts the punctuation. In "(11) 9876-5" the third
    // digit stands at index 5, hence 6; the seventh is the last character, hence 11, the text's
    // length; zero digits give 0, before the bracket.
    void cursor()
    {
        // Behind the third digit of "(11) 9876-5": after the 9.
        QCOMPARE(ClienteConfiguracoesState::posicaoAposDigitos(QStringLiteral("(11) 9876-5"), 3), 6);
        QCOMPARE(ClienteConfiguracoesState::posicaoAposDigitos(QStringLiteral("(11) 9876-5"), 7), 11);
        QCOMPARE(ClienteConfiguracoesState::posicaoAposDigitos(QStringLiteral("(11"), 0), 0);
    }

    // `perfil` is the stored document, the other columns what the screen shows after the load. The
    // account itself offers "Ana Conta" and photo "A", so those values in a row mean that the
    // document had none.
    void carga_data()
    {
        QTest::addColumn<QVariantMap>("perfil");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<bool>("obrigatorio");
        QTest::addColumn<QString>("foto");
        QTest::newRow("eleven plain digits") << QVariantMap{{"nome", "Ana"}, {"telefone", "11987654321"}, {"foto_url", "F"}}
                                             << "Ana" << "(11) 98765-4321" << false << "F";
        // Ten zeros count as no telephone: the field is shown empty and a number is required.
        QTest::newRow("ten zeros") << QVariantMap{{"nome", "Ana"}, {"telefone", "0000000000"}} << "Ana" << "" << true << "A";
        // Six digits are too few, so the number is required, but the text is still shown as stored
        // for the user to complete.
        QTest::newRow("already masked, short") << QVariantMap{{"telefone", "(11) 1234"}} << "Ana Conta" << "(11) 1234" << true << "A";
        QTest::newRow("no telephone") << QVariantMap{{"nome", "Ana"}} << "Ana" << "" << true << "A";
        // Without a document nothing is required although the telephone is empty, so the user can
        // leave the screen; compare the row above, where the document exists and only the
        // telephone is lacking.
        QTest::newRow("no user document") << QVariantMap{} << "Ana Conta" << "" << false << "A";
    }

    void carga()
    {
        QFETCH(QVariantMap, perfil);
        QFETCH(QString, nome);
        QFETCH(QString, telefone);
        QFETCH(bool, obrigatorio);
        QFETCH(QString, foto);
        Conta c(perfil);
        c.fotoDaConta = QStringLiteral("A");
        auto s = c.estado();
        await(s->carregar());
        QCOMPARE(s->nome(), nome);
        QCOMPARE(s->telefone(), telefone);
        QCOMPARE(s->telefoneObrigatorio(), obrigatorio);
        QCOMPARE(s->fotoUrl(), foto);
        // Both sides are booleans, so this also proves that the warning is absent when the
        // telephone is not required.
        QCOMPARE(c.mensagem() == QStringLiteral("Por favor, preencha seu telefone corretamente para continuar."), obrigatorio);
        // While required, the back action is refused and warns again.
        c.f.app->messages()->hide();
        // Taken just before `voltar()`, so the comparison below measures that one call: the same
        // depth when refused, one page fewer when allowed.
        const int paginas = c.f.app->navigator()->depth();
        s->voltar();
        QCOMPARE(c.f.app->navigator()->depth(), obrigatorio ? paginas : paginas - 1);
    }

    // The name trimmed and the telephone's digits stored with the time; the requirement lifted and
    // the telephone shown masked again.
    void salvar()
    {
        // `cpf` is a field this screen does not edit; it is stored to show that a save leaves the
        // rest of the document alone.
        Conta c({{"nome", "Ana"}, {"telefone", ""}, {"cpf", "guardado"}});
        auto s = c.estado();
        await(s->carregar());
        QVERIFY(s->telefoneObrigatorio());
        s->setNome(QStringLiteral("  Ana Souza "));
        s->setTelefone(QStringLiteral("(11) 98765-4321"));
        await(s->executarSalvar());
        const QVariantMap p = c.perfil();
        QCOMPARE(p.value("nome").toString(), QStringLiteral("Ana Souza"));
        // The profile has no `pais` and the number no code, so the digits are stored bare, without
        // "+55".
        QCOMPARE(p.value("telefone").toString(), QStringLiteral("11987654321"));
        QVERIFY(p.value("updated_at").toDateTime().isValid());
        QCOMPARE(p.value("cpf").toString(), QStringLiteral("guardado"));
        QVERIFY(!s->telefoneObrigatorio());
        QCOMPARE(s->telefone(), QStringLiteral("(11) 98765-4321"));
        QCOMPARE(c.mensagem(), QStringLiteral("Perfil atualizado!"));
    }

    // The telephone keeps its dialling code: shown apart before the number, by that code's
    // rule, and stored with it as the sign-up stores it, so that an untouched save changes
    // nothing. A number stored without a code takes the sign-up country's; one an older save
    // stored with the code's digits as an area code is mended.
    void codigoDoPais_data()
    {
        QTest::addColumn<QVariantMap>("perfil");
        QTest::addColumn<QString>("ddi");
        QTest::addColumn<QString>("exibido");
        QTest::addColumn<QString>("dica");
        QTest::addColumn<QString>("gravado");
        // Here `perfil` is what is stored, `ddi` the code shown apart, `exibido` the number
        // without it, `dica` the placeholder and `gravado` what an untouched save must leave.
        // "+5511987654321" splits into "+55" and 11987654321, and the save joins them again.
        QTest::newRow("sign-up's Brazilian") << QVariantMap{{"pais", "brasil"}, {"telefone", "+5511987654321"}} << "+55"
                                             << "(11) 98765-4321" << "(00) 00000-0000" << "+5511987654321";
        QTest::newRow("sign-up's Spanish") << QVariantMap{{"pais", "spain"}, {"telefone", "+34612345678"}} << "+34" << "612 345 678"
                                           << "000 000 000" << "+34612345678";
        QTest::newRow("sign-up's American") << QVariantMap{{"pais", "usa"}, {"telefone", "+12125550123"}} << "+1" << "(212) 555-0123"
                                            << "(000) 000-0000" << "+12125550123";
        // The code is not split off here: `ddi` is a lone "+", the whole number stays in the
        // field, and the save must not put a second plus before it.
        QTest::newRow("a code typed by hand") << QVariantMap{{"pais", "Paraguai"}, {"telefone", "+595981123456"}} << "+"
                                              << "+595981123456" << "+000 000 0000" << "+595981123456";
        // Thirteen digits without a plus are too many for a Brazilian number of ten or eleven, so
        // with `pais` "brasil" the leading 55 is read as the code and 11987654321 as the number.
        // The save writes the plus that was lacking.
        QTest::newRow("code made an area code") << QVariantMap{{"pais", "brasil"}, {"telefone", "5511987654321"}} << "+55"
                                                << "(11) 98765-4321" << "(00) 00000-0000" << "+5511987654321";
        QTest::newRow("digits without a code, abroad") << QVariantMap{{"pais", "spain"}, {"telefone", "612345678"}} << "+34"
                                                       << "612 345 678" << "000 000 000" << "+34612345678";
        // Nothing says which country this is, so no code is shown and none is added on saving; the
        // plain Brazilian mask applies.
        QTest::newRow("no country, no code: as before") << QVariantMap{{"telefone", "11987654321"}} << "" << "(11) 98765-4321"
                                                        << "(00) 00000-0000" << "11987654321";
    }

    void codigoDoPais()
    {
        QFETCH(QVariantMap, perfil);
        QFETCH(QString, ddi);
        QFETCH(QString, exibido);
        QFETCH(QString, dica);
        QFETCH(QString, gravado);
        perfil.insert("nome", "Ana");
        Conta c(perfil);
        auto s = c.estado();
        await(s->carregar());
        QCOMPARE(s->ddi(), ddi);
        QCOMPARE(s->telefone(), exibido);
        QCOMPARE(s->telefoneHint(), dica);
        QVERIFY(!s->telefoneObrigatorio());
        await(s->executarSalvar());
        QCOMPARE(c.perfil().value("telefone").toString(), gravado);
        // The save shows the telephone again in its masked form, so the code must not slip into
        // the field at this point.
        QCOMPARE(s->telefone(), exibido);
        QCOMPARE(c.mensagem(), QStringLiteral("Perfil atualizado!"));
    }

    // A number typed under a foreign code follows that code's mask, and one short of it is
    // refused.
    void mascaraDoCodigo()
    {
        Conta c({{"nome", "Ana"}, {"pais", "spain"}, {"telefone", ""}});
        auto s = c.estado();
        await(s->carregar());
        QVERIFY(s->telefoneObrigatorio());
        // Unlike the static `mascararTelefone`, this one chooses its mask by the account's code,
        // so it gives Spain's grouping only after `carregar()` has read `pais`.
        QCOMPARE(s->formatarTelefone(QString(), QStringLiteral("61234")), QStringLiteral("612 34"));
        s->setTelefone(QStringLiteral("612 34"));
        // Five digits where Spain's mask takes nine: the error is set on the field and the
        // requirement stays for the next try.
        await(s->executarSalvar());
        QCOMPARE(s->erroTelefone(), QStringLiteral("Telefone inválido"));
        s->setTelefone(s->formatarTelefone(QString(), QStringLiteral("612345678")));
        await(s->executarSalvar());
        QCOMPARE(c.perfil().value("telefone").toString(), QStringLiteral("+34612345678"));
        QVERIFY(!s->telefoneObrigatorio());
    }

    void salvarRecusado_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("erroNome");
        QTest::addColumn<QString>("erroTelefone");
        QTest::newRow("no name") << "" << "(11) 98765-4321" << "Nome obrigatório" << "";
        // The emptiness check looks at the raw text, so two blanks pass, while the stored name is
        // trimmed and ends up empty.
        QTest::newRow("blanks count as a name") << "  " << "(11) 98765-4321" << "" << "";
        QTest::newRow("no telephone") << "Ana" << "" << "" << "Telefone obrigatório";
        // Two digits of area code and seven of number; ten are the least a Brazilian telephone may
        // have.
        QTest::newRow("nine digits") << "Ana" << "(11) 9876-543" << "" << "Telefone inválido";
    }

    void salvarRecusado()
    {
        QFETCH(QString, nome);
        QFETCH(QString, telefone);
        QFETCH(QString, erroNome);
        QFETCH(QString, erroTelefone);
        Conta c({{"nome", "Antes"}, {"telefone", "11987654321"}});
        // No `carregar()` here: the two setters below fill the form, so the checks see just the
        // row's values.
        auto s = c.estado();
        s->setNome(nome);
        s->setTelefone(telefone);
        await(s->executarSalvar());
        QCOMPARE(s->erroNome(), erroNome);
        QCOMPARE(s->erroTelefone(), erroTelefone);
        // Only a form that passed is written.
        QCOMPARE(c.perfil().value("nome").toString(), erroNome.isEmpty() && erroTelefone.isEmpty() ? nome.trimmed() : QStringLiteral("Antes"));
    }

    // The picked photo's thumbnail becomes `foto_url` alone; a failed upload says so and writes
    // nothing; the removal deletes the key.
    void foto()
    {
        // `url_foto` is a different key from the `foto_url` this screen writes, and must keep its
        // value through upload and removal alike.
        Conta c({{"nome", "Ana"}, {"telefone", "11987654321"}, {"url_foto", "antiga"}});
        // The upload lambda holds `falhar` and `pasta` by reference, so flipping the flag later
        // turns the same state from failing to succeeding. Both are declared before `s` for that
        // reason.
        bool falhar = true;
        QString pasta;
        auto s = c.estado([&](AppServices &servicos) {
            servicos.pickImage = [](bool, int) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/tmp/foto.jpg"); };
            servicos.uploadPhotoOfKind = [&](QString, QString destino, TipoUpload) -> QCoro::Task<FotoEnviada> {
                pasta = destino;
                if (falhar)
                    throw BackendError(QStringLiteral("unavailable"), QStringLiteral("sem rede"));
                // Original, thumbnail and size carry distinct values, so finding "T" in the
                // profile shows which of the two addresses was stored.
                co_return FotoEnviada{QStringLiteral("O"), QStringLiteral("T"), 10};
            };
        });
        await(s->executarAlteracaoFoto());
        QVERIFY2(c.mensagem().startsWith(QStringLiteral("Erro ao atualizar foto: ")), qPrintable(c.mensagem()));
        QVERIFY(!c.perfil().contains("foto_url"));
        // The failure must also release the busy flag, as the same state is used for the second
        // attempt.
        QVERIFY(!s->ocupado());
        falhar = false;
        await(s->executarAlteracaoFoto());
        QCOMPARE(pasta, QStringLiteral("usuarios/") + c.uid + QStringLiteral("/perfil"));
        QCOMPARE(c.perfil().value("foto_url").toString(), QStringLiteral("T"));
        QCOMPARE(c.perfil().value("url_foto").toString(), QStringLiteral("antiga"));
        QCOMPARE(s->fotoUrl(), QStringLiteral("T"));
        QCOMPARE(c.mensagem(), QStringLiteral("Foto atualizada com sucesso!"));
        await(s->executarRemocaoFoto());
        // The key itself has to be gone; an empty string left under it would fail here.
        QVERIFY(!c.perfil().contains("foto_url"));
        QVERIFY(s->fotoUrl().isEmpty());
        QCOMPARE(c.mensagem(), QStringLiteral("Foto removida."));
    }

    // `forte` and `coincidem` are what the screen shows while typing; `gravada` and `mensagem` are
    // the outcome of the change itself. The two can differ, because the change checks the trimmed
    // password and insists on a confirmation.
    void senha_data()
    {
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("confirmacao");
        QTest::addColumn<bool>("forte");
        QTest::addColumn<bool>("coincidem");
        QTest::addColumn<QString>("gravada"); // empty: nothing changed
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("six letters, one capital, no special") << "Abcdef" << "Abcdef" << false << true << ""
                                                              << "A senha não atende aos requisitos de segurança.";
        QTest::newRow("a confirmation differing in case") << "Abc#ef" << "abc#ef" << true << false << "" << "As senhas não coincidem.";
        // While the confirmation is still empty the screen reports no mismatch, but the change is
        // refused as one.
        QTest::newRow("an empty confirmation") << "Abc#ef" << "" << true << true << "" << "As senhas não coincidem.";
        // With its blanks " Ab#c " has six characters and looks strong; trimmed it has four, and
        // the trimmed text is what the change judges.
        QTest::newRow("strong only with its blanks") << " Ab#c " << " Ab#c " << true << true << ""
                                                     << "A senha não atende aos requisitos de segurança.";
        QTest::newRow("strong, stored without outer blanks") << " Abc#ef " << " Abc#ef " << true << true << "Abc#ef"
                                                             << "Senha alterada! Faça login novamente.";
    }

    void senha()
    {
        QFETCH(QString, nova);
        QFETCH(QString, confirmacao);
        QFETCH(bool, forte);
        QFETCH(bool, coincidem);
        QFETCH(QString, gravada);
        QFETCH(QString, mensagem);
        Conta c;
        // Stays empty unless `updatePassword` is called, so comparing it with an empty `gravada`
        // proves that a refused change never reached the service.
        QString trocada;
        auto s = c.estado([&](AppServices &servicos) {
            servicos.updatePassword = [&](QString senha) -> QCoro::Task<> {
                trocada = senha;
                co_return;
            };
        });
        s->setNovaSenha(nova);
        // For an empty confirmation the setter is not called at all, which leaves the field as it
        // is when the user has not touched it.
        if (!confirmacao.isEmpty())
            s->setConfirmacaoSenha(confirmacao);
        QCOMPARE(s->senhaForte(), forte);
        QCOMPARE(s->senhasCoincidem(), coincidem);
        await(s->executarAlteracaoSenha());
        QCOMPARE(trocada, gravada);
        QCOMPARE(c.mensagem(), mensagem);
        if (!gravada.isEmpty()) {
            QVERIFY(s->novaSenha().isEmpty() && s->confirmacaoSenha().isEmpty());
            // Clearing the fields must also recompute what depends on them: an empty password is
            // not strong, and two empty fields match.
            QVERIFY(!s->senhaForte() && s->senhasCoincidem());
        } else if (confirmacao != nova && forte) {
            // Reached by the rows with a strong password whose confirmation differs or is empty.
            // The second matters most: `senhasCoincidem()` is true there, so the button cannot
            // rely on it alone.
            QVERIFY(!s->podeAlterarSenha());
        }
    }

    void senhaRecusada()
    {
        Conta c;
        auto s = c.estado([](AppServices &servicos) {
            servicos.updatePassword = [](QString) -> QCoro::Task<> {
                // The error's code chooses the message; the text "antiga" must not reach the user.
                throw BackendError(QStringLiteral("requires-recent-login"), QStringLiteral("antiga"));
                // Never executed, but its presence makes the lambda a coroutine. Without it the
                // exception would leave the call at once instead of arriving through the awaited
                // task, as a real failure does.
                co_return;
            };
        });
        s->setNovaSenha(QStringLiteral("Abc#ef"));
        s->setConfirmacaoSenha(QStringLiteral("Abc#ef"));
        await(s->executarAlteracaoSenha());
        QCOMPARE(c.mensagem(), QStringLiteral("Erro: Faça logout e login novamente para confirmar."));
        // After a refusal the typed password stays, unlike after a success, where both fields are
        // cleared.
        QCOMPARE(s->novaSenha(), QStringLiteral("Abc#ef"));
    }

    // Cancelled: nothing happens; confirmed but refused: the error and the screen usable again.
    void exclusao()
    {
        Conta c({{"nome", "Ana"}, {"telefone", "11987654321"}});
        int chamadas = 0;
        auto s = c.estado([&](AppServices &servicos) {
            servicos.deleteAccount = [&](int, const AppLocalizations &) -> QCoro::Task<> {
                ++chamadas;
                throw BackendError(QStringLiteral("internal"), QStringLiteral("recusada"));
                co_return;
            };
        });
        for (const bool sim : {false, true}) {
            // Started without being awaited, because the flow stops at its confirmation dialog and
            // the test has to answer it; awaiting here would block before the answer could be
            // given.
            auto fluxo = iniciar(s->executarExclusao());
            QTRY_VERIFY(!c.f.app->dialogs()->entries().empty());
            // Closes the topmost dialog with the user's answer as its result: false in the first
            // round, true in the second.
            c.f.app->dialogs()->close(c.f.app->dialogs()->topId(), sim);
            QTRY_VERIFY(fluxo.done());
        }
        // Counted over both rounds, so the single call belongs to the confirmed one and the
        // cancelled round made none.
        QCOMPARE(chamadas, 1);
        QCOMPARE(c.mensagem(), QStringLiteral("Erro ao excluir conta. Talvez faça login novamente."));
        QVERIFY(!s->ocupado());
    }

    void naJanela()
    {
        Conta c({{"nome", "Ana"}, {"foto_url", ""}});
        auto cena = Scene::load(moduleUrl(u"screens/area_cliente/configuracoes/ClienteConfiguracoesScreen.qml"), {}, QSize(1366, 768));
        Scene &g = *cena;
        QVERIFY2(g.root(), qPrintable(g.loadError()));
        QVERIFY(g.waitFor("configTelefone"));
        // No telephone stored: the warning stays until one is saved.
        QTRY_VERIFY(g.find("configAvisoTelefone") && g.find("configAvisoTelefone")->property("visible").toBool());
        QVERIFY(g.find("configSemFoto") && g.find("configSemFoto")->property("visible").toBool());
        // Typed digits go through the mask as they come.
        QQuickItem *campo = g.find("configTelefone")->property("field").value<QQuickItem *>();
        // The keys go to the inner `field` item, while the text is read from the outer control, so
        // the check covers the way from one to the other. The digits 21912345678 are eleven with a
        // 9 in third place, hence five digits before the hyphen.
        QVERIFY(g.typeInto(campo, QStringLiteral("21912345678")));
        QTRY_COMPARE(g.find("configTelefone")->property("text").toString(), QStringLiteral("(21) 91234-5678"));
        VERIFY_SCENE_NAMED(g);
        VERIFY_SCENE_QUIET(g);
    }

    // A Spanish client's telephone: the dialling code drawn before the number, which follows
    // Spain's mask as it is typed.
    void naJanelaComCodigo()
    {
        Conta c({{"nome", "Ana"}, {"pais", "spain"}, {"telefone", "+34612345678"}});
        auto cena = Scene::load(moduleUrl(u"screens/area_cliente/configuracoes/ClienteConfiguracoesScreen.qml"), {}, QSize(1366, 768));
        Scene &g = *cena;
        QVERIFY2(g.root(), qPrintable(g.loadError()));
        QQuickItem *telefone = g.waitFor("configTelefone");
        // Waiting for the stored number also waits for the load, which must be over before the
        // field is emptied below, or it could fill the field again.
        QTRY_COMPARE(telefone->property("text").toString(), QStringLiteral("612 345 678"));
        QQuickItem *prefixo = nullptr;
        // More than one item may bear the name "prefix", so the one actually shown is taken.
        for (QQuickItem *i : g.findAll([](QQuickItem *i) { return i->objectName() == QLatin1String("prefix"); }))
            if (g.isShown(i))
                prefixo = i;
        QVERIFY(prefixo);
        QCOMPARE(prefixo->property("text").toString(), QStringLiteral("+34"));
        QQuickItem *campo = telefone->property("field").value<QQuickItem *>();
        // Compared in scene coordinates: the code's right edge must not pass the point where the
        // field's text begins, which is its left edge plus its left padding, or the two would
        // overlap.
        QVERIFY(g.sceneRect(prefixo).right() <= g.sceneRect(campo).left() + campo->property("leftPadding").toReal());
        // Emptied first, since nine digits already fill Spain's mask and the typed ones would be
        // added to them.
        campo->setProperty("text", QString());
        QVERIFY(g.typeInto(campo, QStringLiteral("699887766")));
        QTRY_COMPARE(telefone->property("text").toString(), QStringLiteral("699 887 766"));
        VERIFY_SCENE_QUIET(g);
    }
};

// Supplies `main` with the application object that the QML scenes need. Because the test class is
// declared in this .cpp, the moc output has to be included after it, or its meta-object would be
// undefined at link time.
QTEST_MAIN(TestClienteConfiguracoes)
#include "tst_cliente_configuracoes.moc"
