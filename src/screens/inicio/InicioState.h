#pragma once
// What the states of the start-up screens share besides the screen plumbing: the operations
// built from the application (or handed in by a test), and "the screen is still shown" asked of
// those operations' navigator.

#include "screens/ControladorTela.h"
#include "screens/inicio/InicioDependencies.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vindral {

class InicioState : public ControladorTela
{
    Q_OBJECT
    QML_ANONYMOUS

protected:
    explicit InicioState(QObject *parent = nullptr);
    InicioState(InicioDependencies deps, QObject *parent);
    ~InicioState() override;

    // The operations are built again from each application the screen is given.
    void aoTrocarApp() override;
    // "The screen is still shown": its page is on the navigator.
    bool mostrada() const;

    std::shared_ptr<const InicioDependencies> m_deps;
};

} // namespace vindral
