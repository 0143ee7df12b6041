#include "utils/CurrencyHelper.h"

#include <cmath>

namespace vindral {

namespace {

// Groups whole-number digits in threes. Locales such as pt_PT and es_ES leave four-digit numbers
// ungrouped (1234 but 12 345); Qt 6.4 then also forgets the higher groups (1234 567), so the
// grouping is done here and only the symbols come from the locale.
QString agrupar(QString inteiro, const QLocale &locale)
{
    const QString grupo = locale.groupSeparator();
    const int minimo = locale.toString(qint64(1000)).contains(grupo) ? 4 : 5;
    if (inteiro.size() >= minimo) {
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, grupo);
    }
    return inteiro;
}

QString idioma(const QString &codigo)
{
    return codigo.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
}

} // namespace

FormatoMoeda::FormatoMoeda(QLocale locale, QString simbolo)
    : m_locale(std::move(locale))
    , m_simbolo(std::move(simbolo))
{
    // Where the locale puts the symbol, read from the locale's own rendering of one unit.
    const QString modelo = m_locale.toCurrencyString(1.0, m_simbolo, 2);
    const QString um = m_locale.toString(1.0, 'f', 2);
    const qsizetype pos = modelo.indexOf(um);
    if (pos >= 0) {
        m_antes = modelo.left(pos);
        m_depois = modelo.mid(pos + um.size());
    } else {
        m_antes = m_simbolo;
    }
}

QString FormatoMoeda::format(double valor) const
{
    if (!std::isfinite(valor))
        return m_locale.toCurrencyString(valor, m_simbolo, 2);
    // Negative amounts take the minus sign in front of the whole amount (-R$ 1,00, -$1.00), as
    // the locales' standard currency patterns write them.
    const QString numero = QString::number(std::abs(valor), 'f', 2);
    const qsizetype ponto = numero.indexOf(QLatin1Char('.'));
    QString texto = m_antes + agrupar(numero.left(ponto), m_locale) + m_locale.decimalPoint()
        + numero.mid(ponto + 1) + m_depois;
    const bool zero = numero == QLatin1String("0.00");
    return valor < 0 && !zero ? m_locale.negativeSign() + texto : texto;
}

QString CurrencyHelper::localeDe(const QString &codigo)
{
    if (codigo == QLatin1String("pt"))
        return QStringLiteral("pt_BR");
    if (codigo == QLatin1String("es"))
        return QStringLiteral("es_MX");
    if (codigo == QLatin1String("en"))
        return QStringLiteral("en_US");
    return codigo;
}

FormatoMoeda CurrencyHelper::formatterDeLocale(const QString &codigo)
{
    const QLocale locale(localeDe(codigo));
    return FormatoMoeda(locale, locale.currencySymbol(QLocale::CurrencySymbol));
}

QString CurrencyHelper::getSymbolDeLocale(const QString &codigo)
{
    return QLocale(localeDe(codigo)).currencySymbol(QLocale::CurrencySymbol);
}

QString CurrencyHelper::formatarComLocale(const QString &codigo, double valor)
{
    return formatterDeLocale(codigo).format(valor);
}

QString CurrencyHelper::getSymbol(const QString &localeDoCatalogo)
{
    return getSymbolDeLocale(localeDoCatalogo.isEmpty() ? QStringLiteral("pt_BR") : localeDoCatalogo);
}

QString CurrencyHelper::formatar(const QString &localeDoCatalogo, double valor)
{
    return formatarComLocale(localeDoCatalogo.isEmpty() ? QStringLiteral("pt_BR") : localeDoCatalogo, valor);
}

CurrencyInputFormatter::CurrencyInputFormatter(QString languageCode, QObject *parent)
    : QObject(parent)
    , m_languageCode(std::move(languageCode))
{
}

void CurrencyInputFormatter::setLanguageCode(const QString &code)
{
    if (code == m_languageCode)
        return;
    m_languageCode = code;
    Q_EMIT languageCodeChanged();
}

CurrencyInputFormatter::TextEditingValue
CurrencyInputFormatter::formatEditUpdate(const TextEditingValue &, const TextEditingValue &newValue) const
{
    // A change that leaves the cursor at the start (the field was emptied) passes unchanged.
    if (newValue.selectionStart == 0)
        return newValue;

    QString digitos;
    for (const QChar c : newValue.text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (digitos.isEmpty() && c == QLatin1Char('0'))
                continue; // leading zeros carry no value and do not count towards the cap
            if (digitos.size() < MaxDigitos)
                digitos.append(c);
        }
    }
    const qint64 centavos = digitos.isEmpty() ? 0 : digitos.toLongLong();

    const QLocale locale(idioma(m_languageCode) == QLatin1String("pt") ? QStringLiteral("pt_BR")
                                                                       : QStringLiteral("en_US"));
    const QString texto = locale.toString(centavos / 100) + locale.decimalPoint()
        + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
    return {texto, int(texto.size()), int(texto.size())};
}

QVariantMap CurrencyInputFormatter::formatEdit(const QString &text, int cursorPosition) const
{
    const TextEditingValue novo = formatEditUpdate({}, {text, cursorPosition, cursorPosition});
    return {{QStringLiteral("text"), novo.text}, {QStringLiteral("cursorPosition"), novo.selectionEnd}};
}

} // namespace vindral

#include "moc_CurrencyHelper.cpp"
