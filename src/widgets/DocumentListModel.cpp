/*
 * Serves documents to views by role and turns each new result into row changes. data() answers the
 * two fixed roles and leaves the others to extra(), while apply() has the base class bring the
 * rows in line with the new list.
 */
#include "widgets/DocumentListModel.h"

namespace vindral {

DocumentListModel::DocumentListModel(QObject *parent)
    : TypedListModelBase(parent)
{
}

int DocumentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Row &doc = m_rows.at(index.row());
    switch (role) {
    case DocIdRole:
        return doc.id;
    case DadosRole:
        return doc.dados.toValue();
    default:
        return extra(doc, role);
    }
}

QHash<int, QByteArray> DocumentListModel::roleNames() const
{
    QHash<int, QByteArray> roles{{DocIdRole, "docId"}, {DadosRole, "dados"}};
    // A subclass role numbered below FirstExtraRole could replace a fixed one here, as insert()
    // overwrites equal keys.
    roles.insert(extraRoles());
    return roles;
}

QVariant DocumentListModel::extra(const Row &, int) const
{
    return {};
}

int DocumentListModel::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == id)
            return int(i);
    return -1;
}

DocumentListModel::Row DocumentListModel::get(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row);
}

void DocumentListModel::notifyExtrasChanged(const QString &id, const QList<int> &roles)
{
    const int row = indexOf(id);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), roles);
}

void DocumentListModel::apply(const QList<Row> &novos)
{
    // These are the roles reported for a document whose data changed; a subclass role missing from
    // rolesOfData() would stay stale in the view.
    aplicar(m_rows, novos, QList<int>{DadosRole} + rolesOfData());
}

} // namespace vindral

#include "moc_DocumentListModel.cpp"
