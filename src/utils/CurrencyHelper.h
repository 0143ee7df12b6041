#pragma once
// Money in the user's language: the currency format of a locale (CurrencyHelper) and the cents
// input of money fields (CurrencyInputFormatter). Amounts are plain doubles in currency units.

#include <QLocale>
#include <QObject>
#include <QString>

#include <optional>

namespace vindral {

// The currency format of one locale with that locale's currency symbol and two decimals.
class FormatoMoeda
{
public:
    FormatoMoeda(QLocale locale, QString simbolo);

    QString format(double valor) const;
    // The amount as a money field shows it: the locale's grouping and decimal mark, two decimals,
    // no symbol and no sign (format() without them).
    QString numero(double valor) const;
    // The same for a whole number of cents, exact at any size.
    QString numeroDeCentavos(qint64 centavos) const;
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
    // other code (pt_PT, en_GB, ...) is a locale name used as it is; none (no catalogue yet) is
    // pt_BR.
    static QString localeDe(const QString &codigo);

    static FormatoMoeda formatterDeLocale(const QString &codigo);
    static QString getSymbolDeLocale(const QString &codigo);
    static QString formatarComLocale(const QString &codigo, double valor);

    // A typed amount read in the money format of a locale (the same mapping as above): digits
    // with the locale's decimal mark and at most two decimals, grouped in threes by the locale's
    // thousands mark or not grouped at all, optionally with the locale's currency symbol around
    // it. Where the decimal mark is a comma a point also groups thousands; a blank of any kind
    // stands for a blank grouping mark. Empty when the text does not read exactly as such an
    // amount: empty, a sign, an exponent, letters, a group of the wrong size, the other
    // language's marks, more than two decimals, or more than CurrencyInputFormatter::MaxDigitos
    // digits. So in pt_BR and es_ES "1.500" is fifteen hundred, and in en_US it is refused.
    static std::optional<double> lerValor(const QString &codigo, const QString &texto);
    // The amount as a money field of that locale shows it (FormatoMoeda::numero).
    static QString textoValor(const QString &codigo, double valor);

    // The same for the locale name of the current text catalogue; an empty name (no catalogue
    // yet) counts as pt_BR.
    static QString getSymbol(const QString &localeDoCatalogo);
    static QString formatar(const QString &localeDoCatalogo, double valor);
    // A number with `casas` decimals in the number format of a locale (the same mapping as
    // localeDe): "12,5" in Portuguese, "12.5" in English, grouped in thousands.
    static QString numero(const QString &codigo, double valor, int casas);
};

// The cents input of money fields: the typed digits are the amount in cents, shown with two
// decimals and thousands grouping, without currency symbol, in the money format of the language
// code's locale (CurrencyHelper's mapping: "pt" and pt_BR write 1.234,56, es_ES 1.234,56 from
// five digits on, "en" and "es" (es_MX) 1,234.56), so that CurrencyHelper::lerValor reads back
// what the field shows. At most MaxDigitos significant digits are kept (9.999.999.999.999,99):
// further digits are ignored, so the amount stays exact in a double.
// A field's text with its selection (a collapsed selection is the cursor).
struct TextEditingValue
{
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(int selectionStart MEMBER selectionStart CONSTANT)
    Q_PROPERTY(int selectionEnd MEMBER selectionEnd CONSTANT)
    // Where the cursor goes: the selection's end.
    Q_PROPERTY(int cursorPosition MEMBER selectionEnd CONSTANT)

public:
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
    bool operator==(const TextEditingValue &) const = default;
};

class CurrencyInputFormatter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY languageCodeChanged)

public:
    static constexpr int MaxDigitos = 15;

    using TextEditingValue = vindral::TextEditingValue;

    explicit CurrencyInputFormatter(QString languageCode = QStringLiteral("pt"), QObject *parent = nullptr);

    QString languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString &code);

    // The value to show after the user changed the field from oldValue to newValue.
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue) const;

    // For QML text fields, after each edit: the text and cursor position to show.
    Q_INVOKABLE vindral::TextEditingValue formatEdit(const QString &text, int cursorPosition) const;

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
    Q_INVOKABLE QString numero(const QString &codigo, double valor, int casas) const
    {
        return CurrencyHelper::numero(codigo, valor, casas);
    }
};

} // namespace vindral
