#pragma once
// Money in the user's language: the currency format of a locale (CurrencyHelper) and the cents
// input of money fields (CurrencyInputFormatter). Amounts are plain doubles in currency units.

#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace vindral {

// The currency format of one locale with that locale's currency symbol and two decimals.
class FormatoMoeda
{
public:
    FormatoMoeda(QLocale locale, QString simbolo);

    QString format(double valor) const;
    const QString &simbolo() const { return m_simbolo; }
    const QLocale &locale() const { return m_locale; }

private:
    QLocale m_locale;
    QString m_simbolo;
    QString m_antes;  // what the locale writes before the number ("R$ ", "$")
    QString m_depois; // and after it (" €")
};

class CurrencyHelper
{
public:
    // The number locale of an interface language: "pt" is pt_BR, "es" es_MX, "en" en_US; any
    // other code (pt_PT, en_GB, ...) is a locale name used as it is.
    static QString localeDe(const QString &codigo);

    static FormatoMoeda formatterDeLocale(const QString &codigo);
    static QString getSymbolDeLocale(const QString &codigo);
    static QString formatarComLocale(const QString &codigo, double valor);

    // The same for the locale name of the current text catalogue; an empty name (no catalogue
    // yet) counts as pt_BR.
    static QString getSymbol(const QString &localeDoCatalogo);
    static QString formatar(const QString &localeDoCatalogo, double valor);
};

// The cents input of money fields: the typed digits are the amount in cents, shown with two
// decimals and thousands grouping, without currency symbol. Portuguese languages write
// 1.234,56, every other language 1,234.56. At most MaxDigitos significant digits are kept
// (9.999.999.999.999,99): further digits are ignored, so the amount stays exact in a double.
class CurrencyInputFormatter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY languageCodeChanged)

public:
    static constexpr int MaxDigitos = 15;

    // A field's text with its selection (a collapsed selection is the cursor).
    struct TextEditingValue
    {
        QString text;
        int selectionStart = 0;
        int selectionEnd = 0;
        bool operator==(const TextEditingValue &) const = default;
    };

    explicit CurrencyInputFormatter(QString languageCode = QStringLiteral("pt"), QObject *parent = nullptr);

    QString languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString &code);

    // The value to show after the user changed the field from oldValue to newValue.
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue) const;

    // For QML text fields, after each edit: {"text", "cursorPosition"} to show.
    Q_INVOKABLE QVariantMap formatEdit(const QString &text, int cursorPosition) const;

Q_SIGNALS:
    void languageCodeChanged();

private:
    QString m_languageCode;
};

// CurrencyHelper for QML.
class CurrencyHelperQml : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE QString getSymbolDeLocale(const QString &codigo) const { return CurrencyHelper::getSymbolDeLocale(codigo); }
    Q_INVOKABLE QString formatarComLocale(const QString &codigo, double valor) const
    {
        return CurrencyHelper::formatarComLocale(codigo, valor);
    }
};

} // namespace vindral
