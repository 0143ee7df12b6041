#include "screens/calculadoras/forms/CalcDrywallFormState.h"

#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/widgets/CalcComponents.h"

namespace vindral {

namespace {

using namespace CalcComponents;

// Studs and tracks come in bars of 3 m.
constexpr double kBarraM = 3;
// The area of one board: 1.20 x 2.40 m, or 4 x 8 ft.
constexpr double kChapaM2 = 2.88;
constexpr double kChapaImperialM2 = 2.97289;

} // namespace

DrywallEntrada DrywallEntrada::padrao(bool imperial)
{
    DrywallEntrada e;
    e.imperial = imperial;
    e.perda = 10;
    e.espacamento = imperial ? QStringLiteral("16") : QStringLiteral("60");
    return e;
}

QStringList calcularDrywall(const DrywallEntrada &e, const AppLocalizations &t)
{
    double comprimento = 0;
    double altura = 0;
    double area = 0;
    if (e.modo == 1) {
        comprimento = e.numero(e.medida1);
        altura = e.numero(e.medida2);
        area = comprimento * altura;
    } else {
        area = e.numero(e.area);
        if (area > 0) {
            // Only the area is known: a wall of the usual height.
            altura = e.imperial ? 8 : 2.5;
            comprimento = area / altura;
        }
    }
    double espacamento = e.numero(e.espacamento);
    if (espacamento <= 0)
        espacamento = e.imperial ? 16 : 60;
    if (!(area > 0))
        return {};
    if (e.imperial) {
        comprimento /= ftPerMetre;
        altura /= ftPerMetre;
        area /= sqFtPerM2;
        espacamento *= cmPerInch;
    }

    const double f = lossFactor(e.perda);
    const double comPerda = area * f;
    const double chapas = roundUp(comPerda / (e.imperial ? kChapaImperialM2 : kChapaM2));
    // A floor track and a ceiling track along the wall.
    const double guias = roundUp(2 * comprimento / kBarraM * f);
    // A stud at every spacing along the wall and one at its end, each as high as the wall.
    const double montantes = roundUp((roundUp(comprimento / (espacamento / 100)) + 1) * altura / kBarraM * f);
    if (!allFinite({comPerda * sqFtPerM2, chapas, guias, montantes}))
        return {};

    QString areaTexto = t.calcResAreaWithLoss(fixed(e.imperial ? comPerda * sqFtPerM2 : comPerda, 1));
    if (e.imperial)
        areaTexto.replace(QStringLiteral("m²"), QStringLiteral("sq ft"));
    const QString chapasTexto = e.imperial ? countText(chapas) + QStringLiteral(" ST Board(s) (4x8 ft)")
                                           : t.calcResDrywallBoardsBuy(countText(chapas));
    return {
        t.calcResultBuy() + u' ' + chapasTexto,
        t.calcResDrywallStuds(countText(montantes)),
        t.calcResDrywallTracks(countText(guias)),
        areaTexto,
        t.calcResDrywallNote(),
    };
}

CalcDrywallFormState::CalcDrywallFormState(QObject *parent)
    : CalcFormState(parent)
{
    vincular(m_e);
}

QStringList CalcDrywallFormState::linhas() const
{
    return calcularDrywall(m_e, catalogue());
}

void CalcDrywallFormState::aplicarPadroes()
{
    m_e = DrywallEntrada::padrao(m_e.imperial);
}

} // namespace vindral

#include "moc_CalcDrywallFormState.cpp"
