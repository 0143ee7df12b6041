// The material calculator screen: its state as a table of steps (disclaimer, system, selection,
// result card), how a result line is drawn, the forms' states (defaults, what computes), and the
// screen in the real window, in Portuguese and in English, driven through its named controls.

#include "app_router/AppRouter.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/CalculadoraMateriaisScreenState.h"
#include "screens/calculadoras/forms/CalcAlvenariaFormState.h"
#include "screens/calculadoras/forms/CalcConcretoFormState.h"
#include "screens/calculadoras/forms/CalcRebocoFormState.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"
#include "support/Scene.h"
#include "theme/LocaleService.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Checks the calculator at three depths. Tela drives the bare screen state through text steps and
// reads it back, a few slots drive single form states through their setters and a signal spy, and
// Janela loads the main window and acts on it as a user would, finding controls by accessible
// name. In the window, results arrive some time after the input, so reads are wrapped in polling
// waits. A choice made on the screen state discards the earlier lines, and new lines come from the
// form, so tests set the inputs again after a change of material. The macro references the
// statically linked QML plugin, which the linker could otherwise drop.
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

// The screen's state with the catalogue of a language and no application.
struct Tela
{
    CalculadoraMateriaisScreenState estado;
    // Declared after estado because it connects to it during construction. It counts from the very
    // start, so a signal sent while the services are being set would show up in the tests' totals.
    QSignalSpy novos{&estado, &CalculadoraMateriaisScreenState::formularioNovo};

    explicit Tela(const QString &idioma)
    {
        AppServices s;
        // Any idioma other than "en" falls back to Brazilian Portuguese.
        const AppLocalizations &t = idioma == QLatin1String("en") ? AppLocalizations::lookup(u"en", u"US")
                                                                  : AppLocalizations::lookup(u"pt", u"BR");
        // The lambda captures the catalogue that lookup returned by reference, not a copy of it,
        // so that object must outlive the state.
        s.catalogue = [&t]() -> const AppLocalizations & { return t; };
        estado.setServices(std::move(s));
    }

    // "aceitar", "metrico", "imperial", "trocar", "alternar", "categoria:K", "material:K",
    // "linhas:a|b" (the lines a form hands over), "vazio" (an empty list).
    void passo(const QString &p)
    {
        // Everything after the first colon, so "linhas:a|b" gives "a|b" and a step without a colon
        // gives an empty string. An empty list needs its own step, "vazio": splitting an empty
        // string yields a list holding one empty string.
        const QString valor = p.section(u':', 1);
        if (p == QLatin1String("aceitar"))
            estado.aceitarAviso();
        else if (p == QLatin1String("metrico") || p == QLatin1String("imperial"))
            estado.escolherSistema(p == QLatin1String("imperial"));
        else if (p == QLatin1String("trocar"))
            estado.trocarSistema();
        else if (p == QLatin1String("alternar"))
            estado.alternarCard();
        else if (p.startsWith(QLatin1String("categoria:")))
            estado.selecionarCategoria(valor);
        else if (p.startsWith(QLatin1String("material:")))
            estado.selecionarMaterial(valor);
        else if (p.startsWith(QLatin1String("linhas:")))
            estado.atualizarResultados(valor.split(u'|'));
        else if (p == QLatin1String("vazio"))
            estado.atualizarResultados({});
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + p));
    }

    QStringList textos() const
    {
        // Reduces the rows to their text, because the step table compares content; bold, highlight
        // and tip are checked by linhaDoCard.
        QStringList out;
        for (const LinhaResultado &l : estado.linhas())
            out << l.texto;
        return out;
    }
};

// The application's window over a test profile, its stack following the fixture's navigator.
struct Janela
{
    // Declared before cena so that it is destroyed after it: the scene's items go away while the
    // application they use still exists.
    test::Fixture f;
    std::unique_ptr<test::Scene> cena;

    explicit Janela(const QString &locale = QStringLiteral("pt_BR"))
    {
        // The locale is awaited before the window loads, so the first texts drawn are already in
        // the language the tests search by.
        test::await(f.app->locale()->setLocale(LocaleService::Locale::fromKey(locale)));
        f.app->navigator()->setRouteGenerator(&AppRouter::generateAvailableRoute);
        cena = test::Scene::load(moduleUrl(u"Main.qml"));
        // A placeholder goes under the calculator so that closing it has somewhere to return to.
        // The tests recognise a closed screen by a navigator depth of 1.
        f.app->navigator()->push(moduleUrl(u"widgets/PlaceholderScreen.qml"));
        abrir();
    }

    Navigator &nav() const { return *f.app->navigator(); }
    // Kept apart from the constructor so that a test can open the screen a second time after
    // closing it.
    void abrir() { nav().pushNamed(QStringLiteral("/calculadora-materiais")); }

    // The first control shown of a class with this accessible name.
    QQuickItem *controle(const char *classe, const QString &nome) const
    {
        // inherits() also accepts subclasses, so a styled Material button or a QML type built on
        // the base control still matches the class name. With no match, value(0) gives a null
        // pointer instead of asserting.
        const QList<QQuickItem *> achados = cena->findAll([&](QQuickItem *i) {
            return i->inherits(classe) && test::Scene::accessibleName(i) == nome;
        });
        return achados.value(0);
    }
    QQuickItem *botao(const QString &nome) const { return controle("QQuickAbstractButton", nome); }
    QQuickItem *campo(const QString &nome) const { return controle("QQuickTextInput", nome); }

