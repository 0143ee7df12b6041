#pragma once
// The state behind the home's two side menus (SidebarMenu.qml on the desktop,
// UniversalSidebarMenu.qml in the mobile drawer): the name and photo of the signed-in user, read
// live from the user document with the host's values as fallbacks; the sign-out, which needs a
// connection; the about screen, whose help-centre button asks the host for the help section; and
// the collaborators' screen and the tool store, which the menus open themselves.

#include "domain/DocumentRepository.h"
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
    Q_PROPERTY(QString nomeUsuario READ nomeUsuario WRITE setNomeUsuario NOTIFY perfilChanged)
    Q_PROPERTY(QString fotoUrl READ fotoUrl WRITE setFotoUrl NOTIFY perfilChanged)
    Q_PROPERTY(QString nome READ nome NOTIFY perfilChanged)
    Q_PROPERTY(QString foto READ foto NOTIFY perfilChanged)
    // The avatar's letter: the name's first, in capitals, or "U".
    Q_PROPERTY(QString inicial READ inicial NOTIFY perfilChanged)

public:
    static QUrl sobreUrl();
    static QUrl equipeUrl();
    static QUrl almoxarifadoUrl();

    explicit SidebarMenuState(QObject *parent = nullptr);
    ~SidebarMenuState() override;

    QString nomeUsuario() const { return m_nomeUsuario; }
    void setNomeUsuario(const QString &n);
    QString fotoUrl() const { return m_fotoUrl; }
    void setFotoUrl(const QString &f);
    QString nome() const;
    QString foto() const;
    QString inicial() const;

    // The wide variant from a width of 800 on.
    Q_INVOKABLE static bool larga(qreal largura) { return largura >= 800; }
    // The user document as last read (none: not read yet, or it does not exist).
    void aplicarUsuario(const std::optional<QVariantMap> &doc);

    Q_INVOKABLE void sair() { executarSair(); }
    Q_INVOKABLE void abrirSobre() { executarSobre(); }
    Q_INVOKABLE void abrirEquipe();
    Q_INVOKABLE void abrirAlmoxarifado();

    // Online: asks the host to sign out; offline: the alert that sign-out is blocked.
    QCoro::Task<> executarSair();
    // Pushes the about screen and waits; its help-centre button (result true) asks the host for
    // the help section.
    QCoro::Task<> executarSobre();

Q_SIGNALS:
    void perfilChanged();
    void logoutPedido();
    void secaoPedida(int indice);

protected:
    void adoptApp() override;

private:
    QString fotoDaConta() const;

    QString m_nomeUsuario;
    QString m_fotoUrl;
    std::optional<QVariantMap> m_doc;
    Subscription m_listener;
};

} // namespace vindral
