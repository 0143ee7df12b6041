/*
 * Reports all rows as changed without touching a record, for the roles from FirstRole on that the
 * model names.
 */
#include "widgets/TypedListModel.h"

namespace vindral {

void TypedListModelBase::refreshAll()
{
    // An empty model has no last row to name.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), recordRoles());
}

QList<int> TypedListModelBase::recordRoles() const
{
    QList<int> roles;
    const QHash<int, QByteArray> nomes = roleNames();
    for (auto it = nomes.cbegin(); it != nomes.cend(); ++it)
        if (it.key() >= FirstRole)
            roles.append(it.key());
    return roles;
}

} // namespace vindral

#include "moc_TypedListModel.cpp"
