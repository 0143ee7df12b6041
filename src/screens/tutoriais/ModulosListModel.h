#pragma once
// The tutorial modules as the selector lists them, in order. Roles: modulo (the stored value),
// nome (the formatted name in the reader's language) and atual (the module shown now).

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

struct ModuloTutorial
{
    QString modulo;
    QString nome;
    bool atual = false;
    bool operator==(const ModuloTutorial &) const = default;
};

class ModulosListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tutorials' controller")

public:
    enum Role { ModuloRole = Qt::UserRole + 1, NomeRole, AtualRole };

    explicit ModulosListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows become `modulos`: a row whose values changed is told as changed.
    void preencher(const QList<ModuloTutorial> &modulos);

private:
    QList<ModuloTutorial> m_modulos;
};

} // namespace vindral
