#pragma once
// The application's two themes, light and dark: the design tokens every QML view reads instead of
// writing a colour, a font size or a corner radius of its own. ThemeData holds one theme's
// colours (the roles of the Material scheme, the application's own roles, and the palette both
// themes share); AppTheme (a QML singleton) offers both themes, the alpha variant of any colour,
// and the measures they share: type sizes, spacing and corner radii.
//
// QML reads the current theme as App.theme.colors.<token>, a faded colour as
// AppTheme.alpha(App.theme.colors.<token>, opacity), and the measures as
// AppTheme.fontSize<px>, AppTheme.space<px> and AppTheme.radius<px>. The tests check the tokens
// against a golden file and that no QML file writes a colour, a font size or a radius itself.

#include <QColor>
#include <QObject>
#include <QString>

namespace vindral {

class ThemeData
{
    Q_GADGET
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    // Colour scheme.
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor tertiary MEMBER tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary MEMBER onTertiary CONSTANT)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer MEMBER tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer MEMBER onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint CONSTANT)
    // Page background, cards and surfaces, body text, errors.
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor disabled MEMBER disabled CONSTANT)
    Q_PROPERTY(QColor hint MEMBER hint CONSTANT)
    // Buttons.
    Q_PROPERTY(QColor elevatedFill MEMBER elevatedFill CONSTANT)
    Q_PROPERTY(QColor elevatedDisabledFill MEMBER elevatedDisabledFill CONSTANT)
    Q_PROPERTY(QColor elevatedText MEMBER elevatedText CONSTANT)
    Q_PROPERTY(qreal elevatedElevation MEMBER elevatedElevation CONSTANT)
    Q_PROPERTY(QColor elevatedShadow MEMBER elevatedShadow CONSTANT)
    Q_PROPERTY(QColor elevatedPressedOverlay MEMBER elevatedPressedOverlay CONSTANT)
    Q_PROPERTY(QColor textButton MEMBER textButton CONSTANT)
    Q_PROPERTY(QColor outlinedText MEMBER outlinedText CONSTANT)
    Q_PROPERTY(QColor outlinedBorder MEMBER outlinedBorder CONSTANT)
    Q_PROPERTY(QColor fab MEMBER fab CONSTANT)
    Q_PROPERTY(QColor fabIcon MEMBER fabIcon CONSTANT)
    // Text fields: filled, borderless when idle, outlined in the primary colour when focused.
    Q_PROPERTY(QColor fieldFill MEMBER fieldFill CONSTANT)
    Q_PROPERTY(QColor fieldBorder MEMBER fieldBorder CONSTANT)
    Q_PROPERTY(QColor fieldFocusedBorder MEMBER fieldFocusedBorder CONSTANT)
    Q_PROPERTY(QColor fieldLabel MEMBER fieldLabel CONSTANT)
    Q_PROPERTY(QColor fieldHint MEMBER fieldHint CONSTANT)
    // Dialogs, icons, dividers, app bar.
    Q_PROPERTY(QColor dialog MEMBER dialog CONSTANT)
    Q_PROPERTY(qreal dialogElevation MEMBER dialogElevation CONSTANT)
    Q_PROPERTY(QColor icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor appBar MEMBER appBar CONSTANT)
    Q_PROPERTY(QColor appBarForeground MEMBER appBarForeground CONSTANT)
    Q_PROPERTY(qreal appBarElevation MEMBER appBarElevation CONSTANT)
    Q_PROPERTY(int appBarTitleSize MEMBER appBarTitleSize CONSTANT)
    Q_PROPERTY(bool appBarTitleBold MEMBER appBarTitleBold CONSTANT)
    // The palette: the same in both themes, for what has no role of its own (status colours,
    // brand colours, badges, the fixed dark and light surfaces of some cards).
    Q_PROPERTY(QColor white MEMBER white CONSTANT)
    Q_PROPERTY(QColor black MEMBER black CONSTANT)
    Q_PROPERTY(QColor grey MEMBER grey CONSTANT)
    Q_PROPERTY(QColor greyLight MEMBER greyLight CONSTANT)
    Q_PROPERTY(QColor greyLighter MEMBER greyLighter CONSTANT)
    Q_PROPERTY(QColor midGrey MEMBER midGrey CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor successDark MEMBER successDark CONSTANT)
    Q_PROPERTY(QColor successDeep MEMBER successDeep CONSTANT)
    Q_PROPERTY(QColor successPale MEMBER successPale CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor orange MEMBER orange CONSTANT)
    Q_PROPERTY(QColor gold MEMBER gold CONSTANT)
    Q_PROPERTY(QColor errorDeep MEMBER errorDeep CONSTANT)
    Q_PROPERTY(QColor google MEMBER google CONSTANT)
    Q_PROPERTY(QColor brandBlue MEMBER brandBlue CONSTANT)
    Q_PROPERTY(QColor brandBlueDeep MEMBER brandBlueDeep CONSTANT)
    Q_PROPERTY(QColor brandCyan MEMBER brandCyan CONSTANT)
    Q_PROPERTY(QColor skyBlue MEMBER skyBlue CONSTANT)
    // The dark teal of purchase values.
    Q_PROPERTY(QColor tealDark MEMBER tealDark CONSTANT)
    // The weather values of daily reports, and the toolkit's standard green of some notes.
    Q_PROPERTY(QColor weatherSunny MEMBER weatherSunny CONSTANT)
    Q_PROPERTY(QColor weatherCloudy MEMBER weatherCloudy CONSTANT)
    Q_PROPERTY(QColor weatherRainy MEMBER weatherRainy CONSTANT)
    Q_PROPERTY(QColor weatherShowers MEMBER weatherShowers CONSTANT)
    Q_PROPERTY(QColor weatherVariable MEMBER weatherVariable CONSTANT)
    Q_PROPERTY(QColor standardGreen MEMBER standardGreen CONSTANT)
    Q_PROPERTY(QColor surfaceDark MEMBER surfaceDark CONSTANT)
    Q_PROPERTY(QColor pageDark MEMBER pageDark CONSTANT)
    Q_PROPERTY(QColor pageLight MEMBER pageLight CONSTANT)
    Q_PROPERTY(QColor charcoal MEMBER charcoal CONSTANT)
    Q_PROPERTY(QColor night MEMBER night CONSTANT)
    Q_PROPERTY(QColor nearBlack MEMBER nearBlack CONSTANT)
    Q_PROPERTY(QColor deepBlack MEMBER deepBlack CONSTANT)
    Q_PROPERTY(QColor successForest MEMBER successForest CONSTANT)
    Q_PROPERTY(QColor redDark MEMBER redDark CONSTANT)
    Q_PROPERTY(QColor blueDeep MEMBER blueDeep CONSTANT)
    Q_PROPERTY(QColor blueGreyDark MEMBER blueGreyDark CONSTANT)
    Q_PROPERTY(QColor slate MEMBER slate CONSTANT)
    Q_PROPERTY(QColor orangeAccent MEMBER orangeAccent CONSTANT)
    Q_PROPERTY(QColor purpleAccent MEMBER purpleAccent CONSTANT)
    // Finance: expenses in deep red, the client's expense amounts, the red accent.
    Q_PROPERTY(QColor redDeep MEMBER redDeep CONSTANT)
    Q_PROPERTY(QColor redStrong MEMBER redStrong CONSTANT)
    Q_PROPERTY(QColor redAccent MEMBER redAccent CONSTANT)
    Q_PROPERTY(QColor greenAccent MEMBER greenAccent CONSTANT)
    Q_PROPERTY(QColor deepPurpleAccent MEMBER deepPurpleAccent CONSTANT)
    Q_PROPERTY(QColor navyBlue MEMBER navyBlue CONSTANT)
    // The calculators' warning icons.
    Q_PROPERTY(QColor orangeDark MEMBER orangeDark CONSTANT)

