#pragma once
// The home's quick actions as the views show them, in order. Roles: chave ("calc", "materiais",
// "ocorrencias", "lembretes", "checklists"), rotulo (the text in the user's language) and icone
// (the icon's name).

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

struct Atalho
{
    QString chave;
    QString rotulo;
    QString icone;
    bool operator==(const Atalho &) const = default;
};

class AtalhosListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the quick actions' state")

public:
    enum Role { ChaveRole = Qt::UserRole + 1, RotuloRole, IconeRole };

    explicit AtalhosListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Atalho> &atalhos() const { return m_atalhos; }
    // The rows become `atalhos`; nothing changes when they are the same.
    void preencher(const QList<Atalho> &atalhos);

private:
    QList<Atalho> m_atalhos;
};

} // namespace vindral
