#pragma once
// The one base of the C++ states: of the screens, and of the shared components that live inside
// a page instead of being one (a notes list, a side menu, a banner). What they share: the
// application they act in, the page they belong to ("is the screen still shown"), what they use
// of the rest of the application (AppServices, among it the stored data through
// `services()->data`), the catalogue of the user's locale, the page's message bar, and the guard
// around an asynchronous operation (guarded()).

#include "core/ObjectGuard.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QUrl;

namespace vindral {

class AppContext;
class AppLocalizations;
struct AppServices;
class Clock;

class ScreenState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // Set by the base page (BasePage.qml), after the page id.
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
    // The navigator's id of the page, set by the base page.
    Q_PROPERTY(int pageId READ pageId WRITE setPageId NOTIFY pageIdChanged)
    // The flag-image service of the deployment settings; empty without one.
    Q_PROPERTY(QString flagServiceUrl READ flagServiceUrl NOTIFY appChanged)

public:
    explicit ScreenState(QObject *parent = nullptr);
    ~ScreenState() override;

    AppContext *app() const;
    void setApp(AppContext *app);
    int pageId() const { return m_pageId; }
    void setPageId(int id);
    QString flagServiceUrl() const;
    // The address of an image that ships with the application ("assets/images/..."), or empty
    // when this build does not carry it (the screen then shows its fallback).
    Q_INVOKABLE static QString assetUrl(const QString &caminho);
    // The shared dialog that asks before a destructive action (see askToConfirm()).
    static QUrl confirmationDialogUrl();

    // What the screen uses of the application: built from each application the screen is given
    // (AppServices::fromApp), unless a test handed its own with setServices(). Null before either.
    const std::shared_ptr<const AppServices> &services() const { return m_services; }
    void setServices(AppServices services);
    // True when the services reach stored data (an application with a backend, or a test's data).
    bool hasData() const;
    // The services' clock, and its time. A state has no time of its own: one built without its
    // services throws (std::logic_error) instead of running on the machine's clock.
    Clock &relogio() const;
    QDateTime agora() const;

    // Called by the base page once the state has its page id and the application: runs onStart()
    // the first time.
    Q_INVOKABLE void start();

    // True while the page is on the navigator's stack.
    bool stillShown() const;
    // The catalogue of the locale the user chose.
    const AppLocalizations &catalogue() const;

Q_SIGNALS:
    void appChanged();
    void pageIdChanged();
    // The user chose another language: texts made in C++ must be read again.
    void catalogueChanged();

protected:
    // Runs when the application changes, before appChanged is announced: a screen takes from the
    // new application what it works with (the signed-in user, its services) and starts loading.
    virtual void adoptApp() {}
    // The screen starts its work here (timers, first checks), with its page id and application set.
    virtual void onStart() {}

    // The screen's red bar and green bar, shown only while the screen is shown.
    void mostrarErro(const QString &texto) const;
    void showSuccess(const QString &texto) const;
    // The general error message with the error's text (a BackendError's sentence, else what()).
    QString generalErrorText(const std::exception &e) const;

    // Asks before a destructive action in the shared confirmation dialog (a red confirm button
    // labelled `confirmLabel`, the delete label when empty). True only for that button; false when
    // cancelled or dismissed, without a dialog host, or once this object is gone.
    QCoro::Task<bool> askToConfirm(QString title, QString message, QString confirmLabel = {});

    // ---- the guard around an asynchronous operation ----

    // Thrown by a Guard step to end the operation quietly; guarded() catches it.
    using OperationEnded = vindral::OperationEnded;

