/*
 * Computes payroll lines from projects, teams, daily reports and expenses, posts bonuses as tagged
 * expenses and lists the projects a user can pick. The calculation gathers its input through the
 * repositories and leaves the arithmetic to folha::calcularObra. lancarDespesaAutomatica and
 * verificarLancamentosExistentes are linked by the period tag alone: the second finds what the
 * first wrote only when both get the same first and last day. The payroll methods log a failure
 * and throw a text meant for the screen, while the project listing answers a failure with an empty
 * list.
 */
#include "services/FolhaPagamentoService.h"

#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/diarios/DiariosRepository.h"
#include "domain/equipe/EquipeRepository.h"
#include "domain/financeiro/LancamentosRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "domain/obras/Obra.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcFolha, "vindral.payroll")

FolhaPagamentoService::FolhaPagamentoService(std::shared_ptr<const DataContext> data,
                                             std::function<std::optional<AuthUser>()> usuario)
    : m_data(std::move(data))
    , m_usuario(std::move(usuario))
{
}

QString FolhaPagamentoService::gerarTagPeriodo(const QDateTime &inicio, const QDateTime &fim)
{
    return folha::tagPeriodo(inicio, fim);
}

QCoro::Task<QList<QPair<QString, QList<FolhaPagamentoModel>>>> FolhaPagamentoService::calcularFolhaUnificada(
    QDateTime inicio, QDateTime fim, QStringList obraIds, const AppLocalizations *loc) const
{
    QList<QPair<QString, QList<FolhaPagamentoModel>>> resultado;
    // Set in the catch and thrown after it, so the caller gets the screen text and not the
    // original error. Projects already computed are dropped then: one failed read fails the whole
    // call. loc is used after the waits, so the object it points to has to live until the task
    // ends.
    QString falha;
    // A copy: the caller's service is often a temporary, gone once this waits.
    const std::shared_ptr<const DataContext> contexto = m_data;
    try {
        // Asked once, before the first wait, so the whole calculation runs for the same user even
        // if the session changes meanwhile.
        const std::optional<AuthUser> user = m_usuario ? m_usuario() : std::nullopt;
        if (!user)
            throw std::runtime_error("Usuário não logado");
        if (!contexto)
            throw std::runtime_error("no documents");
        const ObrasRepository obras(contexto);
        const EquipeRepository equipesRepo(contexto);
        const DiariosRepository diarios(contexto);
        const LancamentosRepository lancamentos(contexto);
        const folha::Periodo periodo = folha::Periodo::de(inicio, fim);
        const QDateTime de = periodo.inicio.toUTC();
        const QDateTime antes = periodo.antes.toUTC();
        // Each project is priced with its owner's team: a co-manager's project with the owner's
        // collaborators (the rule lets the owner's managers read them). A team that cannot be read
        // leaves the pay basis to what the attendance entries carry.
        QHash<QString, QHash<QString, folha::RegistroEquipe>> equipes;
        for (const QString &obraId : obraIds) {
            auto leituraObra = obras.read(obraId);
            const auto obra = co_await leituraObra;
            // A project that names no owner, or that is not found at all, falls back to the
            // signed-in user's team.
            QString dono = obra ? obra->dono() : QString();
            if (dono.isEmpty())
                dono = user->uid;
            // One team read per owner: three projects, two of them with the same owner, cost two
            // reads. A team that could not be read is stored empty, so it is not asked for again
            // during this call.
            if (!equipes.contains(dono)) {
                QHash<QString, folha::RegistroEquipe> equipe;
                try {
                    auto leituraEquipe = equipesRepo.basesDePagamento(dono);
                    equipe = co_await leituraEquipe;
                } catch (const BackendError &e) {
                    // The user's own team has to be readable, so its failure ends the calculation;
                    // only another owner's team may be missing. An error that is not a
                    // BackendError goes to the outer catch whoever the owner is.
                    if (dono == user->uid)
                        throw;
                    qCDebug(lcFolha).noquote() << QStringLiteral("Equipe do dono %1 indisponível: %2").arg(dono, e.message());
                }
                equipes.insert(dono, equipe);
            }

            auto leituraRelatorios = diarios.entre(obraId, de, antes);
            const QList<Rdo> relatorios = co_await leituraRelatorios;
            auto leituraDespesas = lancamentos.despesasEntre(obraId, de, antes);
            const QList<Lancamento> despesas = co_await leituraDespesas;
            // Each id gives one pair, also when the project has no reports or expenses in the
            // period, so the result lines up with obraIds.
            resultado.append({obraId, folha::calcularObra(periodo, equipes.value(dono), relatorios, despesas)});
        }
    } catch (const std::exception &e) {
        qCWarning(lcFolha).noquote() << QStringLiteral("❌ Erro ao calcular folha unificada: ") + errorMessage(e);
        falha = loc ? loc->payrollErrProcessReports() : QStringLiteral("Payroll report processing failed.");
    }
    if (!falha.isEmpty())
        throw std::runtime_error(falha.toStdString());
    co_return resultado;
}

