#pragma once
// The home's project list as the cards show it: the projects left by the search text and the
// status filter, newest start first, each with the number of its daily reports. The list is read
// again every 5 seconds; a re-read changes only the rows of the projects that changed (the
// cards of the others stay as they are) and a project's reports are counted once, when its row
// first appears, not at every re-read.
//
// Roles: docId, projeto (the project as its record, which the cards and the home's actions read),
// totalRdos (the last count) and contagemCarregada (a count has arrived).

#include "domain/obras/Obra.h"
#include "widgets/TypedListModel.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>

#include <functional>

namespace vindral {

// One row of the list: the project under its id.
struct ProjetoListado
{
    QString id;
    Obra obra;
    bool operator==(const ProjetoListado &) const = default;
};

class ProjectListModel : public TypedListModel<ProjetoListado>
{
public:
    enum Role { ProjetoRole = FirstRole, TotalRdosRole, ContagemCarregadaRole };

    // The status filter's three values.
    static inline const QString Todas = QStringLiteral("Todas");
    static inline const QString EmAndamento = QStringLiteral("Em Andamento");
    static inline const QString Concluidas = QStringLiteral("Concluídas");
    // A project is completed for the filter from this stored progress on (its status plays no part).
    static constexpr double LimiarConcluida = 0.999;

    // Counts the daily reports of a project (obras/{id}/diarios); throws when it cannot.
    using Contador = std::function<QCoro::Task<qint64>(QString obraId)>;

    explicit ProjectListModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    void setContador(Contador contador) { m_contador = std::move(contador); }
    const Contador &contador() const { return m_contador; }

    // The projects to show: those whose name (lower-cased) contains `filtroTexto` when it is not
    // empty, then those the status filter keeps, sorted by `data_inicio` newest first (a project
    // without one counts as 1 January 2000, 00:00 local time; equal dates keep the read's order).
    static QList<Obra> filtrarEOrdenar(const QList<Obra> &projetos, const QString &filtroTexto,
                                       const QString &statusFiltro);

    // Shows the projects and starts the count of each project not counted before.
    void mostrar(const QList<Obra> &projetos);

protected:
    QVariant value(const ProjetoListado &linha, int role) const override;

private:
    // Counts a project's reports; the count shows only while this model exists.
    void contar(const QString &obraId);

    Contador m_contador;
    QHash<QString, qint64> m_contagens;
    QSet<QString> m_pedidas;
};

} // namespace vindral
