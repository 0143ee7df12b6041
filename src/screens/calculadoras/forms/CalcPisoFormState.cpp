/*
 * Works out tile boxes, grout, spacers and wedges for a floor. Inputs in imperial units are first
 * converted to metric, one set of formulas serves both systems, and the grout and area are
 * converted back for display. linhas() runs this on the record that the base class edits.
 */
#include "screens/calculadoras/forms/CalcPisoFormState.h"

#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/widgets/CalcComponents.h"

#include <algorithm>

namespace vindral {

namespace {

using namespace CalcComponents;

// One day's floor, in square metres, over which the wedges are used before they come back.
constexpr double kM2PorDia = 20;
// Multiplies the tile count: four spacers per tile, and at most four wedges.
constexpr double kPecasPorEspacador = 4;

} // namespace

PisoEntrada PisoEntrada::padrao(bool imperial)
{
    PisoEntrada e;
    e.imperial = imperial;
    e.perda = 15;
    e.larguraPeca = imperial ? QStringLiteral("24") : QStringLiteral("60");
    e.comprimentoPeca = e.larguraPeca;
    e.espessuraPeca = imperial ? QStringLiteral("0.3") : QStringLiteral("8");
    e.junta = imperial ? QStringLiteral("0.08") : QStringLiteral("2");
    e.caixa = imperial ? QStringLiteral("20") : QStringLiteral("2.5");
    return e;
}

QStringList calcularPiso(const PisoEntrada &e, const AppLocalizations &t)
{
    double area = areaDigitada(e);
    double largura = e.numero(e.larguraPeca);
    double comprimento = e.numero(e.comprimentoPeca);
    double espessura = e.numero(e.espessuraPeca); // mm
    double junta = e.numero(e.junta);             // mm
    const double caixaDigitada = e.numero(e.caixa);
    double caixa = caixaDigitada;
    // Thickness and joint are not checked here: a blank one reads as 0 and simply gives no grout.
    if (!(area > 0) || largura <= 0 || comprimento <= 0 || caixa <= 0)
        return {};
    if (e.imperial) {
        area /= sqFtPerM2;
        largura *= cmPerInch;
        comprimento *= cmPerInch;
        caixa /= sqFtPerM2;
        espessura *= mmPerInch;
        junta *= mmPerInch;
    }

    const double comPerda = area * lossFactor(e.perda);
    const double areaPeca = (largura / 100) * (comprimento / 100);
    // Without loss, 20 m² of 60 x 60 cm tiles (0.36 m² each) take 55.6, so 56 tiles, and 8 boxes
    // of 2.5 m².
    const double pecas = roundUp(comPerda / areaPeca);
    const double caixas = roundUp(comPerda / caixa);
    // The grout fills the joints' gap along the tiles' sides over the floor as laid (no loss).
    const double ladoL = 10 * largura;
    const double ladoC = 10 * comprimento;
    // Sides, thickness and joint are in millimetres, area in square metres, the result in
    // kilograms. For 20 m² of 600 x 600 mm tiles, 8 mm thick with a 2 mm joint: 1200 / 360000 * 8
    // * 2 * 1.58 * 20 = about 1.7 kg.
    double rejunte = ((ladoL + ladoC) / (ladoL * ladoC)) * espessura * junta * 1.58 * area;
    if (e.imperial)
        rejunte *= poundsPerKg;
    const double espacadores = kPecasPorEspacador * pecas;
    // Wedges stop growing at one day's floor. With 60 x 60 cm tiles that is 56 tiles, or 224
    // wedges, while 100 m² without loss needs 278 tiles and 1112 spacers.
    const double cunhas = std::min(kPecasPorEspacador * pecas, kPecasPorEspacador * roundUp(kM2PorDia / areaPeca));
    if (!allFinite({comPerda * sqFtPerM2, pecas, caixas, rejunte, espacadores, cunhas}))
        return {};

    // The imperial hint quotes the box area as typed, since caixa now holds square metres.
    QString dicaCaixas = e.imperial ? t.calcPisoTooltipBoxes(fixed(caixaDigitada, 1)) : t.calcPisoTooltipBoxes(fixed(caixa, 2));
    QString areaTexto = t.calcResAreaWithLoss(fixed(e.imperial ? comPerda * sqFtPerM2 : comPerda, 1));
    if (e.imperial) {
        dicaCaixas.replace(QStringLiteral("m²"), QStringLiteral("sq ft"));
        areaTexto.replace(QStringLiteral("m²"), QStringLiteral("sq ft"));
    }
    return {
        line(t.calcResultBuy() + u' ' + countText(caixas) + QStringLiteral(" Caixa(s)"), dicaCaixas),
        line(QStringLiteral("Rejunte / Grout: ") + fixed(rejunte, 1) + (e.imperial ? QStringLiteral(" lbs") : QStringLiteral(" kg")),
             t.calcPisoTooltipGrout()),
        line(t.calcPisoSpacers(countText(espacadores)), t.calcPisoTooltipSpacers(QStringLiteral("4"))),
        line(t.calcPisoWedges(countText(cunhas)), t.calcPisoTooltipWedges(QStringLiteral("20"))),
        areaTexto,
    };
}

CalcPisoFormState::CalcPisoFormState(QObject *parent)
    : CalcFormState(parent)
{
    vincular(m_e);
}

QStringList CalcPisoFormState::linhas() const
{
    return calcularPiso(m_e, catalogue());
}

void CalcPisoFormState::aplicarPadroes()
{
    m_e = PisoEntrada::padrao(m_e.imperial);
}

} // namespace vindral

#include "moc_CalcPisoFormState.cpp"
