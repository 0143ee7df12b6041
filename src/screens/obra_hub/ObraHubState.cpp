/*
 * Runs the hub's screen: joins the project's reading, the stage editor and the user's role into
 * what the page shows, and guards unsaved stages when the user moves on. The start fixes the role
 * and the first section, then begins the periodic reads. From there each new merged record passes
 * through projetoMudou, and chained signals rebuild the body and the summary. Changing section and
 * leaving ask the same question about unsaved changes and go on only by discarding or saving. The
 * opening data has to be set before the start, because the role is taken from it.
 */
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
#include "screens/obra_hub/widgets/ResumoHeaderLogic.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/NovidadesService.h"
#include "models/RecordListModel.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcHub, "vindral.projects.hub")

namespace {

using hubregras::Corpo;

// A stored text as it is; any other value (absent, null, a number) reads as empty.
QString textoArmazenado(const QVariant &valor)
{
    // Tests the stored type because toString() alone would turn a number such as 5 into the text
    // "5", which would then pass as a name.
    return valor.metaType().id() == QMetaType::QString ? valor.toString() : QString();
}

QString tipoDoCorpo(Corpo::Tipo tipo)
{
    // Carregando leaves the switch for the final return, so a value outside the enumeration also
    // reads as "carregando".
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
    , m_escopo(RecordListModel::of<SecaoEscopo>(this))
    , m_cronograma(new EtapasHubState(*this))
    , m_acoes(new AcoesObraState(*this))
{
    connect(this, &ScreenState::catalogueChanged, this, &ObraHubState::corpoChanged);
    connect(this, &ScreenState::catalogueChanged, this, &ObraHubState::resumoChanged);
    connect(this, &ObraHubState::obraChanged, this, &ObraHubState::resumoChanged);
    // Editing a stage does not emit obraChanged, so the summary also listens to the stage editor,
    // where its progress, amounts and pending flag come from.
    connect(m_cronograma, &EtapasHubState::etapasChanged, this, &ObraHubState::resumoChanged);
    connect(m_cronograma, &EtapasHubState::temAlteracoesChanged, this, &ObraHubState::resumoChanged);
    connect(m_cronograma, &EtapasHubState::rolarParaFinal, this, &ObraHubState::rolarParaFinal);
    // The finance body depends on the permission in the merged project, so a permission changed
    // elsewhere reaches an open hub with the next read.
    connect(this, &ObraHubState::obraChanged, this, &ObraHubState::corpoChanged);
    connect(this, &ObraHubState::abaSelecionadaChanged, this, &ObraHubState::corpoChanged);
    connect(this, &ObraHubState::papelChanged, this, &ObraHubState::corpoChanged);
    connect(m_projeto, &LeituraObraHub::obraChanged, this, &ObraHubState::projetoMudou);
    connect(m_projeto, &LeituraObraHub::acessoPerdido, this, &ObraHubState::perderAcesso);
    // The scope dialog's sections follow the project and the user's language.
    const auto preencherEscopo = [this] {
        m_escopo->setRecords(ResumoHeaderLogic::secoesEscopo(obra().servicosContratados(), catalogue().localeName()));
    };
    // Nothing is filled at construction; the first of these signals gives the model its records,
    // and later ones refill the same model.
    connect(this, &ObraHubState::obraChanged, this, preencherEscopo);
    connect(this, &ScreenState::catalogueChanged, this, preencherEscopo);
}

ObraHubState::~ObraHubState() = default;

void ObraHubState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT entradasChanged();
}

Obra ObraHubState::dadosObra() const
{
    // The data as opened, not the merged record; what the hub shows comes from obra().
    return m_projeto->abertura();
}

void ObraHubState::setDadosObra(const Obra &dados)
{
    m_projeto->setAbertura(dados);
    Q_EMIT entradasChanged();
}

const Obra &ObraHubState::obra() const
{
    return m_projeto->obra();
}

QAbstractItemModel *ObraHubState::escopo() const
{
    return m_escopo;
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
    // Header and body follow each new record, but the stages are reloaded only while nothing is
    // unsaved. Without that test, a read every 5 seconds would overwrite the user's edits. Before
    // the start no stages are loaded from here.
    Q_EMIT obraChanged();
    if (m_iniciado && !m_cronograma->temAlteracoes())
        m_cronograma->recarregar();
}

// ---- opening ----

void ObraHubState::adoptApp()
{
    // Dropped first, so adopting the app again leaves neither a second connection nor one to an
    // earlier service.
    disconnect(m_novidades);
    if (NovidadesService *novidades = services() ? services()->novidades : nullptr)
        m_novidades = connect(novidades, &NovidadesService::changed, this, &ObraHubState::badgeNotasChanged);
    // Sent even without a service, since the badge then reads false and may have been visible
    // before.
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
    // An unverified address is passed as empty, so membership entered by e-mail does not count for
    // it; the uid still does.
    const QString email = user && user->emailVerified ? user->email : QString();
    // Not computed again on later reads: a role changed while the hub is open takes effect at the
    // next opening. Losing the project altogether is handled by perderAcesso.
    m_papel = hubregras::classificar(m_projeto->abertura(), user ? user->uid : QString(), email, s && s->isSuperAdmin());
    m_aba = hubregras::secaoInicial(m_papel);
    // Role and section are both set before either signal goes out, so a slot that reads corpo() or
    // barra() sees a matching pair.
    Q_EMIT papelChanged();
    Q_EMIT abaSelecionadaChanged();
    Q_EMIT obraChanged();

    // Not awaited: name and photo arrive later through usuarioChanged and do not hold up the
    // opening.
    carregarDadosUsuario();

    m_cronograma->iniciar();
    // Without a clock or data the hub stays on the opening data, and neither periodic reading
    // begins.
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
            // Ends quietly with name and photo unchanged. The fallbacks below therefore apply only
            // when a user record was found, not when its read failed.
            qCDebug(lcHub) << "user not read:" << e.what();
            co_return;
        }
        if (!perfil)
            co_return;
        // The stored name wins, then the account's display name, then "Usuário", so the name set
        // below is never empty.
        QString nome = textoArmazenado(perfil->valor(records::key<PerfilUsuario>("nome")));
        if (nome.isEmpty())
            nome = user.displayName;
        if (nome.isEmpty())
            nome = QStringLiteral("Usuário");
        // The account's photo counts only for a user with the Google provider, and then comes
        // before the stored ones. Otherwise url_foto is tried before foto_url, and with neither
        // the photo is empty.
        QString foto = user.hasProvider(providers::google) ? user.photoURL : QString();
        if (foto.isEmpty())
            foto = textoArmazenado(perfil->valor(records::key<PerfilUsuario>("url_foto")));
        if (foto.isEmpty())
            foto = textoArmazenado(perfil->valor(records::key<PerfilUsuario>("foto_url")));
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
    // Tested after the stage editor has been stopped, so its reading ends even when the hub is no
    // longer shown; only the message and the navigation are skipped.
    if (!s || !stillShown())
        return;
    if (s->messages)
        s->messages->show(MessageBarService::Error, catalogue().hubAccessLost(), 6000);
    if (!s->navigator)
        return;
    // Back to the page the hub was opened from, with whatever was opened over the hub.
    const std::vector<Page> &pilha = s->navigator->pages();
    // Looked up by id because other pages may lie above the hub: in a stack of pages 1, 4 and 7
    // with the hub as 4, the target is page 1, and 4 and 7 both go.
    for (size_t i = 0; i < pilha.size(); ++i) {
        if (pilha.at(i).id != pageId())
            continue;
        // A hub at the bottom of the stack has no page to return to, so the root route replaces
        // everything.
        if (i > 0)
            s->navigator->popUntil(pilha.at(i - 1).id);
        else
            s->navigator->pushNamedAndRemoveAll(QStringLiteral("/"));
        // The navigation above may have changed the very list being walked, so the loop must not
        // continue.
        return;
    }
}

