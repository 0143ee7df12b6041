#pragma once
// What the state classes of the screens share: the application they act in, the page they
// belong to ("is the screen still shown"), the catalogue of the user's locale, the screen's
// message bar and the backend.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppContext;
class AppLocalizations;
class Backend;

class ControladorTela : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // Set by the page: `app: App`.
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
    // The navigator's id of the page; the page sets it once it is created.
    Q_PROPERTY(int pageId READ pageId WRITE setPageId NOTIFY pageIdChanged)
    // The flag-image service of the deployment settings; empty without a backend.
    Q_PROPERTY(QString flagServiceUrl READ flagServiceUrl NOTIFY appChanged)

public:
    explicit ControladorTela(QObject *parent = nullptr);

    AppContext *app() const;
    void setApp(AppContext *app);
    int pageId() const { return m_pageId; }
    void setPageId(int id);
    QString flagServiceUrl() const;
    // The address of an image that ships with the application ("assets/images/..."), or empty
    // when this build does not carry it (the screen then shows its fallback).
    Q_INVOKABLE static QString recurso(const QString &caminho);

    // Called by the base page once the state has its page id and the application: runs onStart()
    // the first time.
    Q_INVOKABLE void start();

    // True while the page is on the navigator's stack.
    bool aindaMostrada() const;
    // The catalogue of the locale the user chose.
    const AppLocalizations &catalogo() const;
    Backend *backend() const;

Q_SIGNALS:
    void appChanged();
    void pageIdChanged();
    // The user chose another language: texts made in C++ must be read again.
    void catalogoChanged();

protected:
    // Runs when the application changes, before appChanged is announced: a screen takes from the
    // new application what it works with (the signed-in user, its services) and starts loading.
    virtual void aoTrocarApp() {}
    // The screen starts its work here (timers, first checks), with its page id and application set.
    virtual void onStart() {}

    // The screen's red bar and green bar, shown only while the screen is shown.
    void mostrarErro(const QString &texto) const;
    void mostrarSucesso(const QString &texto) const;

private:
    QPointer<AppContext> m_app;
    QMetaObject::Connection m_localeConnection;
    int m_pageId = 0;
    bool m_started = false;
};

} // namespace vindral
