#pragma once
// DashboardController: the one state of the manager's home, read by its layouts, header, filter
// bar, project list, bells, notification panel and side menus. It knows who is signed in (name,
// photo, the super administrator flag, from a live listener on the user document), holds the
// selected section, the search text and the status filter (so that they survive a switch between
// the desktop and the mobile layout), reads the project list every 5 seconds while it is shown,
// follows the unread notifications (and, for the super administrator, the support requests), and
// carries the home's operations: opening a project, the registration, the notification panel and
// a notification, marking all as read, the status editor and signing out.
//
// When it gets its application it also starts, without waiting, a refresh of the collaborators'
// offline copy and a warm-up of the offline cache with the user's own projects and their daily
// reports. The signed-in user is taken once, then; after a sign-out the home is replaced.

#include "backend/auth/AuthUser.h"
#include "domain/DocumentRepository.h"
#include "widgets/ScreenState.h"
#include "widgets/TypedListModel.h"

#include <QDateTime>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vindral {

class AppLocalizations;
class Obra;
class PerfilUsuario;
class ProjectListModel;
class SafeStreamBuilder;

class DashboardController : public vindral::ScreenState
{
    Q_OBJECT
    Q_MOC_INCLUDE("screens/dashboard/ProjectListModel.h")
    QML_ELEMENT

    // From the user document (live); empty or false until its first snapshot.
    Q_PROPERTY(QString nomeUsuario READ nomeUsuario NOTIFY usuarioChanged)
    Q_PROPERTY(QString fotoUrl READ fotoUrl NOTIFY usuarioChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY usuarioChanged)
    // The signed-in account as taken when the home got its application.
    Q_PROPERTY(QString uid READ uid NOTIFY appChanged)
    Q_PROPERTY(QString email READ email NOTIFY appChanged)

    // 0 overview, 1 projects, 2 help.
    Q_PROPERTY(int menuIndex READ menuIndex WRITE setMenuIndex NOTIFY filtrosChanged)
    // The search text, always in small letters, and the text the search field shows.
    Q_PROPERTY(QString filtroTexto READ filtroTexto NOTIFY filtrosChanged)
    Q_PROPERTY(QString textoBusca READ textoBusca WRITE setTextoBusca NOTIFY filtrosChanged)
    // "Todas", "Em Andamento" or "Concluídas".
    Q_PROPERTY(QString statusFiltro READ statusFiltro WRITE setStatusFiltro NOTIFY filtrosChanged)

    // The greeting of the hour when the home got its application (and its language).
    Q_PROPERTY(QString saudacao READ saudacaoAgora NOTIFY saudacaoChanged)

    // The bells' red dots.
    Q_PROPERTY(bool temNaoLidas READ temNaoLidas NOTIFY sinosChanged)
    Q_PROPERTY(bool temSuportePendente READ temSuportePendente NOTIFY sinosChanged)

    // The project list: its periodic read (started and stopped by the view that shows it) and
    // the projects it leaves after the filters.
    Q_PROPERTY(vindral::SafeStreamBuilder *leituraProjetos READ leituraProjetos NOTIFY appChanged)
    Q_PROPERTY(vindral::TypedListModelBase *projetos READ projetos CONSTANT)

public:
    static QUrl cadastroObraUrl();
    static QUrl obraHubUrl();
    static QUrl areaClienteUrl();
    static QUrl loginUrl();
    static QUrl perfilUrl();
    static QUrl adminUrl();
    static QUrl painelNotificacoesUrl();
    static QUrl modalNotificacaoUrl();
    static QUrl modalStatusUrl();

    explicit DashboardController(QObject *parent = nullptr);
    ~DashboardController() override;

    QString nomeUsuario() const { return m_nomeUsuario; }
    QString fotoUrl() const { return m_fotoUrl; }
    bool isAdmin() const { return m_isAdmin; }
    QString uid() const { return m_user ? m_user->uid : QString(); }
    QString email() const { return m_user ? m_user->email : QString(); }
    const std::optional<AuthUser> &currentUser() const { return m_user; }

    int menuIndex() const { return m_menuIndex; }
    QString filtroTexto() const { return m_filtroTexto; }
    QString textoBusca() const { return m_textoBusca; }
    QString statusFiltro() const { return m_statusFiltro; }
    bool temNaoLidas() const { return m_naoLidas; }
    bool temSuportePendente() const { return m_mensagensSuporte || m_ticketsAbertos; }
    SafeStreamBuilder *leituraProjetos() const { return m_leitura; }
    ProjectListModel *projetos() const { return m_projetos; }

    // The search: stored in small letters.
    Q_INVOKABLE void setFiltroTexto(const QString &texto);
    // What the user typed in the search field (shown as typed, filtered in small letters).
    void setTextoBusca(const QString &texto);
    void setStatusFiltro(const QString &status);
    // Another section: the search is cleared (field and filter), the status filter stays.
    Q_INVOKABLE void setMenuIndex(int index);

    // ---- decisions of the home's components ----

