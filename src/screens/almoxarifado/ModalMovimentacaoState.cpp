#include "screens/almoxarifado/ModalMovimentacaoState.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "models/Ferramenta.h"
#include "models/Obra.h"
#include "models/TextoDe.h"
#include "services/AppServices.h"
#include "services/MessageBarService.h"
#include "services/StorageService.h"
#include "services/TextoDoErro.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcMovimentacao, "vindral.toolstore.movement")

ModalMovimentacaoState::ModalMovimentacaoState(QObject *parent)
    : ControladorTela(parent)
{
}

void ModalMovimentacaoState::aoTrocarApp()
{
    if (m_iniciado || !services())
        return;
    m_iniciado = true;
    carregar();
}

QString ModalMovimentacaoState::dono() const
{
    if (!m_donoUid.isEmpty())
        return m_donoUid;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    return user ? user->uid : QString();
}

QCoro::Task<> ModalMovimentacaoState::carregar()
{
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
    // Without a signed-in user, or while the tool does not exist, the spinner stays.
    if (!user || !s->readDocument)
        co_return;
    QPointer<ModalMovimentacaoState> self(this);
    try {
        auto leitura = s->readDocument(Ferramenta::colecao(dono()) + QLatin1Char('/') + m_ferramentaId, docdb::Source::Default);
        const std::optional<QVariantMap> tool = co_await leitura;
        if (self && tool)
            carregarFerramenta(*tool);
    } catch (const std::exception &e) {
        qCWarning(lcMovimentacao).noquote() << "Erro ao carregar ferramenta: " << textoDoErro(e);
        if (self) {
            m_carregando = false;
            Q_EMIT camposChanged();
        }
    }
}

void ModalMovimentacaoState::carregarFerramenta(const QVariantMap &tool)
{
    m_ferramenta = tool;
    m_disponivel = Movimentacao::disponivel(tool, m_obraId);
    m_carregando = false;
    const QList<Movimentacao::Opcao> lista = Movimentacao::opcoes(tool, m_obraId, catalogo());
    Q_EMIT camposChanged();
    if (!lista.isEmpty())
        escolherAcao(lista.first().valor);
}

bool ModalMovimentacaoState::lote() const
{
    return Ferramenta::lote(m_ferramenta);
}

QVariantList ModalMovimentacaoState::opcoes() const
{
    QVariantList lista;
    for (const Movimentacao::Opcao &o : Movimentacao::opcoes(m_ferramenta, m_obraId, catalogo()))
        lista.append(QVariantMap{{QStringLiteral("valor"), o.valor}, {QStringLiteral("rotulo"), o.rotulo}});
    return lista;
}

bool ModalMovimentacaoState::mostraDestino() const
{
    return m_acao == Movimentacao::EnviarObra && services() && services()->currentUser && services()->currentUser();
}

bool ModalMovimentacaoState::mostraResponsavel() const
{
    return !lote() && m_acao == Movimentacao::Emprestar;
}

bool ModalMovimentacaoState::mostraCondicao() const
{
    return !lote() && m_acao == Movimentacao::Receber;
}

bool ModalMovimentacaoState::mostraQuantidade() const
{
    return lote() && !m_acao.isEmpty();
}

void ModalMovimentacaoState::setCondicao(const QString &c)
{
    m_condicao = c;
    Q_EMIT camposChanged();
}

void ModalMovimentacaoState::escolherAcao(const QString &valor)
{
    m_acao = valor;
    m_destinoId.clear();
    m_destinoNome = QVariant();
    m_quantidade = 1;
    m_erroResponsavel.clear();
    Q_EMIT camposChanged();
    if (mostraDestino() && !m_destinosLidos && !m_carregandoDestinos)
        lerDestinos();
}

QCoro::Task<> ModalMovimentacaoState::lerDestinos()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->queryDocuments)
        co_return;
    QPointer<ModalMovimentacaoState> self(this);
    m_carregandoDestinos = true;
    Q_EMIT camposChanged();
    QVariantList destinos;
    try {
        auto consulta = s->queryDocuments(Obra::Colecao, Obra::Chave::usuarioId, dono());
        const QVariantList obras = co_await consulta;
        for (const QVariant &o : obras) {
            const QVariantMap m = o.toMap();
            const QVariant nome = m.value(QStringLiteral("dados")).toMap().value(Obra::Chave::nome);
            destinos.append(QVariantMap{{QStringLiteral("id"), m.value(QStringLiteral("id"))},
                                        {QStringLiteral("nome"), nome},
                                        {QStringLiteral("rotulo"), nome.isNull() ? catalogo().moveSiteUnnamed() : nome.toString()}});
        }
    } catch (const std::exception &e) {
        qCWarning(lcMovimentacao).noquote() << "Erro ao buscar obras: " << textoDoErro(e);
    }
    if (!self)
        co_return;
    m_destinos = destinos;
    m_carregandoDestinos = false;
    m_destinosLidos = true;
    Q_EMIT camposChanged();
}

