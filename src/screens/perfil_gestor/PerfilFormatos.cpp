/*
 * Answers what a country's document and telephone fields look like and how they take text: a name
 * is looked up in one table, built on first use and constant afterwards, and the account type
 * picks the person's or the company's half of the row. The public functions keep no state of their
 * own, so they can be called in any order. Showing a stored document is the one job with more
 * logic: it formats the text by the country's rule, then compares the result with what was stored
 * and gives the stored text back if a letter or digit was lost or changed.
 */
#include "screens/perfil_gestor/PerfilFormatos.h"

#include "l10n/AppLocalizations.h"
#include "domain/conta/PerfilUsuario.h"

#include <QHash>

#include <limits>

namespace vindral {

namespace {

// Passed as the length of a field that has no practical limit.
constexpr int kSemLimite = std::numeric_limits<int>::max();

// One country's row. The rows below are filled by position, so a member added or moved here has to
// be added or moved in them too; neighbouring members of the same type would otherwise swap
// silently.
struct Linha
{
    // Fixed labels (the same in every language); empty: the catalogue's CPF / CNPJ labels.
    QString labelPessoa;
    QString labelEmpresa;
    QString hintPessoa;
    QString hintEmpresa;
    PerfilFormatos::Campo docPessoa;
    PerfilFormatos::Campo docEmpresa;
    // One flag for both document fields. It is true in the rows whose documents use letrasDigitos
    // and false in those that use masks, and has to be kept in step with them.
    bool docComLetras = false;
    QString hintTelefone;
    PerfilFormatos::Campo telefone;
};

PerfilFormatos::Campo mascara(const char *mask)
{
    return {InputFormat::masked(QString::fromLatin1(mask)), false};
}

// The `true` makes aplicar turn the text into capitals, which the masks above do not ask for.
PerfilFormatos::Campo letrasDigitos(int max = kSemLimite)
{
    return {InputFormat::plain(InputFormat::LettersDigits, max), true};
}

// The row for names the table does not hold. Its empty labels send documentoLabel to the
// catalogue. Being static, it can be returned by reference.
const Linha &outroPais()
{
    static const Linha outro{{}, {}, QStringLiteral("0000000000"), QStringLiteral("0000000000"),
                             letrasDigitos(), letrasDigitos(), true, QStringLiteral("00000000000"),
                             {InputFormat::digits(15), false}};
    return outro;
}

const QHash<QString, Linha> &tabela()
{
    // Filled by a lambda that runs once, on the first call, and constant from then on. linha hands
    // out references into it, so nothing may be inserted later.
    static const QHash<QString, Linha> t = [] {
        QHash<QString, Linha> h;
        const QString livre = QStringLiteral("0000000000");
        // The telephone has no mask here: its hint shows punctuation, but the rule is a digits
        // format with 11, the number of digits in (00) 00000-0000.
        const Linha brasil{QStringLiteral("CPF"), QStringLiteral("CNPJ"), QStringLiteral("000.000.000-00"),
                           QStringLiteral("00.000.000/0000-00"), mascara("###.###.###-##"),
                           mascara("##.###.###/####-##"), false, QStringLiteral("(00) 00000-0000"),
                           {InputFormat{InputFormat::Digits, {}, 11, true}, false}};
        // Names are compared exactly, so a country whose name differs between languages needs one
        // entry for each spelling, all with the same row.
        h.insert(QStringLiteral("Brasil"), brasil);
        h.insert(QStringLiteral("Brazil"), brasil);
        h.insert(QStringLiteral("Portugal"),
                 {QStringLiteral("NIF"), QStringLiteral("NIPC"), QStringLiteral("000 000 000"),
                  QStringLiteral("000 000 000"), mascara("### ### ###"), mascara("### ### ###"), false,
                  QStringLiteral("000 000 000"), mascara("### ### ###")});
        const Linha eua{QStringLiteral("SSN"), QStringLiteral("EIN"), QStringLiteral("000-00-0000"),
                        QStringLiteral("00-0000000"), mascara("###-##-####"), mascara("##-#######"), false,
                        QStringLiteral("(000) 000-0000"), mascara("(###) ###-####")};
        h.insert(QStringLiteral("Estados Unidos"), eua);
        h.insert(QStringLiteral("United States"), eua);
        const Linha canada{{}, {}, livre, livre, letrasDigitos(), letrasDigitos(), true,
                           QStringLiteral("(000) 000-0000"), mascara("(###) ###-####")};
        h.insert(QStringLiteral("Canadá"), canada);
        h.insert(QStringLiteral("Canada"), canada);
        const Linha espanha{QStringLiteral("DNI / NIE"), QStringLiteral("CIF"), livre, livre, letrasDigitos(),
                            letrasDigitos(), true, QStringLiteral("000 00 00 00"), mascara("### ## ## ##")};
        h.insert(QStringLiteral("Espanha"), espanha);
        h.insert(QStringLiteral("Spain"), espanha);
        h.insert(QStringLiteral("España"), espanha);
        // The two limits follow the hints: AAAA000000AAA has 4 + 6 + 3 = 13 characters for a
        // person, AAA000000AAA has 3 + 6 + 3 = 12 for a company.
        const Linha mexico{QStringLiteral("RFC"), QStringLiteral("RFC"), QStringLiteral("AAAA000000AAA"),
                           QStringLiteral("AAA000000AAA"), letrasDigitos(13), letrasDigitos(12), true,
                           QStringLiteral("00 0000 0000"), mascara("## #### ####")};
        h.insert(QStringLiteral("México"), mexico);
        h.insert(QStringLiteral("Mexico"), mexico);
        h.insert(QStringLiteral("Argentina"),
                 {QStringLiteral("CUIT / CUIL"), QStringLiteral("CUIT / CUIL"), livre, livre, letrasDigitos(),
                  letrasDigitos(), true, QStringLiteral("00 0000-0000"), mascara("## ####-####")});
        const Linha colombia{QStringLiteral("RUT"), QStringLiteral("RUT"), livre, livre, letrasDigitos(),
                             letrasDigitos(), true, QStringLiteral("000 0000000"), mascara("### #######")};
        h.insert(QStringLiteral("Colômbia"), colombia);
        h.insert(QStringLiteral("Colombia"), colombia);
        h.insert(QStringLiteral("Chile"),
                 {QStringLiteral("RUT"), QStringLiteral("RUT"), livre, livre, letrasDigitos(), letrasDigitos(), true,
                  QStringLiteral("0 0000 0000"), mascara("# #### ####")});
        return h;
    }();
    return t;
}

// Never fails: an empty name, or "portugal" in small letters, gets the row of outroPais. The
// reference stays valid because both sources are static.
const Linha &linha(const QString &pais)
{
    const auto it = tabela().constFind(pais);
    return it == tabela().cend() ? outroPais() : *it;
}

bool pessoa(const QString &tipoConta)
{
    return tipoConta == PerfilUsuario::ContaFisica;
}

// Keeps the accepted characters in their order; the result is empty when none is accepted. The
// test is a plain function pointer, so a lambda passed here cannot capture anything.
QString manter(const QString &texto, bool (*aceita)(QChar))
{
    QString out;
    for (QChar c : texto) {
        if (aceita(c))
            out.append(c);
    }
    return out;
}

// Only ASCII digits count, whereas QChar::isDigit would also accept those of other scripts.
bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Small letters are left out, not converted. In documentoExibido this makes a company document
// with a small letter fail the final comparison, and so appear as stored.
bool maiusculaOuDigito(QChar c)
{
    return digito(c) || (c >= u'A' && c <= u'Z');
}

} // namespace

// The format works on the text as typed and the capitals come last, so they also cover whatever
// the format let through.
QString PerfilFormatos::Campo::aplicar(const QString &antes, const QString &depois) const
{
    const QString texto = formato.apply(antes, depois);
    return maiusculas ? texto.toUpper() : texto;
}

// A fixed label wins over the language: a company in Portugal reads "NIPC" in all of them. Only
// rows with empty labels, such as Canada's, use the catalogue.
QString PerfilFormatos::documentoLabel(const QString &pais, const QString &tipoConta, const AppLocalizations &l)
{
    const Linha &li = linha(pais);
    const QString &fixo = pessoa(tipoConta) ? li.labelPessoa : li.labelEmpresa;
    if (!fixo.isEmpty())
        return fixo;
    return pessoa(tipoConta) ? l.profileLabelDocCPF() : l.profileLabelDocCNPJ();
}

QString PerfilFormatos::documentoHint(const QString &pais, const QString &tipoConta)
{
    const Linha &li = linha(pais);
    return pessoa(tipoConta) ? li.hintPessoa : li.hintEmpresa;
}

PerfilFormatos::Campo PerfilFormatos::documentoCampo(const QString &pais, const QString &tipoConta)
{
    const Linha &li = linha(pais);
    return pessoa(tipoConta) ? li.docPessoa : li.docEmpresa;
}

// Takes no account type because the row's flag serves person and company alike.
bool PerfilFormatos::documentoComLetras(const QString &pais)
{
    return linha(pais).docComLetras;
}

QString PerfilFormatos::telefoneHint(const QString &pais)
{
    return linha(pais).hintTelefone;
}

PerfilFormatos::Campo PerfilFormatos::telefoneCampo(const QString &pais)
{
    return linha(pais).telefone;
}

QString PerfilFormatos::documentoExibido(const QString &documento, const QString &tipoConta, const QString &pais)
{
    QString exibido;
    // The same two names under which the table lists Brazil; another spelling added there has to
    // be added here as well.
    if (pais == QLatin1String("Brasil") || pais == QLatin1String("Brazil")) {
        if (pessoa(tipoConta)) {
            const QString d = manter(documento, digito);
            // "12345678901" becomes "123.456.789-01", while a shorter or longer number stays as
            // bare digits instead of being shown half masked.
            exibido = d.size() == 11 ? applyMask(QStringLiteral("###.###.###-##"), d) : d;
        } else {
            const QString c = manter(documento, maiusculaOuDigito);
            // The length is tested first because at(12) and at(13) need those positions to exist.
            // "12ABC34501DE35" becomes "12.ABC.345/01DE-35".
            exibido = c.size() == 14 && digito(c.at(12)) && digito(c.at(13))
                          ? c.left(2) + u'.' + c.mid(2, 3) + u'.' + c.mid(5, 3) + u'/' + c.mid(8, 4) + u'-' + c.mid(12, 2)
                          : c;
        }
    } else {
        // The whole stored document is treated as one edit of an empty field, so it passes through
        // the same rule as typed text.
        exibido = documentoCampo(pais, tipoConta).aplicar(QString(), documento);
    }
    // Punctuation is ignored and case is not. In Spain "12345678z" would come out with a capital
    // Z, so the stored text is returned; for a person in Brazil "AB123" would be cut to "123", so
    // it too stays as stored.
    const auto letrasEDigitos = [](const QString &t) { return manter(t, [](QChar c) { return c.isLetterOrNumber(); }); };
    return letrasEDigitos(exibido) == letrasEDigitos(documento) ? exibido : documento;
}

} // namespace vindral
