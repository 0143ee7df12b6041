#pragma once
// The client home's feed: the newest album posts of the project followed live (the album ordered
// by `data`, newest first, limited; the limit grows by 10 at the end of the list), each shown as a
// post card with its readers' fallbacks.

#include "domain/DocumentRepository.h"
#include "models/RecordListModel.h"
#include "widgets/ScreenState.h"

namespace vindral {

class ClienteFeedState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // A row per post (PostFeed), told apart by its docId.
    Q_PROPERTY(vindral::RecordListModel *posts READ posts CONSTANT)
    Q_PROPERTY(bool carregado READ carregado NOTIFY postsChanged)

public:
    static constexpr int LimiteInicial = 20;
    static constexpr int Passo = 10;

    explicit ClienteFeedState(QObject *parent = nullptr);
    ~ClienteFeedState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    RecordListModel *posts() const { return m_posts; }
    bool carregado() const { return m_carregado; }
    int limite() const { return m_limite; }

    // The list reached its end: the live query grows by 10 (when the last one was full).
    Q_INVOKABLE void aoFimDaLista();
    // Opens a post's full-size photo with the system's handler.
    Q_INVOKABLE void abrir(const QString &url);

Q_SIGNALS:
    void obraIdChanged();
    void postsChanged();

protected:
    void adoptApp() override;

private:
    void getFeedStream(int limite);

    QString m_obraId;
    RecordListModel *m_posts;
    bool m_carregado = false;
    int m_limite = LimiteInicial;
    Subscription m_listener;
};

} // namespace vindral
