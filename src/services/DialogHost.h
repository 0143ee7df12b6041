#pragma once
// Modal dialogs and bottom sheets. open() is a task that completes with the dialog's result;
// QML shows the open dialogs and reports back through close().

#include <QAbstractListModel>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include "core/Completion.h"

#include <QCoro/QCoroTask>

#include <map>
#include <vector>

namespace vindral {

class DialogHost;

// The open dialogs as a list model, one row per dialog, bottom first. A row is added or removed
// alone, so the view keeps the dialogs that stay open (their state, their animations) when
// another one opens or closes. Roles: dialogId, source, properties, kind, dismissible.
class DialogListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DialogListModel(DialogHost &host);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class DialogHost;
    DialogHost &m_host;
};

class DialogHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList dialogs READ dialogs NOTIFY dialogsChanged)
    Q_PROPERTY(vindral::DialogListModel *model READ model CONSTANT)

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
    DialogListModel *model() const { return m_model; }
    const std::vector<Entry> &entries() const { return m_entries; }
    int topId() const { return m_entries.empty() ? 0 : m_entries.back().id; }
    bool isOpen(int id) const;

Q_SIGNALS:
    void dialogsChanged();
    void opened(int id);

private:
    friend class DialogListModel;
    std::vector<Entry> m_entries;
    DialogListModel *m_model;
    std::map<int, Completion<QVariant>> m_waiters;
    int m_nextId = 1;
};

} // namespace vindral