    // Polls the condition for up to 20 seconds, settling the scene before each check so that
    // pending work has reached the items. Returns true as soon as the condition holds and false on
    // timeout. The condition runs many times, so it has to be repeatable.
    bool esperar(const std::function<bool()> &condicao) const
    {
        return QTest::qWaitFor([&] {
            cena->settle();
            return condicao();
        }, 20000);
    }

    bool clicar(const QString &nome)
    {
        QQuickItem *b = nullptr;
        // Searches again on each poll, since the button may belong to a view that is still being
        // built by the previous action.
        esperar([&] { return (b = botao(nome)) != nullptr; });
        return cena->click(b);
    }

    // Opens the dropdown of this label and picks the item of this text.
    bool escolher(const QString &rotulo, const QString &item)
    {
        QQuickItem *combo = nullptr;
        // Stops with false if the dropdown does not appear or cannot be clicked, before any search
        // for the item.
        if (!esperar([&] { return (combo = controle("QQuickComboBox", rotulo)) != nullptr; }) || !cena->click(combo))
            return false;
        QQuickItem *opcao = nullptr;
        esperar([&] {
            // Cleared on each poll so that an item found earlier, and perhaps destroyed since, is
            // not carried over.
            opcao = nullptr;
            for (QQuickItem *i : cena->findAll([](QQuickItem *x) { return x->inherits("QQuickAbstractButton"); })) {
                // The text alone is not enough: a button elsewhere, such as the dropdown itself
                // showing its current choice, may read the same. The popupOpen check narrows the
                // match to items of an open list.
                if (i->property("text").toString() == item && cena->popupOpen(i))
                    opcao = i;
            }
            return opcao != nullptr;
        });
        if (!cena->click(opcao))
            return false;
        // Until the list has gone: while it fades out it still takes the clicks.
        QPointer<QQuickItem> lista(opcao);
        // The QPointer turns null if the delegate is destroyed on closing, so both outcomes count
        // as gone: item deleted, or item still there but hidden. A raw pointer could dangle here.
        return esperar([&] { return !lista || !lista->isVisible(); });
    }

    bool digitar(const QString &rotulo, const QString &texto)
    {
        QQuickItem *c = nullptr;
        if (!esperar([&] { return (c = campo(rotulo)) != nullptr; }))
            return false;
        // Emptied first so that the typed text replaces the old value: a field holding "10" that
        // is then given "12" would otherwise hold both. The new text goes through typeInto, so the
        // field's own input rules apply to it.
        c->setProperty("text", QString());
        return cena->typeInto(c, texto);
    }

    QString texto(const QString &rotulo) const
    {
        QQuickItem *c = campo(rotulo);
        return c ? c->property("text").toString() : QStringLiteral("<none>");
    }

    // The result card's rows, as shown.
    QStringList linhas() const
    {
        QStringList out;
        // Rows are recognised by the marker at the very start of the text. An open tip also
        // contains the marker, but after its heading "Equivale a aproximadamente:", so its lines
        // are not counted as rows.
        for (QQuickItem *i : cena->findAll([](QQuickItem *x) {
                 return x->inherits("QQuickText") && x->property("text").toString().startsWith(QStringLiteral("👉 "));
             }))
            out << i->property("text").toString();
        return out;
    }

    // The text of an item shown, empty when it is not.
    QString textoMostrado(const QString &objectName) const
    {
        QQuickItem *i = cena->find(objectName);
        return i && cena->isShown(i) ? i->property("text").toString() : QString();
    }

