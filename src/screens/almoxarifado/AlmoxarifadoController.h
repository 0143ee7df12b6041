#pragma once
// The company tool store of the signed-in user (AlmoxarifadoHomeScreen.qml): the tool list and
// the history of every movement, both followed live with limits that only grow (7, then 5 more
// per request), the initial load that decides when the page stops showing its spinner, what the
// cards and details show of a tool, the shared paging guard of the two lists, and the actions of
// the page (new tool, edit, move, delete, details).

#include "domain/DocumentRepository.h"
#include "screens/almoxarifado/AlmoxarifadoModels.h"
#include "widgets/ScreenState.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace vindral {

class AlmoxarifadoController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool carregando READ carregando NOTIFY estadoChanged)
    Q_PROPERTY(QString targetUid READ targetUid NOTIFY estadoChanged)
    Q_PROPERTY(int limiteFerramentas READ limiteFerramentas NOTIFY estadoChanged)
    Q_PROPERTY(int limiteMovimentacoes READ limiteMovimentacoes NOTIFY estadoChanged)
    Q_PROPERTY(int abaSelecionada READ abaSelecionada WRITE setAbaSelecionada NOTIFY estadoChanged)
    // A request for more entries was made less than 800 ms ago (one flag for both lists).
    Q_PROPERTY(bool carregandoMais READ carregandoMais NOTIFY estadoChanged)
    // The first snapshot of each list arrived (the list shows a spinner until then).
    Q_PROPERTY(bool ferramentasProntas READ ferramentasProntas NOTIFY estadoChanged)
    Q_PROPERTY(bool movimentacoesProntas READ movimentacoesProntas NOTIFY estadoChanged)
    Q_PROPERTY(vindral::TypedListModelBase *ferramentas READ ferramentas CONSTANT)
    Q_PROPERTY(vindral::TypedListModelBase *movimentacoes READ movimentacoes CONSTANT)
    // Bumped whenever a project name read for the details arrives.
    Q_PROPERTY(int revisaoNomes READ revisaoNomes NOTIFY nomesChanged)

public:
    static constexpr int LimiteInicial = 7;
    static constexpr int Passo = 5;
    static constexpr int DistanciaDoFim = 200;
    static constexpr int PausaPaginacaoMs = 800;

    explicit AlmoxarifadoController(QObject *parent = nullptr);
    ~AlmoxarifadoController() override;

    bool carregando() const { return m_carregando; }
    QString targetUid() const { return m_uid; }
    int limiteFerramentas() const { return m_limiteFerramentas; }
    int limiteMovimentacoes() const { return m_limiteMovimentacoes; }
    int abaSelecionada() const { return m_aba; }
    void setAbaSelecionada(int aba);
    bool carregandoMais() const { return m_carregandoMais; }
    bool ferramentasProntas() const { return m_ferramentasProntas; }
    bool movimentacoesProntas() const { return m_movimentacoesProntas; }
    FerramentasModel *ferramentas() const { return m_ferramentas; }
    MovimentacoesModel *movimentacoes() const { return m_movimentacoes; }
    int revisaoNomes() const { return m_revisaoNomes; }

    // Each adds 5 to its list's limit and runs the list's query again.
    Q_INVOKABLE void carregarMaisFerramentas();
    Q_INVOKABLE void carregarMaisCautelas();
    // A scroll movement of a list (0 tools, 1 history): within 200 pixels of its end, and unless
    // the shared flag is set, asks for more and sets the flag for 800 ms. True when it asked.
    Q_INVOKABLE bool rolou(int lista, qreal posicao, qreal extensaoMaxima);

    // What a tool's card shows: its name, a line, an icon, its photo and chips ("verde",
    // "ambar", "vermelho").
    CartaoFerramenta cartao(const Ferramenta &tool) const;
    // What the tool details show.
    DetalhesFerramenta detalhes(const Ferramenta &tool) const;
    // The name of a project for a batch's allocation row ("Obra Sem Nome" while it is read and
    // when it does not exist) and for a unit tool's location (the loading text then).
    Q_INVOKABLE QString nomeAlocacao(const QString &obraId) const;
    Q_INVOKABLE QString nomeLocalizacao(const QString &obraId) const;
    // Reads the names of these projects once each.
    Q_INVOKABLE void lerNomesObras(const QStringList &ids);

    // The page's actions.
    Q_INVOKABLE void novaFerramenta();
    // The listed tool, in the tool form.
    Q_INVOKABLE void editarFerramenta(const QString &id);
    Q_INVOKABLE void movimentar(const QString &id, const QString &nome);
    Q_INVOKABLE void excluir(const QString &id, const QString &nome) { executarExclusao(id, nome); }
    QCoro::Task<bool> executarExclusao(QString id, QString nome);
    // The details of a listed tool or movement.
    Q_INVOKABLE void detalhesFerramenta(const QString &id);
    Q_INVOKABLE void detalhesMovimentacao(const QString &id);
    Q_INVOKABLE void ampliarFoto(const QString &url);
    Q_INVOKABLE void voltar();

Q_SIGNALS:
    void estadoChanged();
    void nomesChanged();

protected:
    void adoptApp() override;

private:
    QCoro::Task<> contarFerramentas();
    QCoro::Task<> lerNomeObra(QString id);
    void ouvirFerramentas();
    void ouvirMovimentacoes();
    void setCarregando(bool v);

    bool m_carregando = true;
    bool m_iniciado = false;
    QString m_uid;
    int m_limiteFerramentas = LimiteInicial;
    int m_limiteMovimentacoes = LimiteInicial;
    int m_aba = 0;
    bool m_carregandoMais = false;
    bool m_ferramentasProntas = false;
    bool m_movimentacoesProntas = false;
    FerramentasModel *m_ferramentas;
    MovimentacoesModel *m_movimentacoes;
    Subscription m_subFerramentas;
    Subscription m_subMovimentacoes;
    // Names read for the details: absent while read, none when the project does not exist or
    // cannot be read.
    QHash<QString, std::optional<QString>> m_nomes;
    QSet<QString> m_nomesPedidos;
    int m_revisaoNomes = 0;
};

} // namespace vindral
