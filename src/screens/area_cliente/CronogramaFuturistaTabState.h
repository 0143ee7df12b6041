#pragma once
// The state of the client's schedule page (CronogramaFuturistaTab.qml): the project document
// followed live for the display flag and the page's own dates, the mode chosen (spinner, empty,
// detailed, summary), and every text the page shows made from its controller's figures and
// codes: the status, performance and activity texts, the gauges' values and tooltips, the
// delivery forecast of the summary, the phase rows and the timeline tiles.

#include "widgets/FollowedProject.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vindral {

class AppContext;
class AppLocalizations;
class ClienteCronogramaController;

// The dashboard's texts.
struct PainelCronograma
{
    Q_GADGET
    QML_VALUE_TYPE(painelCronograma)
    Q_PROPERTY(QString statusTexto MEMBER statusTexto)
    Q_PROPERTY(QString desempenhoTexto MEMBER desempenhoTexto)
    Q_PROPERTY(QString atividadeTexto MEMBER atividadeTexto)
    Q_PROPERTY(QString fisicoTexto MEMBER fisicoTexto)
    Q_PROPERTY(QString esperadoTexto MEMBER esperadoTexto)
    Q_PROPERTY(QString resumoTexto MEMBER resumoTexto)
    Q_PROPERTY(QString tempoTexto MEMBER tempoTexto)
    Q_PROPERTY(QString tooltipTempo MEMBER tooltipTempo)
    Q_PROPERTY(bool mostraInfo MEMBER mostraInfo)
public:
    QString statusTexto;
    QString desempenhoTexto;
    QString atividadeTexto;
    QString fisicoTexto;
    QString esperadoTexto;
    QString resumoTexto;
    QString tempoTexto;
    QString tooltipTempo;
    bool mostraInfo = false;
};

// The summary's delivery forecast.
struct EntregaCronograma
{
    Q_GADGET
    QML_VALUE_TYPE(entregaCronograma)
    Q_PROPERTY(bool temData MEMBER temData)
    Q_PROPERTY(bool estimativa MEMBER estimativa)
    Q_PROPERTY(QString legenda MEMBER legenda)
    Q_PROPERTY(QString mes MEMBER mes)
    Q_PROPERTY(QString anelTexto MEMBER anelTexto)
public:
    bool temData = false;
    bool estimativa = false;
    QString legenda;
    QString mes;
    QString anelTexto;
};

class CronogramaFuturistaTabState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY atualizado)
    Q_PROPERTY(vindral::ClienteCronogramaController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // "carregando", "vazio", "detalhado" or "resumido".
    Q_PROPERTY(QString modo READ modo NOTIFY atualizado)
    Q_PROPERTY(vindral::PainelCronograma painel READ painel NOTIFY atualizado)
    Q_PROPERTY(vindral::EntregaCronograma entrega READ entrega NOTIFY atualizado)
    // One row per stage of the summary: see fase().
    Q_PROPERTY(QVariantList fases READ fases NOTIFY atualizado)
    // One tile per stage of the timeline: {etapa, isEmAndamento, isLast}.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY atualizado)

public:
    explicit CronogramaFuturistaTabState(QObject *parent = nullptr);
    ~CronogramaFuturistaTabState() override;

    AppContext *app() const;
    void setApp(AppContext *app);
    QString obraId() const { return m_projetoSeguido.obraId(); }
    void setObraId(const QString &id);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &nome);
    ClienteCronogramaController *controller() const;
    void setController(ClienteCronogramaController *c);

    QString modo() const { return m_modo; }
    PainelCronograma painel() const { return m_painel; }
    EntregaCronograma entrega() const { return m_entrega; }
    QVariantList fases() const { return m_fases; }
    QVariantList tiles() const { return m_tiles; }

    // A snapshot of the project: none when the document does not exist. Tests hand their own.
    void aplicarProjeto(const std::optional<QVariantMap> &projeto);

    // ---- the rules (pure) ----
    // A stored flag read leniently: null or absent the default, a boolean itself, a text true when
    // its small letters are "true", a number true when it equals 1, anything else the default.
    static bool safeBool(const QVariant &valor, bool padrao);
    static QString traduzirStatusSaude(const QString &codigo, const AppLocalizations &t);
    static QString traduzirResumoDesempenho(const QString &codigo, double diferenca, const AppLocalizations &t);
    static QString traduzirResumoAtividades(const QString &codigo, int emAndamento, const AppLocalizations &t);
    // The delivery date of the summary: the project's end date, else (an estimate) the latest
    // stage end after the year 2000.
    struct Entrega
    {
        std::optional<QDateTime> data;
        bool estimativa = false;
    };
    static Entrega dataEntrega(const QVariantMap &projeto, const QVariantList &etapas);
    // "MARÇO DE 2026", "MARCH 2026".
    static QString mesAno(const QDate &data, const QString &localeName);
    // "57,25%".
    static QString percentualResumo(double valor);
    // The time tooltip for the page's dates.
    static QString tooltipTempo(const QVariantMap &projeto, const AppLocalizations &t);
    // A summary row: {nome, estado ("feita" | "andamento" | "pendente"), badge ("45%"),
    // subEtapas: [{nome, percentual}]}.
    static QVariantMap fase(const QVariantMap &etapa, const AppLocalizations &t);
    // The status dialog: {negativo, magnitude ("3.20"), subtitulo, texto}.
    static QVariantMap infoStatus(double diferenca, const AppLocalizations &t);

    // The deadline dialog's properties for the schedule's current difference.
    QVariantMap statusInfo() const;
    Q_INVOKABLE void mostrarStatus();
    static QUrl modalStatusUrl();

Q_SIGNALS:
    void appChanged();
    void obraIdChanged();
    void controllerChanged();
    void atualizado();

private:
    void recalcular();
    const AppLocalizations &textos() const;

    FollowedProject m_projetoSeguido;
    QString m_localeName = QStringLiteral("pt_BR");
    QPointer<ClienteCronogramaController> m_controller;
    QMetaObject::Connection m_conexao;
    bool m_temSnapshot = false;
    std::optional<QVariantMap> m_projeto;
    QString m_modo = QStringLiteral("carregando");
    PainelCronograma m_painel;
    EntregaCronograma m_entrega;
    QVariantList m_fases;
    QVariantList m_tiles;
};

} // namespace vindral