QCoro::Task<QList<FolhaPagamentoModel>> FolhaPagamentoService::calcularFolha(QDateTime inicio, QDateTime fim, QString obraId) const
{
    // Runs the unified calculation on a list of one id. No loc is passed, so a failure carries the
    // fixed English sentence.
    auto calculo = calcularFolhaUnificada(inicio, fim, {obraId});
    const auto resultado = co_await calculo;
    QList<FolhaPagamentoModel> linhas;
    for (const auto &[id, lista] : resultado)
        linhas.append(lista);
    co_return linhas;
}

QCoro::Task<> FolhaPagamentoService::lancarDespesaAutomatica(QString obraId, QString colaboradorId, QString descricao,
                                                             double valor, QDateTime data, QDateTime inicio, QDateTime fim,
                                                             AppLocalizations loc) const
{
    // The text is fetched before any work, so the throw at the end depends only on this local
    // string.
    const QString erro = loc.payrollErrPostFinance();
    bool falhou = false;
    // A copy: the caller's service is often a temporary, gone once this waits.
    const std::shared_ptr<const DataContext> contexto = m_data;
    try {
        if (!contexto)
            throw std::runtime_error("no documents");
        Lancamento bonus;
        bonus.descricao = descricao;
        bonus.valor = valor;
        bonus.tipo = Lancamento::Despesa;
        bonus.data = data.toUTC();
        bonus.colaboradorId = colaboradorId;
        bonus.geradoAutomaticamente = true;
        // The tag comes from the period, not from the entry's own date: a bonus dated 5 April for
        // 1 to 31 March 2024 is tagged "20240301_20240331". This method does not look for an
        // earlier bonus with that tag; verificarLancamentosExistentes answers that question.
        bonus.tagPeriodoFolha = gerarTagPeriodo(inicio, fim);
        auto escrita = LancamentosRepository(contexto).add(obraId, bonus, Lancamento::Origem::Folha);
        co_await escrita;
    } catch (const std::exception &e) {
        qCWarning(lcFolha).noquote() << QStringLiteral("Erro ao lançar despesa auto: ") + errorMessage(e);
        falhou = true;
    }
    if (falhou)
        throw std::runtime_error(erro.toStdString());
}

