#pragma once
// The client home's holder of the chosen project's id, handed to the home's pages. It holds no
// other state and notifies nobody.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class ClienteController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the client home")
    Q_PROPERTY(QString obraId READ obraId CONSTANT)

public:
    explicit ClienteController(const QString &obraId, QObject *parent = nullptr);
    QString obraId() const { return m_obraId; }

private:
    const QString m_obraId;
};

} // namespace vindral
