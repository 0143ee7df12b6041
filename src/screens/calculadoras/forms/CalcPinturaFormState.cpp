/*
 * Computes how many packages of paint, putty or texture cover an area, and the total amount. The
 * form keeps one record, which the base edits and linhas() passes to calcularPintura(). Material
 * and system must be set before the defaults are filled in, because they decide the yield and the
 * package size.
 */
#include "screens/calculadoras/forms/CalcPinturaFormState.h"

#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/widgets/CalcComponents.h"

namespace vindral {

namespace {

using namespace CalcComponents;

QString materialPintura(const QString &material)
{
    // An unknown name falls back to paint, so porPeso() is true just for the two materials sold by
    // weight.
    return material == QLatin1String("massa") || material == QLatin1String("textura") ? material : QStringLiteral("tinta");
}

} // namespace

PinturaEntrada PinturaEntrada::padrao(const QString &material, bool imperial)
{
    PinturaEntrada e;
    e.imperial = imperial;
    e.perda = 10;
    e.material = materialPintura(material);
    if (e.material == QLatin1String("tinta")) {
        e.rendimento = imperial ? QStringLiteral("350") : QStringLiteral("12");
        e.embalagem = imperial ? QStringLiteral("1") : QStringLiteral("18");
    } else if (e.material == QLatin1String("massa")) {
        e.rendimento = imperial ? QStringLiteral("0.3") : QStringLiteral("1.5");
        e.embalagem = imperial ? QStringLiteral("50") : QStringLiteral("25");
    } else {
        e.rendimento = imperial ? QStringLiteral("0.5") : QStringLiteral("2.5");
        e.embalagem = imperial ? QStringLiteral("50") : QStringLiteral("25");
    }
    return e;
}

QStringList calcularPintura(const PinturaEntrada &e, const AppLocalizations &t)
{
    const double area = areaDigitada(e);
    const double rendimento = e.numero(e.rendimento);
    const double embalagem = e.numero(e.embalagem);
    const double demaos = e.numero(e.demaos);
    // Written as !(area > 0) to refuse NaN too; yield and package size are divisors below.
    if (!(area > 0) || rendimento <= 0 || embalagem <= 0 || demaos <= 0)
        return {};

    const double aCobrir = area * demaos * lossFactor(e.perda);
    // Paint divides by its yield, the others multiply by their consumption. Leaving loss aside,
    // 100 m² in 2 coats is 200 m²: at 12 m² per litre, 16.7 L or one 18 L package; at 1.5 kg per
    // m², 300 kg or 12 packages of 25 kg.
    const double total = e.porPeso() ? rendimento * aCobrir : aCobrir / rendimento;
    const double embalagens = roundUp(total / embalagem);
    if (!allFinite({aCobrir, total, embalagens}))
        return {};

    const QString unidade = e.porPeso() ? (e.imperial ? QStringLiteral("lbs") : QStringLiteral("kg"))
                                        : (e.imperial ? QStringLiteral("gal") : QStringLiteral("L"));
    QString areaTexto = t.calcResAreaWithLoss(fixed(aCobrir, 1));
    if (e.imperial)
        areaTexto.replace(QStringLiteral("m²"), QStringLiteral("sq ft"));
    return {
        t.calcResultBuy() + u' ' + countText(embalagens) + QStringLiteral(" un. de ") + fixed(embalagem, 1) + u' ' + unidade,
        t.calcResultTotal() + u' ' + fixed(total, 1) + u' ' + unidade,
        areaTexto,
    };
}

CalcPinturaFormState::CalcPinturaFormState(QObject *parent)
    : CalcFormState(parent)
{
    vincular(m_e);
}

void CalcPinturaFormState::setMaterial(const QString &v)
{
    fixar(m_e.material, materialPintura(v));
}

QStringList CalcPinturaFormState::linhas() const
{
    return calcularPintura(m_e, catalogue());
}

void CalcPinturaFormState::aplicarPadroes()
{
    // Material and system are read from the old record before it is overwritten, so they survive;
    // typed texts do not.
    m_e = PinturaEntrada::padrao(m_e.material, m_e.imperial);
}

} // namespace vindral

#include "moc_CalcPinturaFormState.cpp"
