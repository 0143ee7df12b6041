#include "screens/obra_hub/ObraHubState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "domain/obras/Etapa.h"
#include "pdf/RelatorioObraPdfService.h"
#include "shell/PdfShell.h"
#include "screens/obra_hub/CronogramaActions.h"
#include "screens/obra_hub/ObraController.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "services/GarbageCollectorService.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/NovidadesService.h"
#include "functions/ObraFunctions.h"
#include "services/ErrorMessage.h"
#include "domain/obras/ObraStatusManager.h"
#include "widgets/SafeStreamBuilder.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

namespace vindral {

Q_LOGGING_CATEGORY(lcHub, "vindral.projects.hub")

namespace {

using hubregras::Corpo;

constexpr qint64 kRolagemAposNovaEtapaMs = 300;
constexpr int kMensagemCurtaMs = 1000;

QString tipoDoCorpo(Corpo::Tipo tipo)
{
    switch (tipo) {
    case Corpo::Vista:
        return QStringLiteral("vista");
    case Corpo::Texto:
        return QStringLiteral("texto");
    case Corpo::Cadeado:
        return QStringLiteral("cadeado");
    case Corpo::Carregando:
        break;
    }
    return QStringLiteral("carregando");
}

// The server no longer lets this user read the project (removed from it, or it was deleted).
bool acessoNegado(const std::exception &e)
{
    const auto *b = dynamic_cast<const BackendError *>(&e);
    return b && b->code() == QLatin1String("permission-denied");
}

QVariant nuloOuData(const std::optional<QDateTime> &data)
{
    return data ? QVariant(*data) : QVariant::fromValue(nullptr);
}

} // namespace

ObraHubState::ObraHubState(QObject *parent)
    : ScreenState(parent)
{
    connect(this, &ScreenState::catalogueChanged, this, &ObraHubState::corpoChanged);
    connect(this, &ScreenState::catalogueChanged, this, &ObraHubState::resumoChanged);
    connect(this, &ObraHubState::obraChanged, this, &ObraHubState::resumoChanged);
    connect(this, &ObraHubState::etapasChanged, this, &ObraHubState::resumoChanged);
    connect(this, &ObraHubState::temAlteracoesChanged, this, &ObraHubState::resumoChanged);
    connect(this, &ObraHubState::obraChanged, this, &ObraHubState::corpoChanged);
    connect(this, &ObraHubState::abaSelecionadaChanged, this, &ObraHubState::corpoChanged);
    connect(this, &ObraHubState::papelChanged, this, &ObraHubState::corpoChanged);
}

ObraHubState::~ObraHubState()
{
    if (m_controller)
        m_controller->dispose();
}

void ObraHubState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT entradasChanged();
}

void ObraHubState::setDadosObra(const QVariantMap &dados)
{
    m_dadosObra = dados;
    Q_EMIT entradasChanged();
    if (!m_iniciado) {
        m_obra = dados;
        Q_EMIT obraChanged();
    }
}

// ---- opening ----

void ObraHubState::adoptApp()
{
    disconnect(m_novidades);
    if (NovidadesService *novidades = services() ? services()->novidades : nullptr)
        m_novidades = connect(novidades, &NovidadesService::changed, this, &ObraHubState::badgeNotasChanged);
    Q_EMIT badgeNotasChanged();
}

bool ObraHubState::badgeNotas() const
{
    NovidadesService *novidades = services() ? services()->novidades : nullptr;
    return novidades && novidades->badgeVisivel();
}

void ObraHubState::onStart()
{
    m_iniciado = true;
    const std::shared_ptr<const AppServices> s = services();
    m_controller = new ObraController(m_obraId, this);
    m_controller->setServices(s);
    connect(m_controller, &ObraController::changed, this, &ObraHubState::montar);

    // The working list, as opened.
    m_obra = m_dadosObra;
    m_valorContrato = Obra::numero(m_dadosObra, Obra::Chave::valorContrato);
    m_progressoOriginal = Obra::progresso(m_dadosObra);
    m_etapas = m_dadosObra.value(Obra::Chave::etapas).toList();
    ObraController::recalcularPesos(m_etapas, m_valorContrato);
    lembrarNomesArmazenados();

    // The role, once, from the opening data.
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    const QString email = user && user->emailVerified ? user->email : QString();
    m_papel = hubregras::classificar(m_dadosObra, user ? user->uid : QString(), email, s ? s->superAdminEmail : QString());
    m_aba = hubregras::secaoInicial(m_papel);
    Q_EMIT papelChanged();
    Q_EMIT abaSelecionadaChanged();
    Q_EMIT obraChanged();
    Q_EMIT etapasChanged();

    carregarDadosUsuario();

    if (!s || !s->clock || !s->data)
        return;
    // The project, at once and every 5 seconds.
    QPointer<ObraHubState> self(this);
    m_leitura = new SafeStreamBuilder(
        *s->clock,
        [data = s->data, obraId = m_obraId, self]() { return lerObra(data, obraId, self); },
        SafeStreamBuilder::kRefreshMs, this);
    connect(m_leitura, &SafeStreamBuilder::snapshotChanged, this, &ObraHubState::aplicarLeitura);
    m_leitura->start();

    // The amount paid per stage, at once and every 5 seconds, on its own.
    m_timerFinanceiro = new ClockTimer(*s->clock, SafeStreamBuilder::kRefreshMs, true, this);
    connect(m_timerFinanceiro, &ClockTimer::timeout, this, [this] { sincronizarFinanceiro(); });
    m_timerFinanceiro->start();
    sincronizarFinanceiro();
}

