#pragma once
// The notification bell of the client's home: the signed-in user's notifications of both
// collections the client area lists (`notificacoes` and `notificacoes_obra`, by `usuario_id`),
// newest first, followed live; a notification with a link the backend prepared (`link_acao`) not
// yet used (`download_usado`) offers its download, which marks it used and opens the link with the
// system's handler when it is one of our file store's addresses.

#include "domain/DocumentRepository.h"
#include "domain/notificacoes/Notificacao.h"
#include "widgets/ScreenState.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

namespace vindral {

class DocumentListModel;

class ClienteNotificacoesState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // One row per notification of either collection (its id "colecao/id"), newest first, its
    // `dados`: id, colecao, titulo, mensagem, link, download (offered), lida.
    Q_PROPERTY(vindral::DocumentListModel *notificacoes READ notificacoes CONSTANT)
    Q_PROPERTY(bool temNaoLidas READ temNaoLidas NOTIFY notificacoesChanged)

public:
    static constexpr int Limite = 30;
    static inline const QStringList Colecoes{Notificacao::Colecao, Notificacao::ColecaoObra};

    static QUrl painelUrl();

    explicit ClienteNotificacoesState(QObject *parent = nullptr);
    ~ClienteNotificacoesState() override;

    DocumentListModel *notificacoes() const { return m_modelo; }
    bool temNaoLidas() const;

    Q_INVOKABLE void abrirPainel();
    Q_INVOKABLE void baixar(const QString &colecao, const QString &id, const QString &link) { executarDownload(colecao, id, link); }

    QCoro::Task<bool> executarDownload(QString colecao, QString id, QString link);

Q_SIGNALS:
    void notificacoesChanged();

protected:
    void adoptApp() override;

private:
    void ouvir();
    // The rows again from both collections' notifications.
    void atualizarLinhas();

    QHash<QString, QList<Notificacao>> m_docs;
    QList<Subscription> m_listeners;
    DocumentListModel *m_modelo;
};

} // namespace vindral
