#include "screens/dashboard/ProjectListModel.h"

#include "domain/obras/Obra.h"

#include <QLoggingCategory>

#include <algorithm>
#include <optional>

namespace vindral {

Q_LOGGING_CATEGORY(lcListaObras, "vindral.home.projects")

ProjectListModel::ProjectListModel(QObject *parent)
    : DocumentListModel(parent)
{
}

QList<DocumentListModel::Row> ProjectListModel::filtrarEOrdenar(const QList<Row> &projetos,
                                                                     const QString &filtroTexto,
                                                                     const QString &statusFiltro)
{
    static const QDateTime semInicio = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
    struct Item
    {
        const Row *doc;
        QDateTime inicio;
    };
    std::vector<Item> itens;
    itens.reserve(size_t(projetos.size()));
    for (const Row &p : projetos) {
        if (!filtroTexto.isEmpty() && !Obra::texto(p.dados, Obra::Chave::nome).toLower().contains(filtroTexto))
            continue;
        if (statusFiltro != Todas) {
            const bool concluida = Obra::progresso(p.dados) >= LimiarConcluida;
            if (concluida != (statusFiltro == Concluidas))
                continue;
        }
        const QVariant inicio = p.dados.value(Obra::Chave::dataInicio);
        itens.push_back({&p, inicio.metaType().id() == QMetaType::QDateTime ? inicio.toDateTime() : semInicio});
    }
    std::stable_sort(itens.begin(), itens.end(), [](const Item &a, const Item &b) { return a.inicio > b.inicio; });
    QList<Row> saida;
    saida.reserve(qsizetype(itens.size()));
    for (const Item &i : itens)
        saida.append(*i.doc);
    return saida;
}

QList<DocumentListModel::Row> ProjectListModel::daLeitura(const QVariant &leitura)
{
    QList<Row> docs;
    const QList<Obra> lista = leitura.value<QList<Obra>>();
    docs.reserve(lista.size());
    for (const Obra &o : lista)
        docs.append({o.id(), o.toDocument()});
    return docs;
}

void ProjectListModel::mostrar(const QList<Row> &projetos)
{
    apply(projetos);
    for (const Row &p : projetos) {
        if (m_pedidas.contains(p.id) || !m_contador)
            continue;
        m_pedidas.insert(p.id);
        contar(p.id);
    }
}

namespace {

// The count, or none (logged) when it failed.
QCoro::Task<std::optional<qint64>> contagemOuNada(ProjectListModel::Contador contador, QString obraId)
{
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
        notifyExtrasChanged(obraId, {TotalRdosRole, ContagemCarregadaRole});
    });
}

QVariant ProjectListModel::extra(const Row &doc, int role) const
{
    switch (role) {
    case TotalRdosRole:
        return m_contagens.value(doc.id, 0);
    case ContagemCarregadaRole:
        return m_contagens.contains(doc.id);
    case ProjetoRole:
        return QVariant::fromValue(Obra::fromDocument(doc.id, doc.dados));
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectListModel::extraRoles() const
{
    return {{TotalRdosRole, "totalRdos"}, {ContagemCarregadaRole, "contagemCarregada"}, {ProjetoRole, "projeto"}};
}

} // namespace vindral

#include "moc_ProjectListModel.cpp"