QCoro::Task<> ObraHubState::carregarDadosUsuario()
{
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    if (!user || !s->data)
        co_return;
    QPointer<ObraHubState> self(this);
    try {
        auto leitura = UsuariosRepository(s->data).read(user->uid);
        const std::optional<PerfilUsuario> perfil = co_await leitura;
        if (!self || !perfil)
            co_return;
        const QVariantMap doc = perfil->toMap();
        QString nome = Obra::texto(doc, PerfilUsuario::Chave::nome);
        if (nome.isEmpty())
            nome = user->displayName;
        if (nome.isEmpty())
            nome = QStringLiteral("Usuário");
        QString foto = user->hasProvider(providers::google) ? user->photoURL : QString();
        if (foto.isEmpty())
            foto = Obra::texto(doc, PerfilUsuario::Chave::urlFoto);
        if (foto.isEmpty())
            foto = Obra::texto(doc, PerfilUsuario::Chave::fotoUrl);
        m_nomeUsuario = nome;
        m_fotoUsuario = foto;
        Q_EMIT usuarioChanged();
    } catch (const std::exception &e) {
        qCDebug(lcHub) << "user not read:" << e.what();
    }
}

// Its values are copied into the coroutine: it may outlive the reader that started it.
QCoro::Task<QVariant> ObraHubState::lerObra(std::shared_ptr<const DataContext> data, QString obraId,
                                          QPointer<ObraHubState> self)
{
    std::optional<QVariantMap> doc;
    try {
        const ObrasRepository obras(std::move(data));
        auto leitura = obras.read(obraId);
        doc = co_await leitura;
    } catch (const BackendError &e) {
        if (self && acessoNegado(e))
            self->perderAcesso();
        throw;
    }
    co_return doc ? QVariant(*doc) : QVariant();
}

void ObraHubState::perderAcesso()
{
    if (m_acessoPerdido)
        return;
    m_acessoPerdido = true;
    // Nothing of the project is read again.
    if (m_leitura)
        m_leitura->stop();
    if (m_timerFinanceiro)
        m_timerFinanceiro->stop();
    qCInfo(lcHub).noquote() << "project access lost, the hub closes:" << m_obraId;
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !stillShown())
        return;
    if (s->messages)
        s->messages->show(MessageBarService::Error, catalogue().hubAccessLost(), 6000);
    if (!s->navigator)
        return;
    // Back to the page the hub was opened from, with whatever was opened over the hub.
    const std::vector<Page> &pilha = s->navigator->pages();
    for (size_t i = 0; i < pilha.size(); ++i) {
        if (pilha.at(i).id != pageId())
            continue;
        if (i > 0)
            s->navigator->popUntil(pilha.at(i - 1).id);
        else
            s->navigator->pushNamedAndRemoveAll(QStringLiteral("/"));
        return;
    }
}

// ---- the merged map and the working list ----

void ObraHubState::aplicarLeitura()
{
    if (!m_leitura)
        return;
    const QVariant valor = m_leitura->value();
    if (m_leitura->hasData() && valor.metaType().id() == QMetaType::QVariantMap)
        m_ultimaLeitura = valor.toMap();
    else
        m_ultimaLeitura.reset();
    montar();
}

void ObraHubState::montar()
{
    QVariantMap mesclado = m_dadosObra;
    if (m_ultimaLeitura)
        for (auto it = m_ultimaLeitura->begin(); it != m_ultimaLeitura->end(); ++it)
            mesclado.insert(it.key(), it.value());
    m_obra = mesclado;
    Q_EMIT obraChanged();
    if (!m_temAlteracoes)
        recarregarEtapas();
}

