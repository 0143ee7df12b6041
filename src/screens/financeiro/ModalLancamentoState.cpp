/*
 * Holds the state behind a finance entry form, from loading an entry into editable fields to
 * writing or deleting it. setLancamento copies a stored entry into the fields, the setters change
 * them, and paraSalvar merges them back into a copy of that entry. Saving and deleting run as
 * coroutines under guarded, share the m_salvando flag and emit fechar only after the repository
 * call has completed. The team list loads on its own, once the services are there, and feeds the
 * member choice. The screen hears of changes through the single signal camposChanged.
 */
#include "screens/financeiro/ModalLancamentoState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/financeiro/LancamentosRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/Etapa.h"
#include "models/Obra.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "services/ColaboradorService.h"
#include "shell/DialogHost.h"
#include "services/ErrorMessage.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcModalLancamento, "vindral.finance.form")

ModalLancamentoState::ModalLancamentoState(QObject *parent)
    : ScreenState(parent)
{
    // The edited amount is written in the window's locale, which may arrive after the entry.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        // Equal texts mean the user has not touched the amount, so it can be written again in the
        // new locale. A typed amount differs from m_valorEscrito and is left alone.
        if (!m_valorEscrito.isEmpty() && m_valorTexto == m_valorEscrito) {
            escreverValor();
            Q_EMIT camposChanged();
        }
    });
}

// Writes the stored amount as text and keeps a second copy, which the constructor's handler
// compares to tell the form's own text from a typed one. Without an amount both are empty.
void ModalLancamentoState::escreverValor()
{
    m_valorTexto = m_entrada.valor ? CurrencyHelper::textoValor(catalogue().localeName(), *m_entrada.valor) : QString();
    m_valorEscrito = m_valorTexto;
}

void ModalLancamentoState::adoptApp()
{
    // The flag is set before the load starts, so a later call does not ask for the team again.
    // While services() is null nothing is marked, and a later call can still start the load.
    if (!m_equipePedida && services()) {
        m_equipePedida = true;
        carregarEquipe();
    }
}

void ModalLancamentoState::setNomesEtapas(const QStringList &n)
{
    m_nomesEtapas = n;
    Q_EMIT camposChanged();
}

void ModalLancamentoState::setLancamento(const Lancamento &e)
{
    // The entry is kept even without an id, because paraSalvar starts from it. The fields are
    // filled only for an edit, so a new entry keeps the form's defaults.
    m_entrada = e;
    if (edicao()) {
        m_descricao = m_entrada.descricao.value_or(QString());
        escreverValor();
        m_tipo = m_entrada.tipo.value_or(Lancamento::Despesa);
        // A stage that is not among m_nomesEtapas is dropped, and saving then writes none. The
        // test runs only here, so the names have to be set before the entry.
        m_etapa = m_entrada.etapaVinculada && m_nomesEtapas.contains(*m_entrada.etapaVinculada) ? m_entrada.etapaVinculada
                                                                                                : std::nullopt;
        m_colaboradorId = m_entrada.colaboradorId;
    }
    Q_EMIT camposChanged();
}

void ModalLancamentoState::setDescricao(const QString &d)
{
    if (m_descricao == d)
        return;
    m_descricao = d;
    Q_EMIT camposChanged();
}

void ModalLancamentoState::setValorTexto(const QString &v)
{
    if (m_valorTexto == v)
        return;
    m_valorTexto = v;
    Q_EMIT camposChanged();
}

void ModalLancamentoState::setTipoSelecionado(const QString &t)
{
    // The chosen member stays when the type changes, so switching to income and back loses
    // nothing; paraSalvar leaves the member out where it does not apply.
    m_tipo = t;
    Q_EMIT camposChanged();
}

void ModalLancamentoState::setEtapaVinculada(const QString &e)
{
    m_etapa = e.isEmpty() ? std::nullopt : std::optional<QString>(e);
    Q_EMIT camposChanged();
}

