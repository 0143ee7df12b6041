/*
 * Builds a daily report from the form's fields and stores it under the project.
 * executarSalvamento() runs inside guarded(), which drives the salvando flag, and limits the wait
 * for the write. Both ways out close the screen with a result: true after saving, false after
 * cancelling.
 */
#include "screens/obra_hub/tabs/NovoRdoState.h"

#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
#include "core/Timeout.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "services/AppServices.h"
#include "services/Navigator.h"

namespace vindral {

void NovoRdoState::setSalvando(bool v)
{
    if (m_salvando == v)
        return;
    m_salvando = v;
    Q_EMIT salvandoChanged();
}

QVariantMap NovoRdoState::documento() const
{
    const std::shared_ptr<const AppServices> &s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    // `data` comes from the app's clock, or the system's if there is none, while data_criacao is
    // filled in by the server and does not depend on the device's time.
    return {
        {QStringLiteral("data"), s && s->clock ? s->clock->now() : QDateTime::currentDateTimeUtc()},
        {QStringLiteral("clima"), m_clima.trimmed()},
        {QStringLiteral("atividades"), m_atividades.trimmed()},
        {QStringLiteral("observacoes"), m_observacoes.trimmed()},
        {QStringLiteral("autor"), user ? user->email : QString()},
        {QStringLiteral("data_criacao"), docdb::FieldValue::serverTimestamp()},
    };
}

QCoro::Task<> NovoRdoState::executarSalvamento()
{
    auto operacao = guarded(&NovoRdoState::setSalvando, [this](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> s = services();
        if (!s || !s->addDocument || !s->clock)
            co_return;
        auto escrita = withTimeout(*s->clock, s->addDocument(Obra::caminhoSub(m_obraId, Obra::Sub::diarios), documento()),
                                   LimiteGravacaoMs);
        co_await step.shown(std::move(escrita));
        // Comes before the pop, so that salvando stays on while the screen closes and the form
        // does not offer a second save.
        step.keepBusy();
        if (s->navigator)
            s->navigator->pop(true);
    });
    co_await operacao;
}

void NovoRdoState::cancelar()
{
    const std::shared_ptr<const AppServices> &s = services();
    // If this screen is no longer the one shown, a pop could close another.
    if (s && s->navigator && aindaMostrada())
        s->navigator->pop(false);
}

} // namespace vindral

#include "moc_NovoRdoState.cpp"
