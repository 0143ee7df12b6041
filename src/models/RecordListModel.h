#pragma once
// RecordListModel: a list of records of one Q_GADGET type for a QML view, one role per property
// of the gadget (named as the property), so that a delegate takes each field as a required
// property of its own type. A new list replaces the rows: the same number of rows changes them in
// place (the delegates stay), another number resets the model.

#include <QAbstractListModel>
#include <QList>
#include <QVariant>

namespace vindral {

class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // A model of records of type R (a Q_GADGET).
    template <class R>
    static RecordListModel *of(QObject *parent)
    {
        return new RecordListModel(R::staticMetaObject, QMetaType::fromType<R>(), parent);
    }

    RecordListModel(const QMetaObject &tipo, QMetaType metaTipo, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }

    template <class R>
    void setRecords(const QList<R> &registros)
    {
        Q_ASSERT(QMetaType::fromType<R>() == m_metaTipo);
        QList<QVariant> linhas;
        linhas.reserve(registros.size());
        for (const R &r : registros)
            linhas.append(QVariant::fromValue(r));
        setRows(std::move(linhas));
    }

    template <class R>
    R record(int row) const
    {
        return m_rows.value(row).template value<R>();
    }

Q_SIGNALS:
    void countChanged();

private:
    void setRows(QList<QVariant> linhas);

    const QMetaObject &m_tipo;
    QMetaType m_metaTipo;
    QList<QVariant> m_rows;
};

} // namespace vindral