    // False both when no item has this name and when the item exists but is hidden, so a negated
    // check does not tell the two apart.
    bool mostrado(const QString &objectName) const
    {
        QQuickItem *i = cena->find(objectName);
        return i && cena->isShown(i);
    }
};

} // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name and runs that slot once
// per row. The slots build their own state, form or window, so none depends on what another left
// behind.
class TestCalculadoraMateriais : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The style has to be chosen before the first QML that uses Qt Quick Controls is loaded,
        // so it is set here, ahead of the tests.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // Turns accessibility on although no screen reader is attached, since the window tests
        // find their controls by accessible name.
        QAccessible::setActive(true);
    }

    void estadoDaTela_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QStringList>("passos");
        // The view reached: 0 is the disclaimer, 1 the choice of system, 2 the selection with its
        // form and card.
        QTest::addColumn<int>("vista");
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<bool>("recolhido");
        QTest::addColumn<bool>("troca"); // the change-system button
        QTest::addColumn<int>("novos");  // fresh forms asked for

        // Rows are independent: each starts from a new Tela on the disclaimer, so the steps must
        // include "aceitar" and a system before any selection is expected to work.
        QTest::newRow("opens on the disclaimer") << "pt" << QStringList() << 0 << false << "" << "" << QStringList() << false << false << 0;
        QTest::newRow("no system before the disclaimer") << "pt" << QStringList{"imperial"} << 0 << false << "" << "" << QStringList() << false
                                                         << false << 0;
        QTest::newRow("accepted: the system choice") << "pt" << QStringList{"aceitar"} << 1 << false << "" << "" << QStringList() << false << false
                                                     << 0;
        QTest::newRow("metric: nothing selected") << "pt" << QStringList{"aceitar", "metrico"} << 2 << false << "" << "" << QStringList() << false
                                                  << false << 0;
        QTest::newRow("imperial in English: change offered") << "en" << QStringList{"aceitar", "imperial"} << 2 << true << "" << "" << QStringList()
                                                             << false << true << 0;
        // "trocar" does nothing in Portuguese: the view stays at 2, the line "a" survives and no
        // further form is asked for. The one fresh form comes from choosing the category, which
        // also selects "tijolo", the first of its materials.
        QTest::newRow("no change in Portuguese")
            << "pt" << QStringList{"aceitar", "imperial", "categoria:alvenaria", "linhas:a", "trocar"} << 2 << true << "alvenaria" << "tijolo"
            << QStringList{"a"} << false << false << 1;
        // Going back to view 1 empties the lines but leaves the system flag at imperial until a
        // new choice is made. The two fresh forms come from the category and the material; the
        // change of system adds none.
        QTest::newRow("change of system keeps the selection")
            << "en" << QStringList{"aceitar", "imperial", "categoria:alvenaria", "material:bloco", "linhas:a|b", "trocar"} << 1 << true
            << "alvenaria" << "bloco" << QStringList() << false << false << 2;
        // Choosing metric after the change clears the imperial flag and brings the button back,
        // while the count stays at 2: the return to the selection does not send formularioNovo.
        QTest::newRow("the other system chosen again")
            << "en" << QStringList{"aceitar", "imperial", "categoria:alvenaria", "material:bloco", "trocar", "metrico"} << 2 << false << "alvenaria"
            << "bloco" << QStringList() << false << true << 2;
        QTest::newRow("a category selects its first material")
            << "pt" << QStringList{"aceitar", "metrico", "categoria:alvenaria", "linhas:a", "categoria:pintura"} << 2 << false << "pintura" << "massa"
            << QStringList() << false << false << 2;
        QTest::newRow("a material empties the lines")
            << "pt" << QStringList{"aceitar", "metrico", "categoria:alvenaria", "linhas:a", "material:bloco"} << 2 << false << "alvenaria" << "bloco"
            << QStringList() << false << false << 2;
        QTest::newRow("unknown category ignored") << "pt" << QStringList{"aceitar", "metrico", "categoria:telhado"} << 2 << false << "" << ""
                                                  << QStringList() << false << false << 0;
        // A material is accepted only within the selected category. "tijolo" belongs to masonry,
        // so "porcelanato" stays and the count remains at the single form asked for by the
        // category.
        QTest::newRow("material of another category ignored")
            << "pt" << QStringList{"aceitar", "metrico", "categoria:pisos", "material:tijolo"} << 2 << false << "pisos" << "porcelanato"
            << QStringList() << false << false << 1;
        // New lines open the card again, so a result computed after collapsing it is not left
        // hidden.
        QTest::newRow("lines expand a collapsed card")
            << "pt" << QStringList{"aceitar", "metrico", "categoria:drywall", "linhas:a", "alternar", "linhas:b|c"} << 2 << false << "drywall"
            << "parede_drywall" << QStringList{"b", "c"} << false << false << 1;
        // The old line "a" is dropped, yet the card stays collapsed: an empty list clears the
        // content without counting as a result to show.
        QTest::newRow("an empty list leaves it collapsed")
            << "pt" << QStringList{"aceitar", "metrico", "categoria:drywall", "linhas:a", "alternar", "vazio"} << 2 << false << "drywall"
            << "parede_drywall" << QStringList() << true << false << 1;
        // The collapsed flag outlives the change of material although the lines do not.
        // telaEmPortugues shows the visible side of this: a title with neither toggle nor waiting
        // text.
        QTest::newRow("collapsed, then another material: title row alone")
            << "pt" << QStringList{"aceitar", "metrico", "categoria:alvenaria", "linhas:a", "alternar", "material:reboco"} << 2 << false
            << "alvenaria" << "reboco" << QStringList() << true << false << 2;
        QTest::newRow("collapse and expand") << "pt" << QStringList{"aceitar", "metrico", "categoria:pisos", "linhas:a", "alternar", "alternar"} << 2
                                             << false << "pisos" << "porcelanato" << QStringList{"a"} << false << false << 1;
    }

    void estadoDaTela()
    {
        QFETCH(QString, idioma);
        QFETCH(QStringList, passos);
        QFETCH(int, vista);
        QFETCH(bool, imperial);
        QFETCH(QString, categoria);
        QFETCH(QString, material);
        QFETCH(QStringList, linhas);
        QFETCH(bool, recolhido);
        QFETCH(bool, troca);
        QFETCH(int, novos);
        Tela t(idioma);
        for (const QString &p : passos)
            t.passo(p);
        QCOMPARE(t.estado.vista(), vista);
        QCOMPARE(t.estado.imperial(), imperial);
        QCOMPARE(t.estado.categoria(), categoria);
        QCOMPARE(t.estado.material(), material);
        QCOMPARE(t.textos(), linhas);
        // Follows from the expected lines, so temLinhas needs no column of its own.
        QCOMPARE(t.estado.temLinhas(), !linhas.isEmpty());
        QCOMPARE(t.estado.cardRecolhido(), recolhido);
        QCOMPARE(t.estado.mostraTrocaSistema(), troca);
        // The size is cast because QCOMPARE wants both sides of the same type and the spy's count
        // is a wider integer.
        QCOMPARE(int(t.novos.size()), novos);
        // A form address exists exactly when a material is selected, whatever the view: the row
        // that ends on the system choice still has one.
        QCOMPARE(t.estado.formulario().isEmpty(), material.isEmpty());
    }

    void tabelas()
    {
        const AppLocalizations &t = AppLocalizations::lookup(u"pt", u"BR");
        // The order is part of the contract, as choosing a category selects the first of its
        // materials. Moving "tijolo" or "massa" from the head of its list would also change the
        // step table's results.
        QCOMPARE(CalculadoraMateriaisScreenState::categorias(), (QStringList{"alvenaria", "pintura", "pisos", "drywall"}));
        QCOMPARE(CalculadoraMateriaisScreenState::materiaisDe(QStringLiteral("alvenaria")), (QStringList{"tijolo", "bloco", "reboco", "concreto"}));
        QCOMPARE(CalculadoraMateriaisScreenState::materiaisDe(QStringLiteral("pintura")), (QStringList{"massa", "tinta", "textura"}));
        QCOMPARE(CalculadoraMateriaisScreenState::nomePai(QStringLiteral("pisos"), t), QStringLiteral("Pisos e Revestimentos"));
        QCOMPARE(CalculadoraMateriaisScreenState::nomeFilho(QStringLiteral("reboco"), t), QStringLiteral("Reboco (Emboço)"));
        // A key outside the tables shows as itself.
        QCOMPARE(CalculadoraMateriaisScreenState::nomePai(QStringLiteral("telhado"), t), QStringLiteral("telhado"));
        QCOMPARE(CalculadoraMateriaisScreenState::nomeFilho(QStringLiteral("telha"), t), QStringLiteral("telha"));
        // Every material has its form, and the forms that serve several materials are shared.
        for (const QString &c : CalculadoraMateriaisScreenState::categorias()) {
            // moduleFileExists gets a path without its first folder: mid(1) drops the leading
            // slash and section drops the first segment, so "/a/b/c.qml" becomes "b/c.qml". The
            // material's key is the failure message, which tells which form is absent.
            for (const QString &m : CalculadoraMateriaisScreenState::materiaisDe(c))
                QVERIFY2(moduleFileExists(CalculadoraMateriaisScreenState::formularioDe(m).path().mid(1).section(u'/', 1)), qPrintable(m));
        }
        QCOMPARE(CalculadoraMateriaisScreenState::formularioDe(QStringLiteral("bloco")),
                 CalculadoraMateriaisScreenState::formularioDe(QStringLiteral("tijolo")));
        QCOMPARE(CalculadoraMateriaisScreenState::formularioDe(QStringLiteral("massa")),
                 CalculadoraMateriaisScreenState::formularioDe(QStringLiteral("textura")));
    }

    void linhaDoCard_data()
    {
        QTest::addColumn<QString>("rotuloComprar");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("dica");
        QTest::addColumn<bool>("negrito");
        QTest::addColumn<bool>("destaque");
        // Lines are plain strings and their look is worked out from their text. A line starting
        // with the buy label is both bold and highlighted, so the label passed in must be in the
        // language the line was written in.
        QTest::newRow("to buy") << "Comprar:" << "Comprar: 176 un. (Tijolos/Blocos)" << "Comprar: 176 un. (Tijolos/Blocos)" << "" << true << true;
        QTest::newRow("buy label in English") << "To Buy:" << "To Buy: 3 un. de 1.0 gal" << "To Buy: 3 un. de 1.0 gal" << "" << true << true;
        // "Buy:" does not start with the label "To Buy:", so the line is drawn plain even though
        // it tells what to buy.
        QTest::newRow("English text without the label") << "To Buy:" << "Buy: 176 un. (Bricks/Blocks)" << "Buy: 176 un. (Bricks/Blocks)" << ""
                                                        << false << false;
        QTest::newRow("cement, bold only") << "Comprar:" << "Cimento (50kg): 2 saco(s)" << "Cimento (50kg): 2 saco(s)" << "" << true << false;
        // The text splits at [TIP]: what comes before is drawn, what follows becomes the tip, with
        // its line breaks kept. Sand is bold like cement, without the highlight.
        QTest::newRow("sand with its tip") << "Comprar:" << "Areia / Sand: 0.22 m³[TIP]Equivale\n👉 12" << "Areia / Sand: 0.22 m³"
                                           << "Equivale\n👉 12" << true << false;
        QTest::newRow("plain") << "Comprar:" << "Volume de Argamassa: 0.22 m³" << "Volume de Argamassa: 0.22 m³" << "" << false << false;
        // With nothing after the marker the tip is empty, and the marker itself is still removed
        // from the text.
        QTest::newRow("marker without a tip") << "Comprar:" << "Total[TIP]" << "Total" << "" << false << false;
    }

    void linhaDoCard()
    {
        QFETCH(QString, rotuloComprar);
        QFETCH(QString, linha);
        QFETCH(QString, texto);
        QFETCH(QString, dica);
        QFETCH(bool, negrito);
        QFETCH(bool, destaque);
        const LinhaResultado l = LinhaResultado::de(linha, rotuloComprar);
        QCOMPARE(l.texto, texto);
        QCOMPARE(l.dica, dica);
        QCOMPARE(l.negrito, negrito);
        QCOMPARE(l.destaque, destaque);
    }

    // A form computes on every change of an input, also a tap on the toggle half already
    // selected, but not when it is made nor when the mortar panel is opened.
    void formularioCalculaACadaMudanca()
    {
        CalcAlvenariaFormState f;
        // Spied before the first setter, so a result sent too early by the material, the system or
        // criar would be counted in the zero expected below.
        QSignalSpy resultados(&f, &CalcFormState::resultados);
        // Material and system are set before criar, which fills in the defaults that go with them:
        // an imperial block starts with a length of 16.
        f.setMaterial(QStringLiteral("bloco"));
        f.setImperial(true);
        f.criar();
        QCOMPARE(f.comprimentoBloco(), QStringLiteral("16"));
        QCOMPARE(resultados.size(), 0);
        f.setPainelArgamassa(true);
        QCOMPARE(resultados.size(), 0);
        f.setArea(QStringLiteral("100"));
        QCOMPARE(resultados.size(), 1);
        // The system and the language are independent: an imperial form with no services set still
        // writes its lines in Portuguese.
        QCOMPARE(resultados.last().at(0).toStringList().value(0), QStringLiteral("Comprar: 116 un. (Tijolos/Blocos)"));
        // Mode 0 is already the current one, yet the count goes from 1 to 2: the setter computes
        // without checking for a change.
        f.setModo(0);
        QCOMPARE(resultados.size(), 2);
        f.setModo(1); // the measures are empty
        // Mode 1 works from the length and height, not from the area, so with both empty the
        // result is an empty list. It is still sent, which is how the card learns to drop its old
        // lines.
        QCOMPARE(resultados.last().at(0).toStringList(), QStringList());
        QCOMPARE(f.area(), QStringLiteral("100")); // kept for the other mode
        f.setPerda(12.9);
        // The four results are the area, mode 0, mode 1 and the loss margin.
        QCOMPARE(resultados.size(), 4);
        // The label cuts the decimals instead of rounding: 12.9 reads 12%, not 13%.
        QCOMPARE(f.rotuloPerda(), QStringLiteral("Margem de Perda / Quebra: 12%"));
    }

    // A typed text that does not read (the sand proportion takes any text) is not replaced by a
    // default: the form hands over no lines and says why, until the text reads again.
    void textoIlegivelAvisa()
    {
        CalcAlvenariaFormState f;
        QSignalSpy resultados(&f, &CalcFormState::resultados);
        QSignalSpy avisos(&f, &CalcFormState::avisoChanged);
        f.criar();
        f.setArea(QStringLiteral("10"));
        QCOMPARE(resultados.last().at(0).toStringList().size(), 4);
        f.setAreia(QStringLiteral("3 medidas"));
        QCOMPARE(resultados.last().at(0).toStringList(), QStringList());
        // The warning quotes the text as typed, so the user can tell which field is meant.
        QCOMPARE(f.aviso(), f.catalogue().numberTypedUnreadable(QStringLiteral("3 medidas")));
        QCOMPARE(avisos.size(), 1);
        f.setArea(QStringLiteral("12"));
        QCOMPARE(resultados.last().at(0).toStringList(), QStringList()); // the sand still does not read
        f.setAreia(QStringLiteral("4"));
        QVERIFY(f.aviso().isEmpty());
        QCOMPARE(resultados.last().at(0).toStringList().size(), 4);
        // Two signals in all, one when the warning appears and one when it clears. The new area
        // computed in between produced the same warning and sent nothing.
        QCOMPARE(avisos.size(), 2);
    }

    // Choosing gypsum puts its thickness over the typed one, and computes.
    void rebocoTrocaAEspessura()
    {
        CalcRebocoFormState f;
        QSignalSpy resultados(&f, &CalcFormState::resultados);
        f.criar();
        // 2 is the mortar's default thickness, filled in by criar.
        QCOMPARE(f.espessura(), QStringLiteral("2"));
        f.setArea(QStringLiteral("10"));
        // A value that differs from both defaults, 2 and 1, so that the next check proves the
        // typed one was replaced.
        f.setEspessura(QStringLiteral("3"));
        f.setMaterial(QStringLiteral("gesso"));
        QCOMPARE(f.espessura(), QStringLiteral("1"));
        QCOMPARE(resultados.last().at(0).toStringList().value(1), QStringLiteral("Consumo de Pó: 110.0 kg"));
        f.setMaterial(QStringLiteral("argamassa"));
        // Going back restores the mortar's default of 2, not the 3 typed earlier: the typed
        // thickness is not remembered.
        QCOMPARE(f.espessura(), QStringLiteral("2"));
    }

    // The expected yield reads "0.00" until a site mix is computed with a volume, then keeps its
    // value when the preparation goes back and forth.
    void concretoRendimentoEsperado()
    {
        CalcConcretoFormState f;
        f.setImperial(true);
        f.criar();
        QCOMPARE(f.rendimentoEsperado(), QStringLiteral("0.00"));
        QCOMPARE(f.rotulosClasses().value(0), QStringLiteral("3000 PSI (Light residential)"));
        f.setPreparo(QStringLiteral("virado"));
        QCOMPARE(f.rendimentoEsperado(), QStringLiteral("0.00")); // no slab area yet
        f.setForma(1);
        // The pile shape has a volume from its default measures, so a yield appears without
        // anything being typed, unlike the slab, which waits for an area.
        QCOMPARE(f.rendimentoEsperado(), QStringLiteral("5.06"));
        f.setPreparo(QStringLiteral("usinado"));
        f.setPreparo(QStringLiteral("virado"));
        // Without a diameter there is no volume to compute from, and the last yield of 5.06 is
        // kept instead of falling back to "0.00".
        f.setDiametro(QString());
        QCOMPARE(f.rendimentoEsperado(), QStringLiteral("5.06"));
    }

    void formulariosComNomes_data()
    {
        QTest::addColumn<QString>("formulario");
        // Set on the form's root item as it is created, so the material and system are there from
        // the start; the selections in the next column are made afterwards on the live state.
        QTest::addColumn<QVariantMap>("propriedades");
        QTest::addColumn<QStringList>("escolhas"); // the form state's selections that show its panels
        QTest::addColumn<QStringList>("mostrados"); // a named control of each panel shown by them
        // Opens two panels at once: the mortar mix and the fields of mode 1. One control from each
        // is named, so a panel that fails to open is noticed.
        QTest::newRow("masonry, imperial block") << "CalcAlvenariaForm.qml" << QVariantMap{{"material", "bloco"}, {"imperial", true}}
                                                 << QStringList{"painelArgamassa=true", "modo=1"}
                                                 << QStringList{"Traço da Argamassa", "Comp. Linear"};
        QTest::newRow("plaster, gypsum") << "CalcRebocoForm.qml" << QVariantMap() << QStringList{"material=gesso", "modo=1"}
                                         << QStringList{"Comp. Linear"};
        QTest::newRow("concrete, piles mixed on site") << "CalcConcretoForm.qml" << QVariantMap{{"imperial", true}}
                                                       << QStringList{"preparo=virado", "forma=1"}
                                                       << QStringList{"Traço do Concreto (Proporção)", "Quantidade de Furos"};
        QTest::newRow("concrete, slab measured") << "CalcConcretoForm.qml" << QVariantMap() << QStringList{"modo=1"}
                                                 << QStringList{"Largura", "Resistência (FCK)"};
        QTest::newRow("putty") << "CalcPinturaForm.qml" << QVariantMap{{"material", "massa"}} << QStringList{"modo=1"}
                               << QStringList{"Altura Média"};
        QTest::newRow("floor tiles") << "CalcPisoForm.qml" << QVariantMap{{"imperial", true}} << QStringList{"modo=1"}
                                     << QStringList{"Largura do Ambiente"};
        QTest::newRow("drywall") << "CalcDrywallForm.qml" << QVariantMap() << QStringList{"modo=1"} << QStringList{"Altura da Parede"};
    }

    // Every control of every form, in each of its modes, has a name for screen readers.
    void formulariosComNomes()
    {
        QFETCH(QString, formulario);
        QFETCH(QVariantMap, propriedades);
        QFETCH(QStringList, escolhas);
        QFETCH(QStringList, mostrados);
        // Created before the scene and so destroyed after it; the form is loaded alone here, but
        // still inside an application.
        test::Fixture f;
        auto cena = test::Scene::load(moduleUrl(QStringLiteral("screens/calculadoras/forms/") + formulario), propriedades, QSize(900, 1400));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        // Compared with an empty list instead of counted, so a failure can show what was found.
        // This first pass covers the form as it opens; the one at the end covers the panels opened
        // by the selections.
        QCOMPARE(cena->inaccessibleControls(), QStringList());
        QObject *estado = cena->root()->property("estado").value<QObject *>();
        QVERIFY(estado);
        for (const QString &e : escolhas) {
            const QByteArray nome = e.section(u'=', 0, 0).toLatin1();
            const QString valor = e.section(u'=', 1);
            // setProperty returns true only for a declared property that accepts the value, so a
            // misspelled selection fails here instead of silently creating a dynamic property.
            // Numbers stay strings, as in "modo=1", and Qt converts them to the property's type.
            QVERIFY(estado->setProperty(nome, valor == QLatin1String("true") ? QVariant(true) : QVariant(valor)));
        }
        // The panels have to be showing before names are checked again; otherwise the second pass
        // could look at the same controls as the first.
        for (const QString &nome : mostrados)
            QVERIFY2(cena->waitFor(nome), qPrintable(nome));
        QCOMPARE(cena->inaccessibleControls(), QStringList());
        VERIFY_SCENE_QUIET(*cena);
    }

    // In Portuguese: the disclaimer on every opening (cancel closes the screen), the metric
    // system, a brick wall, the lines with and without a tip, the block's own defaults on a change
    // of material, and the card collapsed down to its title row.
    void telaEmPortugues()
    {
        Janela j;
        QVERIFY(j.clicar(QStringLiteral("Cancelar e Voltar")));
        // The window stays open with the placeholder alone, so the same Janela can open the
        // calculator again and must meet the disclaimer once more.
        QTRY_COMPARE(j.nav().depth(), 1);
        j.abrir();
        QVERIFY(j.clicar(QStringLiteral("Entendi, Continuar")));
        QVERIFY(j.esperar([&] { return j.cena->find(QStringLiteral("Sistema Métrico")); }));
        QVERIFY(!j.mostrado(QStringLiteral("changeSystemButton")));
        QCOMPARE(j.cena->inaccessibleControls(), QStringList());
        QVERIFY(j.cena->click(QStringLiteral("Sistema Métrico")));

        QVERIFY(j.esperar([&] { return j.mostrado(QStringLiteral("resultWaiting")); }));
        // The material dropdown appears once a stage is chosen, so there is nothing to pick from
        // yet.
        QVERIFY(!j.mostrado(QStringLiteral("materialDropdown")));
        QVERIFY(j.escolher(QStringLiteral("Etapa da Obra"), QStringLiteral("Alvenaria e Estrutura")));
        // No material was picked: 29 is the length of the brick, the first material of masonry.
        // The wait is needed because the form is created after the choice.
        QVERIFY(j.esperar([&] { return j.texto(QStringLiteral("Comprimento Bloco")) == QLatin1String("29"); }));
        QCOMPARE(j.texto(QStringLiteral("Junta")), QStringLiteral("1.5"));
        QVERIFY(j.clicar(QStringLiteral("Editar Traço da Argamassa (Avançado)")));
        QVERIFY(j.esperar([&] { return j.mostrado(QStringLiteral("yieldCaption")); }));
        QCOMPARE(j.cena->inaccessibleControls(), QStringList());
        // The mix reads 1 : 3: the cement's field, disabled and empty, draws its hint "1"; the
        // sand's, emptied, draws "(Medidas)" (emptied on screen only: the form keeps its 3).
        const auto dicaDe = [&](const QString &rotulo) {
            QQuickItem *c = j.campo(rotulo);
            QQuickItem *d = c ? c->findChild<QQuickItem *>(QStringLiteral("dica")) : nullptr;
            return d && j.cena->isShown(d) ? d->property("text").toString() : QString();
        };
        QCOMPARE(dicaDe(QStringLiteral("Cimento")), QStringLiteral("1"));
        // The sand's field holds its default 3, so its hint is not drawn.
        QCOMPARE(dicaDe(QStringLiteral("Areia")), QString());
        QVERIFY(j.cena->scrollIntoView(j.campo(QStringLiteral("Areia"))));
        j.campo(QStringLiteral("Areia"))->setProperty("text", QString());
        QVERIFY(j.esperar([&] { return dicaDe(QStringLiteral("Areia")) == QLatin1String("(Medidas)"); }));

        QVERIFY(j.digitar(QStringLiteral("Área Total"), QStringLiteral("10")));
        // Four lines although the sand's field looks empty, which confirms that the form still
        // computes with its own 3; an unreadable proportion would have given none.
        QVERIFY(j.esperar([&] { return j.linhas().size() == 4; }));
        QCOMPARE(j.linhas().value(0), QStringLiteral("👉 Comprar: 176 un. (Tijolos/Blocos)"));
        QCOMPARE(j.linhas().value(2), QStringLiteral("👉 Areia / Sand: 0.22 m³"));
        // The sand line has its tip; the buy line has none.
        QQuickItem *dica = j.botao(QStringLiteral("Areia / Sand: 0.22 m³"));
        QVERIFY(dica && j.cena->isShown(dica));
        QVERIFY(!j.botao(QStringLiteral("Comprar: 176 un. (Tijolos/Blocos)")));
        QVERIFY(j.cena->click(dica));
        // The equivalents are whole containers near 0.22 m³, that is 220 litres: 12 cans of 18
        // litres hold 216 and 4 barrows of 60 hold 240.
        QVERIFY(j.esperar([&] { return j.cena->findText(QStringLiteral("Equivale a aproximadamente:\n👉 12 Lata(s) de 18L\n👉 4 Carrinho(s) de 60L")); }));
        QVERIFY(!j.mostrado(QStringLiteral("resultWaiting")));

        // A letter cannot be typed in a numeric field.
        QVERIFY(j.digitar(QStringLiteral("Área Total"), QStringLiteral("1x0")));
        // The "x" is refused key by key while the digits around it go in, leaving "10".
        QCOMPARE(j.texto(QStringLiteral("Área Total")), QStringLiteral("10"));

        QVERIFY(j.escolher(QStringLiteral("Tipo de Material"), QStringLiteral("Bloco de Concreto")));
        QVERIFY(j.esperar([&] { return j.texto(QStringLiteral("Comprimento Bloco")) == QLatin1String("39"); }));
        QCOMPARE(j.texto(QStringLiteral("Área Total")), QString());
        QVERIFY(j.esperar([&] { return j.linhas().isEmpty() && j.mostrado(QStringLiteral("resultWaiting")); }));

        // Grouped as Portuguese writes it, a number reads; what does not read is said in the
        // card, with no lines.
        QVERIFY(j.digitar(QStringLiteral("Área Total"), QStringLiteral("1.234,5")));
        QVERIFY(j.esperar([&] { return j.linhas().size() == 4; }));
        QVERIFY(j.digitar(QStringLiteral("Área Total"), QStringLiteral("1,2,3")));
        QVERIFY(j.esperar([&] {
            return j.linhas().isEmpty()
                   && j.textoMostrado(QStringLiteral("resultWaiting"))
                          == AppLocalizations::lookup(u"pt", u"BR").numberTypedUnreadable(QStringLiteral("1,2,3"));
        }));

        QVERIFY(j.digitar(QStringLiteral("Área Total"), QStringLiteral("10")));
        QVERIFY(j.esperar([&] { return j.linhas().size() == 4; }));
        QVERIFY(j.clicar(QStringLiteral("Recolher Estimativa")));
        QVERIFY(j.esperar([&] { return j.linhas().isEmpty(); }));
        // The toggle changes its name along with its action, so finding the new name proves the
        // card knows it is collapsed.
        QVERIFY(j.botao(QStringLiteral("Expandir Estimativa")));
        QVERIFY(j.escolher(QStringLiteral("Tipo de Material"), QStringLiteral("Reboco (Emboço)")));
        QVERIFY(j.esperar([&] { return j.texto(QStringLiteral("Espessura do Reboco")) == QLatin1String("2"); }));
        // The title row alone: no toggle, no waiting text.
        QVERIFY(j.mostrado(QStringLiteral("resultTitle")));
        QVERIFY(!j.mostrado(QStringLiteral("resultToggle")));
        QVERIFY(!j.mostrado(QStringLiteral("resultWaiting")));
        QVERIFY(j.digitar(QStringLiteral("Área a Rebocar"), QStringLiteral("10")));
        // Rows are visible again without touching the toggle: the first lines of the new form
        // expand the card.
        QVERIFY(j.esperar([&] { return j.linhas().size() == 3; }));
        QCOMPARE(j.linhas().value(0), QStringLiteral("👉 Cimento (50kg): 2 saco(s)"));

        QVERIFY(j.clicar(QStringLiteral("Voltar")));
        QTRY_COMPARE(j.nav().depth(), 1);
        VERIFY_SCENE_QUIET(*j.cena);
    }

    // In English: imperial, a partition of drywall, then the change of system builds the form
    // again with the metric defaults, the material still selected.
    void telaEmIngles()
    {
        Janela j(QStringLiteral("en_US"));
        QVERIFY(j.clicar(QStringLiteral("I Understand, Continue")));
        QVERIFY(j.esperar([&] { return j.cena->find(QStringLiteral("Imperial System (US)")); }));
        QVERIFY(j.cena->click(QStringLiteral("Imperial System (US)")));
        QVERIFY(j.escolher(QStringLiteral("Construction Stage"), QStringLiteral("Plaster & Drywall")));
        // 16 is the imperial default spacing; the same field reads 60 once the system has been
        // changed, which tells the two forms apart.
        QVERIFY(j.esperar([&] { return j.texto(QStringLiteral("Stud Spacing")) == QLatin1String("16"); }));
        QVERIFY(j.clicar(QStringLiteral("Measure Walls")));
        QVERIFY(j.digitar(QStringLiteral("Linear Length"), QStringLiteral("12.5")));
        QVERIFY(j.digitar(QStringLiteral("Wall Height"), QStringLiteral("8")));
        QVERIFY(j.esperar([&] { return j.linhas().size() == 5; }));
        // 12.5 by 8 ft is 100 square feet and a 4x8 ft board covers 32. 100 / 32 = 3.125, so four
        // is the fewest whole boards that cover one face.
        QCOMPARE(j.linhas().value(0), QStringLiteral("👉 To Buy: 4 ST Board(s) (4x8 ft)"));
        QCOMPARE(j.cena->inaccessibleControls(), QStringList());
        // Written as English writes it, 1,250.5 reads; 1.234,5 does not, and the card says so.
        QVERIFY(j.digitar(QStringLiteral("Linear Length"), QStringLiteral("1,250.5")));
        // Five rows are already on screen from the previous length, so the count alone could pass
        // before the new result arrives. The first row must also differ from the old one.
        QVERIFY(j.esperar([&] {
            return j.linhas().size() == 5 && j.linhas().value(0) != QLatin1String("👉 To Buy: 4 ST Board(s) (4x8 ft)");
        }));
        QVERIFY(j.digitar(QStringLiteral("Linear Length"), QStringLiteral("1.234,5")));
        QVERIFY(j.esperar([&] {
            return j.linhas().isEmpty()
                   && j.textoMostrado(QStringLiteral("resultWaiting"))
                          == AppLocalizations::lookup(u"en", u"US").numberTypedUnreadable(QStringLiteral("1.234,5"));
        }));
        QVERIFY(j.digitar(QStringLiteral("Linear Length"), QStringLiteral("12.5")));
        // Here the count is enough, because the unreadable text had emptied the card just before.
        QVERIFY(j.esperar([&] { return j.linhas().size() == 5; }));

        QVERIFY(j.clicar(QStringLiteral("Change Measurement System")));
        QVERIFY(j.esperar([&] { return j.cena->find(QStringLiteral("Metric System")); }));
        QVERIFY(j.cena->click(QStringLiteral("Metric System")));
        QVERIFY(j.esperar([&] { return j.texto(QStringLiteral("Stud Spacing")) == QLatin1String("60"); }));
        // The lines of the imperial wall are gone and the new form has no measures yet, so the
        // card is waiting again.
        QVERIFY(j.mostrado(QStringLiteral("resultWaiting")));
        QVERIFY(j.mostrado(QStringLiteral("changeSystemButton")));
        VERIFY_SCENE_QUIET(*j.cena);
    }
};

// Generates main() for this class. The moc output is included after it because a class with
// Q_OBJECT declared in a .cpp needs its meta-object code in the same translation unit.
QTEST_MAIN(TestCalculadoraMateriais)
#include "tst_calculadora_materiais.moc"
