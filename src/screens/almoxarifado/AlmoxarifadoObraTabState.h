#pragma once
// The tool store of a project's hub (AlmoxarifadoObraTab.qml): the tools of the project owner's
// store that are at this site and the movements of this site, for the owner and for members
// whose access grant carries the store right. The grant is followed live, so a right switched
// on or off opens or closes both lists at once. The tools are asked for in the two shapes the
// access rules let a member read (unit tools whose `obra_id` is the project, batches with units
// allocated here), merged in the order of their ids.

#include "domain/DocumentRepository.h"
#include "domain/obras/AcessoMembro.h"
#include "screens/almoxarifado/AlmoxarifadoModels.h"
#include "widgets/ScreenState.h"

#include <QList>
#include <QString>

namespace vindral {

class AlmoxarifadoObraTabState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY estadoChanged)
    Q_PROPERTY(QString donoUid READ donoUid WRITE setDonoUid NOTIFY estadoChanged)
    Q_PROPERTY(bool semSessao READ semSessao NOTIFY estadoChanged)
    Q_PROPERTY(bool isDono READ isDono NOTIFY estadoChanged)
    Q_PROPERTY(bool podeMovimentar READ podeMovimentar NOTIFY estadoChanged)
    Q_PROPERTY(bool carregandoPermissoes READ carregandoPermissoes NOTIFY estadoChanged)
    Q_PROPERTY(int abaSelecionada READ abaSelecionada WRITE setAbaSelecionada NOTIFY estadoChanged)
    Q_PROPERTY(int limiteFerramentas READ limiteFerramentas NOTIFY estadoChanged)
    Q_PROPERTY(int limiteHistorico READ limiteHistorico NOTIFY estadoChanged)
    Q_PROPERTY(bool ferramentasProntas READ ferramentasProntas NOTIFY estadoChanged)
    Q_PROPERTY(bool historicoPronto READ historicoPronto NOTIFY estadoChanged)
    // The text of a failed query; empty while none failed.
    Q_PROPERTY(QString erroFerramentas READ erroFerramentas NOTIFY estadoChanged)
    Q_PROPERTY(QString erroHistorico READ erroHistorico NOTIFY estadoChanged)
    Q_PROPERTY(vindral::TypedListModelBase *ferramentas READ ferramentas CONSTANT)
    Q_PROPERTY(vindral::TypedListModelBase *movimentacoes READ movimentacoes CONSTANT)

public:
    static constexpr int LimiteInicial = 10;
    static constexpr int Passo = 5;

    explicit AlmoxarifadoObraTabState(QObject *parent = nullptr);
    ~AlmoxarifadoObraTabState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QString donoUid() const { return m_donoUid; }
    void setDonoUid(const QString &uid);
    bool semSessao() const { return m_semSessao; }
    bool isDono() const { return m_isDono; }
    bool podeMovimentar() const { return m_podeMovimentar; }
    bool carregandoPermissoes() const { return m_carregandoPermissoes; }
    int abaSelecionada() const { return m_aba; }
    void setAbaSelecionada(int aba);
    int limiteFerramentas() const { return m_limiteFerramentas; }
    int limiteHistorico() const { return m_limiteHistorico; }
    bool ferramentasProntas() const { return m_ferramentasProntas; }
    bool historicoPronto() const { return m_historicoPronto; }
    QString erroFerramentas() const { return m_erroFerramentas; }
    QString erroHistorico() const { return m_erroHistorico; }
    FerramentasModel *ferramentas() const { return m_ferramentas; }
    MovimentacoesModel *movimentacoes() const { return m_movimentacoes; }

    // The grant's answer: the right only when `permissao_almoxarifado` is the boolean true.
    static bool temPermissao(const std::optional<AcessoMembro> &grant);
    // For tests: a grant snapshot as the subscription delivers it.
    void aplicarPermissao(const std::optional<AcessoMembro> &grant);

    // A scroll movement of a scrollable list (0 tools, 1 history): within 200 pixels of its
    // end, 5 more. True when it asked.
    Q_INVOKABLE bool rolou(int lista, qreal posicao, qreal extensaoMaxima);

    // What a tool's card shows: its name, a line, a badge in a colour ("verde", "ambar",
    // "vermelho", "primaria"), its photo and an icon.
    CartaoFerramenta cartao(const Ferramenta &tool) const;
    // The local details: the units at this site, or the state and holder of a unit tool.
    DetalhesFerramenta detalhes(const Ferramenta &tool) const;

    Q_INVOKABLE void movimentar(const QString &id, const QString &nome);
    // The details of a listed tool or movement.
    Q_INVOKABLE void detalhesFerramenta(const QString &id);
    Q_INVOKABLE void detalhesMovimentacao(const QString &id);
    Q_INVOKABLE void ampliarFoto(const QString &url);
    Q_INVOKABLE void abrirPermissoes();

    // The tools of the two queries at this site, in the order of their ids, cut to the limit.
    static QList<Ferramenta> ferramentasNaObra(const QList<Ferramenta> &unidades, const QList<Ferramenta> &lotes,
                                               const QString &obraId, int limite);

Q_SIGNALS:
    void estadoChanged();

protected:
    void adoptApp() override;

private:
    void iniciar();
    void reiniciar();
    void ouvirListas();
    void pararListas();
    void juntarFerramentas();

    QString m_obraId;
    QString m_donoUid;
    bool m_iniciado = false;
    bool m_semSessao = false;
    bool m_isDono = false;
    bool m_podeMovimentar = false;
    bool m_carregandoPermissoes = true;
    int m_aba = 0;
    int m_limiteFerramentas = LimiteInicial;
    int m_limiteHistorico = LimiteInicial;
    bool m_ferramentasProntas = false;
    bool m_historicoPronto = false;
    bool m_unidadesProntas = false;
    bool m_lotesProntos = false;
    QString m_erroFerramentas;
    QString m_erroHistorico;
    QList<Ferramenta> m_unidades;
    QList<Ferramenta> m_lotes;
    FerramentasModel *m_ferramentas;
    MovimentacoesModel *m_movimentacoes;
    Subscription m_subPermissao;
    Subscription m_subUnidades;
    Subscription m_subLotes;
    Subscription m_subHistorico;
};

} // namespace vindral
