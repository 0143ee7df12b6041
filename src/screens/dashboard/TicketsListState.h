#pragma once
// The state of the help centre's list of the user's own support requests
// (TicketsListPaginada.qml): newest first, ten at a time through a load-more button, each row
// opening a read-only details sheet. The list reads its first page once, when it is made.

#include "backend/docdb/Database.h"
#include "screens/ControladorTela.h"

#include <QUrl>
#include <QVariantList>

#include <optional>

namespace vindral {

class TicketsListState : public ControladorTela
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY listaChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY listaChanged)
    Q_PROPERTY(bool carregandoMais READ carregandoMais NOTIFY listaChanged)
    Q_PROPERTY(bool temMais READ temMais NOTIFY listaChanged)
    // One map per request: assunto, linha (type label, " • ", "dd/MM/yyyy"), cor (the type's),
    // status (label), corStatus.
    Q_PROPERTY(QVariantList tickets READ ticketsQml NOTIFY listaChanged)

public:
    static constexpr int TamanhoPagina = 10;
    static QUrl detalhesUrl();

    explicit TicketsListState(QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool d);
    bool carregando() const { return m_carregando; }
    bool carregandoMais() const { return m_carregandoMais; }
    bool temMais() const { return m_temMais; }
    int quantidade() const { return int(m_docs.size()); }
    QVariantList ticketsQml() const;

    // What the details sheet shows of a request: titulo, status, corStatus, linhaTipo, assunto,
    // descricao.
    QVariantMap detalhes(int indice) const;
    // The creation time; the current time while the server has not set it.
    QDateTime criadoEm(const QVariantMap &ticket) const;

    Q_INVOKABLE void carregarMais() { carregarMaisTickets(); }
    Q_INVOKABLE void abrirDetalhes(int indice);

    QCoro::Task<> carregarTicketsIniciais();
    QCoro::Task<> carregarMaisTickets();

Q_SIGNALS:
    void listaChanged();

protected:
    void onStart() override;
    void aoTrocarApp() override;

private:
    docdb::Query consulta(const QString &uid) const;
    QString uid() const;

    bool m_dark = false;
    bool m_carregando = false;
    bool m_carregandoMais = false;
    bool m_temMais = true;
    bool m_iniciado = false;
    QList<docdb::DocumentSnapshot> m_docs;
    std::optional<docdb::DocumentSnapshot> m_cursor;
};

} // namespace vindral
