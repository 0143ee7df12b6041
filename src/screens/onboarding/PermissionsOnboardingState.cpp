#include "screens/onboarding/PermissionsOnboardingState.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOnboarding, "vindral.onboarding")

namespace vindral {

PermissionsOnboardingState::PermissionsOnboardingState(QObject *parent)
    : QObject(parent)
{
}

void PermissionsOnboardingState::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
}

void PermissionsOnboardingState::solicitarPermissoes()
{
    if (m_ocupado)
        return;
    m_ocupado = true;
    Q_EMIT ocupadoChanged();
    concluirOnboarding();
}

void PermissionsOnboardingState::concluirOnboarding()
{
    if (!m_app)
        return;
    try {
        m_app->device().preferences->setValue(kPreferencia, true);
    } catch (const std::exception &e) {
        qCWarning(lcOnboarding).noquote()
            << QStringLiteral("Aviso: Falha ao salvar a preferência de onboarding: ") + QString::fromUtf8(e.what());
    }
    Navigator *navigator = m_app->navigator();
    if (navigator->isShown(m_pageId))
        navigator->pushNamedAndRemoveAll(QStringLiteral("/"));
}

} // namespace vindral
