#pragma once
// The state of the client's schedule page (CronogramaFuturistaTab.qml): the project document
// followed live for the display flag and the page's own dates, the mode chosen (spinner, empty,
// detailed, summary), and every text the page shows made from its controller's figures and
// codes: the status, performance and activity texts, the gauges' values and tooltips, the
// delivery forecast of the summary, the phase rows and the timeline tiles.

#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"
#include "models/RecordListModel.h"
#include "widgets/FollowedProject.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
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

// A row of the summary: a stage's name, state and badge, and its weighted sub-stages (micromanaged
// stages only) as parallel lists of names and percentages.
struct FaseCronograma
{
    Q_GADGET
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString estado MEMBER estado)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QStringList subNomes MEMBER subNomes)
    Q_PROPERTY(QStringList subPercentuais MEMBER subPercentuais)
public:
    QString nome;
    // "feita", "andamento" or "pendente".
    QString estado;
    // "45%".
    QString badge;
    QStringList subNomes;
    // "45%".
    QStringList subPercentuais;
};

// A tile of the timeline: the stage, whether it is in progress, whether it is the last.
struct TileCronograma
{
    Q_GADGET
    Q_PROPERTY(vindral::Etapa etapa MEMBER etapa)
    Q_PROPERTY(bool isEmAndamento MEMBER isEmAndamento)
    Q_PROPERTY(bool isLast MEMBER isLast)
public:
    Etapa etapa;
    bool isEmAndamento = false;
    bool isLast = false;
};

// The deadline dialog's properties.
struct InfoStatusCronograma
{
    bool negativo = false;
    // "3.20".
    QString magnitude;
    QString subtitulo;
    QString texto;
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
    // One row per stage of the summary (FaseCronograma).
    Q_PROPERTY(vindral::RecordListModel *fases READ modeloFases CONSTANT)
    // One tile per stage of the timeline (TileCronograma).
    Q_PROPERTY(vindral::RecordListModel *tiles READ modeloTiles CONSTANT)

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
    const QList<FaseCronograma> &fases() const { return m_fases; }
    const QList<TileCronograma> &tiles() const { return m_tiles; }
    RecordListModel *modeloFases() const { return m_modeloFases; }
    RecordListModel *modeloTiles() const { return m_modeloTiles; }

    // A snapshot of the project: none when the document does not exist. Tests hand their own.
    void aplicarProjeto(const std::optional<Obra> &projeto);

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
    static Entrega dataEntrega(const Obra &projeto, const QList<Etapa> &etapas);
    // "MARÇO DE 2026", "MARCH 2026".
    static QString mesAno(const QDate &data, const QString &localeName);
    // "57,25%".
    static QString percentualResumo(double valor, const QString &localeName);
    // The time tooltip for the page's dates.
    static QString tooltipTempo(const Obra &projeto, const AppLocalizations &t);
    // A summary row.
    static FaseCronograma fase(const Etapa &etapa, const AppLocalizations &t);
    // The status dialog.
    static InfoStatusCronograma infoStatus(double diferenca, const AppLocalizations &t);

    // The deadline dialog's properties for the schedule's current difference.
    InfoStatusCronograma statusInfo() const;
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
    std::optional<Obra> m_projeto;
    QString m_modo = QStringLiteral("carregando");
    PainelCronograma m_painel;
    EntregaCronograma m_entrega;
    QList<FaseCronograma> m_fases;
    QList<TileCronograma> m_tiles;
    RecordListModel *m_modeloFases = nullptr;
    RecordListModel *m_modeloTiles = nullptr;
};

} // namespace vindral
