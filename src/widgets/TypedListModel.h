#pragma once
// TypedListModel<R>: a list of records (each with a QString `id` and an `operator==`) for a QML
// view that is fed again and again (a live query). Each new list is applied as the smallest change
// to the rows (TypedListModelBase::aplicar, which DocumentListModel shares): an unchanged record
// keeps its row untouched, a changed one gets one dataChanged, and only records that came, went or
// moved insert, remove or move rows, so the view keeps its delegates and its scroll position.
//
// A subclass names its roles (from FirstRole on) and says what each shows of a record; every role
// but docId is read from the record, so a changed record tells all of them as changed.

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vindral {

class TypedListModelBase : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ by the state that reads the records")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { DocIdRole = Qt::UserRole + 1, FirstRole };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }
    // Tells the view that what every row shows changed (texts that depend on more than the
    // record, such as names read later).
    void refreshAll();

Q_SIGNALS:
    void countChanged();

protected:
    // The roles other than docId, for dataChanged.
    QList<int> recordRoles() const;

    // Makes `linhas` (this model's rows, each with a QString `id` and an `operator==`) equal to
    // `novas` (ids unique) with the fewest row changes: rows whose id is gone are removed, then
    // each place is kept, filled by a row moved up from further down, or inserted; a kept or moved
    // row that differs is replaced and told as changed in `papeis`.
    template<typename R>
    void aplicar(QList<R> &linhas, const QList<R> &novas, const QList<int> &papeis)
    {
        const int antes = rowCount();
        QSet<QString> ficam;
        for (const R &r : novas)
            ficam.insert(r.id);
        // From the end, so that the rows before keep their place.
        for (qsizetype i = linhas.size() - 1; i >= 0; --i) {
            if (ficam.contains(linhas.at(i).id))
                continue;
            beginRemoveRows({}, int(i), int(i));
            linhas.removeAt(i);
            endRemoveRows();
        }
        for (qsizetype i = 0; i < novas.size(); ++i) {
            const R &nova = novas.at(i);
            if (i >= linhas.size() || linhas.at(i).id != nova.id) {
                qsizetype de = -1;
                for (qsizetype j = i + 1; j < linhas.size(); ++j)
                    if (linhas.at(j).id == nova.id) {
                        de = j;
                        break;
                    }
                if (de < 0) {
                    beginInsertRows({}, int(i), int(i));
                    linhas.insert(i, nova);
                    endInsertRows();
                    continue;
                }
                beginMoveRows({}, int(de), int(de), {}, int(i));
                linhas.move(de, i);
                endMoveRows();
            }
            if (!(linhas.at(i) == nova)) {
                linhas[i] = nova;
                Q_EMIT dataChanged(index(int(i), 0), index(int(i), 0), papeis);
            }
        }
        if (rowCount() != antes)
            Q_EMIT countChanged();
    }
};

template<typename R>
class TypedListModel : public TypedListModelBase
{
public:
    using TypedListModelBase::TypedListModelBase;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
            return {};
        const R &r = m_rows.at(index.row());
        return role == DocIdRole ? QVariant(r.id) : value(r, role);
    }

    const QList<R> &records() const { return m_rows; }

    // The row of a record; -1 when it is not listed.
    int indexOf(const QString &id) const
    {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).id == id)
                return int(i);
        return -1;
    }

    // The listed record; none when it is not listed.
    std::optional<R> record(const QString &id) const
    {
        const int row = indexOf(id);
        return row < 0 ? std::nullopt : std::optional<R>(m_rows.at(row));
    }

    // Makes the rows equal to `novos` (ids unique) with the fewest row changes.
    void apply(const QList<R> &novos) { aplicar(m_rows, novos, recordRoles()); }

protected:
    // What a role (FirstRole on) shows of a record.
    virtual QVariant value(const R &record, int role) const = 0;

private:
    QList<R> m_rows;
};

} // namespace vindral
