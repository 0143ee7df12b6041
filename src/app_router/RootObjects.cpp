/*
 * Gives the QML engine the instance the application set as current, or an empty one when there is
 * none.
 */
#include "app_router/RootObjects.h"

#include "screens/ocorrencias/OcorrenciaController.h"
#include "shell/VerificadorVersao.h"

namespace vindral {

namespace {
// Becomes null when the object it points to is destroyed, so create() never returns a dangling
// pointer.
QPointer<RootObjects> g_current;
}

RootObjects::RootObjects(OcorrenciaController *ocorrencias, VerificadorVersao *versionGate, QObject *parent)
    : QObject(parent)
    , m_ocorrencias(ocorrencias)
    , m_versionGate(versionGate)
{
}

void RootObjects::setCurrent(RootObjects *root)
{
    g_current = root;
}

RootObjects *RootObjects::create(QQmlEngine *, QJSEngine *engine)
{
    if (RootObjects *root = g_current) {
        // Otherwise the engine would own the singleton and delete it.
        engine->setObjectOwnership(root, QJSEngine::CppOwnership);
        return root;
    }
    return new RootObjects(nullptr, nullptr); // owned by the engine
}

} // namespace vindral

#include "moc_RootObjects.cpp"
