/*
 * Closes the permission onboarding: the main button turns busy and joins the text button's path,
 * which stores the flag and then opens "/".
 */
#include "screens/onboarding/PermissionsOnboardingState.h"

#include "device/Device.h"
#include "shell/AppContext.h"
#include "shell/Navigator.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOnboarding, "vindral.onboarding")

namespace vindral {

PermissionsOnboardingState::PermissionsOnboardingState(QObject *parent)
    : ScreenState(parent)
{
}

void PermissionsOnboardingState::solicitarPermissoes()
{
    // The busy flag is not cleared here once set, so a second tap on the main button does nothing.
    if (m_ocupado)
        return;
    m_ocupado = true;
    Q_EMIT ocupadoChanged();
    concluirOnboarding();
}

void PermissionsOnboardingState::concluirOnboarding()
{
    if (!app())
        return;
    // A failed write is only logged, so the user still gets past the onboarding.
    try {
        app()->device().preferences->setValue(kPreferencia, true);
    } catch (const std::exception &e) {
        qCWarning(lcOnboarding).noquote()
            << QStringLiteral("Aviso: Falha ao salvar a preferência de onboarding: ") + QString::fromUtf8(e.what());
    }
    if (stillShown())
        app()->navigator()->pushNamedAndRemoveAll(QStringLiteral("/"));
}

} // namespace vindral

#include "moc_PermissionsOnboardingState.cpp"
