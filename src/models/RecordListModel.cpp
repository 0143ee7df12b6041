#include "models/RecordListModel.h"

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

} // namespace vindral

#include "moc_RecordListModel.cpp"
