#include "services/FolhaPagamentoService.h"

#include "backend/docdb/Database.h"
#include "backend/docdb/FieldValue.h"
#include "domain/DataContext.h"
#include "domain/diarios/Rdo.h"
#include "domain/equipe/Colaborador.h"
#include "domain/financeiro/Lancamento.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "models/TextoDe.h"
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

namespace {

// What the context's interceptor (a test's, standing for the network) makes of an operation
// before it reaches the database: it may hold or fail it.
QCoro::Task<> passar(const DataContext &data, DataContext::Operation operacao, QString caminho, QVariantMap campos = {})
{
    if (const DataContext::Interceptor &interceptor = data.interceptor()) {
        auto passagem = interceptor(operacao, caminho, campos);
        co_await passagem;
    }
}

} // namespace

QCoro::Task<QList<QPair<QString, QList<FolhaPagamentoModel>>>> FolhaPagamentoService::calcularFolhaUnificada(
    QDateTime inicio, QDateTime fim, QStringList obraIds, const AppLocalizations *loc) const
{
    QList<QPair<QString, QList<FolhaPagamentoModel>>> resultado;
    QString falha;
    // A copy: the caller's service is often a temporary, gone once this waits.
    const std::shared_ptr<const DataContext> contexto = m_data;
    try {
        const std::optional<AuthUser> user = m_usuario ? m_usuario() : std::nullopt;
        if (!user)
            throw std::runtime_error("Usuário não logado");
        if (!contexto)
            throw std::runtime_error("no documents");
        const docdb::Database db = contexto->database();
        const folha::Periodo periodo = folha::Periodo::de(inicio, fim);
        const QDateTime de = periodo.inicio.toUTC();
        const QDateTime ate = periodo.fim.toUTC();
        // Each project is priced with its owner's team: a co-manager's project with the owner's
        // collaborators (the rule lets the owner's managers read them). A team that cannot be read
        // leaves the pay basis to what the attendance entries carry.
        QHash<QString, QHash<QString, folha::RegistroEquipe>> equipes;
        for (const QString &obraId : obraIds) {
            auto passagem = passar(*contexto, DataContext::Operation::Read, Obra::caminho(obraId));
            co_await passagem;
            auto leituraObra = db.doc(Obra::caminho(obraId)).get();
            const docdb::DocumentSnapshot obra = co_await leituraObra;
            QString dono = obra.exists() ? Obra::dono(obra.data()) : QString();
            if (dono.isEmpty())
                dono = user->uid;
            if (!equipes.contains(dono)) {
                QHash<QString, folha::RegistroEquipe> equipe;
                try {
                    auto leituraEquipe = db.collection(Colaborador::colecao(dono)).get();
                    const docdb::QuerySnapshot docs = co_await leituraEquipe;
                    for (const docdb::DocumentSnapshot &d : docs.docs())
                        equipe.insert(d.id(), folha::registroDe(d.data()));
                } catch (const BackendError &e) {
                    if (dono == user->uid)
                        throw;
                    qCDebug(lcFolha).noquote() << QStringLiteral("Equipe do dono %1 indisponível: %2").arg(dono, e.message());
                }
                equipes.insert(dono, equipe);
            }

            auto leituraRelatorios = db.collection(Obra::caminhoSub(obraId, Rdo::Subcolecao))
                                         .where(Rdo::Chave::data, docdb::Op::GreaterOrEqual, de)
                                         .where(Rdo::Chave::data, docdb::Op::LessOrEqual, ate)
                                         .get();
            const docdb::QuerySnapshot relatorios = co_await leituraRelatorios;
            auto leituraDespesas = db.collection(Obra::caminhoSub(obraId, Lancamento::Colecao))
                                       .where(Lancamento::Chave::data, docdb::Op::GreaterOrEqual, de)
                                       .where(Lancamento::Chave::data, docdb::Op::LessOrEqual, ate)
                                       .where(Lancamento::Chave::tipo, docdb::Op::Equal, Lancamento::Despesa)
                                       .get();
            const docdb::QuerySnapshot despesas = co_await leituraDespesas;

            QList<folha::RelatorioDoPeriodo> rels;
            rels.reserve(relatorios.docs().size());
            for (const docdb::DocumentSnapshot &d : relatorios.docs()) {
                const QVariantMap dados = d.data();
                rels.append({dados.value(Rdo::Chave::data).toDateTime(), dados.value(Rdo::Chave::equipePresente)});
            }
            QList<folha::DespesaDoPeriodo> desp;
            desp.reserve(despesas.docs().size());
            for (const docdb::DocumentSnapshot &d : despesas.docs()) {
                const QVariantMap dados = d.data();
                desp.append({dados.value(Lancamento::Chave::colaboradorId), dados.value(Lancamento::Chave::valor),
                             dados.value(Lancamento::Chave::geradoAutomaticamente).toBool()});
            }
            resultado.append({obraId, folha::calcularObra(periodo, equipes.value(dono), rels, desp)});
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
    auto calculo = calcularFolhaUnificada(inicio, fim, {obraId});
    const auto resultado = co_await calculo;
    QList<FolhaPagamentoModel> linhas;
    for (const auto &[id, lista] : resultado)
        linhas.append(lista);
    co_return linhas;
}

QCoro::Task<> FolhaPagamentoService::lancarDespesaAutomatica(QString obraId, QString colaboradorId, QString descricao,
                                                             double valor, QDateTime data, QDateTime inicio, QDateTime fim,
                                                             const AppLocalizations &loc) const
{
    const QString erro = loc.payrollErrPostFinance();
    bool falhou = false;
    // A copy: the caller's service is often a temporary, gone once this waits.
    const std::shared_ptr<const DataContext> contexto = m_data;
    try {
        if (!contexto)
            throw std::runtime_error("no documents");
        auto passagem = passar(*contexto, DataContext::Operation::Create, Obra::caminhoSub(obraId, Lancamento::Colecao));
        co_await passagem;
        auto escrita = contexto->database()
                           .collection(Obra::caminhoSub(obraId, Lancamento::Colecao))
                           .add({{Lancamento::Chave::descricao, descricao},
                                 {Lancamento::Chave::valor, valor},
                                 {Lancamento::Chave::tipo, Lancamento::Despesa},
                                 {Lancamento::Chave::data, data.toUTC()},
                                 {Lancamento::Chave::colaboradorId, colaboradorId},
                                 {Lancamento::Chave::geradoAutomaticamente, true},
                                 {Lancamento::Chave::tagPeriodoFolha, gerarTagPeriodo(inicio, fim)}});
        co_await escrita;
    } catch (const std::exception &e) {
        qCWarning(lcFolha).noquote() << QStringLiteral("Erro ao lançar despesa auto: ") + errorMessage(e);
        falhou = true;
    }
    if (falhou)
        throw std::runtime_error(erro.toStdString());
}

QCoro::Task<QStringList> FolhaPagamentoService::verificarLancamentosExistentes(QString obraId, QDateTime inicio, QDateTime fim,
                                                                              QString simbolo, const AppLocalizations &loc) const
{
    QStringList linhas;
    QString falha;
    // A copy: the caller's service is often a temporary, gone once this waits.
    const std::shared_ptr<const DataContext> contexto = m_data;
    try {
        if (!contexto)
            throw std::runtime_error("no documents");
        auto passagem = passar(*contexto, DataContext::Operation::Read, QString());
        co_await passagem;
        auto consulta = contexto->database()
                            .collection(Obra::caminhoSub(obraId, Lancamento::Colecao))
                            .where(Lancamento::Chave::tagPeriodoFolha, docdb::Op::Equal, gerarTagPeriodo(inicio, fim))
                            .where(Lancamento::Chave::geradoAutomaticamente, docdb::Op::Equal, true)
                            .get();
        const docdb::QuerySnapshot docs = co_await consulta;
        for (const docdb::DocumentSnapshot &d : docs.docs()) {
            const QVariantMap dados = d.data();
            const QVariant quando = dados.value(Lancamento::Chave::data);
            if (quando.metaType().id() != QMetaType::QDateTime)
                throw std::invalid_argument("'data' não é data");
            const QDate dia = quando.toDateTime().toLocalTime().date();
            const QVariant descricao = dados.value(Lancamento::Chave::descricao);
            const QString texto = descricao.isNull() || !descricao.isValid() ? QStringLiteral("Sem descrição") : descricao.toString();
            linhas << loc.rhPayrollDuplicateItem(texto, simbolo, QString::number(dados.value(Lancamento::Chave::valor).toDouble(), 'f', 2),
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

QCoro::Task<QList<QVariantMap>> FolhaPagamentoService::listarObrasAtivas() const
{
    auto lista = listarObrasAtivas(m_data, m_usuario ? m_usuario() : std::nullopt);
    co_return co_await lista;
}

QList<QVariantMap> FolhaPagamentoService::filtrarAtivas(const QList<QPair<QString, QVariantMap>> &documentos)
{
    // Archived projects and those an older writer marked "concluido" leave the pickers; a project
    // completed under the current status ("concluida") still takes incidents and payroll.
    static const QSet<QString> inativas{QStringLiteral("arquivado"), QStringLiteral("concluido")};
    QList<QVariantMap> obras;
    QSet<QString> vistos;
    for (const auto &[id, dados] : documentos) {
        if (vistos.contains(id))
            continue;
        vistos.insert(id);
        if (inativas.contains(textoDe(dados.value(Obra::Chave::status))))
            continue;
        const QString nome = textoDe(dados.value(Obra::Chave::nome));
        if (nome.isEmpty() || nome == QLatin1String("Obra Sem Nome"))
            continue;
        obras << QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("nome"), nome}};
    }
    std::stable_sort(obras.begin(), obras.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("nome")).toString() < b.value(QStringLiteral("nome")).toString();
    });
    return obras;
}

QCoro::Task<QList<QVariantMap>> FolhaPagamentoService::listarObrasAtivas(std::shared_ptr<const DataContext> data,
                                                                         std::optional<AuthUser> user)
{
    if (!user)
        co_return QList<QVariantMap>{};
    QList<QPair<QString, QVariantMap>> documentos;
    try {
        if (!data)
            throw std::runtime_error("no documents");
        const docdb::CollectionReference obras = data->database().collection(Obra::Colecao);
        QList<docdb::Query> consultas{obras.where(Obra::Chave::uid, docdb::Op::Equal, user->uid),
                                      obras.where(Obra::Chave::usuarioId, docdb::Op::Equal, user->uid),
                                      obras.where(Obra::Chave::uidProprietario, docdb::Op::Equal, user->uid)};
        if (!user->email.isEmpty())
            consultas << obras.where(Obra::Chave::membrosEmails, docdb::Op::ArrayContains, user->email);
        for (const docdb::Query &q : consultas) {
            auto leitura = q.get();
            const docdb::QuerySnapshot snap = co_await leitura;
            for (const docdb::DocumentSnapshot &doc : snap.docs())
                documentos << qMakePair(doc.id(), doc.data());
        }
    } catch (const std::exception &e) {
        qCDebug(lcFolha).noquote() << QStringLiteral("Erro ao listar obras (permissões ou rede): ") + QString::fromUtf8(e.what());
        co_return QList<QVariantMap>{};
    }
    co_return filtrarAtivas(documentos);
}

} // namespace vindral
