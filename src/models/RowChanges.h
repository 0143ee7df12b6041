#pragma once
// applyRowChanges: brings a model's rows, each told apart by a key, to a new list with the fewest
// row changes, so that a view fed again and again keeps its delegates and its scroll position.
// Rows whose key is gone are removed (from the end, so that the rows before keep their place);
// then each place in turn is kept, filled by the row moved up from further down, or filled by an
// insertion; a kept or moved row is then made equal to its new record.
//
// `rows` reaches the model's rows and tells each change to the views:
//   size(), key(row)         the rows as they are now;
//   remove(row)              removes a row (begin/endRemoveRows around it);
//   move(from, to)           moves a row up to `to` (begin/endMoveRows);
//   insert(row, i)           inserts the new record i at `row` (begin/endInsertRows);
//   update(row, i)           makes the row equal to the new record i, with one dataChanged only
//                            when it differs.
// `keys` are the new records' keys, unique. Returns whether the number of rows changed, for the
// model's countChanged.

#include <QSet>
#include <QString>
#include <QStringList>

namespace vindral {

template<class Rows>
bool applyRowChanges(Rows &rows, const QStringList &keys)
{
    const qsizetype antes = rows.size();
    const QSet<QString> ficam(keys.cbegin(), keys.cend());
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (!ficam.contains(rows.key(i)))
            rows.remove(i);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString &chave = keys.at(i);
        if (i >= rows.size() || rows.key(i) != chave) {
            qsizetype de = -1;
            for (qsizetype j = i + 1; j < rows.size(); ++j)
                if (rows.key(j) == chave) {
                    de = j;
                    break;
                }
            if (de < 0) {
                rows.insert(i, i);
                continue;
            }
            rows.move(de, i);
        }
        rows.update(i, i);
    }
    return rows.size() != antes;
}

} // namespace vindral
