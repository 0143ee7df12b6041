#pragma once
// The parts of a stored daily report that older writers stored in more than one form, read as
// stored: the documents and the client's views show them as they were written, which the
// record's own members (Rdo::maoObra, Rdo::atividades, Rdo::fotos) do not keep.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vindral {

class Rdo;

// One role of the extra labour (`mao_obra`, role to head count).
struct CargoArmazenado
{
    QString cargo;
    // A whole number of people: a number stored with a fraction counts its whole part; 1e6 and
    // more, none, a negative or anything but a number: 0.
    qint64 contagem = 0;
    // The count written as stored: a whole number as such, a fractional number with its fraction
    // (2.0 stays 2.0), a text as it is.
    QString texto;

    bool operator==(const CargoArmazenado &) const = default;
};

// The roles of `mao_obra` in the map's order; absent or not a map: none.
QList<CargoArmazenado> maoObraArmazenada(const Rdo &rdo);

// An entry of `equipe_presente` holds a `presenca` that is not a number (a text that reads as one
// counts as one): such an attendance is drawn as no day, so the report's documents refuse it.
bool presencaIlegivel(const Rdo &rdo);

// `atividades`: a text, or a list (each element's text, a map's `descricao`, null or a map
// without one empty); absent or anything else unreadable.
struct AtividadesArmazenadas
{
    enum class Forma { Texto, Lista, Ilegivel };
    Forma forma = Forma::Ilegivel;
    QString texto;
    QStringList itens;
};
AtividadesArmazenadas atividadesArmazenadas(const Rdo &rdo);

// The full-size addresses of `fotos` in order: `url_original`, else `url_thumb`, else `url` of a
// map, the text of anything else, trimmed; null elements, blanks and the text "null" skipped (so
// a photo kept only on the writer's machine has none). Not a list: none.
QStringList enderecosOriginais(const Rdo &rdo);

// One element of `fotos` as stored: an address text, a map of references (each key present,
// neither absent nor null, in its text form), or anything else (null, a number).
struct FotoArmazenada
{
    enum class Forma { Texto, Mapa, Outra };
    Forma forma = Forma::Outra;
    QString texto;
    std::optional<QString> urlOriginal;
    std::optional<QString> urlThumb;
    std::optional<QString> url;
    std::optional<QString> caminhoLocal;
};
// `fotos` as stored: its elements in order; `lista` false when it is present but not a list (the
// elements then none).
struct FotosArmazenadas
{
    bool lista = true;
    QList<FotoArmazenada> itens;
};
FotosArmazenadas fotosArmazenadas(const Rdo &rdo);

} // namespace vindral
