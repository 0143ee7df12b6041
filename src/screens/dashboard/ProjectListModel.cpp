/*
 * Filters and sorts the projects, shows them as rows and fills in each row's report count when it
 * arrives. filtrarEOrdenar works on its arguments alone; mostrar applies the rows it is given and
 * then asks contar for the counts not yet requested. Counts are kept by project id, apart from the
 * rows, so a new reading of the list does not lose them.
 */
#include "screens/dashboard/ProjectListModel.h"

#include "domain/obras/Obra.h"

#include <QLoggingCategory>

#include <algorithm>
#include <optional>

namespace vindral {

Q_LOGGING_CATEGORY(lcListaObras, "vindral.home.projects")

ProjectListModel::ProjectListModel(QObject *parent)
    : TypedListModel(parent)
{
}

QHash<int, QByteArray> ProjectListModel::roleNames() const
{
    return {{DocIdRole, "docId"},
            {ProjetoRole, "projeto"},
            {TotalRdosRole, "totalRdos"},
            {ContagemCarregadaRole, "contagemCarregada"}};
}

QList<Obra> ProjectListModel::filtrarEOrdenar(const QList<Obra> &projetos, const QString &filtroTexto,
                                              const QString &statusFiltro)
{
    static const QDateTime semInicio = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
    struct Item
    {
        const Obra *obra;
        QDateTime inicio;
    };
    std::vector<Item> itens;
    itens.reserve(size_t(projetos.size()));
    for (const Obra &p : projetos) {
        // Only the name is lower-cased here, so the caller must pass the search text already in
        // lower case.
        if (!filtroTexto.isEmpty() && !p.nome().toLower().contains(filtroTexto))
            continue;
        if (statusFiltro != Todas) {
            const bool concluida = p.progresso() >= LimiarConcluida;
            // A filter other than Todas and Concluidas keeps the unfinished projects: progress
            // 0.998 stays under Em Andamento, 0.999 belongs to Concluidas.
            if (concluida != (statusFiltro == Concluidas))
                continue;
        }
        const QVariant inicio = p.valor(Obra::Chave::dataInicio);
        itens.push_back({&p, inicio.metaType().id() == QMetaType::QDateTime ? inicio.toDateTime() : semInicio});
    }
    std::stable_sort(itens.begin(), itens.end(), [](const Item &a, const Item &b) { return a.inicio > b.inicio; });
    QList<Obra> saida;
    saida.reserve(qsizetype(itens.size()));
    for (const Item &i : itens)
        saida.append(*i.obra);
    return saida;
}

void ProjectListModel::mostrar(const QList<Obra> &projetos)
{
    QList<ProjetoListado> linhas;
    linhas.reserve(projetos.size());
    for (const Obra &p : projetos)
        linhas.append({p.id(), p});
    apply(linhas);
    for (const Obra &p : projetos) {
        // Without a counter the id is not marked as requested, so a later call can still count it.
        if (m_pedidas.contains(p.id()) || !m_contador)
            continue;
        m_pedidas.insert(p.id());
        contar(p.id());
    }
}

namespace {

// The count, or none (logged) when it failed.
QCoro::Task<std::optional<qint64>> contagemOuNada(ProjectListModel::Contador contador, QString obraId)
{
    // The parameters are taken by value because the coroutine may outlive the caller's arguments
    // while it is suspended.
    try {
        auto contagem = contador(obraId);
        co_return co_await contagem;
    } catch (const std::exception &e) {
        qCWarning(lcListaObras).noquote() << QStringLiteral("Erro fatal ao contar RDOs: ") + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

} // namespace

void ProjectListModel::contar(const QString &obraId)
{
    // The answer reaches the rows only while the model exists (QCoro::connect's context).
    QCoro::connect(contagemOuNada(m_contador, obraId), this, [this, obraId](const std::optional<qint64> &total) {
        if (!total)
            return;
        m_contagens.insert(obraId, *total);
        // The row is looked up by id on arrival, because it may have moved or been filtered out
        // while the count ran; the stored count then serves if the project returns.
        const int linha = indexOf(obraId);
        if (linha >= 0)
            Q_EMIT dataChanged(index(linha), index(linha), {TotalRdosRole, ContagemCarregadaRole});
    });
}

QVariant ProjectListModel::value(const ProjetoListado &linha, int role) const
{
    switch (role) {
    case ProjetoRole:
        return QVariant::fromValue(linha.obra);
    case TotalRdosRole:
        // Zero also stands for a count not yet known; contagemCarregada tells the two apart.
        return m_contagens.value(linha.id, 0);
    case ContagemCarregadaRole:
        return m_contagens.contains(linha.id);
    default:
        return {};
    }
}

} // namespace vindral
