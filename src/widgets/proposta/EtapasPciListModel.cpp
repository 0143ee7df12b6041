/*
 * Serves the proposal's stages to QML as a flat list. setEtapas swaps all rows inside a model
 * reset, after which views read each cell through data, using the names from roleNames.
 */
#include "widgets/proposta/EtapasPciListModel.h"

namespace vindral {

void EtapasPciListModel::setEtapas(QList<EtapaPci> etapas)
{
    beginResetModel();
    m_etapas = std::move(etapas);
    endResetModel();
}

int EtapasPciListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent gets zero.
    return parent.isValid() ? 0 : int(m_etapas.size());
}

QVariant EtapasPciListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid or out-of-range indexes before at(), which requires a row within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const EtapaPci &e = m_etapas.at(index.row());
    switch (role) {
    case ItemRole:
        return e.item;
    case EtapaRole:
    case Qt::DisplayRole:
        return e.etapa;
    case PercentualRole:
        return e.percentual;
    case FonteRole:
        return e.fonte.value_or(QString());
    case DescricaoRole:
        return e.descricao;
    case ValorRole:
        return e.valor;
    default:
        return {};
    }
}

QHash<int, QByteArray> EtapasPciListModel::roleNames() const
{
    return {{ItemRole, "item"},   {EtapaRole, "etapa"},         {PercentualRole, "percentual"},
            {FonteRole, "fonte"}, {DescricaoRole, "descricao"}, {ValorRole, "valor"}};
}

} // namespace vindral

#include "moc_EtapasPciListModel.cpp"
