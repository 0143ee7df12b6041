#pragma once
// The state of one open stage dialog, new or edited (ModalEtapa.qml): the name, money and simple
// sub-stage fields, the planned start and end, the micromanagement switch with its weighted, dated
// rows, the balance check of the planned value, the general error and the limit message, and the
// modified flag that makes leaving ask first. A successful save closes the dialog with a stage
// record holding the six values the hub applies: the name, the planned value, the sub-stages,
// the start and end (local date-times or none) and micromanagement.

#include "domain/obras/Etapa.h"
#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppContext;
class AppLocalizations;
class DialogHost;

// What the money field shows after a typed change: its text and where the cursor goes.
struct CampoDigitado
{
    Q_GADGET
    QML_VALUE_TYPE(campoDigitado)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int cursorPosition MEMBER cursorPosition)
public:
    QString text;
    int cursorPosition = 0;
};

// The period picker of a sub-stage row: the stage's period as its bounds, and the row's range
// (clamped to the bounds) when the row has both dates.
struct PeriodoDaLinha
{
    QDateTime minimo;
    QDateTime maximo;
    std::optional<QDateTime> inicio;
    std::optional<QDateTime> fim;
};

class EtapaDialogoState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // Set by the dialog: the application (dialogs, clock), the dialog's id, the catalogue's locale.
    Q_PROPERTY(int dialogId READ dialogId WRITE setDialogId NOTIFY appChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY mudou)
    Q_PROPERTY(bool edicao READ edicao NOTIFY mudou)
    Q_PROPERTY(double saldo READ saldo NOTIFY mudou)
    Q_PROPERTY(QString nome READ nome NOTIFY camposMudaram)
    Q_PROPERTY(QString valorTexto READ valorTexto NOTIFY camposMudaram)
    Q_PROPERTY(QString subEtapasTexto READ subEtapasTexto NOTIFY camposMudaram)
    // "dd/MM/yyyy", empty without a date.
    Q_PROPERTY(QString inicioTexto READ inicioTexto NOTIFY mudou)
    Q_PROPERTY(QString fimTexto READ fimTexto NOTIFY mudou)
    Q_PROPERTY(bool micro READ micro NOTIFY mudou)
    Q_PROPERTY(int quantidadeLinhas READ quantidadeLinhas NOTIFY linhasMudaram)
    // Grows with every change of a row's dates or weight: bindings over the rows read again.
    Q_PROPERTY(int revisao READ revisao NOTIFY mudou)
    // The hint of a weight sum under 100, empty otherwise.
    Q_PROPERTY(QString somaTexto READ somaTexto NOTIFY mudou)
    Q_PROPERTY(QString erro READ erro NOTIFY mudou)
    Q_PROPERTY(QString mensagemLimite READ mensagemLimite NOTIFY mudou)
    Q_PROPERTY(bool modificado READ modificado NOTIFY mudou)

