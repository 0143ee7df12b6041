#pragma once
// One project document a screen's state follows live. QML hands the application and the
// project's id one at a time; with both set and the data available, every snapshot of `obras/{id}`
// goes to the state (none while the document does not exist). A refused or failed listen is only
// logged, at debug level in the state's category.
//
// The setters take the new value and say whether it changed: the state announces the change
// first and then calls restart(), so its own notifications keep their order.

#include "domain/DocumentRepository.h"
#include "domain/obras/Obra.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLoggingCategory;
class QObject;

namespace vindral {

class AppContext;
class DataContext;

class FollowedProject
{
public:
    using OnSnapshot = std::function<void(const std::optional<Obra> &)>;

    FollowedProject(QObject *owner, const QLoggingCategory &(*category)(), OnSnapshot onSnapshot);
    ~FollowedProject();
    FollowedProject(const FollowedProject &) = delete;
    FollowedProject &operator=(const FollowedProject &) = delete;

    AppContext *app() const;
    // The stored data of the application set (none without one).
    const std::shared_ptr<const DataContext> &data() const { return m_data; }
    QString obraId() const { return m_obraId; }
    // The live subscription is open.
    bool active() const { return m_listener.isActive(); }

    bool setApp(AppContext *app);
    bool setObraId(const QString &id);
    // Follows the project again for the application and id set; stops without them.
    void restart();
    // No later snapshot reaches the state.
    void stop();

private:
    QObject *m_owner;
    const QLoggingCategory &(*m_category)();
    OnSnapshot m_onSnapshot;
    QPointer<AppContext> m_app;
    std::shared_ptr<const DataContext> m_data;
    QString m_obraId;
    Subscription m_listener;
};

} // namespace vindral