// ---- what the screen shows ----

QString ObraHubState::titulo() const
{
    const QString nome = obra().nome();
    return nome.isEmpty() ? QStringLiteral("Obra") : nome;
}

QString ObraHubState::texto(const QString &chave) const
{
    // An unknown key has a negative index and is returned as it stands, so the user sees the key
    // instead of a blank.
    const int indice = AppLocalizations::keyIndex(chave);
    return indice < 0 ? chave : catalogue().keyText(indice);
}

CorpoHub ObraHubState::corpo() const
{
    // Takes the merged project, not the opening data. For a client with "resumido" on Financeiro
    // the result is "vista" with no text and resumo true; with "bloqueado" it is "cadeado" with
    // its text.
    const Corpo c = hubregras::corpoDaSecao(m_papel, m_aba, obra());
    CorpoHub corpo;
    corpo.tipo = tipoDoCorpo(c.tipo);
    corpo.texto = c.chave.isEmpty() ? QString() : texto(c.chave);
    corpo.resumo = c.resumo;
    return corpo;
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
    return obra().dono();
}

QString ObraHubState::formatarData(const QVariant &valor)
{
    // A stored text is shown unparsed, even when it is empty.
    if (valor.metaType().id() == QMetaType::QString)
        return valor.toString();
    if (valor.metaType().id() == QMetaType::QDateTime) {
        const QDateTime d = valor.toDateTime();
        // Converted to local time before the hour is cut off: 01:00 UTC on the 10th reads as the
        // 9th where the clock is three hours behind.
        if (d.isValid())
            return d.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    }
    // A plain date carries no time zone, so it is not converted. Invalid dates and other types
    // fall through to "N/D".
    if (valor.metaType().id() == QMetaType::QDate && valor.toDate().isValid())
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return QStringLiteral("N/D");
}

