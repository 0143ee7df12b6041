/*
 * Exposes a flat list of shortcuts to QML views, replaced as a whole through preencher and read by
 * role name.
 */
#include "screens/dashboard/AtalhosListModel.h"

namespace vindral {

AtalhosListModel::AtalhosListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int AtalhosListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_atalhos.size());
}

QVariant AtalhosListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes out of range before the list is accessed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Atalho &a = m_atalhos.at(index.row());
    switch (role) {
    case ChaveRole:
        return a.chave;
    case RotuloRole:
        return a.rotulo;
    case IconeRole:
        return a.icone;
    default:
        return {};
    }
}

QHash<int, QByteArray> AtalhosListModel::roleNames() const
{
    return {{ChaveRole, "chave"}, {RotuloRole, "rotulo"}, {IconeRole, "icone"}};
}

void AtalhosListModel::preencher(const QList<Atalho> &atalhos)
{
    // An equal list causes no reset, which would make attached views rebuild their items.
    if (atalhos == m_atalhos)
        return;
    beginResetModel();
    m_atalhos = atalhos;
    endResetModel();
}

} // namespace vindral

#include "moc_AtalhosListModel.cpp"