// Row 0 stands for no member, so positions in m_equipe are shifted by one: the member at position
// 2 gives 3. An id that is not in the list, as before the team has loaded, also gives 0, but
// m_colaboradorId keeps it.
int ModalLancamentoState::indiceColaborador() const
{
    if (!m_colaboradorId)
        return 0;
    for (int i = 0; i < m_equipe.size(); ++i)
        if (m_equipe.at(i).id == *m_colaboradorId)
            return i + 1;
    return 0;
}

QString ModalLancamentoState::simboloMoeda() const
{
    return CurrencyHelper::getSymbol(catalogue().localeName());
}

QString ModalLancamentoState::traduzir(const QString &nome) const
{
    return Etapa::traduzirNome(nome, catalogue());
}

std::optional<double> ModalLancamentoState::valorLido() const
{
    return CurrencyHelper::lerValor(catalogue().localeName(), m_valorTexto);
}

// The wording and the "R$" are fixed and do not follow the window's locale. An expense described
// as "Cimento" with "50" typed gives "Nova Despesa: Cimento (R$ 50)"; a type other than
// Lancamento::Despesa is announced as income.
QString ModalLancamentoState::mensagemNotificacao(const QString &tipo, const QString &descricao, const QString &valorTexto)
{
    const QString titulo = tipo == Lancamento::Despesa ? QStringLiteral("Nova Despesa") : QStringLiteral("Nova Receita");
    return titulo + QStringLiteral(": ") + descricao + QStringLiteral(" (R$ ") + valorTexto + QStringLiteral(")");
}

void ModalLancamentoState::escolherColaborador(const QString &id)
{
    m_colaboradorId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    // Only an empty description is filled, so text the user typed survives. The text filled for a
    // first member also stays when another one is picked.
    if (m_colaboradorId && m_descricao.isEmpty()) {
        for (const MembroDaEquipe &c : std::as_const(m_equipe)) {
            if (c.id == id)
                m_descricao = catalogue().financeModalAdvanceAutoDesc(c.nome);
        }
    }
    Q_EMIT camposChanged();
}

// Starts from a copy of m_entrada, so whatever the form does not edit goes back as it was read.
Lancamento ModalLancamentoState::paraSalvar() const
{
    Lancamento e = m_entrada;
    // An edit keeps its stored date; a new entry, or an edited one without a date, takes the
    // current moment.
    if (!edicao() || !e.data) {
        e.data = agora();
    }
    e.descricao = m_descricao.trimmed();
    e.valor = valorLido().value_or(0.0);
    e.tipo = m_tipo;
    e.etapaVinculada = m_etapa;
    e.colaboradorId = m_tipo == Lancamento::Despesa ? m_colaboradorId : std::nullopt;
    return e;
}


void ModalLancamentoState::setSalvando(bool v)
{
    m_salvando = v;
    Q_EMIT camposChanged();
}

QCoro::Task<bool> ModalLancamentoState::executarSalvar()
{
    const std::shared_ptr<const AppServices> s = services();
    // m_salvando turns away a second save while a write is running, which would otherwise add the
    // entry twice.
    if (!s || !s->data || m_salvando)
        co_return false;
    const double valor = valorLido().value_or(0.0);
    // Text that does not read as an amount became 0.0 above, so it is refused here together with
    // zero and negative amounts. The negated comparison refuses NaN too.
    if (m_descricao.isEmpty() || !(valor > 0)) {
        mostrarErro(catalogue().financeModalErrFields());
        co_return false;
    }
    // The entry and the typed texts are copied before the first suspension, so typing during the
    // write changes neither what is stored nor what the alert says.
    const Lancamento entrada = paraSalvar();
    const LancamentosRepository lancamentos(s->data);
    const QString descricaoDigitada = m_descricao;
    const QString valorDigitado = m_valorTexto;
    const QString tipo = m_tipo;
    bool gravado = false;
    auto operacao = guarded(
        &ModalLancamentoState::setSalvando,
        [&, this](Guard step) -> QCoro::Task<> {
            if (edicao()) {
                auto escrita = step(lancamentos.update(m_obraId, entrada));
                co_await escrita;
            } else {
                auto escrita = step(lancamentos.add(m_obraId, entrada));
                co_await escrita;
                // Reached only after the add has completed, so a failed write announces nothing.
                // Edits send no alert.
                if (s->enviarAlerta)
                    s->enviarAlerta(m_obraId, QStringLiteral("Atualização Financeira"),
                                    mensagemNotificacao(tipo, descricaoDigitada, valorDigitado), QStringLiteral("financeiro"));
            }
            // An exception from the write skips this line, so gravado stays false and the form
            // remains open.
            gravado = true;
        },
        [this](const std::exception &e) {
            qCWarning(lcModalLancamento).noquote() << "Erro ao salvar: " << errorMessage(e);
            return catalogue().financeModalErrSave();
        });
    co_await operacao;
    if (gravado)
        Q_EMIT fechar();
    co_return gravado;
}

