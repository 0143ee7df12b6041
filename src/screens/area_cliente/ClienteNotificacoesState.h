#pragma once
// The notification bell of the client's home: the signed-in user's notifications of both
// collections the client area lists (`notificacoes` and `notificacoes_obra`, by `usuario_id`),
// newest first, followed live; a notification with a link the backend prepared (`link_acao`) not
// yet used (`download_usado`) offers its download, which marks it used and opens the link with the
// system's handler when it is one of our file store's addresses.

#include "backend/docdb/Database.h"
#include "screens/ControladorTela.h"

#include <QUrl>
#include <QVariantList>

namespace vindral {

class ClienteNotificacoesState : public ControladorTela
{
    Q_OBJECT
    QML_ELEMENT
    // Each {id, colecao, titulo, mensagem, link, download (offered), lida}.
    Q_PROPERTY(QVariantList notificacoes READ notificacoes NOTIFY notificacoesChanged)
    Q_PROPERTY(bool temNaoLidas READ temNaoLidas NOTIFY notificacoesChanged)

public:
    static constexpr int Limite = 30;
    static inline const QStringList Colecoes{QStringLiteral("notificacoes"), QStringLiteral("notificacoes_obra")};

    static QUrl painelUrl();

    explicit ClienteNotificacoesState(QObject *parent = nullptr);
    ~ClienteNotificacoesState() override;

    QVariantList notificacoes() const;
    bool temNaoLidas() const;

    Q_INVOKABLE void abrirPainel();
    Q_INVOKABLE void baixar(const QString &colecao, const QString &id, const QString &link) { executarDownload(colecao, id, link); }

    QCoro::Task<bool> executarDownload(QString colecao, QString id, QString link);

Q_SIGNALS:
    void notificacoesChanged();

protected:
    void aoTrocarApp() override;

private:
    void ouvir();

    QHash<QString, QList<docdb::DocumentSnapshot>> m_docs;
    QList<docdb::ListenerRegistration> m_listeners;
};

} // namespace vindral
