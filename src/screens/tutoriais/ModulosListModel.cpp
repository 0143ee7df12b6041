/*
 * Serves a list of modules to a view as flat rows, one per module, with a named role for each
 * value. The rows come only from the last list given to preencher, which either resets the whole
 * model or announces single rows, so a view keeps its place when just the names or the mark
 * change.
 */
#include "screens/tutoriais/ModulosListModel.h"

namespace vindral {

ModulosListModel::ModulosListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ModulosListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_modulos.size());
}

QVariant ModulosListModel::data(const QModelIndex &index, int role) const
{
    // Past this check the row is within the list and at top level, so at() cannot run out of
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ModuloTutorial &m = m_modulos.at(index.row());
    switch (role) {
    case ModuloRole:
        return m.modulo;
    case NomeRole:
        return m.nome;
    case AtualRole:
        return m.atual;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModulosListModel::roleNames() const
{
    return {{ModuloRole, "modulo"}, {NomeRole, "nome"}, {AtualRole, "atual"}};
}

void ModulosListModel::preencher(const QList<ModuloTutorial> &modulos)
{
    // Rows are compared by position, which needs equal counts; going from 0 to 5 modules resets.
    if (modulos.size() != m_modulos.size()) {
        beginResetModel();
        m_modulos = modulos;
        endResetModel();
        return;
    }
    // The same modules: the rows stay, those whose name or mark changed are told.
    for (int i = 0; i < modulos.size(); ++i) {
        if (modulos.at(i) == m_modulos.at(i))
            continue;
        m_modulos[i] = modulos.at(i);
        Q_EMIT dataChanged(index(i), index(i));
    }
}

} // namespace vindral

#include "moc_ModulosListModel.cpp"
