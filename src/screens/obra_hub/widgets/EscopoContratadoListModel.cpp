/*
 * Serves the scope sections as a flat model that is only ever replaced whole: preencher swaps the
 * list and data hands out one field per role.
 */
#include "screens/obra_hub/widgets/EscopoContratadoListModel.h"

namespace vindral {

EscopoContratadoListModel::EscopoContratadoListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int EscopoContratadoListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invalid root has rows; a valid parent gives 0, since list rows have no children.
    return parent.isValid() ? 0 : int(m_secoes.size());
}

QVariant EscopoContratadoListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SecaoEscopo &secao = m_secoes.at(index.row());
    switch (role) {
    case CategoriaRole:
        return secao.categoria;
    case ItensRole:
        return secao.itens;
    default:
        return {};
    }
}

QHash<int, QByteArray> EscopoContratadoListModel::roleNames() const
{
    return {{CategoriaRole, "categoria"}, {ItensRole, "itens"}};
}

void EscopoContratadoListModel::preencher(const QList<SecaoEscopo> &secoes)
{
    if (secoes == m_secoes)
        return;
    // A reset makes views rebuild every row, which the comparison above avoids for equal sections.
    beginResetModel();
    m_secoes = secoes;
    endResetModel();
}

} // namespace vindral

#include "moc_EscopoContratadoListModel.cpp"
