#pragma once
// The application-wide objects provided at the root next to `App`: the incident controller and
// the version gate around every page. QML reaches them through the `Root` singleton; a bare
// engine (a test loading one file) gets an instance without them.

#include "screens/ocorrencias/OcorrenciaController.h"
#include "shell/VerificadorVersao.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class RootObjects : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Root)
    QML_SINGLETON
    Q_PROPERTY(vindral::OcorrenciaController *ocorrencias READ ocorrencias CONSTANT)
    Q_PROPERTY(vindral::VerificadorVersao *versionGate READ versionGate CONSTANT)

public:
    RootObjects(OcorrenciaController *ocorrencias, VerificadorVersao *versionGate, QObject *parent = nullptr);

    // The instance QML sees; set by the application before it loads the window.
    static void setCurrent(RootObjects *root);
    static RootObjects *create(QQmlEngine *, QJSEngine *engine);

    OcorrenciaController *ocorrencias() const { return m_ocorrencias; }
    VerificadorVersao *versionGate() const { return m_versionGate; }

private:
    QPointer<OcorrenciaController> m_ocorrencias;
    QPointer<VerificadorVersao> m_versionGate;
};

} // namespace vindral