    // The steps of a guarded operation. Each awaits a task, then ends the operation quietly when
    // the screen's object was destroyed meanwhile (nothing of the screen may be touched then):
    //     co_await step(task)          the object must still exist
    //     co_await step.shown(task)    and its page must still be shown
    //     step.check()                 the object still exists (after awaits that go on without it)
    // An operation that leaves the page calls step.keepBusy() first: the busy flag then stays set
    // while the page goes (its controls stay disabled during the transition).
    class Guard
    {
    public:
        explicit Guard(ScreenState *screen)
            : m_screen(screen)
            , m_keepBusy(std::make_shared<bool>(false))
        {
        }
        void keepBusy() const { *m_keepBusy = true; }
        // Ends the operation quietly when the screen's object was destroyed meanwhile: after
        // steps that had to go on without the screen.
        void check() const
        {
            if (!m_screen)
                throw OperationEnded{};
        }
        bool busyKept() const { return *m_keepBusy; }
        template<typename T>
        QCoro::Task<T> operator()(QCoro::Task<T> task) const
        {
            return await(m_screen, std::move(task), false);
        }
        template<typename T>
        QCoro::Task<T> shown(QCoro::Task<T> task) const
        {
            return await(m_screen, std::move(task), true);
        }

    private:
        // A failure of the task is rethrown only while the screen is there (and shown, when
        // asked): otherwise the operation ends quietly as after a success.
        template<typename T>
        static QCoro::Task<T> await(QPointer<ScreenState> screen, QCoro::Task<T> task, bool mustBeShown)
        {
            return awaitGuarded(std::move(screen), std::move(task),
                                [mustBeShown](const ScreenState &s) { return !mustBeShown || s.stillShown(); });
        }

        QPointer<ScreenState> m_screen;
        std::shared_ptr<bool> m_keepBusy;
    };

    // How a failure is told: the text of the screen's error bar for an exception the body let out.
    using ErrorText = std::function<QString(const std::exception &)>;
    // A busy flag kept by a part of the screen (a section's state) rather than by the state.
    using BusyFlag = std::function<void(bool)>;

    // Runs `body(step)` (a coroutine taking a Guard by value) as one operation of the screen:
    //   - the busy flag: setBusy(true) before the body and setBusy(false) after it (also after a
    //     failure), unless the operation ended because the screen went away or the body called
    //     keepBusy(); no flag when null;
    //   - a failure (an exception out of the body) is shown in the error bar while the screen is
    //     shown, as errorText(e) (by default the general error message with the error's text);
    //   - a step that finds the screen gone (or no longer shown) ends the operation quietly.
    // Completes with true when the body ran to its end.
    template<typename Body>
    QCoro::Task<bool> guarded(BusyFlag setBusy, Body body, ErrorText errorText = {})
    {
        QPointer<ScreenState> self(this);
        if (setBusy)
            setBusy(true);
        bool done = false;
        const Guard guard(this);
        try {
            auto run = body(guard);
            co_await run;
            done = true;
        } catch (const OperationEnded &) {
            co_return false;
        } catch (const std::exception &e) {
            if (!self)
                co_return false;
            mostrarErro(errorText ? errorText(e) : generalErrorText(e));
        }
        if (!self)
            co_return done;
        if (setBusy && !guard.busyKept())
            setBusy(false);
        co_return done;
    }

    // guarded() with the busy flag a setter of the state.
    template<typename Self, typename Body>
    QCoro::Task<bool> guarded(void (Self::*setBusy)(bool), Body body, ErrorText errorText = {})
    {
        BusyFlag flag;
        if (setBusy)
            flag = [screen = static_cast<Self *>(this), setBusy](bool busy) { (screen->*setBusy)(busy); };
        return guarded(std::move(flag), std::move(body), std::move(errorText));
    }

    // guarded() for an operation without a busy flag.
    template<typename Body>
    QCoro::Task<bool> guarded(Body body, ErrorText errorText = {})
    {
        return guarded(BusyFlag(), std::move(body), std::move(errorText));
    }

private:
    QPointer<AppContext> m_app;
    std::shared_ptr<const AppServices> m_services;
    bool m_ownServices = false;
    QMetaObject::Connection m_localeConnection;
    int m_pageId = 0;
    bool m_started = false;
};

} // namespace vindral
