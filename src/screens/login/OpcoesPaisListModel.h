#pragma once
// The countries the sign-up form offers, in the form's order, with their names in the user's
// language. Roles: key ("brasil", ..., "other"), name, diallingCode and flagCode (both empty for
// "other").

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

struct OpcaoPais
{
    QString key;
    QString name;
    QString diallingCode;
    QString flagCode;
    bool operator==(const OpcaoPais &) const = default;
};

class OpcoesPaisListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sign-up form's state")

public:
    enum Role { KeyRole = Qt::UserRole + 1, NameRole, DiallingCodeRole, FlagCodeRole };

    explicit OpcoesPaisListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<OpcaoPais> &opcoes() const { return m_opcoes; }
    // The rows become `opcoes`; nothing changes when they are the same.
    void preencher(const QList<OpcaoPais> &opcoes);

private:
    QList<OpcaoPais> m_opcoes;
};

} // namespace vindral
