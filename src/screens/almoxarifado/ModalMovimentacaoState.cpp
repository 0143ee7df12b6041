/*
 * Books one movement of a tool from a dialog. The tool is read first, the rules turn it into a
 * list of actions, and the first one is preselected; choosing an action resets the choices that
 * depend on it and may load the possible destinations. Saving checks the input, uploads the photo
 * if there is one and only then registers the movement. A refusal by the rules reloads the tool,
 * so that the offered actions match its present state. Changes to the fields are announced through
 * the one signal camposChanged.
 */
#include "screens/almoxarifado/ModalMovimentacaoState.h"

#include "domain/DocumentFields.h"
#include "domain/almoxarifado/FerramentasRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "services/AlmoxarifadoRegras.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"
#include "widgets/FieldListModel.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcMovimentacao, "vindral.toolstore.movement")

ModalMovimentacaoState::ModalMovimentacaoState(QObject *parent)
    : ScreenState(parent)
    , m_opcoes(new FieldListModel({QStringLiteral("valor"), QStringLiteral("rotulo")}, this))
    , m_destinosModelo(new FieldListModel({QStringLiteral("id"), QStringLiteral("rotulo")}, this))
{
}

void ModalMovimentacaoState::adoptApp()
{
    if (m_iniciado || !services())
        return;
    m_iniciado = true;
    carregar();
}

QString ModalMovimentacaoState::dono() const
{
    // The given owner wins over the signed-in user, so a member books in the project owner's
    // store. With neither known the result is empty.
    if (!m_donoUid.isEmpty())
        return m_donoUid;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    return user ? user->uid : QString();
}

QCoro::Task<> ModalMovimentacaoState::carregar()
{
    // This copy, and the one in the lambda below, keep the services alive while the coroutine is
    // suspended.
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
    // Without a signed-in user, or while the tool does not exist, the spinner stays.
    if (!user || !s->data)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(FerramentasRepository(s->data).read(dono(), m_ferramentaId));
            const std::optional<Ferramenta> tool = co_await leitura;
            if (tool)
                carregarFerramenta(*tool);
        } catch (const std::exception &e) {
            qCWarning(lcMovimentacao).noquote() << "Erro ao carregar ferramenta: " << errorMessage(e);
            // A failed read must end the spinner too, since carregarFerramenta, which otherwise
            // does so, is not reached.
            m_carregando = false;
            Q_EMIT camposChanged();
        }
    });
    co_await operacao;
}

void ModalMovimentacaoState::carregarFerramenta(const Ferramenta &tool)
{
    // Stored before the action is chosen: the signal sent by escolherAcao makes the view read
    // lote() and the quantity's upper bound, which depend on these two.
    m_ferramenta = tool;
    m_disponivel = Movimentacao::disponivel(tool, m_obraId);
    m_carregando = false;
    const QList<Movimentacao::Opcao> lista = AlmoxarifadoRegras::opcoes(&tool, m_obraId, catalogue());
    QList<DocumentListModel::Row> linhas;
    for (const Movimentacao::Opcao &o : lista)
        linhas.append({o.valor, {{QStringLiteral("valor"), o.valor}, {QStringLiteral("rotulo"), o.rotulo}}});
    m_opcoes->apply(linhas);
    Q_EMIT camposChanged();
    // Runs after a reload as well, so a refused booking returns to the first allowed action with
    // no destination and quantity 1.
    if (!lista.isEmpty())
        escolherAcao(lista.first().valor);
}

bool ModalMovimentacaoState::lote() const
{
    // False until the tool has been read, so the batch-only quantity stays hidden meanwhile.
    return m_ferramenta && m_ferramenta->lote();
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
    // executarSalvar copies destination and quantity into the request whatever the action is;
    // without this reset a site picked for a dispatch would travel along with another action.
    // Photo and justification are kept.
    m_destinoId.clear();
    m_destinoNome.reset();
    m_quantidade = 1;
    m_erroResponsavel.clear();
    Q_EMIT camposChanged();
    // The two flags keep switching back and forth between actions from starting a second query.
    if (mostraDestino() && !m_destinosLidos && !m_carregandoDestinos)
        lerDestinos();
}

QCoro::Task<> ModalMovimentacaoState::lerDestinos()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data)
        co_return;
    // Set before the query suspends, so that escolherAcao can already see it.
    m_carregandoDestinos = true;
    Q_EMIT camposChanged();
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        QList<Destino> destinos;
        QList<DocumentListModel::Row> linhas;
        try {
            auto consulta = step(ObrasRepository(s->data).ownedBy(dono()));
            const QList<Obra> lidas = co_await consulta;
            for (const Obra &o : lidas) {
                const QVariant valor = o.valor(Obra::Chave::nome);
                // A project without a name stays without one in m_destinos, and only the row gets
                // the placeholder label. The placeholder therefore does not end up in the booked
                // movement.
                const std::optional<QString> nome = isAbsent(valor) ? std::nullopt : std::optional(valor.toString());
                destinos.append({o.id(), nome});
                linhas.append({o.id(),
                               {{QStringLiteral("id"), o.id()}, {QStringLiteral("rotulo"), nome.value_or(catalogue().moveSiteUnnamed())}}});
            }
        } catch (const std::exception &e) {
            qCWarning(lcMovimentacao).noquote() << "Erro ao buscar obras: " << errorMessage(e);
        }
        // Also reached after a failed query: the list then holds what was collected, normally
        // nothing, and counts as read.
        m_destinos = destinos;
        m_destinosModelo->apply(linhas);
        m_carregandoDestinos = false;
        m_destinosLidos = true;
        Q_EMIT camposChanged();
    });
    co_await operacao;
}

