#pragma once
// The movement dialog (ModalMovimentacao.qml): one movement of a tool of a store, opened from
// the company store (central context, the signed-in user's store) or from a project's tool tab
// (site context, the project owner's store). It reads the tool, offers the actions its control
// type, place and status allow, collects what the chosen action needs, stores the optional proof
// photo and registers the movement (services/AlmoxarifadoRegras: one transaction that reads the
// tool again and writes the log and the tool together).

#include "domain/almoxarifado/Ferramenta.h"
#include "widgets/ScreenState.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vindral {

class FieldListModel;

class ModalMovimentacaoState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ferramentaId MEMBER m_ferramentaId NOTIFY camposChanged)
    Q_PROPERTY(QString nomeFerramenta MEMBER m_nomeFerramenta NOTIFY camposChanged)
    // The site context's project; empty in the company store.
    Q_PROPERTY(QString obraId MEMBER m_obraId NOTIFY camposChanged)
    // The store's owner; empty: the signed-in user.
    Q_PROPERTY(QString donoUid MEMBER m_donoUid NOTIFY camposChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY camposChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY camposChanged)
    Q_PROPERTY(bool lote READ lote NOTIFY camposChanged)
    Q_PROPERTY(int disponivel READ disponivel NOTIFY camposChanged)
    // The offered actions, rows with the roles valor and rotulo.
    Q_PROPERTY(vindral::FieldListModel *opcoes READ opcoes CONSTANT)
    Q_PROPERTY(QString acao READ acao NOTIFY camposChanged)
    // The destinations of a send, rows with the roles id and rotulo; read when "enviar_obra" is
    // chosen.
    Q_PROPERTY(vindral::FieldListModel *destinos READ destinos CONSTANT)
    Q_PROPERTY(bool carregandoDestinos READ carregandoDestinos NOTIFY camposChanged)
    Q_PROPERTY(bool destinosLidos READ destinosLidos NOTIFY camposChanged)
    Q_PROPERTY(QString destinoId READ destinoId NOTIFY camposChanged)
    Q_PROPERTY(int quantidade READ quantidade NOTIFY camposChanged)
    Q_PROPERTY(QString condicao READ condicao WRITE setCondicao NOTIFY camposChanged)
    Q_PROPERTY(QString responsavel MEMBER m_responsavel NOTIFY camposChanged)
    Q_PROPERTY(QString justificativa MEMBER m_justificativa NOTIFY camposChanged)
    Q_PROPERTY(QString foto READ foto NOTIFY camposChanged)
    // The picked proof as an address the view loads.
    Q_PROPERTY(QString fotoUrl READ fotoUrl NOTIFY camposChanged)
    // Which fields the chosen action shows.
    Q_PROPERTY(bool mostraDestino READ mostraDestino NOTIFY camposChanged)
    Q_PROPERTY(bool mostraResponsavel READ mostraResponsavel NOTIFY camposChanged)
    Q_PROPERTY(bool mostraCondicao READ mostraCondicao NOTIFY camposChanged)
    Q_PROPERTY(bool mostraQuantidade READ mostraQuantidade NOTIFY camposChanged)
    Q_PROPERTY(bool podeRegistrar READ podeRegistrar NOTIFY camposChanged)
    // The borrower field's error once the form was validated.
    Q_PROPERTY(QString erroResponsavel READ erroResponsavel NOTIFY camposChanged)

public:
    explicit ModalMovimentacaoState(QObject *parent = nullptr);

    bool carregando() const { return m_carregando; }
    bool salvando() const { return m_salvando; }
    bool lote() const;
    int disponivel() const { return int(m_disponivel); }
    FieldListModel *opcoes() const { return m_opcoes; }
    QString acao() const { return m_acao; }
    FieldListModel *destinos() const { return m_destinosModelo; }
    bool carregandoDestinos() const { return m_carregandoDestinos; }
    bool destinosLidos() const { return m_destinosLidos; }
    QString destinoId() const { return m_destinoId; }
    int quantidade() const { return int(m_quantidade); }
    QString condicao() const { return m_condicao; }
    void setCondicao(const QString &c);
    QString foto() const { return m_foto; }
    QString fotoUrl() const { return m_foto.isEmpty() ? QString() : QUrl::fromLocalFile(m_foto).toString(); }
    bool mostraDestino() const;
    bool mostraResponsavel() const;
    bool mostraCondicao() const;
    bool mostraQuantidade() const;
    bool podeRegistrar() const { return !m_acao.isEmpty() && !m_salvando; }
    QString erroResponsavel() const { return m_erroResponsavel; }

    // For tests: the tool as loaded.
    void carregarFerramenta(const Ferramenta &tool);

    // Choosing an action clears the destination and sets the quantity back to 1.
    Q_INVOKABLE void escolherAcao(const QString &valor);
    Q_INVOKABLE void escolherDestino(const QString &id);
    // Plus only below the available quantity, minus only above 1.
    Q_INVOKABLE void mais();
    Q_INVOKABLE void menos();
    Q_INVOKABLE void escolherFoto() { executarEscolhaFoto(); }
    QCoro::Task<> executarEscolhaFoto();

    Q_INVOKABLE void salvar() { executarSalvar(); }
    // True when registered: the dialog closes (fechar()). Refusals and failures keep it open.
    QCoro::Task<bool> executarSalvar();

Q_SIGNALS:
    void camposChanged();
    void fechar();

protected:
    void adoptApp() override;

private:
    QCoro::Task<> carregar();
    QCoro::Task<> lerDestinos();
    QString dono() const;
    void setSalvando(bool v);

    QString m_ferramentaId;
    QString m_nomeFerramenta;
    QString m_obraId;
    QString m_donoUid;
    bool m_iniciado = false;
    bool m_carregando = true;
    bool m_salvando = false;
    std::optional<Ferramenta> m_ferramenta;
    FieldListModel *m_opcoes;
    qint64 m_disponivel = 0;
    QString m_acao;
    struct Destino
    {
        QString id;
        std::optional<QString> nome;
    };
    QList<Destino> m_destinos;
    FieldListModel *m_destinosModelo;
    bool m_carregandoDestinos = false;
    bool m_destinosLidos = false;
    QString m_destinoId;
    std::optional<QString> m_destinoNome;
    qint64 m_quantidade = 1;
    QString m_condicao = QStringLiteral("OK");
    QString m_responsavel;
    QString m_justificativa;
    QString m_foto;
    QString m_erroResponsavel;
};

} // namespace vindral
