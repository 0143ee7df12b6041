#pragma once
// The state of the new-report screen (NovoRdoScreen.qml): one daily report held while the screen
// is open, the operations of its panels (weather, labour and attendance, activities, photos,
// signature), the form check, and the save that writes the report into obras/{obraId}/diarios,
// online with its photos and signature stored, or as a pending report whose kept copies the
// pending-report sync stores later.

#include "domain/DocumentRepository.h"
#include "domain/diarios/Rdo.h"
#include "domain/equipe/Colaborador.h"
#include "models/RecordListModel.h"
#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

namespace vindral {

class ClockTimer;
class SignatureStrokes;

// A collaborator of the attendance list: the name and, when there is one, the nickname in bold
// italics between quotes (`rotulo`, rich text), whether present and the day's attendance (1 or
// 0.5 days, or hours; 0 when absent).
struct ColaboradorRdo
{
    Q_GADGET
    Q_PROPERTY(QString colaboradorId MEMBER colaboradorId)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString cargo MEMBER cargo)
    Q_PROPERTY(bool porHora MEMBER porHora)
    Q_PROPERTY(QString fotoUrl MEMBER fotoUrl)
    Q_PROPERTY(QString inicial MEMBER inicial)
    Q_PROPERTY(QString rotulo MEMBER rotulo)
    Q_PROPERTY(bool presente MEMBER presente)
    Q_PROPERTY(double presenca MEMBER presenca)

public:
    QString colaboradorId;
    QString nome;
    QString cargo;
    bool porHora = false;
    QString fotoUrl;
    QString inicial;
    QString rotulo;
    bool presente = false;
    double presenca = 0;
    bool operator==(const ColaboradorRdo &) const = default;
};

class NovoRdoController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(QDateTime dataSelecionada READ dataSelecionada NOTIFY changed)
    Q_PROPERTY(QString atividades READ atividades WRITE setAtividades NOTIFY changed)
    Q_PROPERTY(QString observacoes READ observacoes WRITE setObservacoes NOTIFY changed)
    Q_PROPERTY(QString responsavel READ responsavel WRITE setResponsavel NOTIFY changed)
    Q_PROPERTY(double progressoUpload READ progressoUpload NOTIFY progressoUploadChanged)
    Q_PROPERTY(QString statusUpload READ statusUpload NOTIFY statusUploadChanged)
    Q_PROPERTY(QString clima READ clima NOTIFY changed)
    Q_PROPERTY(QStringList valoresClima READ valoresClima CONSTANT)
    // The owner's active collaborators by name, and those of the chosen role: one ColaboradorRdo
    // a row.
    Q_PROPERTY(vindral::RecordListModel *equipe READ equipeModelo CONSTANT)
    Q_PROPERTY(vindral::RecordListModel *equipeFiltrada READ equipeFiltradaModelo CONSTANT)
    Q_PROPERTY(QStringList cargosDisponiveis READ cargosDisponiveis NOTIFY changed)
    Q_PROPERTY(QString filtroCargo READ filtroCargo NOTIFY changed)
    // Extra labour sorted by role text in code-unit order: one CargoQuantidade a row.
    Q_PROPERTY(vindral::RecordListModel *maoObra READ maoObraModelo CONSTANT)
    // The roles with extra labour (the common roles' chips show them chosen).
    Q_PROPERTY(QStringList cargosMaoObra READ cargosMaoObra NOTIFY changed)
    Q_PROPERTY(int totalMaoObra READ totalMaoObra NOTIFY changed)
    Q_PROPERTY(QStringList cargosComuns READ cargosComunsParaTela NOTIFY changed)
    Q_PROPERTY(QString donoObraId READ donoObraId NOTIFY changed)
    Q_PROPERTY(QStringList fotos READ fotos NOTIFY changed)
    Q_PROPERTY(int tipoAssinatura READ tipoAssinatura WRITE setTipoAssinatura NOTIFY changed)
    Q_PROPERTY(QString assinaturaUpload READ assinaturaUpload NOTIFY changed)
    Q_PROPERTY(vindral::SignatureStrokes *assinaturaController READ assinaturaController CONSTANT)
    Q_PROPERTY(bool isSalvando READ isSalvando NOTIFY changed)
    // The date card: today or a past day, its lines in the interface language.
    Q_PROPERTY(bool dataEhHoje READ dataEhHoje NOTIFY changed)
    Q_PROPERTY(QString dataDia READ dataDia NOTIFY changed)
    Q_PROPERTY(QString dataMesAno READ dataMesAno NOTIFY changed)
    Q_PROPERTY(QString dataSemana READ dataSemana NOTIFY changed)
    // The date picker's bounds: 1 January 2020 to today.
    Q_PROPERTY(QDate dataMinima READ dataMinima CONSTANT)
    Q_PROPERTY(QDate dataMaxima READ dataMaxima NOTIFY changed)
    // The offline dialog's seconds left.
    Q_PROPERTY(int segundosOffline READ segundosOffline NOTIFY segundosOfflineChanged)

