#include "models/RecordListModel.h"

#include <QMetaProperty>
#include <QSet>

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

void RecordListModel::replaceAt(qsizetype row, const QVariant &registro)
{
    if (m_rows.at(row) == registro)
        return;
    m_rows[row] = registro;
    Q_EMIT dataChanged(index(int(row)), index(int(row)));
}

void RecordListModel::applyRows(const QStringList &chaves, const QList<QVariant> &linhas)
{
    const int antes = count();
    // Rows given without keys are not matched: the new list replaces them at once.
    if (m_keys.size() != m_rows.size()) {
        beginResetModel();
        m_rows = linhas;
        m_keys = chaves;
        endResetModel();
        if (count() != antes)
            Q_EMIT countChanged();
        return;
    }
    // Rows whose record is gone go first (from the end, so that the rows before keep their place).
    const QSet<QString> ficam(chaves.cbegin(), chaves.cend());
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (ficam.contains(m_keys.at(i)))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        m_keys.removeAt(i);
        endRemoveRows();
    }
    // Then each place is filled in order: kept, moved up from further down, or inserted.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString &chave = chaves.at(i);
        if (i < m_rows.size() && m_keys.at(i) == chave) {
            replaceAt(i, linhas.at(i));
            continue;
        }
        const qsizetype de = m_keys.indexOf(chave, i + 1);
        if (de >= 0) {
            beginMoveRows({}, int(de), int(de), {}, int(i));
            m_rows.move(de, i);
            m_keys.move(de, i);
            endMoveRows();
            replaceAt(i, linhas.at(i));
        } else {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, linhas.at(i));
            m_keys.insert(i, chave);
            endInsertRows();
        }
    }
    if (count() != antes)
        Q_EMIT countChanged();
}

} // namespace vindral

#include "moc_RecordListModel.cpp"
