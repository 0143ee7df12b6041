#include "screens/obra_hub/ObraHubState.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObraStatusManager.h"
#include "l10n/AppLocalizations.h"
#include "screens/obra_hub/AcoesObraState.h"
#include "screens/obra_hub/EtapasHubState.h"
#include "screens/obra_hub/LeituraObraHub.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/NovidadesService.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcHub, "vindral.projects.hub")

namespace {

using hubregras::Corpo;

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

} // namespace

ObraHubState::ObraHubState(QObject *parent)
    : ScreenState(parent)
    , m_projeto(new LeituraObraHub(this))
    , m_cronograma(new EtapasHubState(*this))
    , m_acoes(new AcoesObraState(*this))
{
    connect(this, &ScreenState::catalogueChanged, this, &ObraHubState::corpoChanged);
    connect(this, &ScreenState::catalogueChanged, this, &ObraHubState::resumoChanged);
    connect(this, &ObraHubState::obraChanged, this, &ObraHubState::resumoChanged);
    connect(m_cronograma, &EtapasHubState::etapasChanged, this, &ObraHubState::resumoChanged);
    connect(m_cronograma, &EtapasHubState::temAlteracoesChanged, this, &ObraHubState::resumoChanged);
    connect(m_cronograma, &EtapasHubState::rolarParaFinal, this, &ObraHubState::rolarParaFinal);
    connect(this, &ObraHubState::obraChanged, this, &ObraHubState::corpoChanged);
    connect(this, &ObraHubState::abaSelecionadaChanged, this, &ObraHubState::corpoChanged);
    connect(this, &ObraHubState::papelChanged, this, &ObraHubState::corpoChanged);
    connect(m_projeto, &LeituraObraHub::obraChanged, this, &ObraHubState::projetoMudou);
    connect(m_projeto, &LeituraObraHub::acessoPerdido, this, &ObraHubState::perderAcesso);
}

ObraHubState::~ObraHubState() = default;

void ObraHubState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT entradasChanged();
}

QVariantMap ObraHubState::dadosObra() const
{
    return m_projeto->abertura();
}

void ObraHubState::setDadosObra(const QVariantMap &dados)
{
    m_projeto->setAbertura(dados);
    Q_EMIT entradasChanged();
}

QVariantMap ObraHubState::obra() const
{
    return m_projeto->obra();
}

bool ObraHubState::acessoPerdido() const
{
    return m_projeto->perdido();
}

SafeStreamBuilder *ObraHubState::leitura() const
{
    return m_projeto->leitura();
}

void ObraHubState::projetoMudou()
{
    Q_EMIT obraChanged();
    if (m_iniciado && !m_cronograma->temAlteracoes())
        m_cronograma->recarregar();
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
    const std::shared_ptr<const AppServices> s = services();

    // The working list, as opened.
    m_iniciado = true;
    m_projeto->iniciar();
    m_cronograma->recarregar();

    // The role, once, from the opening data.
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    const QString email = user && user->emailVerified ? user->email : QString();
    m_papel = hubregras::classificar(m_projeto->abertura(), user ? user->uid : QString(), email, s ? s->superAdminEmail : QString());
    m_aba = hubregras::secaoInicial(m_papel);
    Q_EMIT papelChanged();
    Q_EMIT abaSelecionadaChanged();
    Q_EMIT obraChanged();

    carregarDadosUsuario();

    m_cronograma->iniciar();
    if (!s || !s->clock || !s->data)
        return;
    // The project, at once and every 5 seconds.
    m_projeto->lerPeriodicamente(s, m_obraId);
    // The amount paid per stage, at once and every 5 seconds, on its own.
    m_cronograma->iniciarFinanceiro();
}

QCoro::Task<> ObraHubState::carregarDadosUsuario()
{
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    if (!user || !s->data)
        co_return;
    auto operacao = guarded([this, s, user = *user](Guard step) -> QCoro::Task<> {
        std::optional<PerfilUsuario> perfil;
        try {
            auto leitura = step(UsuariosRepository(s->data).read(user.uid));
            perfil = co_await leitura;
        } catch (const std::exception &e) {
            qCDebug(lcHub) << "user not read:" << e.what();
            co_return;
        }
        if (!perfil)
            co_return;
        const QVariantMap doc = perfil->toDocument();
        QString nome = Obra::texto(doc, PerfilUsuario::Chave::nome);
        if (nome.isEmpty())
            nome = user.displayName;
        if (nome.isEmpty())
            nome = QStringLiteral("Usuário");
        QString foto = user.hasProvider(providers::google) ? user.photoURL : QString();
        if (foto.isEmpty())
            foto = Obra::texto(doc, PerfilUsuario::Chave::urlFoto);
        if (foto.isEmpty())
            foto = Obra::texto(doc, PerfilUsuario::Chave::fotoUrl);
        m_nomeUsuario = nome;
        m_fotoUsuario = foto;
        Q_EMIT usuarioChanged();
    });
    co_await operacao;
}