void ModalMovimentacaoState::escolherDestino(const QString &id)
{
    for (const QVariant &d : std::as_const(m_destinos)) {
        const QVariantMap m = d.toMap();
        if (m.value(QStringLiteral("id")).toString() == id) {
            m_destinoId = id;
            m_destinoNome = m.value(QStringLiteral("nome"));
        }
    }
    Q_EMIT camposChanged();
}

void ModalMovimentacaoState::mais()
{
    if (m_quantidade < m_disponivel) {
        ++m_quantidade;
        Q_EMIT camposChanged();
    }
}

void ModalMovimentacaoState::menos()
{
    if (m_quantidade > 1) {
        --m_quantidade;
        Q_EMIT camposChanged();
    }
}

QCoro::Task<> ModalMovimentacaoState::executarEscolhaFoto()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->pickImage)
        co_return;
    QPointer<ModalMovimentacaoState> self(this);
    try {
        auto escolha = s->pickImage(false, 95);
        const std::optional<QString> arquivo = co_await escolha;
        if (self && arquivo) {
            m_foto = *arquivo;
            Q_EMIT camposChanged();
        }
    } catch (const std::exception &) {
        // Picker errors are ignored.
    }
}

void ModalMovimentacaoState::setSalvando(bool v)
{
    m_salvando = v;
    Q_EMIT camposChanged();
}

QCoro::Task<bool> ModalMovimentacaoState::executarSalvar()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || m_salvando)
        co_return false;
    const AppLocalizations &l = catalogo();
    if (mostraResponsavel() && m_responsavel.isEmpty()) {
        m_erroResponsavel = l.moveResponsibleRequired();
        Q_EMIT camposChanged();
        co_return false;
    }
    m_erroResponsavel.clear();
    if (m_acao.isEmpty())
        co_return false;
    if (m_acao == Movimentacao::EnviarObra && m_destinoId.isEmpty()) {
        if (aindaMostrada() && s->messages)
            s->messages->showWarning(l.moveErrSelectSite());
        co_return false;
    }
    if (m_foto.isEmpty() && m_justificativa.trimmed().isEmpty()) {
        mostrarErro(l.movePhotoRequiredWarning());
        co_return false;
    }
    const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
    Backend *b = backend();
    if (!user || !b)
        co_return false;

    Movimentacao::Pedido pedido;
    pedido.ferramentaId = m_ferramentaId;
    pedido.nomeFerramenta = m_nomeFerramenta;
    pedido.acao = m_acao;
    pedido.obraOrigem = m_obraId;
    pedido.destinoId = m_destinoId;
    pedido.destinoNome = m_destinoNome;
    pedido.quantidade = m_quantidade;
    pedido.responsavel = m_responsavel.trimmed();
    pedido.condicao = m_condicao;
    pedido.usuario = user->displayName;
    if (pedido.usuario.isEmpty() && !user->email.isEmpty())
        pedido.usuario = user->email.section(QLatin1Char('@'), 0, 0);
    pedido.justificativa = m_justificativa.trimmed();
    pedido.fotoUrl = QVariant::fromValue(nullptr);
    const QString owner = dono();
    const QString foto = m_foto;

    bool gravado = false;
    QString recusa;
    auto operacao = guarded(&ModalMovimentacaoState::setSalvando, [&, this](Guard step) -> QCoro::Task<> {
        if (!foto.isEmpty()) {
            QVariantMap envio;
            try {
                auto upload = step(s->uploadFotoTipo(foto, QStringLiteral("almoxarifado/%1/cautelas").arg(owner), TipoUpload::feed));
                envio = co_await upload;
            } catch (const OperationEnded &) {
                throw;
            } catch (const std::exception &e) {
                qCWarning(lcMovimentacao).noquote() << "Erro no upload da foto: " << textoDoErro(e);
                throw std::runtime_error(l.movePhotoUploadError(textoDoErro(e)).toStdString());
            }
            pedido.fotoUrl = envio.value(QStringLiteral("url_original"));
        }
        try {
            auto registro = step(Movimentacao::registrar(b->db(), owner, pedido, l));
            co_await registro;
        } catch (const Movimentacao::Recusada &r) {
            recusa = r.texto();
            co_return;
        }
        gravado = true;
    });
    co_await operacao;
    if (!recusa.isEmpty()) {
        // The tool changed meanwhile: show what it allows now.
        mostrarErro(recusa);
        carregar();
    }
    if (gravado) {
        mostrarSucesso(l.moveSuccessMessage());
        Q_EMIT fechar();
    }
    co_return gravado;
}

} // namespace vindral

#include "moc_ModalMovimentacaoState.cpp"
