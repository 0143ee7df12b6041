#pragma once
// The state of the notes list of one project (NotasView.qml), shown in the hub's reminders
// section and in the reminders screen: the notes read ten at a time (the next page when the
// scroll comes within 200 pixels of the end, never while a page is read or after a short page),
// unresolved notes first, and the card actions: resolve or reopen, share, edit, delete, and the
// form for a new note. Every change restarts the list at its first page.
//
// The project's owner lists every note; anyone else the notes for the whole team and the
// restricted ones that name their address, as the access rules let them read.

#include "services/NotasService.h"
#include "widgets/ScreenState.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

namespace vindral {

class DocumentListModel;

class NotasViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(QString nomeObra READ nomeObra WRITE setNomeObra NOTIFY obraIdChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY listaChanged)
    Q_PROPERTY(bool carregandoMais READ carregandoMais NOTIFY listaChanged)
    Q_PROPERTY(bool temMais READ temMais NOTIFY listaChanged)
    // One row per note, in the order shown: its id (docId) and, in `dados`, titulo, descricao,
    // resolvido, cor (the colour of its key), temLembrete, lembrete ("dd/MM/yyyy HH:mm" in the
    // user's date order) and publica.
    Q_PROPERTY(vindral::DocumentListModel *notas READ modelo CONSTANT)

public:
    static QUrl formUrl();
    static QUrl exclusaoUrl();
    // The margin from the end of the list within which the next page is read.
    static constexpr qreal MargemRolagem = 200;

    explicit NotasViewState(QObject *parent = nullptr);
    ~NotasViewState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QString nomeObra() const { return m_nomeObra; }
    void setNomeObra(const QString &nome);
    bool carregando() const { return m_carregando; }
    bool carregandoMais() const { return m_carregandoMais; }
    bool temMais() const { return m_temMais; }
    const QList<NotaModel> &notas() const { return m_notas; }
    DocumentListModel *modelo() const { return m_modelo; }

    // The reminder steps of the service (a test records them).
    void setLembretes(NotasService::Agendar agendar, NotasService::Cancelar cancelar);

    // Unresolved notes first; notes of the same state keep their order.
    static QList<NotaModel> ordenar(QList<NotaModel> notas);
    // The text shared for a note: the catalogue's prefix with the project's name (the generic
    // project label when blank), two line breaks, the title between asterisks, a line break and
    // the description.
    static QString textoCompartilhado(const NotaModel &nota, const QString &nomeObra, const AppLocalizations &l);
    // The reminder chip: the date in the user's short numeric order with the year in full, and
    // the time as "HH:mm".
    static QString textoLembrete(const QDateTime &quando, const QString &localeName);

    Q_INVOKABLE void recarregar() { carregarNotasIniciais(); }
    // The list's scroll position changed.
    Q_INVOKABLE void aoRolar(qreal contentY, qreal altura, qreal alturaConteudo);
    Q_INVOKABLE void novaNota() { abrirModalNota(-1); }
    Q_INVOKABLE void editar(int indice) { abrirModalNota(indice); }
    Q_INVOKABLE void alternarResolvido(int indice) { executarAlternar(indice); }
    Q_INVOKABLE void excluir(int indice) { confirmarExclusao(indice); }
    Q_INVOKABLE void compartilhar(int indice) { compartilharNota(indice); }

    QCoro::Task<> carregarNotasIniciais();
    QCoro::Task<> carregarMaisNotas();
    // Opens the form (a new note for -1); the note it gives back is saved, then the list reloads.
    QCoro::Task<> abrirModalNota(int indice);
    QCoro::Task<> salvar(NotaModel nota);
    QCoro::Task<> executarAlternar(int indice);
    QCoro::Task<> confirmarExclusao(int indice);
    QCoro::Task<> compartilharNota(int indice);

Q_SIGNALS:
    void obraIdChanged();
    void listaChanged();

protected:
    void adoptApp() override;

private:
    // The message of a failed read or write of the notes.
    QString textoDaFalha(const std::exception &e) const;
    NotasService *service();
    QCoro::Task<NotasService::Leitor> leitor();
    void processar(const NotasService::Pagina &pagina);
    // The rows of the list from the notes, then listaChanged.
    void publicar();
    NotasService::TextosLembrete textosLembrete() const;
    void iniciarSePronto();

    QString m_obraId;
    QString m_nomeObra;
    std::unique_ptr<NotasService> m_service;
    std::optional<NotasService::Leitor> m_leitor;
    NotasService::Agendar m_agendar;
    NotasService::Cancelar m_cancelar;
    QList<NotaModel> m_notas;
    DocumentListModel *m_modelo = nullptr;
    PageCursor m_ultimoDoc;
    bool m_carregando = true;
    bool m_carregandoMais = false;
    bool m_temMais = true;
    bool m_iniciado = false;
    int m_geracao = 0;
};

} // namespace vindral
