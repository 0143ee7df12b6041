#include "screens/almoxarifado/AlmoxarifadoController.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "models/Ferramenta.h"
#include "models/Obra.h"
#include "models/TextoDe.h"
#include "services/AppServices.h"
#include "services/DialogHost.h"
#include "services/Navigator.h"
#include "services/TextoDoErro.h"
#include "widgets/DocumentListModel.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimeZone>

namespace vindral {

Q_LOGGING_CATEGORY(lcAlmoxarifado, "vindral.toolstore")

namespace {

QList<DocumentListModel::Documento> documentos(const docdb::QuerySnapshot &snap)
{
    QList<DocumentListModel::Documento> lista;
    lista.reserve(snap.size());
    for (const docdb::DocumentSnapshot &d : snap.docs())
        lista.append({d.id(), d.data()});
    return lista;
}

// A label and value row of the details.
QVariantMap linha(const QString &rotulo, const QString &valor)
{
    return {{QStringLiteral("rotulo"), rotulo}, {QStringLiteral("valor"), valor}};
}

QVariantMap chip(const QString &texto, const char *cor)
{
    return {{QStringLiteral("texto"), texto}, {QStringLiteral("cor"), QLatin1String(cor)}};
}

} // namespace

AlmoxarifadoController::AlmoxarifadoController(QObject *parent)
    : ControladorTela(parent)
    , m_ferramentas(new DocumentListModel(this))
    , m_movimentacoes(new DocumentListModel(this))
{
}

AlmoxarifadoController::~AlmoxarifadoController()
{
    m_subFerramentas.remove();
    m_subMovimentacoes.remove();
}

void AlmoxarifadoController::aoTrocarApp()
{
    if (m_iniciado || !services())
        return;
    m_iniciado = true;
    const std::optional<AuthUser> user = services()->currentUser ? services()->currentUser() : std::nullopt;
    m_uid = user ? user->uid : QString();
    if (m_uid.isEmpty() || !backend()) {
        // Nobody signed in: the page leaves its spinner and the lists keep theirs.
        setCarregando(false);
        return;
    }
    ouvirFerramentas();
    ouvirMovimentacoes();
    contarFerramentas();
}

void AlmoxarifadoController::setCarregando(bool v)
{
    m_carregando = v;
    Q_EMIT estadoChanged();
}

QCoro::Task<> AlmoxarifadoController::contarFerramentas()
{
    QPointer<AlmoxarifadoController> self(this);
    const docdb::CollectionReference colecao = backend()->db().collection(Ferramenta::colecao(m_uid));
    try {
        auto cache = colecao.get(docdb::Source::Cache);
        co_await cache;
        auto servidor = colecao.get(docdb::Source::Default);
        co_await servidor;
    } catch (const std::exception &e) {
        qCWarning(lcAlmoxarifado).noquote() << "Erro ao carregar ferramentas: " << textoDoErro(e);
    }
    if (self)
        self->setCarregando(false);
}

void AlmoxarifadoController::ouvirFerramentas()
{
    m_subFerramentas.remove();
    Backend *b = backend();
    if (!b || m_uid.isEmpty())
        return;
    m_subFerramentas = b->db()
                           .collection(Ferramenta::colecao(m_uid))
                           .orderBy(Ferramenta::Chave::criadoEm, docdb::Direction::Descending)
                           .limit(m_limiteFerramentas)
                           .addSnapshotListener(
                               this,
                               [this](const docdb::QuerySnapshot &snap) {
                                   m_ferramentas->aplicar(documentos(snap));
                                   m_ferramentasProntas = true;
                                   Q_EMIT estadoChanged();
                               },
                               [](const BackendError &e) {
                                   qCWarning(lcAlmoxarifado).noquote() << "Erro na lista de ferramentas: " << e.what();
                               });
}

void AlmoxarifadoController::ouvirMovimentacoes()
{
    m_subMovimentacoes.remove();
    Backend *b = backend();
    if (!b || m_uid.isEmpty())
        return;
    m_subMovimentacoes = b->db()
                             .collection(Ferramenta::colecaoMovimentacoes(m_uid))
                             .orderBy(Movimentacao::Chave::dataMovimentacao, docdb::Direction::Descending)
                             .limit(m_limiteMovimentacoes)
                             .addSnapshotListener(
                                 this,
                                 [this](const docdb::QuerySnapshot &snap) {
                                     m_movimentacoes->aplicar(documentos(snap));
                                     m_movimentacoesProntas = true;
                                     Q_EMIT estadoChanged();
                                 },
                                 [](const BackendError &e) {
                                     qCWarning(lcAlmoxarifado).noquote() << "Erro no histórico: " << e.what();
                                 });
}

void AlmoxarifadoController::setAbaSelecionada(int aba)
{
    if (aba == m_aba)
        return;
    m_aba = aba;
    Q_EMIT estadoChanged();
}

void AlmoxarifadoController::carregarMaisFerramentas()
{
    m_limiteFerramentas += Passo;
    Q_EMIT estadoChanged();
    ouvirFerramentas();
}

void AlmoxarifadoController::carregarMaisCautelas()
{
    m_limiteMovimentacoes += Passo;
    Q_EMIT estadoChanged();
    ouvirMovimentacoes();
}

bool AlmoxarifadoController::rolou(int lista, qreal posicao, qreal extensaoMaxima)
{
    if (m_carregandoMais || posicao < extensaoMaxima - DistanciaDoFim)
        return false;
    m_carregandoMais = true;
    if (lista == 0)
        carregarMaisFerramentas();
    else
        carregarMaisCautelas();
    const std::shared_ptr<const AppServices> s = services();
    Clock &clock = s && s->clock ? *s->clock : Clock::system();
    QPointer<AlmoxarifadoController> self(this);
    clock.schedule(PausaPaginacaoMs, this, [self] {
        if (!self)
            return;
        self->m_carregandoMais = false;
        Q_EMIT self->estadoChanged();
    });
    return true;
}

QVariantMap AlmoxarifadoController::cartao(const QVariantMap &tool) const
{
    const AppLocalizations &l = catalogo();
    const bool lote = Ferramenta::lote(tool);
    QVariantList chips;
    QString linha;
    if (lote) {
        QString total = l.inventoryTotalCompany();
        total.remove(QLatin1Char(':'));
        linha = total + QLatin1Char(' ') + QString::number(Ferramenta::quantidadeTotal(tool)) + QLatin1Char(' ')
                + l.inventoryUnits();
        chips.append(chip(l.quantityAtSite(Ferramenta::emUsoNasObras(tool)), "ambar"));
        chips.append(chip(QString::number(Ferramenta::disponivelCentral(tool)) + QLatin1Char(' ')
                              + l.toolStatusAvailable().toLower() + QLatin1Char('s'),
                          "verde"));
    } else {
        const QVariant local = tool.value(Ferramenta::Chave::localAtual);
        linha = local.isValid() && !local.isNull() ? local.toString() : l.unknownStatus();
        const QString status = textoDe(tool.value(Ferramenta::Chave::status));
        switch (Ferramenta::estado(tool, l)) {
        case Ferramenta::Estado::Manutencao:
            chips.append(chip(status, "vermelho"));
            break;
        case Ferramenta::Estado::EmUso: {
            const QVariant resp = tool.value(Ferramenta::Chave::responsavel);
            const QString quem = resp.isValid() && !resp.isNull() ? resp.toString() : l.defaultSiteLabel();
            chips.append(chip(l.inUseStatus() + QStringLiteral(" (") + quem + QLatin1Char(')'), "ambar"));
            break;
        }
        case Ferramenta::Estado::Disponivel:
            if (!Ferramenta::obraDaFerramenta(tool).isEmpty())
                chips.append(chip(l.toolLocationAtSite(), "ambar"));
            else
                chips.append(chip(tool.value(Ferramenta::Chave::status).isNull() ? l.toolStatusAvailable() : status, "verde"));
            break;
        }
    }
    return {
        {QStringLiteral("lote"), lote},
        {QStringLiteral("nome"), Ferramenta::nome(tool, l)},
        {QStringLiteral("linha"), linha},
        {QStringLiteral("icone"), lote ? QStringLiteral("inventory_2") : QStringLiteral("build")},
        {QStringLiteral("chips"), chips},
        {QStringLiteral("foto"), textoDe(tool.value(Ferramenta::Chave::fotoUrl))},
    };
}

QVariantMap AlmoxarifadoController::detalhes(const QVariantMap &tool) const
{
    const AppLocalizations &l = catalogo();
    const bool lote = Ferramenta::lote(tool);
    const auto unidades = [&](qint64 n) { return QString::number(n) + QLatin1Char(' ') + l.inventoryUnits(); };
    QVariantMap d{
        {QStringLiteral("lote"), lote},
        {QStringLiteral("nome"), Ferramenta::nome(tool, l)},
        {QStringLiteral("tipo"), lote ? l.toolControlLot() : l.toolControlRigorous()},
        {QStringLiteral("foto"), textoDe(tool.value(Ferramenta::Chave::fotoUrl))},
        {QStringLiteral("atualizado"), tool.contains(Ferramenta::Chave::atualizadoEm)
                                           ? formatarData(tool.value(Ferramenta::Chave::atualizadoEm))
                                           : l.notAvailable()},
    };
    if (lote) {
        d.insert(QStringLiteral("total"), unidades(Ferramenta::quantidadeTotal(tool)));
        d.insert(QStringLiteral("disponivel"), unidades(Ferramenta::disponivelCentral(tool)));
        d.insert(QStringLiteral("emUso"), unidades(Ferramenta::emUsoNasObras(tool)));
        QVariantList alocacoes;
        const QVariantMap a = Ferramenta::alocacoes(tool);
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            alocacoes.append(QVariantMap{{QStringLiteral("obraId"), it.key()},
                                         {QStringLiteral("unidades"), unidades(Ferramenta::naObra(tool, it.key()))}});
        d.insert(QStringLiteral("alocacoes"), alocacoes);
        d.insert(QStringLiteral("linhas"),
                 QVariantList{linha(l.inventoryTotalCompany(), d.value(QStringLiteral("total")).toString()),
                              linha(l.inventoryAvailableCentral(), d.value(QStringLiteral("disponivel")).toString()),
                              linha(l.inventoryInUseSites(), d.value(QStringLiteral("emUso")).toString())});
    } else {
        const QVariant statusGuardado = tool.value(Ferramenta::Chave::status);
        QString status = statusGuardado.isValid() && !statusGuardado.isNull() ? statusGuardado.toString() : l.toolStatusAvailable();
        const QString obraId = Ferramenta::obraDaFerramenta(tool);
        if (!obraId.isEmpty() && Ferramenta::estado(tool, l) == Ferramenta::Estado::Disponivel)
            status = l.toolLocationAtSite();
        d.insert(QStringLiteral("status"), status);
        d.insert(QStringLiteral("obraId"), obraId);
        const QVariant local = tool.value(Ferramenta::Chave::localAtual);
        d.insert(QStringLiteral("local"), local.isValid() && !local.isNull() ? local.toString() : Ferramenta::Central);
        d.insert(QStringLiteral("responsavel"), textoDe(tool.value(Ferramenta::Chave::responsavel)));
        QVariantMap lugar = linha(l.inventoryLocation(), d.value(QStringLiteral("local")).toString());
        lugar.insert(QStringLiteral("obraId"), obraId);
        QVariantList linhas{linha(l.inventoryCurrentStatus(), status), lugar};
        if (!d.value(QStringLiteral("responsavel")).toString().isEmpty())
            linhas.append(linha(l.responsibleLabel(), d.value(QStringLiteral("responsavel")).toString()));
        d.insert(QStringLiteral("linhas"), linhas);
    }
    return d;
}

QString AlmoxarifadoController::nomeAlocacao(const QString &obraId) const
{
    const auto it = m_nomes.constFind(obraId);
    return it != m_nomes.cend() && it->has_value() && !(*it)->isEmpty() ? **it : catalogo().moveSiteUnnamed();
}

QString AlmoxarifadoController::nomeLocalizacao(const QString &obraId) const
{
    const auto it = m_nomes.constFind(obraId);
    if (it == m_nomes.cend() || !it->has_value())
        return catalogo().inventoryLoadingSite();
    return (*it)->isEmpty() ? catalogo().moveSiteUnnamed() : **it;
}

void AlmoxarifadoController::lerNomesObras(const QStringList &ids)
{
    for (const QString &id : ids) {
        if (id.isEmpty() || m_nomesPedidos.contains(id))
            continue;
        m_nomesPedidos.insert(id);
        lerNomeObra(id);
    }
}

QCoro::Task<> AlmoxarifadoController::lerNomeObra(QString id)
{
    const std::shared_ptr<const AppServices> s = services();
    QPointer<AlmoxarifadoController> self(this);
    std::optional<QString> nome;
    try {
        if (s && s->readDocument) {
            auto leitura = s->readDocument(Obra::caminho(id), docdb::Source::Default);
            const std::optional<QVariantMap> obra = co_await leitura;
            if (obra)
                nome = textoDe(obra->value(Obra::Chave::nome));
        }
    } catch (const std::exception &e) {
        qCWarning(lcAlmoxarifado).noquote() << "Erro ao ler a obra: " << textoDoErro(e);
    }
    if (!self)
        co_return;
    m_nomes.insert(id, nome);
    ++m_revisaoNomes;
    Q_EMIT nomesChanged();
}

QString AlmoxarifadoController::formatarData(const QVariant &valor) const
{
    return Ferramenta::dataCurta(valor);
}

QString AlmoxarifadoController::corStatusMovimento(const QVariant &status) const
{
    return Ferramenta::corStatus(status, catalogo());
}

void AlmoxarifadoController::novaFerramenta()
{
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalNovaFerramenta.qml"),
                                  {{QStringLiteral("pageId"), pageId()}});
}

