#pragma once
// The state of the project hub (ObraHubTela.qml): the user's role in the project, fixed when the
// hub opens; the section shown and the refusals of the sections the role may not use; leaving
// and changing sections with unsaved changes; closing the hub when the user lost the project;
// and what the header and the side menu show. Three parts work on it: the project document
// re-read every 5 seconds and put over the record the hub was opened with (LeituraObraHub), the
// schedule's working stages with their save and the finance pass (EtapasHubState, `cronograma`)
// and the project actions (AcoesObraState, `acoes`).

#include "domain/obras/Obra.h"
#include "widgets/ScreenState.h"
#include "screens/obra_hub/ObraHubRegras.h"

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AcoesObraState;
class EtapasHubState;
class LeituraObraHub;
class RecordListModel;
class SafeStreamBuilder;

// What the section's body shows.
struct CorpoHub
{
    Q_GADGET
    QML_VALUE_TYPE(corpoHub)
    // "vista" | "texto" | "cadeado" | "carregando".
    Q_PROPERTY(QString tipo MEMBER tipo)
    // The text of a text body or of the lock panel.
    Q_PROPERTY(QString texto MEMBER texto)
    // The finance view in its summary form.
    Q_PROPERTY(bool resumo MEMBER resumo)
public:
    QString tipo = QStringLiteral("carregando");
    QString texto;
    bool resumo = false;
    bool operator==(const CorpoHub &) const = default;
};

// The summary header's inputs (see ResumoHeaderWidget.qml).
struct ResumoHub
{
    Q_GADGET
    QML_VALUE_TYPE(resumoHub)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString obraId MEMBER obraId)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString cliente MEMBER cliente)
    Q_PROPERTY(QString endereco MEMBER endereco)
    Q_PROPERTY(double valorContrato MEMBER valorContrato)
    Q_PROPERTY(double saldoNaoLancado MEMBER saldoNaoLancado)
    Q_PROPERTY(QString dataInicio MEMBER dataInicio)
    Q_PROPERTY(QString dataPrevisao MEMBER dataPrevisao)
    Q_PROPERTY(double progressoPercentual MEMBER progressoPercentual)
    Q_PROPERTY(double area MEMBER area)
    // One "- name: 0.00m²" line per part of the area breakdown.
    Q_PROPERTY(QStringList linhasArea MEMBER linhasArea)
    Q_PROPERTY(bool temAlteracoes MEMBER temAlteracoes)
    Q_PROPERTY(QString urlCapa MEMBER urlCapa)
    // The number of contracted scope items.
    Q_PROPERTY(int contagemEscopo MEMBER contagemEscopo)
public:
    QString nome;
    QString obraId;
    QString status;
    QString cliente;
    QString endereco;
    double valorContrato = 0.0;
    double saldoNaoLancado = 0.0;
    QString dataInicio;
    QString dataPrevisao;
    double progressoPercentual = 0.0;
    double area = 0.0;
    QStringList linhasArea;
    bool temAlteracoes = false;
    QString urlCapa;
    int contagemEscopo = 0;
};

class ObraHubState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // Set by the page: the project and its document as the opener had it.
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY entradasChanged)
    Q_PROPERTY(vindral::Obra dadosObra READ dadosObra WRITE setDadosObra NOTIFY entradasChanged)
    // The merged record: the opening data with the latest successful read put over it.
    Q_PROPERTY(vindral::Obra obra READ obra NOTIFY obraChanged)
    // The project's name for the top bar ("Obra" without one).
    Q_PROPERTY(QString titulo READ titulo NOTIFY obraChanged)
    // The role, fixed at opening.
    Q_PROPERTY(bool isDono READ isDono NOTIFY papelChanged)
    Q_PROPERTY(bool isGestor READ isGestor NOTIFY papelChanged)
    Q_PROPERTY(bool isEquipe READ isEquipe NOTIFY papelChanged)
    Q_PROPERTY(bool isCliente READ isCliente NOTIFY papelChanged)
    Q_PROPERTY(bool isSuperAdmin READ isSuperAdmin NOTIFY papelChanged)
    // Files, gallery and supplies in their restricted form: all but the owner and the managers.
    Q_PROPERTY(bool vistaRestrita READ vistaRestrita NOTIFY papelChanged)
    Q_PROPERTY(int abaSelecionada READ abaSelecionada NOTIFY abaSelecionadaChanged)
    // What the section's body shows.
    Q_PROPERTY(vindral::CorpoHub corpo READ corpo NOTIFY corpoChanged)
    // The action bar: "nenhuma", "adicionar" or "adicionarESalvar".
    Q_PROPERTY(QString barra READ barra NOTIFY corpoChanged)
    // The summary header's inputs (see ResumoHeaderWidget.qml).
    Q_PROPERTY(vindral::ResumoHub resumo READ resumo NOTIFY resumoChanged)
    // The contracted scope's sections for the header's scope dialog, in the user's language.
    Q_PROPERTY(QAbstractItemModel *escopo READ escopo CONSTANT)
    // The owner's uid, for the project's tool store.
    Q_PROPERTY(QString donoUid READ donoUid NOTIFY obraChanged)
    // The side menu's user card.
    Q_PROPERTY(QString nomeUsuario READ nomeUsuario NOTIFY usuarioChanged)
    Q_PROPERTY(QString fotoUsuario READ fotoUsuario NOTIFY usuarioChanged)
    // The notes entry's "new" badge, following the what's-new switch.
    Q_PROPERTY(bool badgeNotas READ badgeNotas NOTIFY badgeNotasChanged)
    // The parts.
    Q_PROPERTY(vindral::EtapasHubState *cronograma READ cronograma CONSTANT)
    Q_PROPERTY(vindral::AcoesObraState *acoes READ acoes CONSTANT)