public:
    bool dark = false;
    QColor primary, onPrimary, secondary, onSecondary, tertiary, onTertiary;
    QColor primaryContainer, onPrimaryContainer, secondaryContainer, onSecondaryContainer;
    QColor tertiaryContainer, onTertiaryContainer, surfaceTint;
    QColor background, surface, text, error, disabled, hint;
    QColor elevatedFill, elevatedDisabledFill, elevatedText;
    qreal elevatedElevation = 0;
    QColor elevatedShadow, elevatedPressedOverlay;
    QColor textButton, outlinedText, outlinedBorder, fab, fabIcon;
    QColor fieldFill, fieldBorder, fieldFocusedBorder, fieldLabel, fieldHint;
    QColor dialog;
    qreal dialogElevation = 0;
    QColor icon, divider, appBar, appBarForeground;
    QColor weatherSunny, weatherCloudy, weatherRainy, weatherShowers, weatherVariable, standardGreen;
    qreal appBarElevation = 0;
    int appBarTitleSize = 0;
    bool appBarTitleBold = false;
    QColor white, black, grey, greyLight, greyLighter, midGrey, success, successDark, successDeep, successPale, warning, orange, gold, errorDeep, google, brandBlue, brandBlueDeep, brandCyan, skyBlue, tealDark, surfaceDark, pageDark, pageLight, charcoal, night, nearBlack, deepBlack;
    QColor successForest, redDark;
    QColor blueDeep, blueGreyDark, slate, orangeAccent, purpleAccent;
    QColor redDeep, redStrong, redAccent;
    // The schedule's health and time colours.
    QColor greenAccent, deepPurpleAccent, navyBlue;
    QColor orangeDark;

    bool operator==(const ThemeData &) const = default;
};

class AppTheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(vindral::ThemeData lightTheme READ lightTheme CONSTANT)
    Q_PROPERTY(vindral::ThemeData darkTheme READ darkTheme CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(int radius READ radius CONSTANT)
    Q_PROPERTY(int elevatedPaddingH READ elevatedPaddingH CONSTANT)
    Q_PROPERTY(int elevatedPaddingV READ elevatedPaddingV CONSTANT)
    Q_PROPERTY(qreal elevatedLetterSpacing READ elevatedLetterSpacing CONSTANT)
    Q_PROPERTY(int buttonWeight READ buttonWeight CONSTANT)
    Q_PROPERTY(int animationMs READ animationMs CONSTANT)
    // The scales of measures, named by their size in pixels: type sizes, corner radii and spacing.
    Q_PROPERTY(int fontSize10 READ fontSize10 CONSTANT)
    Q_PROPERTY(int fontSize11 READ fontSize11 CONSTANT)
    Q_PROPERTY(int fontSize12 READ fontSize12 CONSTANT)
    Q_PROPERTY(int fontSize13 READ fontSize13 CONSTANT)
    Q_PROPERTY(int fontSize14 READ fontSize14 CONSTANT)
    Q_PROPERTY(int fontSize15 READ fontSize15 CONSTANT)
    Q_PROPERTY(int fontSize16 READ fontSize16 CONSTANT)
    Q_PROPERTY(int fontSize18 READ fontSize18 CONSTANT)
    Q_PROPERTY(int fontSize20 READ fontSize20 CONSTANT)
    Q_PROPERTY(int fontSize22 READ fontSize22 CONSTANT)
    Q_PROPERTY(int fontSize24 READ fontSize24 CONSTANT)
    Q_PROPERTY(int fontSize26 READ fontSize26 CONSTANT)
    Q_PROPERTY(int fontSize28 READ fontSize28 CONSTANT)
    Q_PROPERTY(int fontSize32 READ fontSize32 CONSTANT)
    Q_PROPERTY(int fontSize45 READ fontSize45 CONSTANT)
    Q_PROPERTY(int fontSize48 READ fontSize48 CONSTANT)
    Q_PROPERTY(int radius2 READ radius2 CONSTANT)
    Q_PROPERTY(int radius4 READ radius4 CONSTANT)
    Q_PROPERTY(int radius6 READ radius6 CONSTANT)
    Q_PROPERTY(int radius8 READ radius8 CONSTANT)
    Q_PROPERTY(int radius10 READ radius10 CONSTANT)
    Q_PROPERTY(int radius12 READ radius12 CONSTANT)
    Q_PROPERTY(int radius16 READ radius16 CONSTANT)
    Q_PROPERTY(int radius20 READ radius20 CONSTANT)
    Q_PROPERTY(int radius24 READ radius24 CONSTANT)
    Q_PROPERTY(int radius32 READ radius32 CONSTANT)
    Q_PROPERTY(int radius30 READ radius30 CONSTANT)
    Q_PROPERTY(int space2 READ space2 CONSTANT)
    Q_PROPERTY(int space4 READ space4 CONSTANT)
    Q_PROPERTY(int space6 READ space6 CONSTANT)
    Q_PROPERTY(int space8 READ space8 CONSTANT)
    Q_PROPERTY(int space10 READ space10 CONSTANT)
    Q_PROPERTY(int space12 READ space12 CONSTANT)
    Q_PROPERTY(int space14 READ space14 CONSTANT)
    Q_PROPERTY(int space16 READ space16 CONSTANT)
    Q_PROPERTY(int space20 READ space20 CONSTANT)
    Q_PROPERTY(int space24 READ space24 CONSTANT)
    Q_PROPERTY(int space32 READ space32 CONSTANT)
    Q_PROPERTY(int space40 READ space40 CONSTANT)

public:
    using QObject::QObject;

    static const ThemeData &light();
    static const ThemeData &dark();
    static const ThemeData &forDark(bool isDark) { return isDark ? dark() : light(); }

    ThemeData lightTheme() const { return light(); }
    ThemeData darkTheme() const { return dark(); }
    // Shared by both themes: the font, the corner radius of buttons, floating buttons and text
    // fields, the elevated buttons' padding and letter spacing (their text is bold), the weight
    // of text and outlined buttons, and the duration of a theme change.
    static QString fontFamily() { return QStringLiteral("Inter"); }
    static int radius() { return 8; }
    static int elevatedPaddingH() { return 24; }
    static int elevatedPaddingV() { return 16; }
    static qreal elevatedLetterSpacing() { return 1; }
    static int buttonWeight() { return 600; }
    static int animationMs() { return 200; }

    // A colour at the given opacity (0..1): the alpha variants of the tokens.
    Q_INVOKABLE static QColor alpha(const QColor &color, qreal opacity);

    static int fontSize10() { return 10; }
    static int fontSize11() { return 11; }
    static int fontSize12() { return 12; }
    static int fontSize13() { return 13; }
    static int fontSize14() { return 14; }
    static int fontSize15() { return 15; }
    static int fontSize16() { return 16; }
    static int fontSize18() { return 18; }
    static int fontSize20() { return 20; }
    static int fontSize22() { return 22; }
    static int fontSize24() { return 24; }
    static int fontSize26() { return 26; }
    static int fontSize28() { return 28; }
    static int fontSize32() { return 32; }
    static int fontSize45() { return 45; }
    static int fontSize48() { return 48; }
    static int radius2() { return 2; }
    static int radius4() { return 4; }
    static int radius6() { return 6; }
    static int radius8() { return 8; }
    static int radius10() { return 10; }
    static int radius12() { return 12; }
    static int radius16() { return 16; }
    static int radius20() { return 20; }
    static int radius24() { return 24; }
    static int radius30() { return 30; }
    static int radius32() { return 32; }
    static int space2() { return 2; }
    static int space4() { return 4; }
    static int space6() { return 6; }
    static int space8() { return 8; }
    static int space10() { return 10; }
    static int space12() { return 12; }
    static int space14() { return 14; }
    static int space16() { return 16; }
    static int space20() { return 20; }
    static int space24() { return 24; }
    static int space32() { return 32; }
    static int space40() { return 40; }
};

} // namespace vindral
