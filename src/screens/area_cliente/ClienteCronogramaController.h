#pragma once
// The figures of the client's schedule page, following one project document live: the physical
// progress (the project's own progress key, else the plain mean of the stages' completions), the
// expected progress by the contract time elapsed, the health verdict with its colour, the
// performance and activity codes, the number of stages in progress and the stages in display
// order. It only reads. Its subscription ends with it (the page that made it) or with liberar().

#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"
#include "widgets/FollowedProject.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vindral {

class AppContext;

class ClienteCronogramaController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(QList<vindral::Etapa> etapas READ etapas NOTIFY changed)
    Q_PROPERTY(double progressoFisico READ progressoFisico NOTIFY changed)
    Q_PROPERTY(double progressoEsperado READ progressoEsperado NOTIFY changed)
    Q_PROPERTY(QDateTime dataInicio READ dataInicio NOTIFY changed)
    Q_PROPERTY(QDateTime dataFim READ dataFim NOTIFY changed)
    Q_PROPERTY(QString statusSaude READ statusSaude NOTIFY changed)
    Q_PROPERTY(QColor corSaude READ corSaude NOTIFY changed)
    Q_PROPERTY(QString resumoDesempenho READ resumoDesempenho NOTIFY changed)
    Q_PROPERTY(QString resumoAtividades READ resumoAtividades NOTIFY changed)
    Q_PROPERTY(int etapasEmAndamento READ etapasEmAndamento NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(double diferenca READ diferenca NOTIFY changed)

public:
    explicit ClienteCronogramaController(QObject *parent = nullptr);
    ~ClienteCronogramaController() override;

    AppContext *app() const;
    void setApp(AppContext *app);
    QString obraId() const { return m_projetoSeguido.obraId(); }
    void setObraId(const QString &id);

    const QList<Etapa> &etapas() const { return m_etapas; }
    double progressoFisico() const { return m_progressoFisico; }
    double progressoEsperado() const { return m_progressoEsperado; }
    // Invalid while unknown.
    QDateTime dataInicio() const { return m_dataInicio.value_or(QDateTime()); }
    QDateTime dataFim() const { return m_dataFim.value_or(QDateTime()); }
    QString statusSaude() const { return m_statusSaude; }
    QColor corSaude() const { return m_corSaude; }
    QString resumoDesempenho() const { return m_resumoDesempenho; }
    QString resumoAtividades() const { return m_resumoAtividades; }
    int etapasEmAndamento() const { return m_etapasEmAndamento; }
    bool isLoading() const { return m_isLoading; }
    double diferenca() const { return m_diferenca; }

    // The live subscription is open.
    bool acompanhando() const { return m_projetoSeguido.active(); }
    // Ends the subscription: no later snapshot reaches the controller.
    void liberar();

    // One snapshot: none (the document does not exist) changes nothing; a project runs the
    // processing and notifies once. Tests hand their own.
    void aplicarSnapshot(const std::optional<Obra> &dados);

    // The health colours.
    static QColor corDe(const QString &status);

Q_SIGNALS:
    void appChanged();
    void obraIdChanged();
    // Every processed snapshot, whether it succeeded or failed.
    void changed();

private:
    void processarDados(const Obra &dados);
    void calcularMediaSimples(const QList<Etapa> &etapas);
    void calcularProgressoEsperado();
    void analisarSaudeGeral();
    QDateTime agora() const;

    FollowedProject m_projetoSeguido;
    QList<Etapa> m_etapas;
    double m_progressoFisico = 0.0;
    double m_progressoEsperado = 0.0;
    std::optional<QDateTime> m_dataInicio;
    std::optional<QDateTime> m_dataFim;
    QString m_statusSaude = QStringLiteral("calculating");
    QColor m_corSaude = QColor(0xFF9E9E9E);
    QString m_resumoDesempenho = QStringLiteral("none");
    QString m_resumoAtividades = QStringLiteral("none");
    int m_etapasEmAndamento = 0;
    bool m_isLoading = true;
    double m_diferenca = 0.0;
};

} // namespace vindral
