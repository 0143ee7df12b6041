#pragma once
// The client's project choice: the projects shared with the signed-in address where the user is
// the client, followed live. One project opens its client home by itself, in this page's place;
// several are cards, each opening the home on top of the choice.

#include "domain/DocumentRepository.h"
#include "widgets/ScreenState.h"

#include <QList>

namespace vindral {

class Obra;
class RecordListModel;

// A project's card: its id, the name shown, the cover's address (empty: none) and the status
// chip's text.
struct CartaoObraCliente
{
    Q_GADGET
    Q_PROPERTY(QString obraId MEMBER obraId)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString capa MEMBER capa)
    Q_PROPERTY(QString status MEMBER status)

public:
    QString obraId;
    QString nome;
    QString capa;
    QString status;
    bool operator==(const CartaoObraCliente &) const = default;
};

class ClienteSelecaoObraState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // One CartaoObraCliente a row, in the query's order.
    Q_PROPERTY(vindral::RecordListModel *obras READ obras CONSTANT)
    Q_PROPERTY(vindral::ClienteSelecaoObraState::Vista vista READ vista NOTIFY vistaChanged)

public:
    // What the screen shows: the authentication error (no address), the spinner (waiting for the
    // first answer, or opening the only project), the empty state, or the cards.
    enum class Vista { SemEmail, Carregando, Vazio, Lista };
    Q_ENUM(Vista)

    explicit ClienteSelecaoObraState(QObject *parent = nullptr);

    RecordListModel *obras() const { return m_obras; }
    Vista vista() const { return m_vista; }

    // The cards of the projects where this user is the client, in the order read; a project
    // without a name gets `semNome`, one without a status `emAndamento`, both upper-cased.
    static QList<CartaoObraCliente> cartoes(const QList<Obra> &lidas, const QString &uid, const QString &email,
                                            const QString &semNome, const QString &emAndamento);

    // Opens the client home of the project on top of the choice.
    Q_INVOKABLE void abrir(const QString &obraId, const QString &nome);
    static QUrl homeUrl();

    // For tests: the projects as the live query delivers them (none: the query failed).
    void aplicar(const std::optional<QList<Obra>> &obras);

Q_SIGNALS:
    void vistaChanged();

protected:
    void onStart() override;

private:
    void setVista(Vista v);
    // The only project's home in place of this page, once this frame has ended.
    void abrirUnica(const CartaoObraCliente &obra);

    RecordListModel *m_obras;
    Vista m_vista = Vista::Carregando;
    QString m_uid;
    QString m_email;
    Subscription m_listener;
    bool m_abrindo = false;
};

} // namespace vindral
