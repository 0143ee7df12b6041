#pragma once
// Per-country formats of the sign-up form's phone and tax-document fields: the country table with
// dialling and flag codes, the phone masks by dialling code, the document labels, hints, input
// rules and the checks made before an account is created (Brazilian CPF and CNPJ check digits).

#include <QAbstractItemModel>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace vindral {

class AppLocalizations;

// Looks a text up in the catalogue by its key. Without a lookup the key itself stands in.
using TextLookup = std::function<QString(const QString &key)>;

// The rule of one input field: which characters may be typed, how many, and the display mask.
// Every edit goes through apply(), which is given the field's text before and after the edit.
struct InputFormat
{
    enum Filter {
        Digits,
        LettersDigits, // ASCII letters and digits
        LettersDigitsDash, // ... and "-"
        RutChars, // digits, "k" and "K"
    };

    Filter filter = Digits;
    // "#" takes one digit, "A" a digit, "k" or "K"; any other character is inserted by the mask
    // itself, only once a further character follows it. Empty: no mask, maxLength counts.
    QString mask;
    int maxLength = 0;
    // Brazilian phone: "(00) 0000-0000" up to ten digits, "(00) 00000-0000" at eleven, and an
    // eleven-digit number must have 9 as its third digit.
    bool brazilianPhone = false;

    QString apply(const QString &oldText, const QString &newText) const;
    // How many characters the field takes, mask characters not counted.
    int maxInput() const;

    static InputFormat digits(int max) { return {Digits, {}, max, false}; }
    static InputFormat masked(const QString &mask, Filter filter = Digits) { return {filter, mask, 0, false}; }
    static InputFormat plain(Filter filter, int max) { return {filter, {}, max, false}; }
};

// Lays filtered characters over a mask of "#" (digit) and "A" (digit, k or K) places.
QString applyMask(const QString &mask, const QString &input);

struct CountryEntry
{
    QString key; // "brasil", "portugal", ...
    QString nameKey; // catalogue key of the country's name
    QString diallingCode; // empty for "other": the current code stays
    QString flagCode; // empty for "other": shown as a globe
};

// A country as a list offers it, its name in the user's language.
struct CountryOption
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString diallingCode MEMBER diallingCode CONSTANT)
    Q_PROPERTY(QString flagCode MEMBER flagCode CONSTANT)

public:
    QString key;
    QString name;
    QString diallingCode;
    QString flagCode;
};

class CountryFormats
{
public:
    enum Check { NoCheck, Cpf, Cnpj, AtLeastNine, TrimmedAtLeastEight };

    // The countries in the order the sign-up form offers them, "other" last.
    static const QList<CountryEntry> &paises();
    static const CountryEntry *find(const QString &key);

    // The country's name from the catalogue; a key that is not in the table is shown as itself.
    static QString traduzirPais(const QString &key, const TextLookup &tr = {});
    static QString traduzirPais(const QString &key, const AppLocalizations &l);
    // The texts of a catalogue by their keys (a key it does not have stands for itself).
    static TextLookup textosDe(const AppLocalizations &l);
    // The countries in the form's order, the names from `tr`.
    static QList<CountryOption> opcoesDePais(const TextLookup &tr);
    static QString getIsoCodeForFlag(const QString &key);
    static QString diallingCode(const QString &key);

    static InputFormat getPhoneFormatters(const QString &diallingCode);
    static QString getPhoneHint(const QString &diallingCode);

    // tipoConta "juridica" is a company; anything else a person ("fisica").
    static InputFormat getDocumentFormatters(const QString &countryKey, const QString &tipoConta);
    static QString getDocumentHint(const QString &countryKey, const QString &tipoConta);
    static QString getDocumentLabel(const QString &countryKey, const QString &tipoConta, const TextLookup &tr = {});
    // A text keyboard for documents that take letters, a number keyboard otherwise.
    static bool documentUsesTextKeyboard(const QString &countryKey);
    static Check documentCheck(const QString &countryKey, const QString &tipoConta);

    // The check made at sign-up: empty when the document is accepted, otherwise the catalogue
    // key of the error ("registerInvalidCPFError" or "registerInvalidCNPJError").
    static QString verificarDocumento(const QString &countryKey, const QString &tipoConta, const QString &text);

