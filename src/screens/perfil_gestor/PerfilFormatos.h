#pragma once
// Per-country formats of the profile's personal-data form, keyed by the country of origin's
// display name as the country selector hands it back in the interface languages ("Brasil",
// "Portugal", "United States", "España"...), compared exactly. Names the table does not list
// use its last row. The sign-up form keeps its
// own table (CountryFormats), keyed by country key and dialling code.

#include "utils/CountryFormats.h"

#include <QString>

namespace vindral {

class AppLocalizations;

class PerfilFormatos
{
public:
    // The rule of one field: the filter, mask or length of InputFormat, and whether typed letters
    // are turned into capitals.
    struct Campo
    {
        InputFormat formato;
        bool maiusculas = false;
        // Every edit goes through here: the field's text before and after it.
        QString aplicar(const QString &antes, const QString &depois) const;
    };

    // tipoConta "fisica" is a person; anything else a company.
    static QString documentoLabel(const QString &pais, const QString &tipoConta, const AppLocalizations &l);
    static QString documentoHint(const QString &pais, const QString &tipoConta);
    static Campo documentoCampo(const QString &pais, const QString &tipoConta);
    // True when the document takes letters (a text keyboard), false for digits only.
    static bool documentoComLetras(const QString &pais);
    static QString telefoneHint(const QString &pais);
    static Campo telefoneCampo(const QString &pais);

    // A saved document as the loaded form shows it, by the country's rule, and never short of
    // a letter or digit it holds: in Brazil, for a person the digits, as 000.000.000-00 when
    // there are exactly eleven, for a company the capitals and digits, as XX.XXX.XXX/XXXX-00
    // when there are fourteen ending in two digits; elsewhere through the country's mask or
    // filter (a DNI keeps its letter). When that rule would leave out or change any of its
    // letters and digits, the document as stored.
    static QString documentoExibido(const QString &documento, const QString &tipoConta, const QString &pais);
};

} // namespace vindral