public:
    explicit ObraHubState(QObject *parent = nullptr);
    ~ObraHubState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    Obra dadosObra() const;
    void setDadosObra(const Obra &dados);
    const Obra &obra() const;
    QString titulo() const;
    const PapelHub &papel() const { return m_papel; }
    bool isDono() const { return m_papel.dono; }
    bool isGestor() const { return m_papel.gestor; }
    bool isEquipe() const { return m_papel.equipe; }
    bool isCliente() const { return m_papel.cliente; }
    bool isSuperAdmin() const { return m_papel.superAdmin; }
    bool vistaRestrita() const { return hubregras::vistaRestrita(m_papel); }
    int abaSelecionada() const { return m_aba; }
    CorpoHub corpo() const;
    QString barra() const;
    ResumoHub resumo() const;
    QAbstractItemModel *escopo() const;
    QString donoUid() const;
    QString nomeUsuario() const { return m_nomeUsuario; }
    QString fotoUsuario() const { return m_fotoUsuario; }
    bool badgeNotas() const;
    EtapasHubState *cronograma() const { return m_cronograma; }
    AcoesObraState *acoes() const { return m_acoes; }

    // "dd/MM/yyyy" of a stored date (a timestamp or a date-time); a text unchanged; "N/D" otherwise.
    static QString formatarData(const QVariant &valor);
    // The header's delivery forecast: `previsao_entrega`, else `data_entrega`, through formatarData.
    static QString dataPrevisao(const Obra &obra);

    static QUrl modalAlteracoesUrl();
    // The daily-report screens belong to their own subsystem: opened by their routes.
    static QString rotaNovoRdo(const QString &obraId);

    // ---- section changes and leaving ----
    // The side menu's choice: with unsaved changes first the unsaved-changes dialog, then the
    // refusal checks.
    Q_INVOKABLE void selecionarSecao(int indice) { executarSelecao(indice); }
    QCoro::Task<> executarSelecao(int indice);
    // The back button and the system's back request: leaves at once without unsaved changes,
    // else asks (discard leaves, save leaves after a successful save).
    Q_INVOKABLE void voltar() { executarVolta(); }
    QCoro::Task<> executarVolta();
    // The action bar's add button: a new stage on the schedule, a new daily report on the
    // reports (the list reads again after a save).
    Q_INVOKABLE void adicionar() { executarAdicao(); }
    QCoro::Task<> executarAdicao();

    // The re-read runs on its own every 5 seconds (as does the finance pass of the stages). A
    // refusal of either (the user lost the project) closes the hub with a message and stops both.
    bool acessoPerdido() const;
    SafeStreamBuilder *leitura() const;

Q_SIGNALS:
    void entradasChanged();
    void obraChanged();
    void papelChanged();
    void abaSelecionadaChanged();
    void corpoChanged();
    void resumoChanged();
    void usuarioChanged();
    void badgeNotasChanged();
    // The content scrolls to its end (a new stage shows there).
    void rolarParaFinal();
    // A report was saved: the daily-report list reads its first page again.
    void reiniciarDiarios();

protected:
    void adoptApp() override;
    void onStart() override;

private:
    // The parts work on the hub: its role, project, services, messages and guard.
    friend class EtapasHubState;
    friend class AcoesObraState;

    LeituraObraHub &projeto() const { return *m_projeto; }
    // The merged record changed: the stages follow unless they have unsaved edits.
    void projetoMudou();
    // The server no longer lets this user read the project (removed from it, or it was deleted):
    // the hub closes.
    void perderAcesso();
    void mudarAba(int indice);
    void processarMudancaMenu(int indice);
    void bloquear(const QString &chave) const;
    // True, with the refusal shown, when the user's role may not take this action.
    bool recusar(hubregras::Acao acao) const;
    QString texto(const QString &chave) const;
    QCoro::Task<> carregarDadosUsuario();
    // The unsaved-changes dialog: "descartar", "salvar", or none.
    QCoro::Task<QString> perguntarAlteracoes();

    QString m_obraId;
    PapelHub m_papel;
    bool m_iniciado = false;
    int m_aba = 0;
    QString m_nomeUsuario;
    QString m_fotoUsuario;
    LeituraObraHub *m_projeto;
    RecordListModel *m_escopo;
    EtapasHubState *m_cronograma;
    AcoesObraState *m_acoes;
    QMetaObject::Connection m_novidades;
};

} // namespace vindral
