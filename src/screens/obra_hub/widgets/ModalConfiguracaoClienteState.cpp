/*
 * Loads seven access switches from a project document, lets the page change them through
 * properties, and writes them back as one patch. The first read needs both a project id and the
 * services, which may arrive in either order, so setObraId and adoptApp both try to start it.
 * Reading and saving run inside guarded, and both hold the carregando flag until their outcome is
 * known. A successful save emits salvo; a failed one leaves the switches untouched.
 */
#include "screens/obra_hub/widgets/ModalConfiguracaoClienteState.h"

#include "backend/BackendError.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcConfigCliente, "vindral.projects.clientaccess")

ModalConfiguracaoClienteState::ModalConfiguracaoClienteState(QObject *parent)
    : ScreenState(parent)
{
}

ModalConfiguracaoClienteState::~ModalConfiguracaoClienteState() = default;

void ModalConfiguracaoClienteState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    iniciarCarga();
}

void ModalConfiguracaoClienteState::iniciarCarga()
{
    // Whichever of id and services comes second gets past this test. The flag is never cleared, so
    // later calls cannot overwrite switches the user has already changed.
    if (m_cargaIniciada || m_obraId.isEmpty() || !services())
        return;
    m_cargaIniciada = true;
    carregar();
}

void ModalConfiguracaoClienteState::setCarregando(bool valor)
{
    if (m_carregando == valor)
        return;
    m_carregando = valor;
    Q_EMIT carregandoChanged();
}

void ModalConfiguracaoClienteState::aplicarDocumento(const Obra &obra)
{
    // The defaults here equal the members' starting values, so a document without these keys
    // leaves the dialog as it opened. Keep the two in step.
    m_podeBaixarFotos = obra.flag(Obra::Chave::permissaoDownloadFotos, false);
    m_podeBaixarPdfs = obra.flag(Obra::Chave::permissaoDownloadRdo, false);
    // This permission is stored as text, not as a flag: only the exact full-access value turns the
    // switch on, and any other text turns it off.
    m_verFinanceiroCompleto = obra.texto(Obra::Chave::permissaoFinanceiroCliente) == Obra::FinanceiroCompleto;
    m_exibirGrafico = obra.flag(Obra::Chave::exibirGraficoEficiencia, true);
    m_exibirCronograma = obra.flag(Obra::Chave::exibirCronogramaDetalhado, true);
    m_exibirEfetivo = obra.flag(Obra::Chave::exibirEfetivoRdo, false);
    m_permitirOcorrenciaCliente = obra.flag(Obra::Chave::configClienteCriaOcorrencia, false);
    // All seven properties share this signal, so it is sent once, after the last of them is set.
    Q_EMIT valoresChanged();
}

ObraPatch ModalConfiguracaoClienteState::camposParaSalvar() const
{
    ConfiguracaoCliente c;
    c.podeBaixarFotos = m_podeBaixarFotos;
    c.podeBaixarPdfs = m_podeBaixarPdfs;
    c.exibirEfetivo = m_exibirEfetivo;
    c.exibirGrafico = m_exibirGrafico;
    c.exibirCronograma = m_exibirCronograma;
    c.verFinanceiroCompleto = m_verFinanceiroCompleto;
    c.permitirOcorrencia = m_permitirOcorrenciaCliente;
    return ObraPatch::configuracaoCliente(c);
}

QCoro::Task<> ModalConfiguracaoClienteState::carregar()
{
    const std::shared_ptr<const AppServices> s = services();
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        // A failed read keeps the starting values; it is only logged.
        try {
            // Thrown inside the try so that a missing backend takes the same path as a failed
            // read: logged, then carregando cleared.
            if (!s || !s->data)
                throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
            auto leitura = step(ObrasRepository(s->data).read(m_obraId));
            const std::optional<Obra> doc = co_await leitura;
            if (doc)
                aplicarDocumento(*doc);
        } catch (const std::exception &e) {
            qCDebug(lcConfigCliente).noquote() << QStringLiteral("Erro ao carregar configs da obra/perfil: ") + errorMessage(e);
        }
        setCarregando(false);
    });
    co_await operacao;
}

QCoro::Task<bool> ModalConfiguracaoClienteState::salvar()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data)
        co_return false;
    // Lives in this coroutine's frame, which stays suspended while the guarded body writes to it
    // by reference.
    bool ok = false;
    auto operacao = guarded([this, s, &ok](Guard step) -> QCoro::Task<> {
        setCarregando(true);
        QString erro;
        try {
            // Unlike the read, the write is awaited without step: its outcome is recorded in ok
            // first, and only then is the dialog checked. The caller thus learns of a stored
            // update even if the dialog has closed.
            auto escrita = ObrasRepository(s->data).update(m_obraId, camposParaSalvar());
            co_await escrita;
            ok = true;
        } catch (const std::exception &e) {
            erro = errorMessage(e);
        }
        // A dialog closed meanwhile shows nothing.
        step.check();
        // Brazilian Portuguese stands in when the services supply no catalogue.
        const AppLocalizations &textos = s->catalogue ? s->catalogue() : AppLocalizations::lookup(u"pt", u"BR");
        setCarregando(false);
        if (ok) {
            Q_EMIT salvo();
            if (s->messages)
                s->messages->show(MessageBarService::Success, textos.clientConfigSaveSuccess());
        } else if (s->messages) {
            s->messages->show(MessageBarService::Error, textos.clientConfigSaveError(erro));
        }
    });
    co_await operacao;
    co_return ok;
}

} // namespace vindral

#include "moc_ModalConfiguracaoClienteState.cpp"
