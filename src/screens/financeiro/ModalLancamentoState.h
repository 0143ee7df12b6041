#pragma once
// The finance entry form (ModalLancamento.qml): a new entry or an edit of one, with its type,
// description, amount, an optional stage and, for expenses, an optional team member it advances.
// The form writes only its six keys: an edit leaves every other key of the entry as stored. A new
// entry notifies the project's owner and clients.

#include "domain/financeiro/Lancamento.h"
#include "widgets/ScreenState.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vindral {

class ModalLancamentoState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId MEMBER m_obraId NOTIFY camposChanged)
    Q_PROPERTY(QStringList nomesEtapas READ nomesEtapas WRITE setNomesEtapas NOTIFY camposChanged)
    // The entry being edited, as its list read it; one without an id for a new entry. Set once,
    // after the names.
    Q_PROPERTY(vindral::Lancamento lancamento READ lancamento WRITE setLancamento NOTIFY camposChanged)
    Q_PROPERTY(bool edicao READ edicao NOTIFY camposChanged)
    Q_PROPERTY(QString descricao READ descricao WRITE setDescricao NOTIFY camposChanged)
    Q_PROPERTY(QString valorTexto READ valorTexto WRITE setValorTexto NOTIFY camposChanged)
    Q_PROPERTY(QString tipoSelecionado READ tipoSelecionado WRITE setTipoSelecionado NOTIFY camposChanged)
    // The chosen stage; empty when none.
    Q_PROPERTY(QString etapaVinculada READ etapaVinculada WRITE setEtapaVinculada NOTIFY camposChanged)
    // The chosen member's id, empty when none; shown only when it is one of `equipe`.
    Q_PROPERTY(QString colaboradorId READ colaboradorId NOTIFY camposChanged)
    Q_PROPERTY(int indiceColaborador READ indiceColaborador NOTIFY camposChanged)
    // The members offered, their ids and their texts (name and role) in the same order.
    Q_PROPERTY(QStringList equipeIds READ equipeIds NOTIFY camposChanged)
    Q_PROPERTY(QStringList equipeTextos READ equipeTextos NOTIFY camposChanged)
    Q_PROPERTY(bool carregandoEquipe READ carregandoEquipe NOTIFY camposChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY camposChanged)
    Q_PROPERTY(QString simboloMoeda READ simboloMoeda NOTIFY camposChanged)

public:
    explicit ModalLancamentoState(QObject *parent = nullptr);

    QStringList nomesEtapas() const { return m_nomesEtapas; }
    void setNomesEtapas(const QStringList &n);
    Lancamento lancamento() const { return m_entrada; }
    void setLancamento(const Lancamento &e);
    bool edicao() const { return !m_entrada.id.isEmpty(); }
    QString descricao() const { return m_descricao; }
    void setDescricao(const QString &d);
    QString valorTexto() const { return m_valorTexto; }
    void setValorTexto(const QString &v);
    QString tipoSelecionado() const { return m_tipo; }
    void setTipoSelecionado(const QString &t);
    QString etapaVinculada() const { return m_etapa.value_or(QString()); }
    void setEtapaVinculada(const QString &e);
    QString colaboradorId() const { return m_colaboradorId.value_or(QString()); }
    int indiceColaborador() const;
    // A member of the team as the drop-down offers it.
    struct MembroDaEquipe
    {
        QString id;
        QString nome;
        QString cargo;
        QString texto; // name and role as offered
    };
    const QList<MembroDaEquipe> &equipe() const { return m_equipe; }
    QStringList equipeIds() const;
    QStringList equipeTextos() const;
    bool carregandoEquipe() const { return m_carregandoEquipe; }
    bool salvando() const { return m_salvando; }
    QString simboloMoeda() const;

    // The typed amount read in the window's locale (CurrencyHelper::lerValor); empty when it does
    // not read exactly as an amount.
    std::optional<double> valorLido() const;
    // The notification of a new entry: "Nova Despesa"/"Nova Receita" + ": " + the description as
    // typed + " (R$ " + the amount as typed + ")".
    static QString mensagemNotificacao(const QString &tipo, const QString &descricao, const QString &valorTexto);

    // A stage name as shown (the standard phases in the user's language); the stored name stays.
    Q_INVOKABLE QString traduzir(const QString &nome) const;

    // The member chosen in the drop-down (empty: none); fills the empty description.
    Q_INVOKABLE void escolherColaborador(const QString &id);

    // The entry the save writes.
    Lancamento paraSalvar() const;

    Q_INVOKABLE void salvar() { executarSalvar(); }
    // True when written: the sheet closes (fechar()). Bad input or a failed write keeps it open.
    QCoro::Task<bool> executarSalvar();
    Q_INVOKABLE void deletar() { executarDeletar(); }
    QCoro::Task<bool> executarDeletar();
    // Loads the signed-in user's team members ordered by name.
    QCoro::Task<> carregarEquipe();

Q_SIGNALS:
    void camposChanged();
    void fechar();

protected:
    void adoptApp() override;

private:
    void setSalvando(bool v);
    void escreverValor();

    QString m_obraId;
    QStringList m_nomesEtapas;
    Lancamento m_entrada;
    QString m_descricao;
    QString m_valorTexto;
    QString m_valorEscrito; // the edited entry's amount as the form wrote it, until the user types
    QString m_tipo = QStringLiteral("despesa");
    std::optional<QString> m_etapa;
    std::optional<QString> m_colaboradorId;
    QList<MembroDaEquipe> m_equipe;
    bool m_carregandoEquipe = true;
    bool m_equipePedida = false;
    bool m_salvando = false;
};

} // namespace vindral
