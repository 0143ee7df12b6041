#pragma once
// The state of the permission onboarding: both buttons record that the explanation was seen
// ("onboarding_visto") and restart at "/". This build asks the system for no permission; the main
// button only shows its busy state on the way.

#include "widgets/ScreenState.h"

#include <QtQml/qqmlregistration.h>

namespace vindral {

class PermissionsOnboardingState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ocupado READ ocupado NOTIFY ocupadoChanged)

public:
    static inline const QString kPreferencia = QStringLiteral("onboarding_visto");

    explicit PermissionsOnboardingState(QObject *parent = nullptr);

    bool ocupado() const { return m_ocupado; }

    // The main button: busy, no permission request in this build, then the completion.
    Q_INVOKABLE void solicitarPermissoes();
    // The text button, and the end of the main button: records the preference and opens "/" in
    // place of the whole stack.
    Q_INVOKABLE void concluirOnboarding();

Q_SIGNALS:
    void ocupadoChanged();

private:
    bool m_ocupado = false;
};

} // namespace vindral