void ObraHubState::recarregarEtapas()
{
    m_valorContrato = Obra::numero(m_obra, Obra::Chave::valorContrato);
    m_etapas = m_obra.value(Obra::Chave::etapas).toList();
    m_progressoOriginal = Obra::progresso(m_obra);
    ObraController::recalcularPesos(m_etapas, m_valorContrato);
    lembrarNomesArmazenados();
    Q_EMIT etapasChanged();
}

void ObraHubState::lembrarNomesArmazenados()
{
    m_nomesArmazenados.clear();
    for (const QVariant &e : m_etapas) {
        const QVariant nome = e.toMap().value(ObraController::Chave::nome);
        m_nomesArmazenados.append(nome.metaType().id() == QMetaType::QString ? std::optional<QString>(nome.toString())
                                                                              : std::nullopt);
    }
}

QList<std::pair<QString, QString>> ObraHubState::renomeacoes() const
{
    QSet<QString> atuais;
    for (const QVariant &e : m_etapas)
        atuais.insert(Obra::texto(e.toMap(), ObraController::Chave::nome));
    QList<std::pair<QString, QString>> lista;
    QSet<QString> vistos;
    for (int i = 0; i < m_etapas.size() && i < m_nomesArmazenados.size(); ++i) {
        const std::optional<QString> &antigo = m_nomesArmazenados.at(i);
        const QString novo = Obra::texto(m_etapas.at(i).toMap(), ObraController::Chave::nome);
        // A name another stage still carries keeps its entries.
        if (!antigo || antigo->isEmpty() || *antigo == novo || atuais.contains(*antigo) || vistos.contains(*antigo))
            continue;
        vistos.insert(*antigo);
        lista.append({*antigo, novo});
    }
    return lista;
}

QCoro::Task<> ObraHubState::sincronizarFinanceiro()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || m_obraId.isEmpty())
        co_return;
    QPointer<ObraHubState> self(this);
    QVariantList lancamentos;
    try {
        const ObrasRepository obras(s->data);
        auto leitura = obras.financeEntries(m_obraId);
        const QList<QVariantMap> docs = co_await leitura;
        for (const QVariantMap &d : docs)
            lancamentos.append(d);
    } catch (const std::exception &e) {
        qCDebug(lcHub) << "finance pass skipped:" << e.what();
        if (self && acessoNegado(e))
            self->perderAcesso();
        co_return;
    }
    if (!self)
        co_return;
    // The amounts reach the database with the next save of the stages: no unsaved mark.
    if (ObraController::sincronizarValoresPagos(m_etapas, lancamentos))
        Q_EMIT etapasChanged();
}

// ---- what the screen shows ----

QString ObraHubState::titulo() const
{
    const QString nome = Obra::texto(m_obra, Obra::Chave::nome);
    return nome.isEmpty() ? QStringLiteral("Obra") : nome;
}

QString ObraHubState::texto(const QString &chave) const
{
    const int indice = AppLocalizations::keyIndex(chave);
    return indice < 0 ? chave : catalogue().keyText(indice);
}

QVariantMap ObraHubState::corpo() const
{
    const Corpo c = hubregras::corpoDaSecao(m_papel, m_aba, m_obra);
    return {{QStringLiteral("tipo"), tipoDoCorpo(c.tipo)},
            {QStringLiteral("texto"), c.chave.isEmpty() ? QString() : texto(c.chave)},
            {QStringLiteral("resumo"), c.resumo}};
}

QString ObraHubState::barra() const
{
    switch (hubregras::barraDaSecao(m_papel, m_aba)) {
    case hubregras::Barra::Adicionar:
        return QStringLiteral("adicionar");
    case hubregras::Barra::AdicionarESalvar:
        return QStringLiteral("adicionarESalvar");
    case hubregras::Barra::Nenhuma:
        break;
    }
    return QStringLiteral("nenhuma");
}

QStringList ObraHubState::nomesEtapas() const
{
    QStringList nomes;
    for (const QVariant &e : m_etapas)
        nomes.append(Obra::texto(e.toMap(), ObraController::Chave::nome));
    return nomes;
}

double ObraHubState::progressoPercentual() const
{
    return ObraController::getProgressoPercentual(m_etapas);
}

double ObraHubState::saldoNaoLancado() const
{
    return ObraController::getSaldoNaoLancado(m_etapas, m_valorContrato);
}

QString ObraHubState::donoUid() const
{
    return Obra::dono(m_obra);
}

QString ObraHubState::formatarData(const QVariant &valor)
{
    if (valor.metaType().id() == QMetaType::QString)
        return valor.toString();
    if (valor.metaType().id() == QMetaType::QDateTime) {
        const QDateTime d = valor.toDateTime();
        if (d.isValid())
            return d.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    }
    if (valor.metaType().id() == QMetaType::QDate && valor.toDate().isValid())
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return QStringLiteral("N/D");
}

