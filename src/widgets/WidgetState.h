#pragma once
// The base of the C++ states of shared components (a notes list, a side menu, a banner) that live
// inside a page instead of being one: the application they act in, the page that shows them (for
// "is it still shown"), what they use of the application (AppServices, replaceable by a test),
// the catalogue of the user's language and the page's message bar.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vindral {

class AppContext;
class AppLocalizations;
struct AppServices;
class Backend;

class WidgetState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
    // The navigator's id of the page that shows the component.
    Q_PROPERTY(int pageId READ pageId WRITE setPageId NOTIFY pageIdChanged)

public:
    explicit WidgetState(QObject *parent = nullptr);
    ~WidgetState() override;

    AppContext *app() const;
    void setApp(AppContext *app);
    int pageId() const { return m_pageId; }
    void setPageId(int id);

    // What the component uses of the application: from its application, unless a test handed its
    // own first.
    const std::shared_ptr<const AppServices> &services() const { return m_services; }
    void setServices(AppServices services);

    // The page that shows the component is still on the navigator's stack.
    bool aindaMostrada() const;
    const AppLocalizations &catalogo() const;
    Backend *backend() const;

Q_SIGNALS:
    void appChanged();
    void pageIdChanged();

protected:
    // The application changed (or was first given): start what the component does with it.
    virtual void aoTrocarApp() {}
    // Shown only while the page is shown.
    void mostrarErro(const QString &texto) const;
    void mostrarSucesso(const QString &texto) const;

private:
    QPointer<AppContext> m_app;
    std::shared_ptr<const AppServices> m_services;
    bool m_ownServices = false;
    int m_pageId = 0;
};

} // namespace vindral
