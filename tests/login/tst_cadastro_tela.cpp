// The sign-up form's state: the field checks, the checks after them in their order (country,
// password rule on the stored password, terms, tax document by country through the country
// formats), the field edits with their masks, and the start values of the two modes.

#include "CadastroTestSupport.h"

#include "l10n/AppLocalizations.h"
#include "screens/login/CadastroUsuarioTelaState.h"
#include "shell/AppContext.h"
#include "support/BackendTest.h"
#include "support/TestSupport.h"
#include "theme/LocaleService.h"

#include <QSignalSpy>
#include <QTest>

using namespace vindral;

namespace {

// Expected texts are read from the pt_BR catalogue instead of being typed into the tests, so
// rewording a message there does not break a comparison here.
const AppLocalizations &pt()
{
    return AppLocalizations::lookup(u"pt", u"BR");
}

} // namespace

class TestCadastroTela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requiredFields()
    {
        // The language is not set before texts are compared with pt(), so these tests rely on the
        // fixture starting in Brazilian Portuguese.
        test::Fixture fixture;
        CadastroUsuarioTelaState s;
        s.setApp(fixture.app.get());
        // One call on an untouched form reports every failing field together rather than stopping
        // at the first. Empty phone, e-mail, password and confirmation each have a message of
        // their own, so they must not be folded into the general required-field text.
        QVERIFY(!s.validarFormulario());
        const QMap<QString, QString> erros = s.errosCampos();
        QCOMPARE(erros.value("nome"), pt().registerRequiredField());
        QCOMPARE(erros.value("sobrenome"), pt().registerRequiredField());
        QCOMPARE(erros.value("pais"), pt().registerRequiredField());
        QCOMPARE(erros.value("documento"), pt().registerRequiredField());
        QCOMPARE(erros.value("telefone"), pt().registerIncompletePhoneError());
        QCOMPARE(erros.value("email"), pt().registerInvalidEmailError());
        QCOMPARE(erros.value("senha"), pt().registerFieldRequired());
        QCOMPARE(erros.value("confirmacao"), pt().registerConfirmPasswordRequired());
        // The country's name is asked for only once "other" is chosen. With no country at all, the
        // error belongs to "pais" alone.
        QVERIFY(!erros.contains("nomePais"));

        // The same object is validated again after it is filled in, which also proves that each
        // run replaces the errors of the run before instead of adding to them.
        test::preencherCadastro(s);
        QVERIFY(s.validarFormulario());
        QVERIFY(s.errosCampos().isEmpty());

        // "other" asks for the country's name; an address needs "@" and ".".
        s.escolherPais(QStringLiteral("other"));
        // Choosing a country empties the document and the phone, so both are typed again here.
        // Left empty, they would add their own errors to the list compared below.
        s.editarDocumento(QStringLiteral("123"));
        s.editarTelefone(QStringLiteral("123"));
        s.setEmail(QStringLiteral("ana@example"));
        QVERIFY(!s.validarFormulario());
        // QMap returns its keys in ascending order, which fixes "email" before "nomePais".
        // Comparing the whole list also shows that three digits are enough for the document and
        // the phone under "other".
        QCOMPARE(s.errosCampos().keys(), QStringList({"email", "nomePais"}));

        s.setEmail(QStringLiteral("ana@example.com"));
        // The password is still the one from preencherCadastro, so this confirmation differs from
        // it. The address and the country's name are repaired around it, which leaves the mismatch
        // as the planted error.
        s.editarConfirmacao(QStringLiteral("Forte!2"));
        s.setNomePais(QStringLiteral("Peru"));
        QVERIFY(!s.validarFormulario());
        QCOMPARE(s.errosCampos().value("confirmacao"), pt().registerPasswordMismatchError());
    }

    void taxDocumentByCountry_data()
    {
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("erro"); // empty: accepted

        // The CPF message is also the one expected for refused Portuguese, Mozambican, US and UK
        // numbers, so a change to its text or its choice affects more than Brazil.
        const QString cpf = pt().registerInvalidCPFError();
        const QString cnpj = pt().registerInvalidCNPJError();
        // Worked check digits: 529982247 weighted 10 down to 2 gives 295, remainder 9 by 11, so
        // the first is 11 - 9 = 2. With that 2 appended and weights 11 down to 2 the sum is 347,
        // remainder 6, so the second is 5. The next row ends in 4 and must fail.
        QTest::newRow("brasil CPF valid") << "brasil" << "fisica" << "52998224725" << "";
        QTest::newRow("brasil CPF wrong check digit") << "brasil" << "fisica" << "52998224724" << cpf;
        // Repeated digits satisfy the arithmetic: the sums are 54 and 65, both with remainder 10,
        // giving 1 and 1. Refusing this number therefore takes a rule of its own beside the check
        // digits.
        QTest::newRow("brasil CPF one digit repeated") << "brasil" << "fisica" << "11111111111" << cpf;
        // This number also passes the arithmetic: 210 leaves remainder 1, which counts as digit 0,
        // and 255 leaves 2, which gives 9. It is refused as a special case, so a check that only
        // computes the digits would break this row.
        QTest::newRow("brasil CPF 12345678909") << "brasil" << "fisica" << "12345678909" << cpf;
        // The weighted sums are 102 and 120, with remainders 3 and 10 by 11, so the check digits
        // are 8 and 1. The invalid row below changes only the last digit.
        QTest::newRow("brasil CNPJ valid") << "brasil" << "juridica" << "11222333000181" << "";
        QTest::newRow("brasil CNPJ invalid") << "brasil" << "juridica" << "11222333000182" << cnpj;
        QTest::newRow("portugal 8 digits") << "portugal" << "fisica" << "12345678" << cpf;
        QTest::newRow("portugal 9 digits") << "portugal" << "juridica" << "123456789" << "";
        QTest::newRow("mozambique 8 digits") << "mozambique" << "fisica" << "12345678" << cpf;
        QTest::newRow("usa SSN 8 digits") << "usa" << "fisica" << "12345678" << cpf;
        QTest::newRow("usa SSN 9 digits") << "usa" << "fisica" << "123456789" << "";
        // The three UK rows mark both edges: 7 characters are too few, 8 and 9 pass. Letters count
        // towards the length, so the mask must not strip them.
        QTest::newRow("uk 7 characters") << "uk" << "fisica" << "AB12345" << cpf;
        QTest::newRow("uk 8 characters") << "uk" << "fisica" << "AB123456" << "";
        QTest::newRow("uk 9 characters") << "uk" << "fisica" << "AB123456C" << "";
        QTest::newRow("spain any length") << "spain" << "fisica" << "1" << "";
        // A RUT may end in k where other numbers have a digit, so a digits-only rule would be
        // wrong for Chile.
        QTest::newRow("chile RUT with k") << "chile" << "fisica" << "12345678k" << "";
        QTest::newRow("other unchecked") << "other" << "juridica" << "12" << "";
    }

    void taxDocumentByCountry()
    {
        QFETCH(QString, pais);
        QFETCH(QString, tipo);
        QFETCH(QString, digitado);
        QFETCH(QString, erro);
        test::Fixture fixture;
        CadastroUsuarioTelaState s;
        s.setApp(fixture.app.get());
        test::preencherCadastro(s);
        // The order matters: the helper fills the other fields first, then the country and the
        // account type each clear the document, and only after that is the row's number typed. A
        // change of country empties the phone too, but verificarDados does not repeat the field
        // checks, so the accepted rows still return an empty text.
        s.escolherPais(pais);
        s.escolherTipoConta(tipo);
        // Typed one character at a time, as the field's masks see it.
        QString campo;
        // Each call gets the text the previous call returned plus one character, so the mask has
        // to cope with its own dots and dashes as input and not count them as part of the number.
        for (QChar c : digitado)
            campo = s.editarDocumento(campo + c);
        QCOMPARE(s.verificarDados(pt()), erro);
    }

    void fieldFormats()
    {
        test::Fixture fixture;
        CadastroUsuarioTelaState s;
        s.setApp(fixture.app.get());

        s.escolherPais(QStringLiteral("brasil"));
        QCOMPARE(s.editarDocumento(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
        QCOMPARE(s.editarTelefone(QStringLiteral("11987654321")), QStringLiteral("(11) 98765-4321"));

        // The account type clears the document only; the country clears both and brings its code.
        s.escolherTipoConta(QStringLiteral("juridica"));
        QCOMPARE(s.documento(), QString());
        // The state holds the phone in its masked form, not as bare digits, so code that reads
        // telefone() must expect the punctuation.
        QCOMPARE(s.telefone(), QStringLiteral("(11) 98765-4321"));
        s.escolherPais(QStringLiteral("usa"));
        QCOMPARE(s.telefone(), QString());
        QCOMPARE(s.ddi(), QStringLiteral("+1"));
        QCOMPARE(s.flagCode(), QStringLiteral("us"));
        QCOMPARE(s.editarTelefone(QStringLiteral("5551234567")), QStringLiteral("(555) 123-4567"));
        // The account type chosen above survives the change of country. It is still "juridica", so
        // the label is the company's EIN and not the SSN.
        QCOMPARE(s.documentoLabel(), QStringLiteral("EIN"));
        QCOMPARE(s.telefoneHint(), QStringLiteral("(000) 000-0000"));

        // Names follow the language the user picks.
        QCOMPARE(s.nomePaisEscolhido(), pt().countryUSA());
        // The spy is attached before the language changes. The state has to announce the change
        // itself, because the names depend on the language and views bound to them would otherwise
        // keep the old text.
        QSignalSpy textos(&s, &CadastroUsuarioTelaState::formatosChanged);
        test::await(fixture.app->locale()->setLocale(LocaleService::Locale::fromKey(QStringLiteral("en_US"))));
        QVERIFY(textos.count() > 0);
        QCOMPARE(s.nomePaisEscolhido(), AppLocalizations::lookup(u"en", u"US").countryUSA());

        // "other" keeps the code and flag it found; its document takes up to 15 digits.
        s.escolherPais(QStringLiteral("other"));
        QCOMPARE(s.ddi(), QStringLiteral("+1"));
        QCOMPARE(s.flagCode(), QStringLiteral("us"));
        // Seventeen digits go in and the last two are dropped, with no punctuation added.
        QCOMPARE(s.editarDocumento(QStringLiteral("12345678901234567")), QStringLiteral("123456789012345"));

        // The picker offers every country of the form but "other", which has no code.
        const QList<CountryOption> ddis = s.listaDdi();
        QCOMPARE(ddis.size(), s.listaPaises().size() - 1);
        for (const CountryOption &d : ddis)
            QVERIFY(d.key != QStringLiteral("other") && !d.diallingCode.isEmpty());
        // Brazil leads the list, and its name is the English one because the language was switched
        // above.
        QCOMPARE(ddis.first().name, AppLocalizations::lookup(u"en", u"US").countryBrazil());

        // The picker changes the phone's code and flag, never the country.
        s.editarTelefone(QStringLiteral("123"));
        s.escolherDdi(QStringLiteral("+351"), QStringLiteral("pt"));
        QCOMPARE(s.pais(), QStringLiteral("other"));
        // The mask depends on the dialling code, so digits typed under the old code are dropped
        // rather than kept in the wrong grouping.
        QCOMPARE(s.telefone(), QString());
        // The country is still "other" here, yet the nine digits are grouped in threes: the phone
        // mask follows the code from the picker, not the country.
        QCOMPARE(s.editarTelefone(QStringLiteral("912345678")), QStringLiteral("912 345 678"));

        // A custom code: "+" and at least one digit.
        QVERIFY(!s.aplicarDdiCustom(QStringLiteral("+")));
        QVERIFY(!s.aplicarDdiCustom(QStringLiteral("12")));
        // A refused code leaves the previous one in place, so the caller can keep its dialog open
        // without restoring anything.
        QCOMPARE(s.ddi(), QStringLiteral("+351"));
        // Blanks at the ends are trimmed before the code is checked. A custom code has no flag,
        // even when it equals one the picker knows, such as +1.
        QVERIFY(s.aplicarDdiCustom(QStringLiteral(" +1 ")));
        QCOMPARE(s.ddi(), QStringLiteral("+1"));
        QCOMPARE(s.flagCode(), QString());
    }

    void passwordRuleOnStoredPassword_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("forte");
        // Six characters is the shortest length accepted; the row with "Abcd!" is one below it.
        QTest::newRow("six with capital and !") << "Abcde!" << true;
        // The string carries @ # $ & * and ~, and the row above covers the seventh special, the
        // exclamation mark.
        QTest::newRow("each of the seven specials") << "Abc@#$&*~" << true;
        QTest::newRow("no capital") << "abcde!" << false;
        QTest::newRow("no special") << "Abcdef" << false;
        QTest::newRow("five characters") << "Abcd!" << false;
        QTest::newRow("percent is not special") << "Abcde%" << false;
        // Only unaccented capitals count. This has six characters and a special, so it fails on
        // the letter alone.
        QTest::newRow("accented capital") << "Ábcde!" << false;
        // Six only with the blanks at its ends: what is stored has five.
        QTest::newRow("blanks make up the length") << " Abc! " << false;
        QTest::newRow("blanks around a strong one") << "  Abcde! " << true;
    }

    void passwordRuleOnStoredPassword()
    {
        QFETCH(QString, senha);
        QFETCH(bool, forte);
        test::Fixture fixture;
        CadastroUsuarioTelaState s;
        s.setApp(fixture.app.get());
        test::preencherCadastro(s);
        s.editarSenha(senha);
        // The confirmation gets the same raw text, blanks included, so the mismatch check cannot
        // hide the result of the strength rule.
        s.editarConfirmacao(senha);
        QCOMPARE(s.senhaForte(), forte);
        // senhaForte() and verificarDados() must agree on every row: the first gives the verdict
        // on its own, the second turns it into a message.
        QCOMPARE(s.verificarDados(pt()), forte ? QString() : pt().registerWeakPasswordError());
    }

    void checksRunInOrder()
    {
        test::Fixture fixture;
        CadastroUsuarioTelaState s;
        s.setApp(fixture.app.get());
        test::preencherCadastro(s);
        // Several faults are planted together, and each repair below uncovers the next message.
        // The order is strength, confirmation, terms, document; swapping two checks in the form
        // changes which message comes back.
        s.editarDocumento(QStringLiteral("5299822472")); // one digit short of a CPF
        s.setTermosAceitos(false);
        s.editarSenha(QStringLiteral("fraca"));
        QCOMPARE(s.verificarDados(pt()), pt().registerWeakPasswordError());
        // The password is strong now, but the confirmation still holds the helper's value, so the
        // mismatch is reported before the terms.
        s.editarSenha(QStringLiteral("Forte!2"));
        QCOMPARE(s.verificarDados(pt()), pt().registerPasswordMismatchError());
        QVERIFY(!s.senhasConferem());
        s.editarConfirmacao(QStringLiteral("Forte!2"));
        QVERIFY(s.senhasConferem());
        QCOMPARE(s.verificarDados(pt()), pt().registerAcceptTermsError());
        s.setTermosAceitos(true);
        QCOMPARE(s.verificarDados(pt()), pt().registerInvalidCPFError());

        // The confirmation line appears once it has been typed into.
        CadastroUsuarioTelaState t;
        // No app is attached to this object; tracking whether the confirmation was typed into
        // needs none.
        QVERIFY(!t.confirmacaoDigitada());
        t.editarConfirmacao(QStringLiteral("x"));
        QVERIFY(t.confirmacaoDigitada());
        t.editarConfirmacao(QString());
        QVERIFY(!t.confirmacaoDigitada());
    }

    void startValuesAndSocialMode()
    {
        test::Fixture fixture;
        // An invitation: the address is filled in and locked, passwords are still asked for.
        CadastroUsuarioTelaState convite;
        convite.setApp(fixture.app.get());
        convite.setEmailInicial(QStringLiteral("convidado@example.com"));
        QCOMPARE(convite.email(), QStringLiteral("convidado@example.com"));
        // Setting the start address is what locks the field. It does not switch on social mode,
        // which depends on the provider flag.
        QVERIFY(convite.emailSomenteLeitura());
        QVERIFY(!convite.modoSocial());

        // Google: names filled in, no password block and no password checks.
        CadastroUsuarioTelaState google;
        google.setApp(fixture.app.get());
        google.setEmailInicial(QStringLiteral("g@example.com"));
        google.setNomeInicial(QStringLiteral("Maria"));
        google.setSobrenomeInicial(QStringLiteral("da Silva"));
        google.setIsGoogle(true);
        QVERIFY(google.modoSocial());
        QCOMPARE(google.nome(), QStringLiteral("Maria"));
        QCOMPARE(google.sobrenome(), QStringLiteral("da Silva"));
        // Spain takes a document of any length, so the two characters below are enough and the
        // test stays on the password checks.
        google.escolherPais(QStringLiteral("spain"));
        google.editarDocumento(QStringLiteral("X1"));
        google.editarTelefone(QStringLiteral("600111222"));
        google.setTermosAceitos(true);
        // No password was ever set on this object, so passing both stages proves that social mode
        // skips the password fields and the strength rule.
        QVERIFY(google.validarFormulario());
        QCOMPARE(google.verificarDados(pt()), QString());

        // Opened from the sign-in link: nothing is locked.
        CadastroUsuarioTelaState vazio;
        QVERIFY(!vazio.emailSomenteLeitura());
        // The phone starts with Brazil's code and flag although no country is selected;
        // requiredFields shows that the country itself still has to be chosen.
        QCOMPARE(vazio.ddi(), QStringLiteral("+55"));
        QCOMPARE(vazio.flagCode(), QStringLiteral("br"));
        QCOMPARE(vazio.tipoConta(), QStringLiteral("fisica"));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it;
// without that include its meta-object is not compiled in.
QTEST_MAIN(TestCadastroTela)
#include "tst_cadastro_tela.moc"
