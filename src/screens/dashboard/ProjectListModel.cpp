#include "screens/dashboard/ProjectListModel.h"

#include "domain/obras/Obra.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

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
    const QVariantList lista = leitura.toList();
    docs.reserve(lista.size());
    for (const QVariant &item : lista) {
        const QVariantMap m = item.toMap();
        docs.append({m.value(QStringLiteral("id")).toString(), m.value(QStringLiteral("dados")).toMap()});
    }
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

QCoro::Task<> ProjectListModel::contar(QString obraId)
{
    QPointer<ProjectListModel> self(this);
    const Contador contador = m_contador;
    try {
        auto contagem = contador(obraId);
        const qint64 total = co_await contagem;
        if (!self)
            co_return;
        m_contagens.insert(obraId, total);
        notifyExtrasChanged(obraId, {TotalRdosRole, ContagemCarregadaRole});
    } catch (const std::exception &e) {
        qCWarning(lcListaObras).noquote() << QStringLiteral("Erro fatal ao contar RDOs: ") + QString::fromUtf8(e.what());
    }
}

QVariant ProjectListModel::extra(const Row &doc, int role) const
{
    switch (role) {
    case TotalRdosRole:
        return m_contagens.value(doc.id, 0);
    case ContagemCarregadaRole:
        return m_contagens.contains(doc.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectListModel::extraRoles() const
{
    return {{TotalRdosRole, "totalRdos"}, {ContagemCarregadaRole, "contagemCarregada"}};
}

} // namespace vindral

#include "moc_ProjectListModel.cpp"