void AlmoxarifadoController::editarFerramenta(const QString &id, const QVariantMap &dados)
{
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalNovaFerramenta.qml"),
                                  {{QStringLiteral("pageId"), pageId()},
                                   {QStringLiteral("ferramentaId"), id},
                                   {QStringLiteral("dados"), dados}});
}

void AlmoxarifadoController::movimentar(const QString &id, const QString &nome)
{
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalMovimentacao.qml"),
                                  {{QStringLiteral("pageId"), pageId()},
                                   {QStringLiteral("ferramentaId"), id},
                                   {QStringLiteral("nomeFerramenta"), nome}});
}

QCoro::Task<bool> AlmoxarifadoController::executarExclusao(QString id, QString nome)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return false;
    QPointer<AlmoxarifadoController> self(this);
    auto dialogo = s->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalExcluirFerramenta.qml"),
                                    {{QStringLiteral("nome"), nome}});
    const QVariant resposta = co_await dialogo;
    if (!self || resposta.toBool() != true)
        co_return false;
    const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
    if (!user || !s->deleteDocument)
        co_return false;
    try {
        auto remocao = s->deleteDocument(Ferramenta::colecao(user->uid) + QLatin1Char('/') + id);
        co_await remocao;
    } catch (const std::exception &e) {
        // The tool stays listed; the page shows nothing more.
        qCWarning(lcAlmoxarifado).noquote() << "Erro ao excluir ferramenta: " << textoDoErro(e);
        co_return false;
    }
    if (!self)
        co_return true;
    mostrarSucesso(catalogo().deleteToolSuccess());
    co_return true;
}

