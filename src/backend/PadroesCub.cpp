/*
 * Keeps the standards in one constant array and hands it out whole as a span or row by row through
 * a key lookup. Both results point into that static array, so they stay valid while the program
 * runs and nobody frees them.
 */
#include "backend/PadroesCub.h"

#include <array>

namespace vindral {

namespace {

// The size is fixed: a seventeenth row would not compile, but a missing one would leave a blank
// entry with an empty key.
constexpr std::array<PadraoCub, 16> kPadroes{{
    {u"R1_BAIXO", 2450, u"cubR1Baixo", u"cubPatternR1Low"},
    {u"R1_NORMAL", 3100, u"cubR1Normal", u"cubPatternR1Normal"},
    {u"R1_ALTO", 4200, u"cubR1Alto", u"cubPatternR1High"},
    {u"PP_4_BAIXO", 2300, u"cubPP4Baixo", {}},
    {u"PP_4_NORMAL", 2950, u"cubPP4Normal", u"cubPatternPP4"},
    {u"R8_BAIXO", 2200, u"cubR8Baixo", {}},
    {u"R8_NORMAL", 2800, u"cubR8Normal", u"cubPatternR8Normal"},
    {u"R8_ALTO", 3600, u"cubR8Alto", u"cubPatternR8High"},
    {u"PIS_BAIXO", 1950, u"cubPisBaixo", u"cubPatternPIS"},
    {u"CAL_8_NORMAL", 3200, u"cubCal8Normal", {}},
    {u"CAL_8_ALTO", 3900, u"cubCal8Alto", {}},
    {u"CSL_8_NORMAL", 3150, u"cubCsl8Normal", {}},
    {u"CSL_8_ALTO", 3850, u"cubCsl8Alto", {}},
    {u"CSL_16_NORMAL", 3100, u"cubCsl16Normal", {}},
    {u"CSL_16_ALTO", 3800, u"cubCsl16Alto", {}},
    {u"GI", 1500, u"cubGI", u"cubPatternGI"},
}};

} // namespace

std::span<const PadraoCub> padroesCub()
{
    return kPadroes;
}

const PadraoCub *padraoCub(QStringView chave)
{
    // The match is exact, case included: "GI" finds the last row, "gi" finds nothing.
    for (const PadraoCub &p : kPadroes) {
        if (p.chave == chave)
            return &p;
    }
    return nullptr;
}

} // namespace vindral
