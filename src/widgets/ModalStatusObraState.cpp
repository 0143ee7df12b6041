/*
 * Keeps the selected status apart from the one the caller shows, and writes the selection to the
 * project on request. The first status given seeds the selection; later ones leave it alone.
 * salvar() copies the selection, runs the write under the busy flag and reports success both
 * through statusAlterado and through the task's result.
 */
#include "widgets/ModalStatusObraState.h"

#include "domain/obras/Obra.h"
#include "domain/obras/ObraStatusManager.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcStatusObra, "vindral.projects.status")

ModalStatusObraState::ModalStatusObraState(QObject *parent)
    : ScreenState(parent)
{
}

ModalStatusObraState::~ModalStatusObraState() = default;

void ModalStatusObraState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
}

void ModalStatusObraState::setStatusAtual(const QString &status)
{
    // The flag lets the first call through even when its status is empty and so equal to the
    // member's initial value.
    if (m_statusDado && status == m_statusAtual)
        return;
    m_statusAtual = status;
    Q_EMIT statusAtualChanged();
    // The selection starts from the status the caller gave when the sheet opened.
    if (!m_statusDado) {
        m_statusDado = true;
        setTempStatus(status);
    }
}

void ModalStatusObraState::setTempStatus(const QString &status)
{
    if (status == m_tempStatus)
        return;
    m_tempStatus = status;
    Q_EMIT tempStatusChanged();
}

QStringList ModalStatusObraState::opcoes() const
{
    return ObraStatusManager::valores();
}

QString ModalStatusObraState::rotulo(const QString &status) const
{
    // Without services, or with none that give a catalogue, the label comes from the catalogue for
    // an empty locale name.
    const AppLocalizations &l = services() && services()->catalogue ? services()->catalogue() : SupportedLocales::catalogueFor({});
    return ObraStatusManager::getLabel(status, [&l](const QString &chave) {
        return l.compose(AppLocalizations::keyIndex(chave), {});
    });
}

void ModalStatusObraState::setSalvando(bool value)
{
    if (value == m_salvando)
        return;
    m_salvando = value;
    Q_EMIT salvandoChanged();
}

QCoro::Task<bool> ModalStatusObraState::salvar()
{
    if (m_salvando || !services() || !services()->data || m_obraId.isEmpty())
        co_return false;
    // Copied before the wait, so a selection changed during the write alters neither the value
    // stored nor the one announced.
    const QString status = m_tempStatus;
    // The lambda holds this by reference, which works because this coroutine's frame stays alive
    // until operacao has been awaited.
    bool salvo = false;
    // A failure is only logged: the sheet stays open with the selection for another try.
    auto operacao = guarded(&ModalStatusObraState::setSalvando, [this, status, &salvo](Guard step) -> QCoro::Task<> {
        try {
            auto escrita = step(ObrasRepository(services()->data).update(m_obraId, ObraPatch::mudancaStatus(status)));
            co_await escrita;
        } catch (const std::exception &e) {
            qCWarning(lcStatusObra).noquote() << QStringLiteral("Erro ao atualizar status: ") + QString::fromUtf8(e.what());
            co_return;
        }
        salvo = true;
        Q_EMIT statusAlterado(status);
    });
    co_await operacao;
    co_return salvo;
}

} // namespace vindral

#include "moc_ModalStatusObraState.cpp"