QString ObraHubState::dataPrevisao(const QVariantMap &obra)
{
    // The hub's own order, a null key read as absent; the value found is shown as formatarData
    // shows any (a timestamp as its date, a text as stored).
    for (const QString &chave : {Obra::Chave::previsaoEntrega, Obra::Chave::dataEntrega}) {
        const QVariant valor = obra.value(chave);
        if (valor.isValid() && !valor.isNull() && valor.metaType().id() != QMetaType::Nullptr)
            return formatarData(valor);
    }
    return formatarData({});
}

QVariantMap ObraHubState::resumo() const
{
    const QVariantMap &o = m_obra;
    const bool gere = m_papel.gere();
    const QString nome = Obra::texto(o, Obra::Chave::nome);
    const QString cliente = Obra::texto(o, Obra::Chave::cliente);
    const QString endereco = Obra::texto(o, Obra::Chave::endereco);
    const QVariant detalhes = o.value(Obra::Chave::detalhesArea);
    const QVariant escopo = o.value(Obra::Chave::servicosContratados);
    return {
        {QStringLiteral("nome"), nome.isEmpty() ? QStringLiteral("Sem Nome") : nome},
        {QStringLiteral("obraId"), m_obraId},
        {QStringLiteral("status"), ObraStatusManager::statusDaObra(o, ObraStatusManager::LimiarConcluidaHub)},
        {QStringLiteral("cliente"), cliente.isEmpty() ? QStringLiteral("N/A") : cliente},
        {QStringLiteral("endereco"), endereco.isEmpty() ? QStringLiteral("Endereço não informado") : endereco},
        {QStringLiteral("valorContrato"), gere ? m_valorContrato : 0.0},
        {QStringLiteral("saldoNaoLancado"), gere ? saldoNaoLancado() : 0.0},
        {QStringLiteral("dataInicio"), formatarData(o.value(Obra::Chave::dataInicio))},
        {QStringLiteral("dataPrevisao"), dataPrevisao(o)},
        {QStringLiteral("progressoPercentual"), progressoPercentual()},
        {QStringLiteral("area"), Obra::numero(o, Obra::Chave::area)},
        {QStringLiteral("areasDetalhadas"),
         detalhes.metaType().id() == QMetaType::QVariantList ? detalhes : QVariant()},
        {QStringLiteral("temAlteracoes"), m_temAlteracoes},
        {QStringLiteral("urlCapa"), Obra::texto(o, Obra::Chave::imagemCapa)},
        {QStringLiteral("escopoContratado"), escopo.metaType().id() == QMetaType::QVariantMap ? escopo : QVariant()},
    };
}

// ---- section changes and leaving ----

// True, with the refusal shown, when the user's role may not take this action.
bool ObraHubState::recusar(hubregras::Acao acao) const
{
    const QString recusa = hubregras::recusaDaAcao(m_papel, acao);
    if (recusa.isEmpty())
        return false;
    bloquear(recusa);
    return true;
}

void ObraHubState::bloquear(const QString &chave) const
{
    const std::shared_ptr<const AppServices> &s = services();
    if (stillShown() && s && s->messages)
        s->messages->show(MessageBarService::Blocked, texto(chave));
}

void ObraHubState::mudarAba(int indice)
{
    if (indice == m_aba)
        return;
    m_aba = indice;
    Q_EMIT abaSelecionadaChanged();
}

void ObraHubState::processarMudancaMenu(int indice)
{
    const QString recusa = hubregras::recusaDaSecao(m_papel, indice, m_obra);
    if (!recusa.isEmpty()) {
        bloquear(recusa);
        return;
    }
    mudarAba(indice);
}

QCoro::Task<QString> ObraHubState::perguntarAlteracoes()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return QString();
    auto dialogo = s->dialogs->open(modalAlteracoesUrl(), {}, DialogHost::Modal, false);
    const QVariant resposta = co_await dialogo;
    co_return resposta.toString();
}

QCoro::Task<> ObraHubState::executarSelecao(int indice)
{
    QPointer<ObraHubState> self(this);
    if (m_temAlteracoes && indice != m_aba) {
        auto pergunta = perguntarAlteracoes();
        const QString escolha = co_await pergunta;
        if (!self)
            co_return;
        if (escolha == QLatin1String("descartar")) {
            // The stages as last read show again.
            setTemAlteracoes(false);
            montar();
            processarMudancaMenu(indice);
        } else if (escolha == QLatin1String("salvar")) {
            auto salvamento = salvarAlteracoes([self, indice] {
                if (self)
                    self->processarMudancaMenu(indice);
            });
            co_await salvamento;
        }
        co_return;
    }
    processarMudancaMenu(indice);
}

