#pragma once
// The state of the help centre's list of the user's own support requests
// (TicketsListPaginada.qml): newest first, ten at a time through a load-more button, each row
// opening a read-only details sheet. The list reads its first page once, when it is made.

#include "domain/DocumentRepository.h"
#include "domain/conta/TicketSuporte.h"
#include "widgets/ScreenState.h"

#include <QColor>
#include <QUrl>

#include <optional>

namespace vindral {

class DocumentListModel;

// What the details sheet shows of a request.
struct DetalhesTicket
{
    Q_GADGET
    QML_VALUE_TYPE(detalhesTicket)
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QColor corStatus MEMBER corStatus)
    Q_PROPERTY(QString linhaTipo MEMBER linhaTipo)
    Q_PROPERTY(QString assunto MEMBER assunto)
    Q_PROPERTY(QString descricao MEMBER descricao)
public:
    QString titulo;
    QString status;
    QColor corStatus;
    // The type's label in capitals, " • ", "dd/MM/yyyy HH:mm".
    QString linhaTipo;
    QString assunto;
    QString descricao;
};

class TicketsListState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY listaChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY listaChanged)
    Q_PROPERTY(bool carregandoMais READ carregandoMais NOTIFY listaChanged)
    Q_PROPERTY(bool temMais READ temMais NOTIFY listaChanged)
    // One row per request, its `dados`: assunto, linha (type label, " • ", "dd/MM/yyyy"), cor (the
    // type's), status (label), corStatus.
    Q_PROPERTY(vindral::DocumentListModel *tickets READ tickets CONSTANT)

public:
    static QUrl detalhesUrl();

    explicit TicketsListState(QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool d);
    bool carregando() const { return m_carregando; }
    bool carregandoMais() const { return m_carregandoMais; }
    bool temMais() const { return m_temMais; }
    int quantidade() const { return int(m_tickets.size()); }
    DocumentListModel *tickets() const { return m_modelo; }

    // What the details sheet shows of a request; none past the list.
    std::optional<DetalhesTicket> detalhes(int indice) const;
    // The creation time; the current time while the server has not set it.
    QDateTime criadoEm(const TicketSuporte &ticket) const;

    // "tecnico" the technical label, "sugestao" the suggestion label, anything else finance.
    static QString rotuloTipo(const QString &tipo, const AppLocalizations &l);
    // Ticket: under review while open, else resolved; suggestion: unread while open, else read.
    static QString rotuloStatus(const QString &tipo, const QString &status, const AppLocalizations &l);

    Q_INVOKABLE void carregarMais() { carregarMaisTickets(); }
    Q_INVOKABLE void abrirDetalhes(int indice);

    QCoro::Task<> carregarTicketsIniciais();
    QCoro::Task<> carregarMaisTickets();

Q_SIGNALS:
    void listaChanged();

protected:
    void onStart() override;
    void adoptApp() override;

private:
    // The first page's and the next page's busy flags, with the rows they show.
    void setCarregando(bool v);
    void setCarregandoMais(bool v);
    QString uid() const;
    // The rows again from the requests (after a page, a change of theme or of language).
    void atualizarLinhas();

    bool m_dark = false;
    bool m_carregando = false;
    bool m_carregandoMais = false;
    bool m_temMais = true;
    bool m_iniciado = false;
    QList<TicketSuporte> m_tickets;
    std::optional<PageCursor> m_cursor;
    DocumentListModel *m_modelo;
};

} // namespace vindral
