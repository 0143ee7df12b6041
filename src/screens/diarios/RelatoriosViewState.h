#pragma once
// The reports section's state (RelatoriosView.qml): the number of stored general reports of the
// project, followed live in `obras/{obraId}/relatorios` (filled by the backend), and the grid's
// shape for the window's width.

#include "domain/DocumentRepository.h"
#include "domain/diarios/RelatorioGerado.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppContext;
class DataContext;

class RelatoriosViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // 0 before the first snapshot and after a failed query.
    Q_PROPERTY(int totalGerais READ totalGerais NOTIFY totalGeraisChanged)

public:
    explicit RelatoriosViewState(QObject *parent = nullptr);
    ~RelatoriosViewState() override;

    AppContext *app() const;
    void setApp(AppContext *app);
    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    int totalGerais() const { return m_total; }

    // The documents whose `tipo`, as text in small letters, contains "geral".
    static int contarGerais(const QList<RelatorioGerado> &relatorios);
    // 4 columns above 1100, 3 above 800, else 2.
    Q_INVOKABLE static int colunas(double largura);
    // A cell's width over its height: 0.9 from 400 on, 0.8 below.
    Q_INVOKABLE static double proporcao(double largura);

    // Follows the collection through this data context (tests hand their own).
    void acompanhar(std::shared_ptr<const DataContext> dados);

Q_SIGNALS:
    void appChanged();
    void obraIdChanged();
    void totalGeraisChanged();

private:
    void reiniciar();
    void setTotal(int total);

    QPointer<AppContext> m_app;
    QString m_obraId;
    int m_total = 0;
    Subscription m_listener;
};

} // namespace vindral