    // The greeting for an hour of the local clock: morning 5 to 11, afternoon 12 to 17, evening
    // otherwise.
    static QString saudacao(int hora, const AppLocalizations &l);
    // The greeting now, in the user's language.
    Q_INVOKABLE QString saudacaoAgora() const;
    // The first and the last part of the trimmed name ("Maria da Silva Souza" gives "Maria Souza").
    Q_INVOKABLE static QString nomeCurto(const QString &nome);
    // The desktop layout from a body width of 1024 on.
    Q_INVOKABLE static bool layoutDesktop(qreal largura) { return largura >= 1024; }
    // The header's one-line form from a width of 600 on.
    Q_INVOKABLE static bool cabecalhoLargo(qreal largura) { return largura >= 600; }
    // The grid's columns: 4 above 1400, 3 from 900, else 2.
    Q_INVOKABLE static int colunasGrid(qreal largura);
    // The mobile tab of a section: sections above 2 show the first tab.
    Q_INVOKABLE static int abaMobile(int menuIndex) { return menuIndex > 2 || menuIndex < 0 ? 0 : menuIndex; }
    // The signed-in user runs the project (owner or manager): the status editor is offered.
    Q_INVOKABLE bool podeAlterarStatus(const vindral::Obra &obra) const;
    // The status the wide card shows (stored, else derived from the progress).
    Q_INVOKABLE static QString statusDoCartao(const vindral::Obra &obra);

    // ---- operations ----

    Q_INVOKABLE void novaObra();
    Q_INVOKABLE void abrirObra(const QString &obraId, const vindral::Obra &obra);
    Q_INVOKABLE void abrirPerfil();
    Q_INVOKABLE void abrirAdmin();
    // Opens the status editor for a project the user runs; nothing for anyone else.
    Q_INVOKABLE void abrirStatus(const QString &obraId, const vindral::Obra &obra);

    // The notification panel, as a sheet over the home.
    Q_INVOKABLE void mostrarNotificacoes();
    // Marks the notification read (without waiting) and opens it in a dialog; the dialog offers
    // "Baixar ZIP" once, for a link not yet used.
    Q_INVOKABLE void lerNotificacao(const QString &id, const QString &titulo, const QString &mensagem,
                                    const QVariant &data, const QVariant &link, const QVariant &downloadUsado);
    // "Baixar ZIP" (the dialog's or the panel row's): marks the link used and the notification read
    // (and waits), opens it when it is an address of this application's file store that the
    // system can open, then closes the dialog.
    Q_INVOKABLE void baixarZip(int dialogId, const QString &id, const QString &link) { executarBaixarZip(dialogId, id, link); }
    Q_INVOKABLE void marcarTodasComoLidas() { executarMarcarTodas(); }
    // The side menus' sign-out: blocked (with the offline alert) without a connection.
    Q_INVOKABLE void sair() { executarSair(); }
    Q_INVOKABLE void fazerLogout() { executarLogout(); }

    QCoro::Task<> executarBaixarZip(int dialogId, QString id, QString link);
    QCoro::Task<> executarMarcarTodas();
    QCoro::Task<> executarSair();
    QCoro::Task<> executarLogout();
    // The offline warm-up: the user's own projects, then the reports of each, one after the other.
    QCoro::Task<> forcarSincronizacaoOfflineRdo();
    // The one read of the project list: every project the user owns or is invited to, once each.
    QCoro::Task<QVariant> lerProjetos();
    // The same read for a data context, a uid and the account's address as it is: one OR query
    // of `usuario_id` and `membros_emails`; a list of {id, dados}.
    static QCoro::Task<QVariant> lerProjetosDe(std::shared_ptr<const DataContext> data, QString uid, QString email);

    // What the home shows of the signed-in user, from a snapshot of the user document: the name
    // (`nome`, else the account's display name), the photo (`url_foto`, else `foto_url`; an
    // account that signs in with Google and has no stored photo shows its Google photo) and
    // whether the account is the super administrator (its address, in any letter case).
    struct DadosUsuario
    {
        QString nome;
        QString foto;
    };
    static DadosUsuario dadosDoUsuario(const PerfilUsuario &doc, const AuthUser &user);

    // "dd/MM/yyyy HH:mm" in local time; empty without a time.
    static QString textoEnviadaEm(const QVariant &data);

Q_SIGNALS:
    void usuarioChanged();
    void filtrosChanged();
    void sinosChanged();
    void saudacaoChanged();

protected:
    void adoptApp() override;
    void onStart() override;

private:
    void pararOuvintes();
    void ouvirUsuario();
    void ouvirSinos();
    void ouvirSuporte();
    void atualizarLista();
    void aplicarUsuario(const PerfilUsuario &doc);
    QCoro::Task<> prepararNovidades();

    std::optional<AuthUser> m_user;
    QString m_nomeUsuario;
    QString m_fotoUrl;
    bool m_isAdmin = false;
    int m_menuIndex = 0;
    QString m_filtroTexto;
    QString m_textoBusca;
    QString m_statusFiltro;
    bool m_naoLidas = false;
    bool m_mensagensSuporte = false;
    bool m_ticketsAbertos = false;

    SafeStreamBuilder *m_leitura = nullptr;
    ProjectListModel *m_projetos;
    Subscription m_usuarioListener;
    Subscription m_naoLidasListener;
    Subscription m_mensagensListener;
    Subscription m_ticketsListener;
};

} // namespace vindral
