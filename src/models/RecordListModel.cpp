/*
 * Serves the properties of gadget records kept as QVariants to a view, reading them through the
 * meta-object, so one class works for records of different types. There are two ways in: setRows
 * swaps the whole list, and applyRows feeds applyRowChanges through a local adapter. m_rows and
 * m_keys run in parallel while keys are known; a difference in their sizes is the sign that they
 * are not, and applyRows then resets the model.
 */
#include "models/RecordListModel.h"

#include "models/RowChanges.h"

#include <QMetaProperty>

namespace vindral {

RecordListModel::RecordListModel(const QMetaObject &tipo, QMetaType metaTipo, QObject *parent)
    : QAbstractListModel(parent)
    , m_tipo(tipo)
    , m_metaTipo(metaTipo)
{
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    // Undoes the numbering of roleNames: role Qt::UserRole + 1 is property 0 and Qt::UserRole + 3
    // is property 2. Built-in roles such as Qt::DisplayRole give a negative number and so an empty
    // QVariant.
    const int propriedade = role - (Qt::UserRole + 1);
    if (propriedade < 0 || propriedade >= m_tipo.propertyCount())
        return {};
    return m_tipo.property(propriedade).readOnGadget(m_rows.at(index.row()).constData());
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> nomes;
    for (int i = 0; i < m_tipo.propertyCount(); ++i)
        nomes.insert(Qt::UserRole + 1 + i, m_tipo.property(i).name());
    return nomes;
}

void RecordListModel::setRows(QList<QVariant> linhas)
{
    // Without keys the next applyRows resets the model, except when the list is empty: 0 keys then
    // match 0 rows, and the records come in as insertions.
    m_keys.clear();
    if (linhas.size() == m_rows.size()) {
        m_rows = std::move(linhas);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(linhas);
    endResetModel();
    Q_EMIT countChanged();
}

void RecordListModel::applyRows(const QStringList &chaves, const QList<QVariant> &linhas)
{
    // Rows given without keys are not matched: the new list replaces them at once.
    if (m_keys.size() != m_rows.size()) {
        const int antes = count();
        beginResetModel();
        m_rows = linhas;
        m_keys = chaves;
        endResetModel();
        if (count() != antes)
            Q_EMIT countChanged();
        return;
    }
    // The rows as applyRowChanges reaches them: each told apart by its key in m_keys.
    struct Linhas
    {
        RecordListModel &m;
        const QStringList &chaves;
        const QList<QVariant> &linhas;

        qsizetype size() const { return m.m_rows.size(); }
        const QString &key(qsizetype row) const { return m.m_keys.at(row); }
        void remove(qsizetype row)
        {
            m.beginRemoveRows({}, int(row), int(row));
            m.m_rows.removeAt(row);
            m.m_keys.removeAt(row);
            m.endRemoveRows();
        }
        void move(qsizetype de, qsizetype para)
        {
            // applyRowChanges only moves rows up, so Qt's destination row is `para` itself: moving
            // row 4 to 1 announces destination 1. A downward move would need one more.
            m.beginMoveRows({}, int(de), int(de), {}, int(para));
            m.m_rows.move(de, para);
            m.m_keys.move(de, para);
            m.endMoveRows();
        }
        void insert(qsizetype row, qsizetype i)
        {
            m.beginInsertRows({}, int(row), int(row));
            m.m_rows.insert(row, linhas.at(i));
            m.m_keys.insert(row, chaves.at(i));
            m.endInsertRows();
        }
        void update(qsizetype row, qsizetype i)
        {
            if (m.m_rows.at(row) == linhas.at(i))
                return;
            m.m_rows[row] = linhas.at(i);
            Q_EMIT m.dataChanged(m.index(int(row)), m.index(int(row)));
        }
    };
    Linhas rows{*this, chaves, linhas};
    // When one record goes and another comes the size is the same, and countChanged is not sent.
    if (applyRowChanges(rows, chaves))
        Q_EMIT countChanged();
}

} // namespace vindral

#include "moc_RecordListModel.cpp"