QString ObraHubState::dataPrevisao(const Obra &obra)
{
    // The hub's own order, a null key read as absent; the value found is shown as formatarData
    // shows any (a timestamp as its date, a text as stored).
    for (const QString &chave : {Obra::Chave::previsaoEntrega, Obra::Chave::dataEntrega}) {
        const QVariant valor = obra.valor(chave);
        // The first key that holds a value ends the search, whether or not it can be read as a
        // date: a number there gives "N/D" and the second key is not tried.
        if (valor.isValid() && !valor.isNull() && valor.metaType().id() != QMetaType::Nullptr)
            return formatarData(valor);
    }
    return formatarData({});
}

ResumoHub ObraHubState::resumo() const
{
    const Obra &o = obra();
    const bool gere = m_papel.gere();
    ResumoHub r;
    r.nome = o.nome().isEmpty() ? QStringLiteral("Sem Nome") : o.nome();
    r.obraId = m_obraId;
    r.status = o.status(ObraStatusManager::LimiarConcluidaHub);
    r.cliente = o.cliente().isEmpty() ? QStringLiteral("N/A") : o.cliente();
    r.endereco = o.endereco().isEmpty() ? QStringLiteral("Endereço não informado") : o.endereco();
    // Both amounts stay 0 for whoever does not run the project, so the real figures never reach
    // the summary of a client or a team member.
    r.valorContrato = gere ? m_cronograma->valorContrato() : 0.0;
    r.saldoNaoLancado = gere ? m_cronograma->saldoNaoLancado() : 0.0;
    r.dataInicio = formatarData(o.valor(Obra::Chave::dataInicio));
    r.dataPrevisao = dataPrevisao(o);
    // Taken from the stage editor instead of the stored record, so the header follows edits that
    // are not saved yet.
    r.progressoPercentual = m_cronograma->progressoPercentual();
    r.area = o.numero(Obra::Chave::area);
    r.linhasArea = ResumoHeaderLogic::linhasArea(o.areasDetalhadas());
    r.temAlteracoes = m_cronograma->temAlteracoes();
    r.urlCapa = o.texto(Obra::Chave::imagemCapa);
    r.contagemEscopo = ResumoHeaderLogic::contagemEscopo(o.servicosContratados());
    return r;
}

// ---- section changes and leaving ----