// Deletes the entry being edited, after a confirmation. A new entry has nothing stored and returns
// false at once.
QCoro::Task<bool> ModalLancamentoState::executarDeletar()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs || !s->data || !edicao())
        co_return false;
    bool confirmado = false;
    auto pergunta = guarded([s, &confirmado](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(moduleUrl(u"screens/financeiro/ConfirmarExclusaoModal.qml")));
        // A dialog closed without an answer gives an empty value, which reads as false and so
        // counts as a refusal.
        confirmado = (co_await dialogo).toBool();
    });
    // Not confirmed, or the dialog went meanwhile.
    if (!co_await pergunta || !confirmado)
        co_return false;
    const LancamentosRepository lancamentos(s->data);
    bool apagado = false;
    auto operacao = guarded(
        &ModalLancamentoState::setSalvando,
        [&](Guard step) -> QCoro::Task<> {
            auto remocao = step(lancamentos.remove(m_obraId, m_entrada.id));
            co_await remocao;
            apagado = true;
        },
        [this](const std::exception &e) {
            qCWarning(lcModalLancamento).noquote() << "Erro ao deletar: " << errorMessage(e);
            return catalogue().financeModalDeleteErr();
        });
    co_await operacao;
    if (apagado)
        Q_EMIT fechar();
    co_return apagado;
}

// Gathers the members in a local list and publishes it in one go at the end. Without available
// data the read is skipped, but the loading flag is still cleared and the list shows empty.
QCoro::Task<> ModalLancamentoState::carregarEquipe()
{
    QList<MembroDaEquipe> equipe;
    const std::shared_ptr<const AppServices> s = services();
    if (s && s->data && s->data->available()) {
        auto leitura = guarded([s, &equipe](Guard step) -> QCoro::Task<> {
            // The service answers an empty list when nobody is signed in or the read fails.
            const ColaboradorService servico(s->data, s->currentUser);
            auto colaboradores = step(servico.getColaboradores());
            for (const Colaborador &c : co_await colaboradores)
                equipe.append({c.id, c.nome, c.cargo, QString()});
        });
        // Not done: the dialog went meanwhile.
        if (!co_await leitura)
            co_return;
    }
    for (MembroDaEquipe &c : equipe)
        c.texto = catalogue().financeModalFormatRole(c.nome, c.cargo);
    m_equipe = equipe;
    m_carregandoEquipe = false;
    Q_EMIT camposChanged();
}

QStringList ModalLancamentoState::equipeIds() const
{
    QStringList ids;
    for (const MembroDaEquipe &c : m_equipe)
        ids.append(c.id);
    return ids;
}

QStringList ModalLancamentoState::equipeTextos() const
{
    QStringList textos;
    for (const MembroDaEquipe &c : m_equipe)
        textos.append(c.texto);
    return textos;
}

} // namespace vindral

#include "moc_ModalLancamentoState.cpp"