QCoro::Task<QStringList> FolhaPagamentoService::verificarLancamentosExistentes(QString obraId, QDateTime inicio, QDateTime fim,
                                                                              QString simbolo, AppLocalizations loc) const
{
    QStringList linhas;
    QString falha;
    // A copy: the caller's service is often a temporary, gone once this waits.
    const std::shared_ptr<const DataContext> contexto = m_data;
    try {
        if (!contexto)
            throw std::runtime_error("no documents");
        auto consulta = LancamentosRepository(contexto).lancadosPelaFolha(obraId, gerarTagPeriodo(inicio, fim));
        const QList<Lancamento> lancados = co_await consulta;
        for (const Lancamento &l : lancados) {
            // An entry without a date fails the whole check instead of being left out, because a
            // shorter list would hide a bonus that is already posted.
            if (!l.data)
                throw std::invalid_argument("'data' não é data");
            // The day shown is the local one: an entry stored as 01:00 UTC on 8 March reads "7/3"
            // at UTC-3. Day and month are not padded with zeros.
            const QDate dia = l.data->toLocalTime().date();
            const QString texto = l.descricao.value_or(QStringLiteral("Sem descrição"));
            linhas << loc.rhPayrollDuplicateItem(texto, simbolo, QString::number(l.quantia(), 'f', 2),
                                                 QStringLiteral("%1/%2").arg(dia.day()).arg(dia.month()));
        }
    } catch (const std::exception &e) {
        qCWarning(lcFolha).noquote() << QStringLiteral("Erro ao verificar duplicidade: ") + errorMessage(e);
        falha = loc.rhPayrollErrCheck(errorMessage(e));
    }
    if (!falha.isEmpty())
        throw std::runtime_error(falha.toStdString());
    co_return linhas;
}

QCoro::Task<QList<ObraAtiva>> FolhaPagamentoService::listarObrasAtivas() const
{
    // The user is asked for now and passed by value; without a user function the call counts as
    // nobody signed in, which gives an empty list.
    auto lista = listarObrasAtivas(m_data, m_usuario ? m_usuario() : std::nullopt);
    co_return co_await lista;
}

QList<ObraAtiva> FolhaPagamentoService::filtrarAtivas(const QList<Obra> &lidas)
{
    // Archived projects and those an older writer marked "concluido" leave the pickers; a project
    // completed under the current status ("concluida") still takes incidents and payroll.
    static const QSet<QString> inativas{QStringLiteral("arquivado"), QStringLiteral("concluido")};
    QList<ObraAtiva> obras;
    QSet<QString> vistos;
    for (const Obra &obra : lidas) {
        // The first copy of an id wins. The id is marked as seen before the status and name tests,
        // so a rejected project is not tested again when another query returned it too.
        if (vistos.contains(obra.id()))
            continue;
        vistos.insert(obra.id());
        if (inativas.contains(obra.statusArmazenado()))
            continue;
        const QString nome = obra.nome();
        if (nome.isEmpty() || nome == QLatin1String("Obra Sem Nome"))
            continue;
        obras << ObraAtiva{obra.id(), nome};
    }
    // Names compare by character code, not by the rules of a language: "Zeta" comes before "alfa".
    // Projects with equal names keep the order in which they were read.
    std::stable_sort(obras.begin(), obras.end(), [](const ObraAtiva &a, const ObraAtiva &b) { return a.nome < b.nome; });
    return obras;
}

QCoro::Task<QList<ObraAtiva>> FolhaPagamentoService::listarObrasAtivas(std::shared_ptr<const DataContext> data,
                                                                         std::optional<AuthUser> user)
{
    if (!user)
        co_return QList<ObraAtiva>{};
    QList<Obra> lidas;
    try {
        if (!data)
            throw std::runtime_error("no documents");
        const ObrasRepository obras(data);
        // One project may match several of these keys, and the e-mail query below as well; the
        // copies are all collected here and merged by filtrarAtivas.
        for (const QString &chave : {Obra::Chave::uid, Obra::Chave::usuarioId, Obra::Chave::uidProprietario}) {
            auto leitura = obras.withOwnerKey(chave, user->uid);
            lidas << co_await leitura;
        }
        // An account without an address skips this query, so no project is matched on an empty
        // e-mail.
        if (!user->email.isEmpty()) {
            auto leitura = obras.withMemberEmail(user->email);
            lidas << co_await leitura;
        }
    } catch (const std::exception &e) {
        qCDebug(lcFolha).noquote() << QStringLiteral("Erro ao listar obras (permissões ou rede): ") + QString::fromUtf8(e.what());
        // What the earlier queries found is dropped too, so the list is either the result of every
        // query or empty.
        co_return QList<ObraAtiva>{};
    }
    co_return filtrarAtivas(lidas);
}

} // namespace vindral