public:
    static constexpr int MaxFotos = 20;
    static constexpr int QualidadeFoto = 85;
    static constexpr qint64 LimiteUploadMs = 90000;
    static constexpr qint64 LimiteEscritaMs = 2000;
    static constexpr int SegundosDialogoOffline = 5;
    static inline const QString FiltroTodos = QStringLiteral("Todos");

    // What a save stored.
    enum class Resultado { Ignorado, Sincronizado, Pendente };

    explicit NovoRdoController(QObject *parent = nullptr);
    ~NovoRdoController() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QDateTime dataSelecionada() const { return m_dataSelecionada; }
    QString atividades() const { return m_atividades; }
    void setAtividades(const QString &v);
    QString observacoes() const { return m_observacoes; }
    void setObservacoes(const QString &v);
    QString responsavel() const { return m_responsavel; }
    void setResponsavel(const QString &v);
    double progressoUpload() const { return m_progressoUpload; }
    QString statusUpload() const { return m_statusUpload; }
    QString clima() const { return m_clima; }
    static QStringList valoresClima();
    const QList<Colaborador> &equipe() const { return m_equipe; }
    QList<Colaborador> equipeFiltrada() const;
    RecordListModel *equipeModelo() const { return m_equipeModelo; }
    RecordListModel *equipeFiltradaModelo() const { return m_equipeFiltradaModelo; }
    QStringList cargosDisponiveis() const;
    QString filtroCargo() const { return m_filtroCargo; }
    // Attendance in the order collaborators were marked present.
    const QList<QPair<QString, double>> &presencas() const { return m_presencas; }
    // Extra labour by role, in the order roles were first added.
    const QList<QPair<QString, int>> &maoObra() const { return m_maoObra; }
    RecordListModel *maoObraModelo() const { return m_maoObraModelo; }
    QStringList cargosMaoObra() const;
    int totalMaoObra() const;
    QStringList getCargosComuns() const;
    QStringList cargosComunsParaTela() const { return getCargosComuns(); }
    QString donoObraId() const { return m_donoObraId; }
    QStringList fotos() const { return m_fotos; }
    int tipoAssinatura() const { return m_tipoAssinatura; }
    QString assinaturaUpload() const { return m_assinaturaUpload; }
    SignatureStrokes *assinaturaController() const { return m_assinatura; }
    bool isSalvando() const { return m_isSalvando; }
    bool isDisposed() const { return m_disposed; }
    bool dataEhHoje() const;
    QString dataDia() const;
    QString dataMesAno() const;
    QString dataSemana() const;
    static QDate dataMinima() { return QDate(2020, 1, 1); }
    QDate dataMaxima() const;
    int segundosOffline() const { return m_segundosOffline; }

    // The label of a stored weather value in the interface language, its first blank a line
    // break ("Pancadas\nde Chuva"); a text outside the five values unchanged.
    Q_INVOKABLE QString rotuloClima(const QString &valor) const;
    // "8.0 h": hours with one decimal.
    Q_INVOKABLE QString textoHoras(double horas) const;
    // The hours dialog's steps: half an hour down to 0.5, up to 24.
    Q_INVOKABLE static double menosMeiaHora(double horas) { return horas > 0.5 ? horas - 0.5 : horas; }
    Q_INVOKABLE static double maisMeiaHora(double horas) { return horas < 24.0 ? horas + 0.5 : horas; }

    // The first problem of the form, or an empty text.
    Q_INVOKABLE QString validarFormulario() const;
    Q_INVOKABLE void alterarData(const QDateTime &data);
    // A day chosen in the date picker (local midnight); the same day as now changes nothing.
    Q_INVOKABLE void escolherDia(const QDate &dia);
    Q_INVOKABLE void setClima(const QString &valor);
    Q_INVOKABLE void setFiltroCargo(const QString &cargo);
    Q_INVOKABLE void togglePresenca(const QString &colaboradorId);
    Q_INVOKABLE void toggleMeioPeriodo(const QString &colaboradorId);
    Q_INVOKABLE void setHorasTrabalhadas(const QString &colaboradorId, double horas);
    // The presence value of a collaborator; 0 when absent.
    Q_INVOKABLE double presencaDe(const QString &colaboradorId) const;
    Q_INVOKABLE void incrementarMaoObra(const QString &cargo);
    Q_INVOKABLE void decrementarMaoObra(const QString &cargo);
    Q_INVOKABLE void adicionarCargoCustomizado(const QString &texto);
    Q_INVOKABLE void removerImagem(int index);
    void setTipoAssinatura(int tipo);
    void setAssinaturaUpload(const QString &arquivo);

    // Screen actions (not awaited by QML).
    Q_INVOKABLE void tirarFoto() { executarTirarFoto(); }
    Q_INVOKABLE void selecionarGaleria() { executarSelecionarGaleria(); }
    Q_INVOKABLE void selecionarAssinaturaUpload() { executarSelecionarAssinatura(); }
    Q_INVOKABLE void salvar() { handleSave(); }
    Q_INVOKABLE void abrirEquipe();
    Q_INVOKABLE void abrirSeletorData() { executarSeletorData(); }
    // The offline dialog's button.
    Q_INVOKABLE void fecharDialogoOffline();

    QCoro::Task<> executarTirarFoto();
    QCoro::Task<> executarSelecionarGaleria();
    QCoro::Task<> executarSelecionarAssinatura();
    QCoro::Task<> executarSeletorData();
    // Loads the project owner's active collaborators and follows them live.
    QCoro::Task<> carregarEquipe();
    // Writes the report (see the class comment); Ignorado while another save runs. Throws the
    // failures the screen shows (a refused write, a copy that cannot be kept). Its waits are steps
    // of `step`, the operation it runs in: a save whose state is destroyed before the report is
    // written ends there.
    QCoro::Task<Resultado> salvarRdo(Guard step);
    // The save as an operation of its own.
    QCoro::Task<Resultado> salvarRdo();
    // The screen's save: the form check, the progress or offline dialog, the result to the hub.
    // One at a time: a press while one runs (its connection check included) does nothing.
    QCoro::Task<> handleSave();
    // Releases the controller: nothing notifies afterwards.
    Q_INVOKABLE void dispose();

    static QUrl modalProgressoUrl();
    static QUrl modalOfflineUrl();
    static QUrl modalDataUrl();
    static QUrl equipeUrl();