public:
    explicit EtapaDialogoState(QObject *parent = nullptr);
    ~EtapaDialogoState() override;

    int dialogId() const { return m_dialogId; }
    void setDialogId(int id);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &nome);
    // Stands in for the application's dialog host (tests).
    void setDialogHost(DialogHost *host) { m_dialogosTeste = host; }

    bool edicao() const { return m_edicao; }
    double saldo() const { return m_saldo; }
    double limite() const { return m_limite; }
    QString nome() const { return m_nome; }
    QString valorTexto() const { return m_valorTexto; }
    QString subEtapasTexto() const { return m_subEtapasTexto; }
    std::optional<QDateTime> inicio() const { return m_inicio; }
    std::optional<QDateTime> fim() const { return m_fim; }
    QString inicioTexto() const;
    QString fimTexto() const;
    bool micro() const { return m_micro; }
    int quantidadeLinhas() const { return int(m_linhas.size()); }
    int revisao() const { return m_revisao; }
    QString somaTexto() const;
    QString erro() const { return m_erro; }
    QString mensagemLimite() const { return m_mensagemLimite; }
    bool modificado() const { return m_modificado; }
    const Etapa &resultado() const { return m_resultado; }

    // Opens the dialog over a stage record (edit) or anything else (new), with the unallocated
    // balance.
    Q_INVOKABLE void iniciar(const QVariant &etapa, double saldo);

    Q_INVOKABLE void definirNome(const QString &texto);
    Q_INVOKABLE void definirSubEtapasTexto(const QString &texto);
    // A typed change of the money field: the text to show and the cursor, after the cents
    // formatting and the balance check.
    Q_INVOKABLE vindral::CampoDigitado digitarValor(const QString &texto, int cursor);
    // The amount the money field shows; 0 when it does not read.
    double valorLido() const;

    // The date buttons: the picker, then definirInicio/definirFim with the chosen day.
    Q_INVOKABLE void escolherInicio() { abrirData(true); }
    Q_INVOKABLE void escolherFim() { abrirData(false); }
    QCoro::Task<> abrirData(bool inicio);
    void definirInicio(const QDate &dia);
    void definirFim(const QDate &dia);

    // The switch's new position: the position it takes.
    Q_INVOKABLE bool alternarMicro(bool ligado);

    Q_INVOKABLE void adicionarLinha();
    Q_INVOKABLE void removerLinha(int i);
    Q_INVOKABLE QString nomeLinha(int i) const;
    Q_INVOKABLE void definirNomeLinha(int i, const QString &texto);
    Q_INVOKABLE QString pesoLinhaTexto(int i) const;
    // A typed weight: the text to show (rewritten when the sum would pass 100).
    Q_INVOKABLE QString definirPesoLinha(int i, const QString &texto);
    // "dd/MM - dd/MM" of the row's dates; empty while either is missing.
    Q_INVOKABLE QString datasLinha(int i) const;
    SubEtapa linha(int i) const;
    // The row's range button: the period picker limited to the stage's period.
    Q_INVOKABLE void escolherDatasLinha(int i) { abrirDatasLinha(i); }
    QCoro::Task<> abrirDatasLinha(int i);
    // The bounds and the initial range the row's picker gets; none (with the general error set)
    // while the stage's period is incomplete.
    std::optional<PeriodoDaLinha> periodoDaLinha(int i);
    void definirDatasLinha(int i, const QDate &inicio, const QDate &fim);

    // The save: true when the fields pass; the six values are then in resultado().
    bool salvar();
    // The filled button and "Salvar e sair": a successful save closes the dialog with its values.
    Q_INVOKABLE void salvarEFechar();
    // The close icon, the cancel button, the system's back: closes at once when nothing changed,
    // else the exit alert first.
    Q_INVOKABLE void sair() { pedirSaida(); }
    QCoro::Task<> pedirSaida();

    static QUrl alertaSaidaUrl();
    static QUrl seletorDataUrl();
    static QUrl seletorPeriodoUrl();

Q_SIGNALS:
    void mudou();
    void camposMudaram();
    void linhasMudaram();

private:
    struct Linha
    {
        SubEtapa sub;
        QString nome;
        QString peso;
    };

    const AppLocalizations &textos() const;
    DialogHost *dialogos() const;
    QString formatarValor(double valor) const;
    double lerValor(const QString &texto) const;
    static double lerPeso(const QString &texto);
    void marcarModificado();
    void setErro(const QString &texto);
    void fechar(const QVariant &resultado);

    QPointer<DialogHost> m_dialogosTeste;
    int m_dialogId = 0;
    QString m_localeName = QStringLiteral("pt_BR");
    bool m_edicao = false;
    double m_saldo = 0.0;
    double m_limite = 0.0;
    QString m_nome;
    QString m_valorTexto;
    QString m_subEtapasTexto;
    std::optional<QDateTime> m_inicio;
    std::optional<QDateTime> m_fim;
    bool m_micro = false;
    QList<Linha> m_linhas;
    int m_revisao = 0;
    QString m_erro;
    QString m_mensagemLimite;
    bool m_modificado = false;
    bool m_fechado = false;
    Etapa m_resultado;
};

} // namespace vindral
