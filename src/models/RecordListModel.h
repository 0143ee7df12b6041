#pragma once
// RecordListModel: a list of records of one Q_GADGET type for a QML view, one role per property
// of the gadget (named as the property), so that a delegate takes each field as a required
// property of its own type. Two ways to give it a new list:
//   - setRecords: replaces the rows; the same number of rows changes them in place (the delegates
//     stay), another number resets the model;
//   - apply, with what tells the records apart: the smallest change to the rows
//     (applyRowChanges, shared with TypedListModel): a record that did not change keeps its row
//     untouched, a changed one gets one dataChanged, and only records that came, went or moved
//     insert, remove or move rows. The record type then needs `operator==` (defaulted is enough).

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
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

    // Makes the rows equal to `registros`, each told apart by `chaveDe(registro)` (unique in a
    // list), with the fewest row changes.
    template <class R, class ChaveDe>
    void apply(const QList<R> &registros, ChaveDe chaveDe)
    {
        Q_ASSERT(QMetaType::fromType<R>() == m_metaTipo);
        QList<QVariant> linhas;
        QStringList chaves;
        linhas.reserve(registros.size());
        chaves.reserve(registros.size());
        for (const R &r : registros) {
            chaves.append(chaveDe(r));
            linhas.append(QVariant::fromValue(r));
        }
        applyRows(chaves, linhas);
    }

    // Lists `registros`, each row with a model of its own list `filhos`, set into its `modelo`
    // member. The rows' models are kept by position in `modelos` (made as rows come, removed as
    // they go), so that a row whose list changes keeps the delegates showing it.
    template <class R, class F>
    void setRecordsWithLists(QList<R> &registros, QList<F> R::*filhos, QObject *R::*modelo,
                             QList<RecordListModel *> &modelos)
    {
        while (modelos.size() < registros.size())
            modelos.append(of<F>(this));
        for (qsizetype i = 0; i < registros.size(); ++i) {
            modelos.at(i)->setRecords(registros.at(i).*filhos);
            registros[i].*modelo = modelos.at(i);
        }
        setRecords(registros);
        while (modelos.size() > registros.size())
            modelos.takeLast()->deleteLater();
    }

    // The record of a row (a default record outside the list).
    template <class R>
    R record(int row) const
    {
        return m_rows.value(row).template value<R>();
    }

Q_SIGNALS:
    void countChanged();

private:
    void setRows(QList<QVariant> linhas);
    void applyRows(const QStringList &chaves, const QList<QVariant> &linhas);

    const QMetaObject &m_tipo;
    QMetaType m_metaTipo;
    QList<QVariant> m_rows;
    // The key of each row while the rows were given by apply(); empty after setRecords().
    QStringList m_keys;
};

} // namespace vindral