QCoro::Task<> ObraHubState::executarVolta()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator || !stillShown())
        co_return;
    QPointer<ObraHubState> self(this);
    const int pagina = pageId();
    Navigator *navigator = s->navigator;
    auto sair = [self, navigator, pagina] {
        if (self && navigator->isShown(pagina) && navigator->topId() == pagina)
            navigator->pop();
    };
    if (!m_temAlteracoes) {
        sair();
        co_return;
    }
    auto pergunta = perguntarAlteracoes();
    const QString escolha = co_await pergunta;
    if (!self)
        co_return;
    if (escolha == QLatin1String("descartar")) {
        setTemAlteracoes(false);
        montar();
        sair();
    } else if (escolha == QLatin1String("salvar")) {
        auto salvamento = salvarAlteracoes(sair);
        co_await salvamento;
    }
}

// ---- stages ----

void ObraHubState::setTemAlteracoes(bool valor)
{
    if (m_temAlteracoes == valor)
        return;
    m_temAlteracoes = valor;
    Q_EMIT temAlteracoesChanged();
}

void ObraHubState::setSalvando(bool valor)
{
    if (m_salvando == valor)
        return;
    m_salvando = valor;
    Q_EMIT salvandoChanged();
}

void ObraHubState::marcarAlteracoes()
{
    ++m_revisao;
    setTemAlteracoes(true);
    Q_EMIT etapasChanged();
}

QCoro::Task<bool> ObraHubState::gravar(std::optional<QString> justificativa, double progresso)
{
    QPointer<ObraHubState> self(this);
    const quint64 revisao = m_revisao;
    const QString statusConhecido = Obra::texto(m_obra, Obra::Chave::status);
    const QVariantList etapas = m_etapas;
    const QList<std::pair<QString, QString>> renomeadas = renomeacoes();
    try {
        auto escrita = m_controller->salvarAlteracoes(etapas, progresso, justificativa, statusConhecido, renomeadas);
        co_await escrita;
    } catch (const std::exception &e) {
        if (self)
            mostrarErro(generalErrorText(e));
        co_return false;
    }
    if (!self)
        co_return false;
    m_progressoOriginal = progresso;
    // The saved values stand for the stored ones until the next read brings them.
    if (m_ultimaLeitura) {
        m_ultimaLeitura->insert(Obra::Chave::etapas, etapas);
        m_ultimaLeitura->insert(Obra::Chave::progresso, progresso);
    }
    // Edits made while the write ran stay unsaved.
    if (m_revisao == revisao) {
        setTemAlteracoes(false);
        lembrarNomesArmazenados();
    }
    co_return true;
}

QCoro::Task<bool> ObraHubState::salvarAlteracoes(std::function<void()> aposSucesso)
{
    // A second press while the reason is asked or the writes wait would ask again and record the
    // regression twice.
    if (!m_controller || m_salvando)
        co_return false;
    QPointer<ObraHubState> self(this);
    setSalvando(true);
    const auto fim = qScopeGuard([self] {
        if (self)
            self->setSalvando(false);
    });
    const double p = progressoPercentual() / 100.0;
    if (p >= m_progressoOriginal - ObraController::ToleranciaRegresso) {
        auto gravacao = gravar(std::nullopt, p);
        const bool ok = co_await gravacao;
        if (!ok || !self)
            co_return false;
        showSuccess(catalogue().hubSaveSuccess());
        if (aposSucesso)
            aposSucesso();
        co_return true;
    }

    // The progress goes back: a reason first, recorded in the daily reports.
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return false;
    auto dialogo = s->dialogs->open(modalRegressoUrl(), {});
    const QVariant bruta = co_await dialogo;
    const QVariant resposta = CronogramaActions::respostaNormal(bruta);
    if (!self || resposta.metaType().id() != QMetaType::QVariantMap)
        co_return false;
    const QString motivo = resposta.toMap().value(QStringLiteral("motivo")).toString();
    auto gravacao = gravar(motivo, p);
    const bool ok = co_await gravacao;
    if (!ok || !self)
        co_return false;
    if (aposSucesso)
        aposSucesso();
    co_return true;
}

