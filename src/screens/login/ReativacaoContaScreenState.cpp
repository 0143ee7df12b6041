/*
 * Carries out the three choices for an account scheduled for deletion: reactivate it, delete it
 * now or sign out. The actions start by checking m_ocupado, so one started while another holds the
 * flag returns at once. Their work runs in guarded(), and those that succeed call keepBusy()
 * before irPara() replaces the stack, so the buttons do not come back during the change of screen.
 * Deletion has two stages: executarExclusao() asks, and excluirConta() does the work under the
 * flag.
 */
#include "screens/login/ReativacaoContaScreenState.h"

#include "backend/BackendError.h"
#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"

namespace vindral {

namespace {
constexpr qint64 MsPorDia = 86400000;
}

ReativacaoContaScreenState::ReativacaoContaScreenState(QObject *parent)
    : ScreenState(parent)
{
}

void ReativacaoContaScreenState::setDadosUsuario(const PerfilUsuario &dados)
{
    // Profiles are compared through their document form. The signal also refreshes diasRestantes,
    // which has no signal of its own.
    if (m_dados.toDocument() == dados.toDocument())
        return;
    m_dados = dados;
    Q_EMIT dadosUsuarioChanged();
}

void ReativacaoContaScreenState::setOcupado(bool ocupado)
{
    if (m_ocupado == ocupado)
        return;
    m_ocupado = ocupado;
    Q_EMIT ocupadoChanged();
}

int ReativacaoContaScreenState::calcularDiasRestantes(const PerfilUsuario &dados, const QDateTime &agora)
{
    const QVariant fim = dados.valor(records::key<PerfilUsuario>("data_exclusao_final"));
    // The stored type is checked first, because toDateTime() would also convert a string that
    // looks like a date.
    if (fim.typeId() != QMetaType::QDateTime)
        return 0;
    const QDateTime data = fim.toDateTime();
    if (!data.isValid())
        return 0;
    // 36 hours ahead is 129600000 / 86400000 = 1 day, 23 hours gives 0, and 36 hours past gives
    // -1, which becomes 0 below.
    const qint64 dias = agora.msecsTo(data) / MsPorDia; // truncated toward zero
    return dias > 0 ? int(dias) : 0;
}

int ReativacaoContaScreenState::calcularDiasRestantes() const
{
    // Read by the page before it hands over the application: no count until there is a clock.
    if (!services())
        return 0;
    return calcularDiasRestantes(m_dados, agora());
}

void ReativacaoContaScreenState::irPara(const QString &rota)
{
    // A task may finish after the user has left; navigating then would throw away the screen they
    // went to.
    if (stillShown())
        services()->navigator->pushNamedAndRemoveAll(rota);
}

QCoro::Task<> ReativacaoContaScreenState::executarReativacao()
{
    if (m_ocupado || !services())
        co_return;
    const AppLocalizations *l = &catalogue();
    auto operacao = guarded(
        &ReativacaoContaScreenState::setOcupado,
        [this](Guard step) -> QCoro::Task<> {
            const std::optional<AuthUser> user = services()->currentUser();
            // Thrown so that a missing user or missing data reaches the error handler passed to
            // guarded() below, like a failed update.
            if (!user || !hasData())
                throw BackendError(QStringLiteral("no-current-user"));
            auto escrita = step(UsuariosRepository(services()->data).update(user->uid, PerfilPatch::reativacao()));
            co_await escrita;
            // The first verification screen runs the start-up checks again.
            step.keepBusy();
            irPara(QStringLiteral("/"));
        },
        [l](const std::exception &e) { return l->commonErrorMessage(QString::fromUtf8(e.what())); });
    co_await operacao;
}

QCoro::Task<> ReativacaoContaScreenState::executarExclusao()
{
    if (m_ocupado || !services())
        co_return;
    // The question runs without the busy flag; excluirConta() raises it once the user has agreed.
    auto pergunta = guarded([this](Guard step) -> QCoro::Task<> {
        auto aviso = step(services()->dialogs->open(moduleUrl(u"screens/login/ModalAvisoFinalExclusao.qml")));
        const QVariant resposta = co_await aviso;
        // A dialog closed without an answer yields no bool, so anything but an explicit true
        // leaves the account alone.
        if (resposta.typeId() != QMetaType::Bool || !resposta.toBool())
            co_return;
        auto exclusao = excluirConta();
        co_await exclusao;
    });
    co_await pergunta;
}

QCoro::Task<> ReativacaoContaScreenState::excluirConta()
{
    const AppLocalizations *l = &catalogue();
    auto operacao = guarded(&ReativacaoContaScreenState::setOcupado, [this, l](Guard step) -> QCoro::Task<> {
        const std::optional<AuthUser> user = services()->currentUser();
        if (user && hasData()) {
            // The profile's deletion failing ends quietly; the account's deletion failing is
            // told, except for a sign-in too old, which signs out instead.
            bool perfilFalhou = false;
            // The error is stored and handled after the try blocks, because C++ does not allow
            // co_await inside a catch handler and the branch below has to await the sign-out.
            std::optional<BackendError> falha;
            try {
                // The profile goes first, and the account is not attempted if that fails.
                auto remocao = UsuariosRepository(services()->data).remove(user->uid);
                co_await remocao;
                try {
                    auto exclusao = step(services()->deleteUser());
                    co_await exclusao;
                } catch (const BackendError &e) {
                    falha = e;
                }
            } catch (const std::exception &) {
                perfilFalhou = true;
            }
            if (perfilFalhou)
                co_return;
            if (falha && falha->code() == QLatin1String("requires-recent-login")) {
                // The profile is gone already; the account stays until the user signs in again.
                if (stillShown())
                    services()->messages->showWarning(l->reactivationForceLoginWarning());
                auto sair = step(services()->logout());
                co_await sair;
                step.keepBusy();
                irPara(QStringLiteral("/login"));
                co_return;
            }
            if (falha) {
                // The error's own message is preferred; toString() stands in when it is empty.
                mostrarErro(l->commonErrorMessage(falha->message().isEmpty() ? falha->toString() : falha->message()));
                co_return;
            }
        }
        // Reached after a full deletion, and also when there was no user or no data to delete.
        step.keepBusy();
        irPara(QStringLiteral("/login"));
    });
    co_await operacao;
}

QCoro::Task<> ReativacaoContaScreenState::executarSaida()
{
    if (m_ocupado || !hasData())
        co_return;
    auto operacao = guarded(&ReativacaoContaScreenState::setOcupado, [this](Guard step) -> QCoro::Task<> {
        auto sair = step(services()->logout());
        co_await sair;
        step.keepBusy();
        irPara(QStringLiteral("/login"));
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_ReativacaoContaScreenState.cpp"
