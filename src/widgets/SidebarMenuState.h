#pragma once
// The state behind the side menus (SideMenu.qml, drawn as the desktop home's, the drawer's and the
// project hub's): the name and photo of the signed-in user, read live from the user document with
// the host's values as fallbacks (or, where the menu does not follow the user, the host's values
// as they are); the sign-out, which needs a connection; the about screen, whose help-centre
// button asks the host for the help section; and the collaborators' screen and the tool store,
// which the menus open themselves.

#include "domain/DocumentRepository.h"
#include "domain/conta/PerfilUsuario.h"
#include "widgets/ScreenState.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <optional>

namespace vindral {

class SidebarMenuState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The host's values, used until the user document is read (and for a missing name).
    Q_PROPERTY(QString nomeUsuario READ nomeUsuario WRITE setNomeUsuario NOTIFY profileChanged)
    Q_PROPERTY(QString fotoUrl READ fotoUrl WRITE setFotoUrl NOTIFY profileChanged)
    // Whether the name and photo follow the user document (true) or are the host's as given.
    Q_PROPERTY(bool followsUser READ followsUser WRITE setFollowsUser NOTIFY profileChanged)
    Q_PROPERTY(QString name READ name NOTIFY profileChanged)
    Q_PROPERTY(QString photo READ photo NOTIFY profileChanged)
    // The avatar's letter: the name's first, in capitals, or "U".
    Q_PROPERTY(QString initial READ initial NOTIFY profileChanged)

public:
    static QUrl aboutUrl();
    static QUrl teamUrl();
    static QUrl toolStoreUrl();

    explicit SidebarMenuState(QObject *parent = nullptr);
    ~SidebarMenuState() override;

    QString nomeUsuario() const { return m_nomeUsuario; }
    void setNomeUsuario(const QString &n);
    QString fotoUrl() const { return m_fotoUrl; }
    void setFotoUrl(const QString &f);
    bool followsUser() const { return m_followsUser; }
    void setFollowsUser(bool follows);
    QString name() const;
    QString photo() const;
    QString initial() const;

    // The wide variant from a width of 800 on.
    Q_INVOKABLE static bool isWide(qreal width) { return width >= 800; }
    // The user document as last read (none: not read yet, or it does not exist).
    void applyUser(const std::optional<PerfilUsuario> &perfil);

    Q_INVOKABLE void signOut() { runSignOut(); }
    Q_INVOKABLE void openAbout() { runAbout(); }
    Q_INVOKABLE void openTeam();
    Q_INVOKABLE void openToolStore();

    // Online: asks the host to sign out; offline: the alert that sign-out is blocked.
    QCoro::Task<> runSignOut();
    // Pushes the about screen and waits; its help-centre button (result true) asks the host for
    // the help section.
    QCoro::Task<> runAbout();

Q_SIGNALS:
    void profileChanged();
    void logoutRequested();
    void sectionRequested(int index);

protected:
    void adoptApp() override;

private:
    QString accountPhoto() const;

    QString m_nomeUsuario;
    QString m_fotoUrl;
    bool m_followsUser = true;
    std::optional<PerfilUsuario> m_doc;
    Subscription m_listener;
};

} // namespace vindral
