#pragma once
// The state of the support desk (SupportView.qml): the open tickets, the closed tickets and the
// suggestions, each page followed live by a query of its own and filtered on the device by the
// author's name or e-mail and by the creation day; the details sheet's status switch and message.

#include "domain/conta/TicketSuporte.h"
#include "theme/CoresDeEstado.h"
#include "widgets/ScreenState.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QDate>
#include <QList>
#include <QUrl>

namespace vindral {

class RecordListModel;

// A request as its row and its details sheet show it: the texts already chosen (fallbacks
// included) in the user's language.
struct LinhaSuporte
{
    Q_GADGET
    QML_VALUE_TYPE(linhaSuporte)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString assunto MEMBER assunto)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString descricao MEMBER descricao)
    Q_PROPERTY(QString dataTexto MEMBER dataTexto)
    Q_PROPERTY(QString rotuloTipo MEMBER rotuloTipo)
    Q_PROPERTY(QString rotuloTipoDetalhe MEMBER rotuloTipoDetalhe)
    Q_PROPERTY(QString statusTexto MEMBER statusTexto)
    Q_PROPERTY(QString botaoStatus MEMBER botaoStatus)
    Q_PROPERTY(QString uidAutor MEMBER uidAutor)
    Q_PROPERTY(QString nomeAutor MEMBER nomeAutor)
    Q_PROPERTY(bool tecnico MEMBER tecnico)
    Q_PROPERTY(bool sugestao MEMBER sugestao)
    Q_PROPERTY(bool aberto MEMBER aberto)
public:
    QString id;
    QString assunto;
    QString nome;
    QString email;
    QString descricao;
    // "dd/MM HH:mm", or "N/D" without a creation time.
    QString dataTexto;
    // The row's type label (technical, else finance) and the details' (a request without a type
    // is technical there).
    QString rotuloTipo;
    QString rotuloTipoDetalhe;
    QString statusTexto;
    QString botaoStatus;
    // The recipient of a message to the author and the name the dialog shows.
    QString uidAutor;
    QString nomeAutor;
    bool tecnico = false;
    bool sugestao = false;
    bool aberto = false;

    bool operator==(const LinhaSuporte &) const = default;
};

// What the desk's filter keeps: a part of the author's name or e-mail (lower case, trimmed) and
// the days of creation, both ends included.
struct FiltroSuporte
{
    QString busca;
    std::optional<QDate> inicio;
    std::optional<QDate> fim;

    bool ativo() const { return !busca.isEmpty() || inicio || fim; }
    bool passa(const TicketSuporte &t) const;
};

class SupportViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *abertos READ abertos CONSTANT)
    Q_PROPERTY(QAbstractItemModel *concluidos READ concluidos CONSTANT)
    Q_PROPERTY(QAbstractItemModel *sugestoes READ sugestoes CONSTANT)
    // Each page waits for its first answer.
    Q_PROPERTY(bool carregandoAbertos READ carregandoAbertos NOTIFY listasChanged)
    Q_PROPERTY(bool carregandoConcluidos READ carregandoConcluidos NOTIFY listasChanged)
    Q_PROPERTY(bool carregandoSugestoes READ carregandoSugestoes NOTIFY listasChanged)
    // The filter panel's values (applied at the next refresh) and whether the applied filter is on.
    Q_PROPERTY(QString textoBusca READ textoBusca WRITE setBusca NOTIFY filtroChanged)
    Q_PROPERTY(QString textoInicio READ textoInicio NOTIFY filtroChanged)
    Q_PROPERTY(QString textoFim READ textoFim NOTIFY filtroChanged)
    Q_PROPERTY(bool filtroAtivo READ filtroAtivo NOTIFY filtroChanged)
    Q_PROPERTY(bool alterandoStatus READ alterandoStatus NOTIFY alterandoStatusChanged)