void ObraHubState::perderAcesso()
{
    // Nothing of the project is read again (the project's reading stopped itself).
    m_cronograma->parar();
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

// ---- what the screen shows ----

QString ObraHubState::titulo() const
{
    const QString nome = Obra::texto(obra(), Obra::Chave::nome);
    return nome.isEmpty() ? QStringLiteral("Obra") : nome;
}

QString ObraHubState::texto(const QString &chave) const
{
    const int indice = AppLocalizations::keyIndex(chave);
    return indice < 0 ? chave : catalogue().keyText(indice);
}

QVariantMap ObraHubState::corpo() const
{
    const Corpo c = hubregras::corpoDaSecao(m_papel, m_aba, obra());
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

QString ObraHubState::donoUid() const
{
    return Obra::dono(obra());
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
    const QVariantMap &o = obra();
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
        {QStringLiteral("valorContrato"), gere ? m_cronograma->valorContrato() : 0.0},
        {QStringLiteral("saldoNaoLancado"), gere ? m_cronograma->saldoNaoLancado() : 0.0},
        {QStringLiteral("dataInicio"), formatarData(o.value(Obra::Chave::dataInicio))},
        {QStringLiteral("dataPrevisao"), dataPrevisao(o)},
        {QStringLiteral("progressoPercentual"), m_cronograma->progressoPercentual()},
        {QStringLiteral("area"), Obra::numero(o, Obra::Chave::area)},
        {QStringLiteral("areasDetalhadas"),
         detalhes.metaType().id() == QMetaType::QVariantList ? detalhes : QVariant()},
        {QStringLiteral("temAlteracoes"), m_cronograma->temAlteracoes()},
        {QStringLiteral("urlCapa"), Obra::texto(o, Obra::Chave::imagemCapa)},
        {QStringLiteral("escopoContratado"), escopo.metaType().id() == QMetaType::QVariantMap ? escopo : QVariant()},
    };
}

// ---- section changes and leaving ----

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
    const QString recusa = hubregras::recusaDaSecao(m_papel, indice, obra());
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
    if (!m_cronograma->temAlteracoes() || indice == m_aba) {
        processarMudancaMenu(indice);
        co_return;
    }
    auto operacao = guarded([this, indice](Guard step) -> QCoro::Task<> {
        auto pergunta = step(perguntarAlteracoes());
        const QString escolha = co_await pergunta;
        if (escolha == QLatin1String("descartar")) {
            // The stages as last read show again.
            m_cronograma->descartar();
            m_projeto->montar();
            processarMudancaMenu(indice);
        } else if (escolha == QLatin1String("salvar")) {
            auto salvamento = m_cronograma->salvarAlteracoes([this, indice] { processarMudancaMenu(indice); });
            co_await salvamento;
        }
    });
    co_await operacao;
}

QCoro::Task<> ObraHubState::executarVolta()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator || !stillShown())
        co_return;
    const int pagina = pageId();
    Navigator *navigator = s->navigator;
    // Runs only while the hub exists: directly, or after a save of this operation.
    const auto sair = [navigator, pagina] {
        if (navigator->isShown(pagina) && navigator->topId() == pagina)
            navigator->pop();
    };
    if (!m_cronograma->temAlteracoes()) {
        sair();
        co_return;
    }
    auto operacao = guarded([this, sair](Guard step) -> QCoro::Task<> {
        auto pergunta = step(perguntarAlteracoes());
        const QString escolha = co_await pergunta;
        if (escolha == QLatin1String("descartar")) {
            m_cronograma->descartar();
            m_projeto->montar();
            sair();
        } else if (escolha == QLatin1String("salvar")) {
            auto salvamento = m_cronograma->salvarAlteracoes(sair);
            co_await salvamento;
        }
    });
    co_await operacao;
}

QCoro::Task<> ObraHubState::executarAdicao()
{
    if (m_papel.cliente)
        co_return;
    if (m_aba == hubregras::Cronograma) {
        if (recusar(hubregras::Acao::NovaEtapa))
            co_return;
        auto nova = m_cronograma->abrirNovaEtapa();
        co_await nova;
        co_return;
    }
    if (m_aba != hubregras::Diarios)
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        auto pagina = step(s->navigator->pushNamedForResult(rotaNovoRdo(m_obraId)));
        const QVariant salvo = co_await pagina;
        if (salvo.metaType().id() != QMetaType::Bool || !salvo.toBool())
            co_return;
        qCDebug(lcHub).noquote() << QStringLiteral("🔍 [DIAGNOSTICO] RDO Salvo! Recarregando lista...");
        Q_EMIT reiniciarDiarios();
    });
    co_await operacao;
}

// ---- module files and routes ----

QUrl ObraHubState::modalAlteracoesUrl()
{
    return moduleUrl(u"screens/obra_hub/widgets/ModalAlteracoesPendentes.qml");
}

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
