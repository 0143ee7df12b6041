/*
 * Turns a wall area, a thickness, a loss and a material into the text lines of a plaster purchase.
 * calcularReboco converts imperial input to square metres and centimetres first, so argamassa and
 * gesso compute in metric and convert back only to write their lines. An empty list means there is
 * no result to show. The form state keeps the typed fields in one RebocoEntrada and computes from
 * it whenever linhas is called.
 */
#include "screens/calculadoras/forms/CalcRebocoFormState.h"

#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/widgets/CalcComponents.h"

namespace vindral {

namespace {

using namespace CalcComponents;

// Cement and sand mortar: bags of cement, the sand they take and the mortar's volume.
QStringList argamassa(const RebocoEntrada &e, double area, double espessura, const AppLocalizations &t)
{
    // With 4 parts of sand a bag makes (4 * 36 + 36) * 0.8 / 1000 = 0.144 m³, so a cubic metre
    // takes about 6.94 bags.
    const double p = e.numero(e.areia, 4);
    // The mortar one bag makes: its 36 litres and P times as much sand, shrunk to 80 %.
    const double porSaco = (p * litresPerBag + litresPerBag) * 0.8 / 1000;
    // A sand figure of -1 or less would divide by zero or give negative bags; it gives 0 bags
    // instead.
    const double sacosPorM3 = porSaco > 0 ? 1 / porSaco : 0;
    const double volume = area * (espessura / 100) * lossFactor(e.perda);
    const double sacos = roundUp(sacosPorM3 * volume);
    // Sand follows the rounded bags, not the exact volume: 10 m² at 2 cm with 10 % loss is 0.22
    // m³, 1.53 bags, so 2 bags and 2 * 36 * 4 = 288 litres.
    const double litrosAreia = sacos * litresPerBag * p;
    const double yd = e.imperial ? cubicYardsPerM3 : 1;
    if (!allFinite({volume * yd, sacos, litrosAreia * yd}))
        return {};

    const QString unidade = e.imperial ? QStringLiteral("yd³") : QStringLiteral("m³");
    QString volumeTexto = t.calcResPlasterVolume(fixed(volume * yd, 2));
    if (e.imperial)
        volumeTexto.replace(QStringLiteral("m³"), QStringLiteral("yd³"));
    return {
        e.imperial ? QStringLiteral("Cement (94 lbs): ") + countText(sacos) + QStringLiteral(" bag(s)")
                   : t.calcResCementBags(countText(sacos)),
        line(QStringLiteral("Areia / Sand: ") + fixed(litrosAreia / 1000 * yd, 2) + u' ' + unidade,
             aggregatesTip(litrosAreia, e.imperial, t)),
        volumeTexto,
    };
}

// Gypsum powder: 10 kg per square metre and centimetre of thickness, in 40 kg (50 lbs) bags.
QStringList gesso(const RebocoEntrada &e, double area, double espessura, const AppLocalizations &t)
{
    const double areaComPerda = area * lossFactor(e.perda);
    const double kg = espessura * 10 * areaComPerda;
    if (!e.imperial) {
        // 10 m² at 1 cm with 10 % loss is 11 m² and 110 kg, or 2.75 bags, written as 3.
        const double sacos = roundUp(kg / 40);
        if (!allFinite({kg, sacos, areaComPerda}))
            return {};
        return {
            t.calcResultBuy() + u' ' + t.calcResGypsumBags(countText(sacos)),
            t.calcResGypsumWeight(fixed(kg, 1)),
            t.calcResAreaWithLoss(fixed(areaComPerda, 1)),
        };
    }
    const double lbs = kg * poundsPerKg;
    const double sacos = roundUp(lbs / 50);
    if (!allFinite({lbs, sacos, areaComPerda * sqFtPerM2}))
        return {};
    return {
        t.calcResultBuy() + QStringLiteral(" Gypsum (50 lbs): ") + countText(sacos) + QStringLiteral(" bag(s)"),
        QStringLiteral("Powder Consumption: ") + fixed(lbs, 1) + QStringLiteral(" lbs"),
        t.calcResAreaWithLoss(fixed(areaComPerda * sqFtPerM2, 1)).replace(QStringLiteral("m²"), QStringLiteral("sq ft")),
    };
}

} // namespace

RebocoEntrada RebocoEntrada::padrao(bool imperial)
{
    RebocoEntrada e;
    e.imperial = imperial;
    e.perda = 10;
    // The material is still the struct's mortar here, so this gives "2" or "1".
    e.espessura = espessuraPadrao(e.material, imperial);
    return e;
}

QString RebocoEntrada::espessuraPadrao(const QString &material, bool imperial)
{
    if (material == QLatin1String("gesso"))
        return imperial ? QStringLiteral("0.5") : QStringLiteral("1");
    return imperial ? QStringLiteral("1") : QStringLiteral("2");
}

QStringList calcularReboco(const RebocoEntrada &e, const AppLocalizations &t)
{
    double area = areaDigitada(e);
    double espessura = e.numero(e.espessura);
    // Written as a negation so that a NaN area is refused too.
    if (!(area > 0) || espessura <= 0)
        return {};
    if (e.imperial) {
        area /= sqFtPerM2;
        espessura *= cmPerInch;
    }
    return e.material == QLatin1String("gesso") ? gesso(e, area, espessura, t) : argamassa(e, area, espessura, t);
}

CalcRebocoFormState::CalcRebocoFormState(QObject *parent)
    : CalcFormState(parent)
{
    vincular(m_e);
}

void CalcRebocoFormState::setMaterial(const QString &v)
{
    // Anything but "gesso" becomes mortar, so the field holds one of two known values.
    const QString material = v == QLatin1String("gesso") ? v : QStringLiteral("argamassa");
    fixar(m_e.material, material);
    editar(m_e.espessura, RebocoEntrada::espessuraPadrao(material, m_e.imperial));
}

QStringList CalcRebocoFormState::linhas() const
{
    return calcularReboco(m_e, catalogue());
}

void CalcRebocoFormState::aplicarPadroes()
{
    // The unit system is read from the old entry before it is replaced, so a reset keeps it.
    m_e = RebocoEntrada::padrao(m_e.imperial);
}

} // namespace vindral

#include "moc_CalcRebocoFormState.cpp"