QCoro::Task<> ObraHubState::executarAdicao()
{
    if (m_papel.cliente)
        co_return;
    if (m_aba == hubregras::Cronograma) {
        if (recusar(hubregras::Acao::NovaEtapa))
            co_return;
        auto nova = abrirNovaEtapa();
        co_await nova;
        co_return;
    }
    if (m_aba != hubregras::Diarios)
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator)
        co_return;
    QPointer<ObraHubState> self(this);
    auto pagina = s->navigator->pushNamedForResult(rotaNovoRdo(m_obraId));
    const QVariant salvo = co_await pagina;
    if (!self || salvo.metaType().id() != QMetaType::Bool || !salvo.toBool())
        co_return;
    qCDebug(lcHub).noquote() << QStringLiteral("🔍 [DIAGNOSTICO] RDO Salvo! Recarregando lista...");
    Q_EMIT reiniciarDiarios();
}

QCoro::Task<> ObraHubState::abrirNovaEtapa()
{
    if (!m_papel.gere())
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    QPointer<ObraHubState> self(this);
    auto dialogo = CronogramaActions::mostrarDialogoNovaEtapa(s->dialogs, saldoNaoLancado());
    const std::optional<CronogramaActions::EtapaEditada> e = co_await dialogo;
    if (!self || !e)
        co_return;
    QVariantMap etapa;
    etapa.insert(ObraController::Chave::nome, e->nome);
    etapa.insert(ObraController::Chave::peso, 0.0);
    etapa.insert(ObraController::Chave::concluido, 0.0);
    etapa.insert(ObraController::Chave::valorOrcado, e->valorOrcado);
    etapa.insert(ObraController::Chave::valorPago, 0.0);
    etapa.insert(ObraController::Chave::subEtapas, e->subEtapas);
    etapa.insert(ObraController::Chave::microgerenciamento, e->microgerenciamento);
    etapa.insert(ObraController::Chave::dataInicio, nuloOuData(e->dataInicio));
    etapa.insert(ObraController::Chave::dataFim, nuloOuData(e->dataFim));
    m_etapas.append(etapa);
    m_nomesArmazenados.append(std::nullopt);
    ObraController::recalcularPesos(m_etapas, m_valorContrato);
    marcarAlteracoes();
    if (s->clock)
        s->clock->schedule(kRolagemAposNovaEtapaMs, this, [this] { Q_EMIT rolarParaFinal(); });
}

QCoro::Task<> ObraHubState::abrirEditarEtapa(int indice)
{
    if (!m_papel.gere() || indice < 0 || indice >= m_etapas.size())
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    QPointer<ObraHubState> self(this);
    auto dialogo = CronogramaActions::mostrarDialogoEditarEtapa(s->dialogs, m_etapas.at(indice).toMap(), saldoNaoLancado());
    const std::optional<CronogramaActions::EtapaEditada> e = co_await dialogo;
    // The list may have changed meanwhile (a reload without unsaved changes).
    if (!self || !e || indice >= m_etapas.size())
        co_return;
    QVariantMap etapa = m_etapas.at(indice).toMap();
    etapa.insert(ObraController::Chave::nome, e->nome);
    etapa.insert(ObraController::Chave::valorOrcado, e->valorOrcado);
    etapa.insert(ObraController::Chave::subEtapas, e->subEtapas);
    etapa.insert(ObraController::Chave::microgerenciamento, e->microgerenciamento);
    etapa.insert(ObraController::Chave::dataInicio, nuloOuData(e->dataInicio));
    etapa.insert(ObraController::Chave::dataFim, nuloOuData(e->dataFim));
    m_etapas[indice] = etapa;
    ObraController::recalcularPesos(m_etapas, m_valorContrato);
    marcarAlteracoes();
}

QCoro::Task<> ObraHubState::executarExclusaoEtapa(int indice)
{
    if (!m_papel.gere() || indice < 0 || indice >= m_etapas.size())
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s)
        co_return;
    QPointer<ObraHubState> self(this);
    const QVariantMap etapa = m_etapas.at(indice).toMap();
    auto dialogo = CronogramaActions::mostrarDialogoExclusao(s->dialogs, Obra::texto(etapa, ObraController::Chave::nome));
    const bool confirmado = co_await dialogo;
    if (!self || !confirmado || indice >= m_etapas.size() || m_etapas.at(indice).toMap() != etapa)
        co_return;
    m_etapas.removeAt(indice);
    if (indice < m_nomesArmazenados.size())
        m_nomesArmazenados.removeAt(indice);
    ObraController::recalcularPesos(m_etapas, m_valorContrato);
    marcarAlteracoes();
}

void ObraHubState::alterarConclusao(int indice, double valor)
{
    if (!m_papel.gere() || indice < 0 || indice >= m_etapas.size())
        return;
    const std::shared_ptr<const AppServices> &s = services();
    QVariantMap etapa = m_etapas.at(indice).toMap();
    etapa.insert(ObraController::Chave::concluido, valor);
    etapa.insert(ObraController::Chave::dataUltimaMedicao,
                 s && s->clock ? s->clock->now() : QDateTime::currentDateTimeUtc());
    m_etapas[indice] = etapa;
    marcarAlteracoes();
}

