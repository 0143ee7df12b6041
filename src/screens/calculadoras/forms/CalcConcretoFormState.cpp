/*
 * Computes the concrete for a flat area or for round holes, then either a ready-mix order or the
 * cement, sand and gravel to mix. volumeM3() brings both shapes and both unit systems to cubic
 * metres without loss; calcularConcreto() adds the loss, branches on the preparation and converts
 * to cubic yards only for output. Besides the entry, the form keeps the expected bags per unit of
 * volume, which calcular() refreshes and aplicarPadroes() resets.
 */
#include "screens/calculadoras/forms/CalcConcretoFormState.h"

#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/widgets/CalcComponents.h"

#include <array>
#include <numbers>

namespace vindral {

namespace {

using namespace CalcComponents;

// Reference consumption per cubic metre of concrete of each strength class.
struct ConsumoClasse
{
    const char16_t *classe;
    const char16_t *cimento; // kg
    // Sand and gravel carry their unit and grade in the text, because the tooltip receives these
    // strings unchanged.
    const char16_t *areia;
    const char16_t *brita;
};

// The row order matters: consumo() falls back to the second row, and classes() and the labels
// follow the same sequence.
constexpr std::array<ConsumoClasse, 5> kConsumos{{
    {u"20", u"300", u"850kg (Média)", u"1050kg (Brita 1)"},
    {u"25", u"350", u"800kg (Média)", u"1050kg (Brita 1)"},
    {u"30", u"400", u"750kg (Média)", u"1050kg (Brita 1)"},
    {u"35", u"450", u"700kg (Média)", u"1050kg (Brita 1)"},
    {u"40", u"500", u"650kg (Média)", u"1050kg (Brita 1)"},
}};

const ConsumoClasse &consumo(const QString &classe)
{
    for (const ConsumoClasse &c : kConsumos) {
        if (classe == QStringView(c.classe))
            return c;
    }
    // An unknown class is treated as "25", the same default setClasse() uses.
    return kConsumos[1];
}

// The volume without loss, in cubic metres (0 when a size is missing).
double volumeM3(const ConcretoEntrada &e)
{
    if (e.forma == 1) {
        double diametro = e.numero(e.diametro);
        double profundidade = e.numero(e.profundidade);
        const double furos = e.numero(e.furos);
        if (e.imperial) {
            diametro *= cmPerInch;
            // Imperial depth is typed in feet, while the diameter is in inches.
            profundidade /= ftPerMetre;
        }
        if (diametro <= 0 || profundidade <= 0 || furos <= 0)
            return 0;
        const double raio = diametro / 2 / 100;
        // Diameter in centimetres, depth in metres: one hole of 30 cm by 3 m is pi * 0.15² * 3 =
        // 0.212 m³.
        return furos * std::numbers::pi * raio * raio * profundidade;
    }
    double espessura = e.numero(e.espessura);
    if (e.imperial)
        espessura *= cmPerInch;
    if (e.modo == 1) {
        double largura = e.numero(e.medida1);
        double comprimento = e.numero(e.medida2);
        if (e.imperial) {
            largura /= ftPerMetre;
            comprimento /= ftPerMetre;
        }
        if (largura <= 0 || comprimento <= 0 || espessura <= 0)
            return 0;
        // Only the thickness is in centimetres, hence the 100: 4 m x 5 m x 10 cm is 2 m³.
        return largura * comprimento * espessura / 100;
    }
    double area = e.numero(e.area);
    if (e.imperial)
        area /= sqFtPerM2;
    if (area <= 0 || espessura <= 0)
        return 0;
    return area * espessura / 100;
}

} // namespace

ConcretoEntrada ConcretoEntrada::padrao(bool imperial)
{
    ConcretoEntrada e;
    e.imperial = imperial;
    e.perda = 5;
    e.espessura = imperial ? QStringLiteral("4") : QStringLiteral("10");
    e.diametro = imperial ? QStringLiteral("12") : QStringLiteral("30");
    e.profundidade = imperial ? QStringLiteral("10") : QStringLiteral("3");
    return e;
}

QStringList calcularConcreto(const ConcretoEntrada &e, const AppLocalizations &t, QString *rendimentoEsperado)
{
    const double volume = volumeM3(e);
    // The negated test also refuses NaN, which volume <= 0 would let through.
    if (!(volume > 0))
        return {};
    const double comPerda = volume * lossFactor(e.perda);
    // The output factor is 1 in metric, so the same expressions below serve both systems.
    const double yd = e.imperial ? cubicYardsPerM3 : 1;
    const QString unidade = e.imperial ? QStringLiteral("yd³") : QStringLiteral("m³");
    if (!allFinite({comPerda * yd}))
        return {};

    // This line states the volume without loss; the amount to buy, below, includes it.
    QString total = t.calcResTotalVolume(fixed(volume * yd, 2));
    if (e.imperial)
        total.replace(QStringLiteral("m³"), QStringLiteral("yd³"));
    const QString volumeTexto = fixed(comPerda * yd, 2) + u' ' + unidade;

    // Any preparation other than "virado" is taken as ready-mix. This branch leaves
    // rendimentoEsperado untouched, so the caller keeps its earlier figure.
    if (e.preparo != QLatin1String("virado")) {
        const ConsumoClasse &c = consumo(e.classe);
        return {
            line(t.calcResultBuy() + u' ' + volumeTexto + QStringLiteral(" de Concreto (Usinado/Ready-mix)"),
                 t.calcTooltipNbrFck(QString::fromUtf16(c.classe), QString::fromUtf16(c.cimento), QString::fromUtf16(c.areia),
                                     QString::fromUtf16(c.brita))),
            total,
        };
    }

    const double s = e.numero(e.areia, 2);
    const double g = e.numero(e.brita, 3);
    // The concrete one bag makes: its 36 litres with the sand and gravel, shrunk to 70 %.
    const double porSaco = (s * litresPerBag + litresPerBag + g * litresPerBag) * 0.7 / 1000;
    // With 2 parts of sand and 3 of gravel, a bag fills 216 litres loose and makes 0.1512 m³, so a
    // cubic metre takes 6.61 bags. A mix that yields nothing gives 0 instead of a division by
    // zero.
    const double sacosPorM3 = porSaco > 0 ? 1 / porSaco : 0;
    // Rounded up after the loss: 2.1 m³ needs 13.9 bags, so 14. Sand and gravel then follow the
    // whole bags, here 1008 and 1512 litres.
    const double sacos = roundUp(comPerda * sacosPorM3);
    const double litrosAreia = sacos * litresPerBag * s;
    const double litrosBrita = sacos * litresPerBag * g;
    if (!allFinite({sacosPorM3, sacos, litrosAreia * yd, litrosBrita * yd}))
        return {};
    if (rendimentoEsperado)
        *rendimentoEsperado = fixed(sacosPorM3 / yd, 2);
    // Divided, not multiplied, because a cubic yard is the smaller volume: 6.61 bags per m³ are
    // about 5.06 per yd³.
    return {
        t.calcResultBuy() + u' ' + volumeTexto + QStringLiteral(" de Concreto"),
        e.imperial ? QStringLiteral("Cement (94 lbs): ") + countText(sacos) + QStringLiteral(" bag(s)")
                   : t.calcResCementBags(countText(sacos)),
        line(QStringLiteral("Areia / Sand: ") + fixed(litrosAreia / 1000 * yd, 2) + u' ' + unidade,
             aggregatesTip(litrosAreia, e.imperial, t)),
        line(QStringLiteral("Brita / Gravel: ") + fixed(litrosBrita / 1000 * yd, 2) + u' ' + unidade,
             aggregatesTip(litrosBrita, e.imperial, t)),
        t.calcResMixBasedOn(fixed(s, 1), fixed(g, 1)),
        total,
    };
}

CalcConcretoFormState::CalcConcretoFormState(QObject *parent)
    : CalcFormState(parent)
{
    // Done in the body because m_e is not yet constructed while the base constructor runs.
    vincular(m_e);
}

void CalcConcretoFormState::setClasse(const QString &v)
{
    escolher(m_e.classe, classes().contains(v) ? v : QStringLiteral("25"));
}

QStringList CalcConcretoFormState::classes()
{
    QStringList out;
    for (const ConsumoClasse &c : kConsumos)
        out << QString::fromUtf16(c.classe);
    return out;
}

// Both lists must keep the order and length of kConsumos; a class added there needs a label in
// each.
QStringList CalcConcretoFormState::rotulosClasses() const
{
    if (m_e.imperial)
        return {QStringLiteral("3000 PSI (Light residential)"), QStringLiteral("3500 PSI (Standard Slabs)"),
                QStringLiteral("4500 PSI (Beams/Columns)"), QStringLiteral("5000 PSI (Heavy structural)"),
                QStringLiteral("6000 PSI (Deep foundations)")};
    const AppLocalizations &t = catalogue();
    return {t.calcFck20(), t.calcFck25(), t.calcFck30(), t.calcFck35(), t.calcFck40()};
}

QStringList CalcConcretoFormState::linhas() const
{
    return calcularConcreto(m_e, catalogue());
}

void CalcConcretoFormState::calcular()
{
    // Starts from the current figure, so a calculation that ends early or is for ready-mix neither
    // changes it nor signals.
    QString rendimento = m_rendimento;
    const QStringList out = calcularConcreto(m_e, catalogue(), &rendimento);
    if (rendimento != m_rendimento) {
        m_rendimento = rendimento;
        Q_EMIT rendimentoEsperadoChanged();
    }
    // Sent last, so a listener that reads the expected yield on this signal finds the new one.
    Q_EMIT resultados(out);
}

void CalcConcretoFormState::aplicarPadroes()
{
    // Only the unit system survives the reset; the other inputs return to their defaults.
    m_e = ConcretoEntrada::padrao(m_e.imperial);
    if (m_rendimento != QLatin1String("0.00")) {
        m_rendimento = QStringLiteral("0.00");
        Q_EMIT rendimentoEsperadoChanged();
    }
}

} // namespace vindral

#include "moc_CalcConcretoFormState.cpp"
