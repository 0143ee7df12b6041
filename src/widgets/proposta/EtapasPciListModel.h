#pragma once
// The stage rows of a proposal as a list for the stage cards, one role per field of EtapaPci
// (a row without a source has an empty `fonte`).

#include "services/PropostaLogic.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class EtapasPciListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the proposal's state")

public:
    enum Role { ItemRole = Qt::UserRole + 1, EtapaRole, PercentualRole, FonteRole, DescricaoRole, ValorRole };

    using QAbstractListModel::QAbstractListModel;

    void setEtapas(QList<EtapaPci> etapas);
    const QList<EtapaPci> &etapas() const { return m_etapas; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<EtapaPci> m_etapas;
};

} // namespace vindral
