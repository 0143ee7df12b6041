#pragma once
// The notification bell of the client's home and its panel. The bell follows whether the
// signed-in user has notifications not read in either collection the client area lists
// (`notificacoes_obra` and `notificacoes`, by `usuario_id`); the panel, while open, follows all of
// them, merged newest first by their stamp (`data_criacao`, else `data`). Opening one marks it
// read; a link the backend prepared (`link_acao`) is offered once (`download_usado`) and opened
// only when it is one of our file store's addresses; everything unread is marked read at once in
// write sets of at most 500.

#include "domain/DocumentRepository.h"
#include "domain/notificacoes/Notificacao.h"
#include "widgets/ScreenState.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

namespace vindral {

class RecordListModel;

// One notification of the panel as shown.
struct ItemNotificacao
{
    Q_GADGET
    // "colecao/id": tells the rows apart.
    Q_PROPERTY(QString chave MEMBER chave)
    Q_PROPERTY(QString colecao MEMBER colecao)
    Q_PROPERTY(QString notificacaoId MEMBER notificacaoId)
    // `titulo`, else the default title.
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString mensagem MEMBER mensagem)
    // The day and month ("5/3") from one whole day away, else the time ("9:05"); empty without
    // a stamp.
    Q_PROPERTY(QString hora MEMBER hora)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(bool lida MEMBER lida)
    // A link not used yet: the file icon and the download button.
    Q_PROPERTY(bool download MEMBER download)
    // A link already used: the note that the download was made.
    Q_PROPERTY(bool downloadUsado MEMBER downloadUsado)

public:
    QString chave;
    QString colecao;
    QString notificacaoId;
    QString titulo;
    QString mensagem;
    QString hora;
    QString link;
    bool lida = false;
    bool download = false;
    bool downloadUsado = false;
    bool operator==(const ItemNotificacao &) const = default;
};

class ClienteNotificacoesState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // One ItemNotificacao a row, newest first, while the panel is open.
    Q_PROPERTY(vindral::RecordListModel *notificacoes READ notificacoes CONSTANT)
    Q_PROPERTY(bool temNaoLidas READ temNaoLidas NOTIFY naoLidasChanged)
    // Both collections answered since the panel opened.
    Q_PROPERTY(bool carregado READ carregado NOTIFY notificacoesChanged)

public:
    static inline const QStringList Colecoes{Notificacao::ColecaoObra, Notificacao::Colecao};

    static QUrl painelUrl();

    explicit ClienteNotificacoesState(QObject *parent = nullptr);
    ~ClienteNotificacoesState() override;

    RecordListModel *notificacoes() const { return m_modelo; }
    bool temNaoLidas() const;
    bool carregado() const;

    // The rows of the panel: those of `notificacoes_obra` then `notificacoes`, by stamp newest
    // first; those without a stamp after them, in the same order.
    static QList<ItemNotificacao> itens(const QList<Notificacao> &daObra, const QList<Notificacao> &gerais,
                                        const QDateTime &agora, const QString &tituloPadrao);
    static QString rotuloHora(const std::optional<QDateTime> &carimbo, const QDateTime &agora);

    Q_INVOKABLE void abrirPainel();
    // A notification opened: marked read, without waiting.
    Q_INVOKABLE void marcarComoLida(const QString &colecao, const QString &id);
    // Everything unread marked read, without waiting.
    Q_INVOKABLE void marcarTodasComoLidas() { executarMarcarTodas(); }
    Q_INVOKABLE void baixar(const QString &colecao, const QString &id, const QString &link) { executarDownload(colecao, id, link); }

    QCoro::Task<> executarMarcarTodas();
    // Opens the link when it is one of the store's and the system opens it, then marks its
    // download used; else says the download could not start. True when opened.
    QCoro::Task<bool> executarDownload(QString colecao, QString id, QString link);

    // For tests: the panel's reads started and stopped as the panel opens and closes.
    void ouvirPainel();
    void pararPainel();

Q_SIGNALS:
    void naoLidasChanged();
    void notificacoesChanged();

protected:
    void adoptApp() override;

private:
    void ouvirSino();
    void atualizarLinhas();
    QString uid() const;

    QHash<QString, bool> m_naoLidas;
    QHash<QString, QList<Notificacao>> m_docs;
    QList<Subscription> m_sino;
    QList<Subscription> m_painel;
    RecordListModel *m_modelo;
};

} // namespace vindral
