#pragma once
// The state of the console's user list (UsersListView.qml): the accounts 20 at a time, by sign-up
// date or name, or by the beginning of a name in any case of letters; filtered by the roles each
// user holds in projects (read from the user's grants, kept for the list's life); and the row's
// actions: a direct message, the financial audit, and the deletion of the user.

#include "domain/DocumentRepository.h"
#include "domain/conta/UsuariosRepository.h"
#include "widgets/ScreenState.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>

namespace vindral {

class RecordListModel;
struct AcessoMembro;

struct LinhaUsuario
{
    Q_GADGET
    QML_VALUE_TYPE(linhaUsuario)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString foto MEMBER foto)
    Q_PROPERTY(QString inicial MEMBER inicial)
    Q_PROPERTY(QString perfis MEMBER perfis)
    Q_PROPERTY(QString dataTexto MEMBER dataTexto)
public:
    QString id;
    // The name and e-mail shown (their fallbacks when absent).
    QString nome;
    QString email;
    QString foto;
    // The first letter of the name in capitals; empty for an empty name.
    QString inicial;
    // The role labels joined by " / ".
    QString perfis;
    // "dd/MM/yyyy", or "N/D".
    QString dataTexto;

    bool operator==(const LinhaUsuario &) const = default;
};

class UsersListViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *usuarios READ usuarios CONSTANT)
    Q_PROPERTY(bool carregando READ carregando NOTIFY estadoChanged)
    Q_PROPERTY(bool carregandoMais READ carregandoMais NOTIFY estadoChanged)
    Q_PROPERTY(bool haMais READ haMais NOTIFY estadoChanged)
    Q_PROPERTY(QString filtro READ filtro NOTIFY estadoChanged)
    Q_PROPERTY(QString ordem READ ordem NOTIFY estadoChanged)
    Q_PROPERTY(bool excluindo READ excluindo NOTIFY estadoChanged)

public:
    static constexpr int TamanhoPagina = 20;
    static inline const QString Cliente = QStringLiteral("CLIENT");
    static inline const QString Engenheiro = QStringLiteral("ENGINEER");
    static inline const QString Equipe = QStringLiteral("TEAM");
    static inline const QString Visitante = QStringLiteral("VISITOR");

    explicit UsersListViewState(QObject *parent = nullptr);
    ~UsersListViewState() override;

    QAbstractItemModel *usuarios() const;
    bool carregando() const { return m_carregando; }
    bool carregandoMais() const { return m_carregandoMais; }
    bool haMais() const { return m_haMais; }
    QString filtro() const { return m_filtro; }
    QString ordem() const { return m_ordem; }
    bool excluindo() const { return m_excluindo; }
    QString busca() const { return m_busca; }
    QStringList idsCarregados() const;

    // The role tags of a user's grants, each once, in the order found; ["VISITOR"] when none.
    static QStringList tagsDe(const QList<AcessoMembro> &grants);
    // The labels of tags in a catalogue, joined by " / ".
    static QString traduzirTags(const QStringList &tags, const AppLocalizations &l);
    // The forms of a search text (lower-cased as typed) that the name-prefix search looks for,
    // in the names' order: as typed, with its first letter in capitals, with each word's first
    // letter in capitals, and all in capitals; names are stored as their users typed them.
    static QStringList formasDaBusca(const QString &busca);
    // Whether a user with these tags passes the role filter.
    static bool passaNoFiltro(const QString &filtro, const QStringList &tags);

    // The search field's text: one or two characters change nothing; an empty text or three and
    // more reload.
    Q_INVOKABLE void buscar(const QString &texto);
    // A sort choice reloads, the same one too.
    Q_INVOKABLE void ordenar(const QString &ordem);
    // Another role filter reloads; the active one changes nothing.
    Q_INVOKABLE void mudarFiltro(const QString &filtro);
    Q_INVOKABLE void recarregar() { carregar(true); }
    Q_INVOKABLE void carregarMais() { carregar(false); }
    // The row menu's actions.
    Q_INVOKABLE void enviarPush(const QString &uid, const QString &nome);
    Q_INVOKABLE void abrirAuditoria(const QString &uid, const QString &nome);
    Q_INVOKABLE void excluir(const QString &uid, const QString &email) { executarExclusao(uid, email); }

    // A load: the first page again (reset) or the next one. A load whose list was reset
    // meanwhile appends nothing.
    QCoro::Task<> carregar(bool reset);
    // Asks, then removes the user (sign-in account and document) through the backend function;
    // the row goes once that is done.
    QCoro::Task<> executarExclusao(QString uid, QString email);

Q_SIGNALS:
    void estadoChanged();

protected:
    void onStart() override { carregar(true); }

private:
    // One sequence of pages: the list's order, or one form of the search.
    struct Fonte
    {
        QString prefixo;
        PageCursor cursor;
        // No page follows the last one read.
        bool fim = false;
        // Read but not examined yet: the rest of a page after the match that filled a load.
        QList<UsuariosRepository::Listado> pendentes;
        bool esgotada() const { return fim && pendentes.isEmpty(); }
    };
    QCoro::Task<QStringList> tags(QString uid);
    LinhaUsuario linha(const UsuariosRepository::Listado &u) const;
    void mostrarLinhas();

    QList<UsuariosRepository::Listado> m_carregados;
    QList<Fonte> m_fontes;
    QHash<QString, QStringList> m_tags;
    bool m_haMais = true;
    bool m_carregando = false;
    bool m_carregandoMais = false;
    bool m_excluindo = false;
    QString m_filtro = QStringLiteral("todos");
    QString m_ordem = QStringLiteral("novos");
    QString m_busca;
    // Raised by each reset: a load of an earlier generation appends nothing.
    int m_geracao = 0;
    RecordListModel *m_modelo = nullptr;
};

} // namespace vindral
