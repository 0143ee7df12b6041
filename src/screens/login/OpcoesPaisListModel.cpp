/*
 * Exposes a flat list of countries to QML by role, replaced as a whole through preencher().
 */
#include "screens/login/OpcoesPaisListModel.h"

namespace vindral {

OpcoesPaisListModel::OpcoesPaisListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int OpcoesPaisListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children in a flat list.
    return parent.isValid() ? 0 : int(m_opcoes.size());
}

QVariant OpcoesPaisListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OpcaoPais &o = m_opcoes.at(index.row());
    switch (role) {
    case KeyRole:
        return o.key;
    case NameRole:
        return o.name;
    case DiallingCodeRole:
        return o.diallingCode;
    case FlagCodeRole:
        return o.flagCode;
    default:
        return {};
    }
}

QHash<int, QByteArray> OpcoesPaisListModel::roleNames() const
{
    return {{KeyRole, "key"}, {NameRole, "name"}, {DiallingCodeRole, "diallingCode"}, {FlagCodeRole, "flagCode"}};
}

void OpcoesPaisListModel::preencher(const QList<OpcaoPais> &opcoes)
{
    // An equal list causes no reset, so views keep their delegates and position. Otherwise the
    // assignment must stay between the begin and end calls, which tell views to discard their old
    // indexes.
    if (opcoes == m_opcoes)
        return;
    beginResetModel();
    m_opcoes = opcoes;
    endResetModel();
}

} // namespace vindral

#include "moc_OpcoesPaisListModel.cpp"