void AlmoxarifadoController::detalhesFerramenta(const QVariantMap &dados)
{
    const QVariantMap d = detalhes(dados);
    QStringList ids;
    if (d.value(QStringLiteral("lote")).toBool()) {
        for (const QVariant &a : d.value(QStringLiteral("alocacoes")).toList())
            ids.append(a.toMap().value(QStringLiteral("obraId")).toString());
    } else if (!d.value(QStringLiteral("obraId")).toString().isEmpty()) {
        ids.append(d.value(QStringLiteral("obraId")).toString());
    }
    lerNomesObras(ids);
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalDetalhesFerramenta.qml"),
                                  {{QStringLiteral("detalhes"), d}, {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

void AlmoxarifadoController::detalhesMovimentacao(const QVariantMap &dados)
{
    if (services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalDetalhesMovimentacao.qml"),
                                  {{QStringLiteral("dados"), dados}, {QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}});
}

void AlmoxarifadoController::ampliarFoto(const QString &url)
{
    if (!url.isEmpty() && services() && services()->dialogs)
        services()->dialogs->open(moduleUrl(u"screens/almoxarifado/ModalFotoAmpliada.qml"), {{QStringLiteral("url"), url}});
}

void AlmoxarifadoController::voltar()
{
    if (services() && services()->navigator)
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_AlmoxarifadoController.cpp"
