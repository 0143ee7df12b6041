#pragma once
// The sections of the project's contracted scope for the header's scope dialog: one row per
// category with items, in the user's language. Roles: categoria (text, in capitals) and itens
// (texts).

#include "screens/obra_hub/widgets/ResumoHeaderLogic.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class EscopoContratadoListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the project hub's state")

public:
    enum Role { CategoriaRole = Qt::UserRole + 1, ItensRole };

    explicit EscopoContratadoListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows become `secoes`; nothing changes when they are the same.
    void preencher(const QList<SecaoEscopo> &secoes);

private:
    QList<SecaoEscopo> m_secoes;
};

} // namespace vindral
