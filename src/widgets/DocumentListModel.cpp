#include "widgets/DocumentListModel.h"

#include <QSet>

namespace vindral {

DocumentListModel::DocumentListModel(QObject *parent)
    : QAbstractListModel(parent)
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
        return doc.dados;
    default:
        return extra(doc, role);
    }
}

QHash<int, QByteArray> DocumentListModel::roleNames() const
{
    QHash<int, QByteArray> roles{{DocIdRole, "docId"}, {DadosRole, "dados"}};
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

QVariantMap DocumentListModel::get(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return {{QStringLiteral("docId"), m_rows.at(row).id}, {QStringLiteral("dados"), m_rows.at(row).dados}};
}

void DocumentListModel::notifyExtrasChanged(const QString &id, const QList<int> &roles)
{
    const int row = indexOf(id);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), roles);
}

void DocumentListModel::apply(const QList<Row> &novos)
{
    const int antes = count();
    // Rows whose document is gone go first (from the end, so that the rows before keep their place).
    QSet<QString> ficam;
    for (const Row &d : novos)
        ficam.insert(d.id);
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (ficam.contains(m_rows.at(i).id))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }
    // Then each place is filled in order: kept, moved up from further down, or inserted.
    for (qsizetype i = 0; i < novos.size(); ++i) {
        const Row &novo = novos.at(i);
        if (i < m_rows.size() && m_rows.at(i).id == novo.id) {
            if (m_rows.at(i).dados != novo.dados) {
                m_rows[i].dados = novo.dados;
                Q_EMIT dataChanged(index(int(i)), index(int(i)), QList<int>{DadosRole} + rolesOfData());
            }
            continue;
        }
        qsizetype de = -1;
        for (qsizetype j = i + 1; j < m_rows.size(); ++j)
            if (m_rows.at(j).id == novo.id) {
                de = j;
                break;
            }
        if (de >= 0) {
            beginMoveRows({}, int(de), int(de), {}, int(i));
            m_rows.move(de, i);
            endMoveRows();
            if (m_rows.at(i).dados != novo.dados) {
                m_rows[i].dados = novo.dados;
                Q_EMIT dataChanged(index(int(i)), index(int(i)), QList<int>{DadosRole} + rolesOfData());
            }
        } else {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, novo);
            endInsertRows();
        }
    }
    if (count() != antes)
        Q_EMIT countChanged();
}

} // namespace vindral

#include "moc_DocumentListModel.cpp"
