#pragma once
// The home's project list as the cards show it: the projects left by the search text and the
// status filter, newest start first, each with the number of its daily reports. The list is read
// again every 5 seconds; a re-read changes only the rows of the projects that changed (the
// cards of the others stay as they are) and a project's reports are counted once, when its row
// first appears, not at every re-read.
//
// Roles: docId, dados (the project document, as the project cards read it), projeto (the project
// as its record, for the home's actions), totalRdos (the last count) and contagemCarregada (a count
// has arrived).

#include "widgets/DocumentListModel.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>

#include <functional>

namespace vindral {

class ProjectListModel : public vindral::DocumentListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home's controller")

public:
    enum ExtraRole { TotalRdosRole = FirstExtraRole, ContagemCarregadaRole, ProjetoRole };

    // The status filter's three values.
    static inline const QString Todas = QStringLiteral("Todas");
    static inline const QString EmAndamento = QStringLiteral("Em Andamento");
    static inline const QString Concluidas = QStringLiteral("Concluídas");
    // A project is completed for the filter from this stored progress on (its status plays no part).
    static constexpr double LimiarConcluida = 0.999;

    // Counts the daily reports of a project (obras/{id}/diarios); throws when it cannot.
    using Contador = std::function<QCoro::Task<qint64>(QString obraId)>;

    explicit ProjectListModel(QObject *parent = nullptr);

    void setContador(Contador contador) { m_contador = std::move(contador); }
    const Contador &contador() const { return m_contador; }

    // The projects to show: those whose name (lower-cased) contains `filtroTexto` when it is not
    // empty, then those the status filter keeps, sorted by `data_inicio` newest first (a project
    // without one counts as 1 January 2000, 00:00 local time; equal dates keep the read's order).
    static QList<Row> filtrarEOrdenar(const QList<Row> &projetos, const QString &filtroTexto,
                                            const QString &statusFiltro);

    // The rows of one read of the list (the projects as records).
    static QList<Row> daLeitura(const QVariant &leitura);

    // Shows the projects and starts the count of each project not counted before.
    void mostrar(const QList<Row> &projetos);

protected:
    QVariant extra(const Row &doc, int role) const override;
    QHash<int, QByteArray> extraRoles() const override;
    QList<int> rolesOfData() const override { return {ProjetoRole}; }

private:
    // Counts a project's reports; the count shows only while this model exists.
    void contar(const QString &obraId);

    Contador m_contador;
    QHash<QString, qint64> m_contagens;
    QSet<QString> m_pedidas;
};

} // namespace vindral
