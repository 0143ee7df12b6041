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
    : QObject(parent)
{
}

ModalConfiguracaoClienteState::~ModalConfiguracaoClienteState() = default;

AppContext *ModalConfiguracaoClienteState::app() const
{
    return m_app;
}

void ModalConfiguracaoClienteState::setApp(AppContext *app)
{
    if (m_app == app)
        return;
    m_app = app;
    if (!m_ownServices)
        m_services = app ? std::make_shared<const AppServices>(AppServices::fromApp(*app, this)) : nullptr;
    Q_EMIT appChanged();
    iniciarCarga();
}

void ModalConfiguracaoClienteState::setServices(AppServices services)
{
    m_services = std::make_shared<const AppServices>(std::move(services));
    m_ownServices = true;
}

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
    if (m_cargaIniciada || m_obraId.isEmpty() || !m_services)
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

void ModalConfiguracaoClienteState::aplicarDocumento(const QVariantMap &obra)
{
    m_podeBaixarFotos = Obra::flag(obra, Obra::Chave::permissaoDownloadFotos, false);
    m_podeBaixarPdfs = Obra::flag(obra, Obra::Chave::permissaoDownloadRdo, false);
    m_verFinanceiroCompleto = Obra::texto(obra, Obra::Chave::permissaoFinanceiroCliente) == Obra::FinanceiroCompleto;
    m_exibirGrafico = Obra::flag(obra, Obra::Chave::exibirGraficoEficiencia, true);
    m_exibirCronograma = Obra::flag(obra, Obra::Chave::exibirCronogramaDetalhado, true);
    m_exibirEfetivo = Obra::flag(obra, Obra::Chave::exibirEfetivoRdo, false);
    m_permitirOcorrenciaCliente = Obra::flag(obra, Obra::Chave::configClienteCriaOcorrencia, false);
    Q_EMIT valoresChanged();
}

QVariantMap ModalConfiguracaoClienteState::camposParaSalvar() const
{
    return {
        {Obra::Chave::permissaoDownloadFotos, m_podeBaixarFotos},
        {Obra::Chave::permissaoDownloadRdo, m_podeBaixarPdfs},
        {Obra::Chave::exibirEfetivoRdo, m_exibirEfetivo},
        {Obra::Chave::exibirGraficoEficiencia, m_exibirGrafico},
        {Obra::Chave::exibirCronogramaDetalhado, m_exibirCronograma},
        {Obra::Chave::permissaoFinanceiroCliente,
         m_verFinanceiroCompleto ? Obra::FinanceiroCompleto : Obra::FinanceiroResumido},
        {Obra::Chave::clientePodeBaixarFotos, m_podeBaixarFotos},
        {Obra::Chave::clientePodeBaixarPdfs, m_podeBaixarPdfs},
        {Obra::Chave::configClienteFinanceiroCompleto, m_verFinanceiroCompleto},
        {Obra::Chave::configClienteCriaOcorrencia, m_permitirOcorrenciaCliente},
    };
}

QCoro::Task<> ModalConfiguracaoClienteState::carregar()
{
    QPointer<ModalConfiguracaoClienteState> self(this);
    const std::shared_ptr<const AppServices> s = m_services;
    try {
        if (!s || !s->data)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
        auto leitura = ObrasRepository(s->data).read(m_obraId);
        const std::optional<QVariantMap> doc = co_await leitura;
        if (self && doc)
            aplicarDocumento(*doc);
    } catch (const std::exception &e) {
        qCDebug(lcConfigCliente).noquote() << QStringLiteral("Erro ao carregar configs da obra/perfil: ") + errorMessage(e);
    }
    if (self)
        setCarregando(false);
}

QCoro::Task<bool> ModalConfiguracaoClienteState::salvar()
{
    QPointer<ModalConfiguracaoClienteState> self(this);
    const std::shared_ptr<const AppServices> s = m_services;
    if (!s || !s->data)
        co_return false;
    setCarregando(true);
    bool ok = false;
    QString erro;
    try {
        auto escrita = ObrasRepository(s->data).update(m_obraId, camposParaSalvar());
        co_await escrita;
        ok = true;
    } catch (const std::exception &e) {
        erro = errorMessage(e);
    }
    // A dialog closed meanwhile shows nothing.
    if (!self)
        co_return ok;
    const AppLocalizations &textos = s->catalogue ? s->catalogue() : AppLocalizations::lookup(u"pt", u"BR");
    setCarregando(false);
    if (ok) {
        Q_EMIT salvo();
        if (s->messages)
            s->messages->show(MessageBarService::Success, textos.clientConfigSaveSuccess());
    } else if (s->messages) {
        s->messages->show(MessageBarService::Error, textos.clientConfigSaveError(erro));
    }
    co_return ok;
}

} // namespace vindral

#include "moc_ModalConfiguracaoClienteState.cpp"
