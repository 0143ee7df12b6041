#pragma once
// The state of the notification panel (PainelNotificacoesModal.qml): the user's notifications,
// newest first, followed live in a page that grows by 10 whenever the list is scrolled to within
// 50 pixels of its end. A notification without `data` is not listed (the order on `data` leaves
// it out); the bell still counts it until all are marked read.

#include "domain/DocumentRepository.h"
#include "domain/notificacoes/Notificacao.h"
#include "widgets/TypedListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class DashboardController;

// The panel's rows, under the stored keys' names: titulo (undefined when the notification has
// none), mensagem, lida, link_acao and download_usado.
class NotificacoesModel : public TypedListModel<Notificacao>
{
public:
    enum Role { TituloRole = FirstRole, MensagemRole, LidaRole, LinkAcaoRole, DownloadUsadoRole };

    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const Notificacao &n, int role) const override;
};

class PainelNotificacoesState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::DashboardController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int limite READ limite NOTIFY limiteChanged)
    // A result has arrived (until then, and after a failed query, the panel shows its spinner).
    Q_PROPERTY(bool carregado READ carregado NOTIFY carregadoChanged)
    Q_PROPERTY(vindral::TypedListModelBase *notificacoes READ notificacoes CONSTANT)

public:
    static constexpr int PaginaInicial = 10;
    static constexpr int Passo = 10;
    static constexpr qreal MargemFim = 50;

    explicit PainelNotificacoesState(QObject *parent = nullptr);
    ~PainelNotificacoesState() override;

    DashboardController *controller() const { return m_controller; }
    void setController(DashboardController *controller);
    int limite() const { return m_limite; }
    bool carregado() const { return m_carregado; }
    NotificacoesModel *notificacoes() const { return m_notificacoes; }

    // The list moved: at or past the end minus 50 pixels the page grows by 10.
    Q_INVOKABLE void aoRolar(qreal contentY, qreal contentHeight, qreal altura);
    // Opens the notification of a row (its title "Aviso" when it has none).
    Q_INVOKABLE void abrir(int row);
    // Whether a notification offers its download: a link not yet used (its stored link_acao and
    // download_usado, as the row's roles give them).
    Q_INVOKABLE bool ofereceDownload(const QVariant &link, const QVariant &usado) const;
    // The row at `row` offers its download.
    bool temDownload(int row) const;
    // The row's download button: the same one-time link as the dialog's "Baixar ZIP".
    Q_INVOKABLE void baixar(int row);

Q_SIGNALS:
    void controllerChanged();
    void limiteChanged();
    void carregadoChanged();

private:
    void ouvir();
    void setCarregado(bool value);

    QPointer<DashboardController> m_controller;
    NotificacoesModel *m_notificacoes;
    // The notifications of the rows, in their order.
    QList<Notificacao> m_lista;
    Subscription m_listener;
    int m_limite = PaginaInicial;
    bool m_carregado = false;
};

} // namespace vindral
