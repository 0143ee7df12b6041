#pragma once
// Modal dialogs and bottom sheets. open() is a task that completes with the dialog's result;
// QML shows the open dialogs and reports back through close().

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include "core/Completion.h"

#include <QCoro/QCoroTask>

#include <map>
#include <vector>

namespace vindral {

class DialogHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList dialogs READ dialogs NOTIFY dialogsChanged)

public:
    enum Kind { Modal, BottomSheet };
    Q_ENUM(Kind)

    struct Entry
    {
        int id = 0;
        QUrl source;
        QVariantMap properties;
        Kind kind = Modal;
        bool dismissible = true;
    };

    explicit DialogHost(QObject *parent = nullptr);
    ~DialogHost() override;

    // Shows the dialog and completes with the value passed to close(); an invalid QVariant when
    // it is dismissed (outside tap, Escape) or the host goes away.
    QCoro::Task<QVariant> open(const QUrl &source, const QVariantMap &properties = {}, Kind kind = Modal,
                               bool dismissible = true);

    Q_INVOKABLE void close(int id, const QVariant &result = {});
    // Closes every open dialog without a result.
    Q_INVOKABLE void closeAll();

    QVariantList dialogs() const;
    const std::vector<Entry> &entries() const { return m_entries; }
    int topId() const { return m_entries.empty() ? 0 : m_entries.back().id; }
    bool isOpen(int id) const;

Q_SIGNALS:
    void dialogsChanged();
    void opened(int id);

private:
    std::vector<Entry> m_entries;
    std::map<int, Completion<QVariant>> m_waiters;
    int m_nextId = 1;
};

} // namespace vindral
