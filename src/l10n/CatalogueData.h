#pragma once
// The shapes of the generated catalogue data (l10ngen writes them, AppLocalizations reads them).
// Texts are UTF-16 constants in the program image: reading a key allocates nothing. The texts of
// one language of one catalogue file lie together, as do the keys' names.

#include "l10n/AppLocalizations.h"

#include <initializer_list>
#include <iterator>

namespace vindral::l10n {

struct Text
{
    const char16_t *data;
    qsizetype size;
};

template<qsizetype N>
constexpr Text T(const char16_t (&s)[N])
{
    return {s, N - 1};
}

// A regional text of the key at `key` (its position within its area).
struct Override
{
    int key;
    Text text;
};

struct OverrideList
{
    const Override *items; // sorted by key
    int count;
};

// Regional catalogues with texts of their own, in this order.
enum RegionalSlot { SlotPtPt, SlotEnGb, SlotEnAu, SlotEnCa, SlotEsMx, RegionalSlotCount };

// The texts of one catalogue file: base texts per language (pt, en, es) and regional overrides.
struct Area
{
    int count;
    const Text *base[3];
    OverrideList regional[RegionalSlotCount];
};

struct Param
{
    Text name;
    bool isInt;
};

struct KeyInfo
{
    Text name;
    quint16 area;
    quint16 local;
    quint16 firstParam;
    quint8 paramCount;
    bool allowEmpty;
};

struct Index
{
    const Area *const *areas;
    const KeyInfo *keys;
    int keyCount;
    const Param *params;
    const quint16 *byName; // every key's position in `keys`, in the order of their names
};

extern const Index catalogueIndex;

// The text of key `local` of `area` in a catalogue: its regional text, else its language's.
QString text(const Area &area, int local, AppLocalizations::Catalogue catalogue);

struct Arg
{
    QStringView name;
    QString value;
};

// Fills the {name} placeholders of `pattern` in one pass: a value is inserted as it stands, so
// a value that itself contains "{x}" or "%1" is left untouched.
QString fill(const QString &pattern, const Arg *args, qsizetype count);
inline QString fill(const QString &pattern, std::initializer_list<Arg> args)
{
    return fill(pattern, args.begin(), qsizetype(args.size()));
}

} // namespace vindral::l10n