void ObraHubState::alterarSubEtapa(int indice, int posicao, double valor)
{
    if (!m_papel.gere() || indice < 0 || indice >= m_etapas.size())
        return;
    QVariantMap etapa = m_etapas.at(indice).toMap();
    QVariantList subs = Etapa::subEtapas(etapa);
    if (posicao < 0 || posicao >= subs.size() || !Etapa::ehMapa(subs.at(posicao)))
        return;
    QVariantMap sub = subs.at(posicao).toMap();
    sub.insert(Etapa::Chave::concluido, valor);
    subs[posicao] = sub;
    etapa.insert(Etapa::Chave::subEtapas, subs);
    m_etapas[indice] = etapa;
    alterarConclusao(indice, Etapa::conclusaoPorSubEtapas(subs));
}

void ObraHubState::detalhesEtapa(int indice)
{
    const std::shared_ptr<const AppServices> &s = services();
    if (!s || indice < 0 || indice >= m_etapas.size())
        return;
    CronogramaActions::mostrarDialogoDetalhes(s->dialogs, m_etapas.at(indice).toMap());
}

// ---- project actions ----

void ObraHubState::editarObra()
{
    if (recusar(hubregras::Acao::Editar))
        return;
    const std::shared_ptr<const AppServices> &s = services();
    if (!s || !s->navigator || !stillShown())
        return;
    // Not waited for: the edited values come with the next read.
    s->navigator->push(cadastroObraUrl(), {{QStringLiteral("obraId"), m_obraId}, {QStringLiteral("dadosObra"), m_obra}});
}

QCoro::Task<> ObraHubState::confirmarExclusao()
{
    if (recusar(hubregras::Acao::Excluir))
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs || !stillShown())
        co_return;
    QPointer<ObraHubState> self(this);
    auto dialogo = s->dialogs->open(modalExclusaoUrl(), {});
    const QVariant confirmado = co_await dialogo;
    if (!self || confirmado.metaType().id() != QMetaType::Bool || !confirmado.toBool())
        co_return;
    if (s->messages && stillShown())
        s->messages->show(MessageBarService::Faint, catalogue().hubDeleteProcessing(), kMensagemCurtaMs);
    try {
        if (!s->callFunction)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
        // The backend removes the document, its sub-collections and queues its files.
        auto exclusao = s->callFunction(ObraFunctions::ExcluirObra, QVariantMap{{QStringLiteral("obraId"), m_obraId}});
        co_await exclusao;
    } catch (const std::exception &e) {
        if (self && stillShown() && s->messages)
            s->messages->showError(generalErrorText(e));
        co_return;
    }
    if (!self || !stillShown())
        co_return;
    // The queued files go with the next sweep (on the team server in the remote mode).
    if (AppContext *a = app())
        a->collector().varrerFila();
    const QString sucesso = catalogue().hubDeleteSuccess();
    if (s->navigator)
        s->navigator->pop();
    if (s->messages)
        s->messages->showSuccess(sucesso);
}

QCoro::Task<> ObraHubState::abrirConfiguracaoCliente()
{
    if (recusar(hubregras::Acao::AcessoCliente))
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs || !stillShown())
        co_return;
    const QVariantMap &o = m_obra;
    auto flagOu = [&o](const QString &nova, const QString &antiga) {
        if (o.value(nova).metaType().id() == QMetaType::Bool)
            return o.value(nova).toBool();
        return Obra::flag(o, antiga, false);
    };
    const bool fotos = flagOu(Obra::Chave::permissaoDownloadFotos, Obra::Chave::clientePodeBaixarFotos);
    const bool pdfs = flagOu(Obra::Chave::permissaoDownloadRdo, Obra::Chave::clientePodeBaixarPdfs);
    const bool financeiro = Obra::texto(o, Obra::Chave::permissaoFinanceiroCliente) == Obra::FinanceiroCompleto
                            || Obra::flag(o, Obra::Chave::configClienteFinanceiroCompleto, false);
    auto dialogo = s->dialogs->open(modalConfiguracaoClienteUrl(), {{QStringLiteral("obraId"), m_obraId},
                                                                    {QStringLiteral("podeBaixarFotos"), fotos},
                                                                    {QStringLiteral("podeBaixarPdfs"), pdfs},
                                                                    {QStringLiteral("verFinanceiroCompleto"), financeiro}});
    co_await dialogo;
}

