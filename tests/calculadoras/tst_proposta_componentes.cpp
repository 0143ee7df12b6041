// The proposal's components in a window: the hover button refuses taps and shows the forbidden
// cursor while busy or inactive, the acronym with an empty text is its icon alone and
// opens its tooltip, and the stage card shows its share with a point and "PCI Caixa" as the
// source of a row that names none.

#include "support/Scene.h"

#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;

namespace {

const QByteArray kCena = R"(
import QtQuick
import Vindral
Column {
    id: raiz
    width: 420
    property int toques: 0
    HoverButton { objectName: "ocupado"; width: 200; label: "OCUPADO"; busy: true; onAcionado: raiz.toques++ }
    HoverButton { objectName: "livre"; width: 200; label: "LIVRE"; onAcionado: raiz.toques++ }
    HoverButton { objectName: "semAcao"; width: 200; label: "SEM ACAO"; ativo: false; onAcionado: raiz.toques++ }
    SiglaTooltipInline { objectName: "soIcone"; sigla: ""; tooltip: "Passo a passo"; icone: "help"; tamanho: 12 }
    EtapaPciCard {
        objectName: "etapa"; width: 400
        item: "15"; etapa: "Instalações Elétricas"; valor: 1200.5; percentual: 0.043
        descricao: "Etapas: fiação\nNormas: NBR 5410"; fonte: ""
    }
}
)";

// The cursor the item's hover handler shows.
int cursorDe(QQuickItem *item)
{
    for (QObject *c : item->children()) {
        if (QByteArray(c->metaObject()->className()).contains("HoverHandler"))
            return c->property("cursorShape").toInt();
    }
    return -1;
}

QString textoDe(const test::Scene &s, const char *nome)
{
    QQuickItem *i = s.find(QString::fromLatin1(nome));
    return i ? i->property("text").toString() : QString();
}

} // namespace

class TestPropostaComponentes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void componentes()
    {
        test::Fixture perfil; // the application the components read their theme from
        auto cena = test::Scene::loadQml(kCena, {}, QSize(480, 700));
        QVERIFY2(cena->root(), qPrintable(cena->loadError()));
        QObject *raiz = cena->root();

        // Busy, or without an action: no tap runs, the forbidden cursor.
        for (const char *nome : {"ocupado", "semAcao"}) {
            QQuickItem *botao = cena->find(QString::fromLatin1(nome));
            QVERIFY(botao);
            QVERIFY(!botao->property("habilitado").toBool());
            QCOMPARE(cursorDe(botao), int(Qt::ForbiddenCursor));
        }
        cena->click(QStringLiteral("OCUPADO"));
        cena->click(QStringLiteral("SEM ACAO"));
        QCOMPARE(raiz->property("toques").toInt(), 0);
        QCOMPARE(cursorDe(cena->find(QStringLiteral("livre"))), int(Qt::PointingHandCursor));
        QVERIFY(!cena->find(QStringLiteral("livre"))->property("hovered").toBool());
        cena->click(QStringLiteral("LIVRE"));
        QCOMPARE(raiz->property("toques").toInt(), 1);

        // An empty acronym: the icon alone, whose tap opens the tooltip.
        QQuickItem *sigla = cena->find(QStringLiteral("soIcone"));
        QCOMPARE(sigla->implicitWidth(), 14.0);
        QObject *dica = sigla->property("dica").value<QObject *>();
        QVERIFY(!dica->property("visible").toBool());
        cena->click(QStringLiteral("Passo a passo"));
        QTRY_VERIFY(dica->property("visible").toBool());

        // The stage card: the share with a point, and once opened the description and the source.
        QCOMPARE(textoDe(*cena, "etapaPercentual"), QStringLiteral("4.30%"));
        QCOMPARE(textoDe(*cena, "etapaValor"), QStringLiteral("R$\u00a01.200,50"));
        QVERIFY(!cena->find(QStringLiteral("etapaFonte")));
        cena->click(QStringLiteral("15. Instalações Elétricas"));
        QTRY_VERIFY(cena->find(QStringLiteral("etapaFonte")));
        QCOMPARE(textoDe(*cena, "etapaFonte"), QStringLiteral("Referência: PCI Caixa"));
        QCOMPARE(textoDe(*cena, "etapaDescricao"), QStringLiteral("Etapas: fiação\nNormas: NBR 5410"));
        VERIFY_SCENE_QUIET(*cena);
    }
};

QTEST_MAIN(TestPropostaComponentes)
#include "tst_proposta_componentes.moc"
