#pragma once
// The incident controller: one instance for the whole run, provided at the root of the
// application. It starts with an empty incident list and reads nothing until an incident screen
// asks it to load.

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class OcorrenciaController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided at the root of the application")
    Q_PROPERTY(QVariantList ocorrencias READ ocorrencias NOTIFY ocorrenciasChanged)

public:
    explicit OcorrenciaController(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QVariantList ocorrencias() const { return m_ocorrencias; }

Q_SIGNALS:
    void ocorrenciasChanged();

private:
    QVariantList m_ocorrencias;
};

} // namespace vindral