public:
    enum Pagina { Abertos = 0, Concluidos, Sugestoes };
    Q_ENUM(Pagina)

    explicit SupportViewState(QObject *parent = nullptr);
    ~SupportViewState() override;

    QAbstractItemModel *abertos() const;
    QAbstractItemModel *concluidos() const;
    QAbstractItemModel *sugestoes() const;
    bool carregandoAbertos() const { return !m_lido[Abertos]; }
    bool carregandoConcluidos() const { return !m_lido[Concluidos]; }
    bool carregandoSugestoes() const { return !m_lido[Sugestoes]; }

    // The search field's text as typed, kept while the desk is shown.
    QString textoBusca() const { return m_textoBusca; }
    // Keeps the text, and as the search text lower-cased and trimmed; nothing is listed again
    // until the next refresh.
    void setBusca(const QString &texto);
    QString textoInicio() const;
    QString textoFim() const;
    bool filtroAtivo() const { return m_filtro.ativo(); }
    const FiltroSuporte &filtro() const { return m_filtro; }
    void setDatas(std::optional<QDate> inicio, std::optional<QDate> fim);
    bool alterandoStatus() const { return m_alterandoStatus; }

    // The support colours, by theme.
    Q_INVOKABLE static QColor getTechColor(bool dark) { return cores::ticketTecnico(dark); }
    Q_INVOKABLE static QColor getFinanceColor(bool dark) { return cores::ticketFinanceiro(dark); }
    Q_INVOKABLE static QColor getSuggestColor(bool dark) { return cores::ticketSugestao(dark); }
    // The new suggestion's accent, by theme.
    Q_INVOKABLE static QColor corNova(bool dark) { return QColor::fromRgba(dark ? 0xFF00E5FF : 0xFF1976D2); }

    // Whether a request belongs to a page (before the filter).
    static bool naPagina(Pagina pagina, const TicketSuporte &t);
    // The requests of a page that pass the filter, in the order given.
    static QList<TicketSuporte> daPagina(Pagina pagina, const QList<TicketSuporte> &tickets, const FiltroSuporte &filtro);
    // A request's row in a catalogue.
    static LinhaSuporte linha(const TicketSuporte &t, const AppLocalizations &l);
    // The status a request's switch sets: "resolvido" while it is open, else "aberto".
    static QString proximoStatus(const TicketSuporte &t) { return t.aberto() ? TicketSuporte::Resolvido : TicketSuporte::Aberto; }

    // The filter panel: the panel itself, a date picked for either end, clearing (the panel stays
    // open, the pages follow at once), and applying.
    Q_INVOKABLE void abrirFiltros();
    Q_INVOKABLE void escolherData(bool inicio);
    Q_INVOKABLE void limparFiltros();
    Q_INVOKABLE void aplicarFiltros();
    // The details sheet of a row of a page.
    Q_INVOKABLE void abrirDetalhes(int pagina, int linha);
    // The sheet's status switch: stores the next status, then closes the sheet (`dialogId`).
    Q_INVOKABLE void alternarStatus(int dialogId, const QString &id) { executarAlternancia(dialogId, id); }
    QCoro::Task<> executarAlternancia(int dialogId, QString id);
    // The sheet's message button: closes the sheet and opens the message dialog for the author.
    Q_INVOKABLE void enviarPush(int dialogId, const QString &uid, const QString &nome);

    static QUrl filtrosUrl();
    static QUrl detalhesUrl();
    static QUrl envioPushUrl();

Q_SIGNALS:
    void listasChanged();
    void filtroChanged();
    void alterandoStatusChanged();

protected:
    void onStart() override;

private:
    QCoro::Task<> executarEscolhaData(bool inicio);
    QCoro::Task<> executarDetalhes(LinhaSuporte linha);
    void atualizar();
    void setAlterandoStatus(bool v);

    FiltroSuporte m_filtro;
    QString m_textoBusca;
    QList<TicketSuporte> m_tickets[3];
    bool m_lido[3] = {false, false, false};
    RecordListModel *m_modelos[3] = {nullptr, nullptr, nullptr};
    bool m_alterandoStatus = false;
};

} // namespace vindral