Q_SIGNALS:
    void changed();
    void obraIdChanged();
    void progressoUploadChanged();
    void statusUploadChanged();
    void segundosOfflineChanged();

protected:
    void onStart() override;

private:
    void notificar();
    void atualizarListas();
    void setProgressoUpload(double v);
    void setStatusUpload(const QString &v);
    void setSalvando(bool v);
    void setSalvamentoEmCurso(bool v);
    void cancelarEquipe();
    void mostrarLimite();
    QCoro::Task<QVariant> abrirDialogoOffline();
    QCoro::Task<> gravar(Guard step, QList<FotoRdo> fotosEnviadas, bool pendente, QStringList jaEnviadas);

    QString m_obraId;
    QDateTime m_dataSelecionada;
    QString m_atividades;
    QString m_observacoes;
    QString m_responsavel;
    double m_progressoUpload = 0.0;
    QString m_statusUpload;
    QString m_clima;
    QList<Colaborador> m_equipe;
    QList<QPair<QString, double>> m_presencas;
    QString m_filtroCargo = FiltroTodos;
    Subscription m_equipeSubscription;
    QObject *m_equipeContexto = nullptr;
    QString m_donoObraId;
    QList<QPair<QString, int>> m_maoObra;
    bool m_disposed = false;
    QStringList m_fotos;
    int m_tipoAssinatura = 0;
    QString m_assinaturaUpload;
    SignatureStrokes *m_assinatura;
    RecordListModel *m_equipeModelo;
    RecordListModel *m_equipeFiltradaModelo;
    RecordListModel *m_maoObraModelo;
    bool m_isSalvando = false;
    bool m_salvamentoEmCurso = false;
    bool m_equipeIniciada = false;
    int m_segundosOffline = SegundosDialogoOffline;
    ClockTimer *m_contagem = nullptr;
    int m_dialogoOffline = 0;
};

} // namespace vindral
