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
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "models/RowChanges.h"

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
    // `novas` (ids unique) with the fewest row changes (applyRowChanges); a kept or moved row that
    // differs is replaced and told as changed in `papeis`.
    template<typename R>
    void aplicar(QList<R> &linhas, const QList<R> &novas, const QList<int> &papeis)
    {
        // The rows as applyRowChanges reaches them: each told apart by its record's id.
        struct Linhas
        {
            TypedListModelBase &m;
            QList<R> &linhas;
            const QList<R> &novas;
            const QList<int> &papeis;

            qsizetype size() const { return linhas.size(); }
            const QString &key(qsizetype row) const { return linhas.at(row).id; }
            void remove(qsizetype row)
            {
                m.beginRemoveRows({}, int(row), int(row));
                linhas.removeAt(row);
                m.endRemoveRows();
            }
            void move(qsizetype de, qsizetype para)
            {
                m.beginMoveRows({}, int(de), int(de), {}, int(para));
                linhas.move(de, para);
                m.endMoveRows();
            }
            void insert(qsizetype row, qsizetype i)
            {
                m.beginInsertRows({}, int(row), int(row));
                linhas.insert(row, novas.at(i));
                m.endInsertRows();
            }
            void update(qsizetype row, qsizetype i)
            {
                if (linhas.at(row) == novas.at(i))
                    return;
                linhas[row] = novas.at(i);
                Q_EMIT m.dataChanged(m.index(int(row), 0), m.index(int(row), 0), papeis);
            }
        };
        QStringList chaves;
        chaves.reserve(novas.size());
        for (const R &r : novas)
            chaves.append(r.id);
        Linhas rows{*this, linhas, novas, papeis};
        if (applyRowChanges(rows, chaves))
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