bool ObraHubState::recusar(hubregras::Acao acao) const
{
    // True tells the caller to stop; the reason has then already been passed to bloquear, so the
    // caller shows nothing more.
    const QString recusa = hubregras::recusaDaAcao(m_papel, acao);
    if (recusa.isEmpty())
        return false;
    bloquear(recusa);
    return true;
}

void ObraHubState::bloquear(const QString &chave) const
{
    const std::shared_ptr<const AppServices> &s = services();
    // A refusal that comes after the hub has gone is dropped silently.
    if (stillShown() && s && s->messages)
        s->messages->show(MessageBarService::Blocked, texto(chave));
}

void ObraHubState::mudarAba(int indice)
{
    // Choosing the current section again emits nothing, so its body is not rebuilt. No permission
    // is tested here; menu changes are checked in processarMudancaMenu first.
    if (indice == m_aba)
        return;
    m_aba = indice;
    Q_EMIT abaSelecionadaChanged();
}

void ObraHubState::processarMudancaMenu(int indice)
{
    // Uses the merged project, so a changed finance permission counts from the next read even
    // though the role stays fixed.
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
    // Without dialogs the answer is empty. Callers act only on "descartar" and "salvar", so any
    // other answer keeps the user where they are with the changes intact.
    if (!s || !s->dialogs)
        co_return QString();
    auto dialogo = s->dialogs->open(modalAlteracoesUrl(), {}, DialogHost::Modal, false);
    const QVariant resposta = co_await dialogo;
    co_return resposta.toString();
}

QCoro::Task<> ObraHubState::executarSelecao(int indice)
{
    // The question is skipped when the chosen section is the current one, since the edited stages
    // are not being left.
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
            // Has to follow descartar(): the rebuilt record reaches projetoMudou, which reloads
            // the stages only when nothing is unsaved. In the reverse order the edits would block
            // the reload.
            m_projeto->montar();
            processarMudancaMenu(indice);
        } else if (escolha == QLatin1String("salvar")) {
            // The change of section is handed to the save as a callback instead of following the
            // wait, because the end of the wait alone tells this code nothing about the outcome.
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
    // Page id and navigator are copied so that sair uses no member of the hub.
    const int pagina = pageId();
    Navigator *navigator = s->navigator;
    // Runs only while the hub exists: directly, or after a save of this operation.
    const auto sair = [navigator, pagina] {
        // pop() names no page: if another page were opened over the hub during the save, popping
        // without this test would close that one.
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
            // The save receives sair itself, so leaving is tied to the save and is not attempted
            // here afterwards.
            auto salvamento = m_cronograma->salvarAlteracoes(sair);
            co_await salvamento;
        }
    });
    co_await operacao;
}

QCoro::Task<> ObraHubState::executarAdicao()
{
    // barraDaSecao already gives a client no add button; this stops the operation for a call that
    // arrives another way.
    if (m_papel.cliente)
        co_return;
    if (m_aba == hubregras::Cronograma) {
        // recusar() also tells the user why, so a team member gets the message and no new stage is
        // opened.
        if (recusar(hubregras::Acao::NovaEtapa))
            co_return;
        auto nova = m_cronograma->abrirNovaEtapa();
        co_await nova;
        co_return;
    }
    // Apart from the schedule, only the daily reports have something to add, in line with
    // barraDaSecao.
    if (m_aba != hubregras::Diarios)
        co_return;
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->navigator)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        auto pagina = step(s->navigator->pushNamedForResult(rotaNovoRdo(m_obraId)));
        const QVariant salvo = co_await pagina;
        // Only a real boolean true counts as saved. The type is tested because toBool() would also
        // accept other values, such as a non-zero number.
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
    // The first value follows "?", later ones "&": a=1 and b=2 on /x give /x?a=1&b=2.
    QChar separador = QLatin1Char('?');
    for (const auto &[chave, valor] : valores) {
        // Percent-encoded bytes are plain ASCII, so fromLatin1 loses nothing; an id such as "p&q"
        // goes in as p%26q and stays one value.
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