QCoro::Task<> ObraHubState::exportarRelatorioGeral()
{
    if (recusar(hubregras::Acao::RelatorioGeral))
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->currentUser || !s->currentUser())
        co_return;
    QPointer<ObraHubState> self(this);
    if (s->messages && stillShown())
        s->messages->show(MessageBarService::Cyan, catalogue().hubGeneratingReport(), kMensagemCurtaMs);
    const QVariantMap r = resumo();
    GeradorRelatorio gerador = m_geradorRelatorio;
    if (!gerador) {
        QPointer<AppContext> a(app());
        gerador = [a](QString cliente, QString endereco, QVariantList etapas, QString nome, double progresso, double saldo,
                      double contrato) -> QCoro::Task<> {
            if (!a)
                co_return;
            auto geracao = RelatorioObraPdfService::gerar(pdfHost(*a), cliente, endereco, etapas, nome, progresso, saldo,
                                                                  contrato);
            co_await geracao;
        };
    }
    try {
        auto geracao = gerador(r.value(QStringLiteral("cliente")).toString(), r.value(QStringLiteral("endereco")).toString(),
                               m_etapas, r.value(QStringLiteral("nome")).toString(), progressoPercentual(),
                               saldoNaoLancado(), m_valorContrato);
        co_await geracao;
    } catch (const std::exception &e) {
        if (self && stillShown() && s->messages)
            s->messages->showError(generalErrorText(e));
    }
}

QCoro::Task<> ObraHubState::abrirEditorStatus()
{
    if (recusar(hubregras::Acao::AlterarStatus))
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs || !stillShown())
        co_return;
    QPointer<ObraHubState> self(this);
    const QString atual = resumo().value(QStringLiteral("status")).toString();
    auto folha = s->dialogs->open(modalStatusUrl(), {{QStringLiteral("obraId"), m_obraId}, {QStringLiteral("statusAtual"), atual}},
                                  DialogHost::BottomSheet);
    const QVariant novo = co_await folha;
    // The new status shows at once; the next read confirms it.
    if (self && novo.metaType().id() == QMetaType::QString && m_ultimaLeitura) {
        m_ultimaLeitura->insert(Obra::Chave::status, novo.toString());
        montar();
    }
}

void ObraHubState::abrirRelatorio(const QVariantMap &dados, const QString &id)
{
    const std::shared_ptr<const AppServices> &s = services();
    if (!s || !s->navigator || !stillShown())
        return;
    s->navigator->push(visualizarRdoUrl(), {{QStringLiteral("obraId"), m_obraId},
                                            {QStringLiteral("rdoId"), id},
                                            {QStringLiteral("rdoData"), dados},
                                            {QStringLiteral("obraData"), m_obra},
                                            {QStringLiteral("progressoObra"), progressoPercentual()},
                                            {QStringLiteral("etapas"), m_etapas}});
}

// ---- module files ----

QUrl ObraHubState::modalAlteracoesUrl()
{
    return moduleUrl(u"screens/obra_hub/widgets/ModalAlteracoesPendentes.qml");
}

QUrl ObraHubState::modalRegressoUrl()
{
    return moduleUrl(u"screens/obra_hub/widgets/ModalRegresso.qml");
}

QUrl ObraHubState::modalExclusaoUrl()
{
    return moduleUrl(u"screens/obra_hub/widgets/ModalExcluirObra.qml");
}

QUrl ObraHubState::modalConfiguracaoClienteUrl()
{
    return moduleUrl(u"screens/obra_hub/widgets/ModalConfiguracaoCliente.qml");
}

QUrl ObraHubState::modalStatusUrl()
{
    return moduleUrl(u"widgets/ModalStatusObra.qml");
}

QUrl ObraHubState::cadastroObraUrl()
{
    return moduleUrl(u"screens/cadastro_obra/CadastroObraTela.qml");
}

QUrl ObraHubState::visualizarRdoUrl()
{
    return moduleUrl(u"screens/rdo/VisualizarRdoScreen.qml");
}

// ---- routes of other subsystems ----

namespace {
// A route with its query values encoded, so an id never changes the route's shape.
QString rotaCom(const QString &caminho, const QList<std::pair<QString, QString>> &valores)
{
    QString rota = caminho;
    QChar separador = QLatin1Char('?');
    for (const auto &[chave, valor] : valores) {
        rota += separador + chave + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(valor));
        separador = QLatin1Char('&');
    }
    return rota;
}
} // namespace

QString ObraHubState::rotaNovoRdo(const QString &obraId)
{
    return rotaCom(QStringLiteral("/rdo/novo"), {{QStringLiteral("obraId"), obraId}});
}

} // namespace vindral

#include "moc_ObraHubState.cpp"
