/*
 * Works out the shopping list for a masonry wall: units, cement bags and sand. Typed sizes become
 * centimetres in medidasAlvenaria(), so the formulas run in metric only and imperial units return
 * when the lines are written. The live caption and the result share rendimentoM2Saco(), which
 * keeps the yield shown and the bags counted in agreement. The form class only holds the entry and
 * passes it to these functions, which keep no state.
 */
#include "screens/calculadoras/forms/CalcAlvenariaFormState.h"

#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/widgets/CalcComponents.h"

namespace vindral {

namespace {

using namespace CalcComponents;

// The sizes in centimetres and the sand proportion, read and converted from the fields.
struct MedidasAlvenaria
{
    double comprimento = 0; // of the unit
    double altura = 0;      // of the unit
    double espessura = 0;   // of the wall
    double junta = 0;
    double areia = 3;
};

MedidasAlvenaria medidasAlvenaria(const AlvenariaEntrada &e)
{
    MedidasAlvenaria m;
    m.comprimento = e.numero(e.comprimentoBloco);
    m.altura = e.numero(e.alturaBloco);
    m.espessura = e.numero(e.espessuraParede);
    m.junta = e.numero(e.junta);
    m.areia = e.numero(e.areia, 3);
    // A 16 in block becomes 40.64 cm. The sand is a proportion, not a length, so it is left as
    // read.
    if (e.imperial) {
        m.comprimento *= cmPerInch;
        m.altura *= cmPerInch;
        m.espessura *= cmPerInch;
        m.junta *= cmPerInch;
    }
    return m;
}

// Mortar per square metre of wall: the joints' volume along both sides of every unit.
double volumeArgamassaM3PorM2(const MedidasAlvenaria &m)
{
    // Guards the divisions below; 0 tells the callers that no mortar can be worked out.
    if (m.comprimento <= 0 || m.altura <= 0 || m.espessura <= 0 || m.junta <= 0)
        return 0;
    // Each square metre holds 1/length metres of upright joint and 1/height metres of level joint.
    // A 29 x 19 cm brick in a 14 cm wall with 1.5 cm joints gives 0.14 * 0.015 * (3.448 + 5.263) =
    // 0.0183 m³.
    return (m.espessura / 100) * (m.junta / 100) * (1 / (m.comprimento / 100) + 1 / (m.altura / 100));
}

// The area one bag of cement lays: its 36 litres with P parts of sand, over the mortar per m².
double rendimentoM2Saco(const MedidasAlvenaria &m)
{
    const double v = volumeArgamassaM3PorM2(m);
    if (v <= 0 || m.areia <= 0)
        return 0;
    // For that brick and 3 parts of sand: 0.108 m³ / 0.0183 = about 5.9 m² a bag.
    return m.areia * litresPerBag / 1000 / v;
}

} // namespace

AlvenariaEntrada AlvenariaEntrada::padrao(const QString &material, bool imperial)
{
    AlvenariaEntrada e;
    e.imperial = imperial;
    e.perda = 10;
    // Anything but "bloco" falls back to the brick, as in setMaterial().
    const bool bloco = material == QLatin1String("bloco");
    e.material = bloco ? QStringLiteral("bloco") : QStringLiteral("tijolo");
    if (imperial) {
        e.comprimentoBloco = bloco ? QStringLiteral("16") : QStringLiteral("8");
        e.alturaBloco = bloco ? QStringLiteral("8") : QStringLiteral("2.25");
        e.espessuraParede = bloco ? QStringLiteral("8") : QStringLiteral("4");
        e.junta = QStringLiteral("0.375");
    } else {
        e.comprimentoBloco = bloco ? QStringLiteral("39") : QStringLiteral("29");
        e.alturaBloco = QStringLiteral("19");
        e.espessuraParede = QStringLiteral("14");
        e.junta = QStringLiteral("1.5");
    }
    return e;
}

double rendimentoAlvenariaM2Saco(const AlvenariaEntrada &e)
{
    return rendimentoM2Saco(medidasAlvenaria(e));
}

QString legendaRendimentoAlvenaria(const AlvenariaEntrada &e, const AppLocalizations &t)
{
    const double y = rendimentoAlvenariaM2Saco(e);
    if (!e.imperial)
        return t.calcResYieldAuto(fixed(y, 1));
    // The unit is swapped inside the translated text, so each translation has to write it exactly
    // as "m²".
    return t.calcResYieldAuto(fixed(y * sqFtPerM2, 1)).replace(QStringLiteral("m²"), QStringLiteral("sq ft"));
}

QStringList calcularAlvenaria(const AlvenariaEntrada &e, const AppLocalizations &t)
{
    double area = areaDigitada(e);
    const MedidasAlvenaria m = medidasAlvenaria(e);
    // Written as !(area > 0) so that NaN is refused too. The joint is not required: with 0 the
    // units are still counted, and the mortar comes out as 0 bags.
    if (!(area > 0) || m.comprimento <= 0 || m.altura <= 0 || m.espessura <= 0)
        return {};
    if (e.imperial)
        area /= sqFtPerM2;

    const double f = lossFactor(e.perda);
    // The joint widens the face each unit covers: 30.5 x 20.5 cm, or 159.9 bricks for 10 m². A
    // loss factor of 1.1 gives 175.9, bought as 176.
    const double unidades = roundUp(area / (((m.comprimento + m.junta) / 100) * ((m.altura + m.junta) / 100)) * f);
    const double y = rendimentoM2Saco(m);
    double sacos = 0;
    double litrosAreia = 0;
    if (y > 0) {
        sacos = roundUp(area * f / y);
        // Follows the whole bags, not the exact need: 11 m² / 5.9 is 1.86, so 2 bags and 216
        // litres.
        litrosAreia = sacos * litresPerBag * m.areia;
    }
    const double areiaM3 = litrosAreia / 1000;
    // Huge inputs can overflow to infinity; no lines are given then.
    if (!allFinite({unidades, sacos, litrosAreia, areiaM3 * cubicYardsPerM3}))
        return {};

    const QString areia = e.imperial ? fixed(areiaM3 * cubicYardsPerM3, 2) + QStringLiteral(" yd³")
                                     : fixed(areiaM3, 2) + QStringLiteral(" m³");
    const QString dicaAreia = e.imperial ? aggregatesTip(litrosAreia, true, t) : aggregatesTipFixedMetric(litrosAreia);
    // The joint as typed (in the system's unit), not as converted.
    QString nota = t.calcResMasonryNote(withDecimal(e.numero(e.junta)));
    if (e.imperial)
        nota.replace(QStringLiteral("cm"), QStringLiteral("in"));
    return {
        t.calcResBuyBricks(countText(unidades)),
        t.calcResBuyMortarCement(countText(sacos)),
        line(QStringLiteral("Areia / Sand: ") + areia, dicaAreia),
        nota,
    };
}

CalcAlvenariaFormState::CalcAlvenariaFormState(QObject *parent)
    : CalcFormState(parent)
{
    // The base constructor runs before m_e exists, so the entry is handed over here.
    vincular(m_e);
}

void CalcAlvenariaFormState::setPainelArgamassa(bool v)
{
    if (v != m_painel) {
        m_painel = v;
        Q_EMIT painelArgamassaChanged();
    }
}

QString CalcAlvenariaFormState::legendaRendimento() const
{
    return legendaRendimentoAlvenaria(m_e, catalogue());
}

QStringList CalcAlvenariaFormState::linhas() const
{
    return calcularAlvenaria(m_e, catalogue());
}

void CalcAlvenariaFormState::aplicarPadroes()
{
    // Material and system survive the reset. The entry is overwritten in place, so its address
    // stays the one given to vincular().
    m_e = AlvenariaEntrada::padrao(m_e.material, m_e.imperial);
}

} // namespace vindral

#include "moc_CalcAlvenariaFormState.cpp"
