#pragma once
// The application's two themes, light and dark: colours, elevations and shapes that the QML
// views and the Material style read. ThemeData holds one theme's values; AppTheme (a QML
// singleton) offers both and the measures they share.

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
    qreal appBarElevation = 0;
    int appBarTitleSize = 0;
    bool appBarTitleBold = false;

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
};

} // namespace vindral