void ModalMovimentacaoState::escolherDestino(const QString &id)
{
    // Only an id from the list just read is accepted, and its name is taken with it so the two
    // match. An unknown id leaves the earlier choice.
    for (const Destino &d : std::as_const(m_destinos)) {
        if (d.id == id) {
            m_destinoId = id;
            m_destinoNome = d.nome;
        }
    }
    Q_EMIT camposChanged();
}

void ModalMovimentacaoState::mais()
{
    // With 3 units available the count stops at 3; with none it stays at its starting value of 1.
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
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        try {
            auto escolha = step(s->pickImage(false, 95));
            const std::optional<QString> arquivo = co_await escolha;
            // A pick that returns no file leaves an earlier photo in place.
            if (arquivo) {
                m_foto = *arquivo;
                Q_EMIT camposChanged();
            }
        } catch (const std::exception &) {
            // Picker errors are ignored.
        }
    });
    co_await operacao;
}

void ModalMovimentacaoState::setSalvando(bool v)
{
    m_salvando = v;
    Q_EMIT camposChanged();
}

QCoro::Task<bool> ModalMovimentacaoState::executarSalvar()
{
    const std::shared_ptr<const AppServices> s = services();
    // The flag is written through the setter handed to guarded below; while it is set, a second
    // tap cannot start another booking.
    if (!s || m_salvando)
        co_return false;
    const AppLocalizations &l = catalogue();
    if (mostraResponsavel() && m_responsavel.isEmpty()) {
        m_erroResponsavel = l.moveResponsibleRequired();
        Q_EMIT camposChanged();
        co_return false;
    }
    m_erroResponsavel.clear();
    if (m_acao.isEmpty())
        co_return false;
    if (m_acao == Movimentacao::EnviarObra && m_destinoId.isEmpty()) {
        if (stillShown() && s->messages)
            s->messages->showWarning(l.moveErrSelectSite());
        co_return false;
    }
    // One proof is enough: a photo, or a text that is more than blanks.
    if (m_foto.isEmpty() && m_justificativa.trimmed().isEmpty()) {
        mostrarErro(l.movePhotoRequiredWarning());
        co_return false;
    }
    const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
    if (!user || !s->data)
        co_return false;

    // The request, the owner and the photo path are fixed before the first suspension, so edits
    // made in the dialog during the upload do not mix into this booking.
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
    // Without a display name the part of the email before the @ stands in; with neither, the user
    // stays empty.
    if (pedido.usuario.isEmpty() && !user->email.isEmpty())
        pedido.usuario = user->email.section(QLatin1Char('@'), 0, 0);
    pedido.justificativa = m_justificativa.trimmed();
    const QString owner = dono();
    const QString foto = m_foto;

    bool gravado = false;
    QString recusa;
    // The lambda writes gravado, recusa and pedido by reference. They live in this coroutine's
    // frame, which waits for operacao, so they outlast it.
    auto operacao = guarded(&ModalMovimentacaoState::setSalvando, [&, this](Guard step) -> QCoro::Task<> {
        // The photo goes first because the movement stores its address; a failed upload throws,
        // and nothing is registered.
        if (!foto.isEmpty()) {
            FotoEnviada envio;
            try {
                auto upload = step(s->uploadPhotoOfKind(foto, QStringLiteral("almoxarifado/%1/cautelas").arg(owner), TipoUpload::feed));
                envio = co_await upload;
            } catch (const OperationEnded &) {
                // Passed on unchanged, or the handler below would turn the end of the operation
                // into an upload error.
                throw;
            } catch (const std::exception &e) {
                qCWarning(lcMovimentacao).noquote() << "Erro no upload da foto: " << errorMessage(e);
                throw std::runtime_error(l.movePhotoUploadError(errorMessage(e)).toStdString());
            }
            if (!envio.urlOriginal.isEmpty())
                pedido.fotoUrl = envio.urlOriginal;
        }
        try {
            auto registro = step(AlmoxarifadoRegras::registrar(MovimentacoesRepository(s->data), owner, pedido, l));
            co_await registro;
        } catch (const Movimentacao::Recusada &r) {
            // A refusal is an expected answer, so it is kept as text and ends the lambda before
            // gravado is set; other errors leave through guarded.
            recusa = r.texto();
            co_return;
        }
        gravado = true;
    });
    co_await operacao;
    if (!recusa.isEmpty()) {
        // The tool changed meanwhile: show what it allows now.
        mostrarErro(recusa);
        // Not awaited: the save returns false without waiting for the tool to be read again.
        carregar();
    }
    // Set only once registrar has finished, so after a failure or refusal the dialog is not asked
    // to close.
    if (gravado) {
        showSuccess(l.moveSuccessMessage());
        Q_EMIT fechar();
    }
    co_return gravado;
}

} // namespace vindral

#include "moc_ModalMovimentacaoState.cpp"
