/*
 * Fills the two ThemeData values that the application reads its colours from. makeLight and
 * makeDark each start from an empty ThemeData, let setPalette write the shared colours, then set
 * the roles that differ. light and dark build their theme on first use and keep it for the rest of
 * the run. A colour that no function assigns stays an invalid QColor, so a new role needs a value
 * in both makers, or in setPalette if it is shared.
 */
#include "theme/AppTheme.h"

#include <cmath>

namespace vindral {

namespace {

// The values are laid out as 0xAARRGGBB, so the leading FF makes each of them opaque.
constexpr QRgb kBlue = 0xFF0056D2;
constexpr QRgb kCyan = 0xFF00E5FF;
constexpr QRgb kInk = 0xFF2D3436;
constexpr QRgb kGrey = 0xFF9E9E9E;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// A colour at the given opacity (0..1), rounded to the nearest alpha step.
QColor at(QRgb rgb, double opacity)
{
    QColor c = QColor::fromRgba(rgb);
    // Replaces the opaque alpha of the constant. For 0.38 the product is 96.9 and the alpha
    // becomes 97, where plain truncation would give 96.
    c.setAlpha(int(std::lround(opacity * 255)));
    return c;
}

QColor solid(QRgb rgb)
{
    // fromRgba takes the alpha from the value itself; the QColor constructor for a QRgb would
    // ignore it.
    return QColor::fromRgba(rgb);
}

// The palette both themes share.
void setPalette(ThemeData &t)
{
    t.white = solid(kWhite);
    t.black = solid(kBlack);
    t.grey = solid(0xFF9E9E9E);
    t.greyLight = solid(0xFFBDBDBD);
    t.greyLighter = solid(0xFFE0E0E0);
    // Given as fractions because half intensity is 127.5 on the 0 to 255 scale, which no pair of
    // hex digits can express.
    t.midGrey = QColor::fromRgbF(0.5, 0.5, 0.5);
    t.success = solid(0xFF00C853);
    t.successDark = solid(0xFF2E7D32);
    t.successDeep = solid(0xFF138A36);
    t.successPale = solid(0xFFE8F5E9);
    t.warning = solid(0xFFFFAB00);
    t.orange = solid(0xFFFF9800);
    t.gold = solid(0xFFFFD700);
    t.errorDeep = solid(0xFFB30000);
    t.google = solid(0xFF4285F4);
    // Shares its constant with the light theme's primary roles, as brandCyan does with the dark
    // theme's, so changing either constant moves both the palette and those roles.
    t.brandBlue = solid(kBlue);
    t.brandBlueDeep = solid(0xFF1D4ED8);
    t.brandCyan = solid(kCyan);
    t.skyBlue = solid(0xFF40C4FF);
    t.tealDark = solid(0xFF00695C);
    t.weatherSunny = solid(0xFFFFD54F);
    t.weatherCloudy = solid(0xFF90A4AE);
    t.weatherRainy = solid(0xFF4FC3F7);
    t.weatherShowers = solid(0xFF9575CD);
    t.weatherVariable = solid(0xFF4DB6AC);
    t.standardGreen = solid(0xFF4CAF50);
    t.surfaceDark = solid(0xFF1E1E1E);
    // The page and surface colours of the palette are fixed: they keep these values whichever
    // theme is current, unlike background and surface, which each maker sets for itself.
    t.pageDark = solid(0xFF121212);
    t.pageLight = solid(0xFFF5F7FA);
    t.charcoal = solid(0xFF333333);
    t.night = solid(0xFF1A1A2E);
    t.nearBlack = solid(0xFF1A1A1A);
    t.deepBlack = solid(0xFF0A0A0A);
    t.successForest = solid(0xFF1B5E20);
    t.redDark = solid(0xFFD32F2F);
    t.blueDeep = solid(0xFF1565C0);
    t.blueGreyDark = solid(0xFF263238);
    t.slate = solid(0xFF636E72);
    t.orangeAccent = solid(0xFFFFAB40);
    t.purpleAccent = solid(0xFFE040FB);
    t.redDeep = solid(0xFFB71C1C);
    t.redStrong = solid(0xFFC62828);
    t.redAccent = solid(0xFFFF5252);
    t.greenAccent = solid(0xFF00E676);
    t.deepPurpleAccent = solid(0xFF7C4DFF);
    t.navyBlue = solid(0xFF0D47A1);
    t.orangeDark = solid(0xFFF57C00);
}

ThemeData makeLight()
{
    ThemeData t;
    setPalette(t);
    t.dark = false;
    // Primary, secondary, tertiary and their containers are all the brand blue, white on top.
    t.primary = t.secondary = t.tertiary = solid(kBlue);
    t.primaryContainer = t.secondaryContainer = t.tertiaryContainer = solid(kBlue);
    // Each "on" colour is drawn over the role it is named after, so the two have to be changed
    // together to stay readable.
    t.onPrimary = t.onSecondary = t.onTertiary = solid(kWhite);
    t.onPrimaryContainer = t.onSecondaryContainer = t.onTertiaryContainer = solid(kWhite);
    // Fully transparent, so the light theme adds no tint to its surfaces.
    t.surfaceTint = QColor(Qt::transparent);
    t.background = solid(0xFFF5F7FA);
    t.surface = solid(kWhite);
    t.text = solid(kInk);
    t.error = solid(0xFFFF5252);
    // Not fixed by the design: the Material defaults for a light surface.
    t.disabled = at(kBlack, 0.38);
    t.hint = at(kBlack, 0.6);
    t.elevatedFill = solid(kBlue);
    t.elevatedDisabledFill = at(kGrey, 0.3);
    t.elevatedText = solid(kWhite);
    t.elevatedElevation = 8;
    // The shadow takes the button's own blue at alpha 102, which makes it a coloured glow instead
    // of a grey shade.
    t.elevatedShadow = at(kBlue, 0.4);
    t.elevatedPressedOverlay = at(kWhite, 0.2);
    t.textButton = solid(kInk);
    t.outlinedText = t.outlinedBorder = solid(kBlue);
    t.fab = solid(kBlue);
    t.fabIcon = solid(kWhite);
    t.fieldFill = at(kGrey, 0.1);
    t.fieldBorder = at(kGrey, 0.3);
    t.fieldFocusedBorder = solid(kBlue);
    t.fieldLabel = at(kBlack, 0.54);
    t.fieldHint = at(kBlack, 0.3);
    t.dialog = solid(kWhite);
    t.dialogElevation = 5;
    t.icon = solid(0xFF636E72);
    t.divider = at(kBlack, 0.12);
    // With no fill of its own, the bar lets whatever lies behind it show through.
    t.appBar = QColor(Qt::transparent);
    t.appBarForeground = solid(kInk);
    t.appBarElevation = 0;
    t.appBarTitleSize = 20;
    t.appBarTitleBold = true;
    return t;
}

ThemeData makeDark()
{
    ThemeData t;
    setPalette(t);
    t.dark = true;
    // Primary and secondary are cyan with black on top; tertiary and the containers follow them.
    t.primary = t.secondary = t.tertiary = solid(kCyan);
    t.primaryContainer = t.secondaryContainer = t.tertiaryContainer = solid(kCyan);
    t.onPrimary = t.onSecondary = t.onTertiary = solid(kBlack);
    t.onPrimaryContainer = t.onSecondaryContainer = t.onTertiaryContainer = solid(kBlack);
    t.surfaceTint = solid(kCyan);
    t.background = solid(0xFF121212);
    t.surface = solid(0xFF1E1E1E);
    t.text = solid(kWhite);
    t.error = solid(0xFFFF5252);
    // Not fixed by the design: the Material defaults for a dark surface.
    t.disabled = at(kWhite, 0.38);
    t.hint = at(kWhite, 0.6);
    t.elevatedFill = solid(kCyan);
    t.elevatedDisabledFill = at(kWhite, 0.12);
    t.elevatedText = solid(kBlack);
    t.elevatedElevation = 10;
    t.elevatedShadow = at(kCyan, 0.5);
    // Black over the cyan button darkens it while pressed; the light theme lays white over blue
    // and so brightens it.
    t.elevatedPressedOverlay = at(kBlack, 0.1);
    t.textButton = at(kWhite, 0.7);
    t.outlinedText = solid(kWhite);
    // 0.12 * 255 is 30.6, so this border gets alpha 31, the same faint white as the disabled
    // button fill above.
    t.outlinedBorder = at(kWhite, 0.12);
    t.fab = solid(kCyan);
    t.fabIcon = solid(kBlack);
    t.fieldFill = at(kBlack, 0.3);
    t.fieldBorder = at(kWhite, 0.1);
    t.fieldFocusedBorder = solid(kCyan);
    t.fieldLabel = at(kWhite, 0.7);
    t.fieldHint = at(kWhite, 0.3);
    t.dialog = solid(0xFF1E1E1E);
    t.dialogElevation = 0;
    t.icon = at(kWhite, 0.7);
    t.divider = at(kWhite, 0.24);
    // The Material default app bar: the surface colour, flat, a regular 22-point title.
    t.appBar = solid(0xFF1E1E1E);
    t.appBarForeground = solid(kWhite);
    t.appBarElevation = 0;
    t.appBarTitleSize = 22;
    t.appBarTitleBold = false;
    return t;
}

} // namespace

QColor AppTheme::alpha(const QColor &color, qreal opacity)
{
    QColor c = color;
    // Sets the opacity outright instead of multiplying it: a colour already at 0.3 that is asked
    // for 0.5 comes out at 0.5, not 0.15. The caller's colour is left as it was.
    c.setAlphaF(float(opacity));
    return c;
}

const ThemeData &AppTheme::light()
{
    // C++ initialises a local static once, even with several threads calling, so the returned
    // reference stays valid and the colours are not built again.
    static const ThemeData theme = makeLight();
    return theme;
}

const ThemeData &AppTheme::dark()
{
    // Built separately from the light theme, on the first call that asks for it.
    static const ThemeData theme = makeDark();
    return theme;
}

} // namespace vindral

#include "moc_AppTheme.cpp"