    // What is stored: letters and digits only, so mask characters never reach the database.
    static QString documentoArmazenado(const QString &text);
    static QString telefoneArmazenado(const QString &diallingCode, const QString &text);
    // The dialling code of the table a stored telephone begins with ("+5511987654321": "+55");
    // empty when it begins with none of them (a number without "+", or a code typed by hand).
    static QString ddiDoTelefone(const QString &telefone);

    static bool validarCpf(const QString &text);
    static bool validarCnpj(const QString &text);

    // The custom dialling-code field: "+" and digits, at most 6 characters; a code is taken
    // when, trimmed, it is longer than one character and begins with "+".
    static QString filtrarDdiCustom(const QString &text);
    static bool ddiCustomValido(const QString &text);

    // Address of a flag image. With a flag-image service: base + "/w<width>/" + code + ".png".
    // Without one, the flag shipped with the application (40 and 80 pixels wide, for every
    // country and language the screens list), or "" for a code it does not ship.
    static QString flagUrl(const QString &serviceBase, const QString &flagCode, int width = 40);
};

// The formats for QML forms. Catalogue texts go through `textLookup` (a function from a key to
// its text); until one is set the keys themselves are returned.
class CountryFormatter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJSValue textLookup READ textLookup WRITE setTextLookup NOTIFY textLookupChanged)
    // The countries (CountryOption) in the order of the form, named through the text lookup.
    Q_PROPERTY(QAbstractItemModel *paises READ paises CONSTANT)

public:
    explicit CountryFormatter(QObject *parent = nullptr);

    QJSValue textLookup() const { return m_lookup; }
    void setTextLookup(const QJSValue &lookup);
    // The C++ side of the same hook, for a catalogue that lives in C++.
    void setTextLookup(TextLookup lookup);
    QAbstractItemModel *paises() const { return m_paises; }

    Q_INVOKABLE QString traduzirPais(const QString &key) const;
    Q_INVOKABLE QString getIsoCodeForFlag(const QString &key) const { return CountryFormats::getIsoCodeForFlag(key); }
    Q_INVOKABLE QString diallingCode(const QString &key) const { return CountryFormats::diallingCode(key); }
    Q_INVOKABLE QString getPhoneHint(const QString &ddi) const { return CountryFormats::getPhoneHint(ddi); }
    Q_INVOKABLE QString formatPhone(const QString &ddi, const QString &oldText, const QString &newText) const;
    Q_INVOKABLE QString getDocumentLabel(const QString &country, const QString &tipoConta) const;
    Q_INVOKABLE QString getDocumentHint(const QString &country, const QString &tipoConta) const
    {
        return CountryFormats::getDocumentHint(country, tipoConta);
    }
    Q_INVOKABLE QString formatDocument(const QString &country, const QString &tipoConta, const QString &oldText,
                                       const QString &newText) const;
    Q_INVOKABLE bool documentUsesTextKeyboard(const QString &country) const
    {
        return CountryFormats::documentUsesTextKeyboard(country);
    }
    // The error text of the sign-up check, empty when the document is accepted.
    Q_INVOKABLE QString verificarDocumento(const QString &country, const QString &tipoConta, const QString &text) const;
    Q_INVOKABLE QString documentoArmazenado(const QString &text) const { return CountryFormats::documentoArmazenado(text); }
    Q_INVOKABLE QString telefoneArmazenado(const QString &ddi, const QString &text) const
    {
        return CountryFormats::telefoneArmazenado(ddi, text);
    }
    Q_INVOKABLE QString filtrarDdiCustom(const QString &text) const { return CountryFormats::filtrarDdiCustom(text); }
    Q_INVOKABLE bool ddiCustomValido(const QString &text) const { return CountryFormats::ddiCustomValido(text); }
    Q_INVOKABLE QString flagUrl(const QString &serviceBase, const QString &flagCode, int width = 40) const
    {
        return CountryFormats::flagUrl(serviceBase, flagCode, width);
    }

Q_SIGNALS:
    void textLookupChanged();

private:
    QString tr(const QString &key) const;
    QJSValue m_lookup;
    TextLookup m_cppLookup;
    QAbstractItemModel *m_paises;
};

} // namespace vindral
