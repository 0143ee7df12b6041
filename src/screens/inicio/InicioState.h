#pragma once
// What the states of the start-up screens share: the application (set by the screen) and the
// operations built from it, and the page that shows the screen.

#include "screens/inicio/InicioDependencies.h"
#include "services/AppContext.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vindral {

class InicioState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // Set by the screen: the application whose services the state uses.
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)

public:
    AppContext *app() const { return m_app; }
    void setApp(AppContext *app);

Q_SIGNALS:
    void appChanged();

protected:
    explicit InicioState(QObject *parent = nullptr);
    InicioState(InicioDependencies deps, QObject *parent);
    ~InicioState() override;

    // "The screen is still shown": its page is on the navigator.
    bool mostrada() const;

    std::shared_ptr<const InicioDependencies> m_deps;
    int m_pageId = 0;

private:
    AppContext *m_app = nullptr;
};

} // namespace vindral
