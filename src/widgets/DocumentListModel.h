#pragma once
// DocumentListModel: a list of documents (id and data) for a QML view that is read again and again
// (a re-read every few seconds, a live query). Each new result is applied as the smallest change
// to the rows: a document whose data did not change keeps its row untouched, a changed one gets
// one dataChanged, and only documents that came, went or moved insert, remove or move rows. The
// view therefore keeps the delegates (and their state) of everything that did not change, and
// keeps its scroll position while a longer result replaces a shorter one.
//
// Roles: docId (text), dados (the document's fields), and those a subclass adds.

#include "backend/docdb/Fields.h"
#include "widgets/TypedListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class DocumentListModel : public vindral::TypedListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ by the state that reads the documents")

public:
    struct Row
    {
        QString id;
        docdb::Fields dados;
        bool operator==(const Row &) const = default;
    };

    enum Role { DocIdRole = Qt::UserRole + 1, DadosRole, FirstExtraRole };

    explicit DocumentListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &documents() const { return m_rows; }
    // The row of a document; -1 when it is not listed.
    int indexOf(const QString &id) const;
    // The row, for C++ readers (the views read the roles); an empty one past the rows.
    Row get(int row) const;

    // Makes the rows equal to `novos` (ids unique) with the fewest row changes.
    void apply(const QList<Row> &novos);

protected:
    // A subclass's own roles, from FirstExtraRole on.
    virtual QVariant extra(const Row &doc, int role) const;
    virtual QHash<int, QByteArray> extraRoles() const { return {}; }
    // The subclass's roles that are read from a document's data: told as changed with it.
    virtual QList<int> rolesOfData() const { return {}; }
    // Tells the view that the subclass's roles of a document changed.
    void notifyExtrasChanged(const QString &id, const QList<int> &roles);

private:
    QList<Row> m_rows;
};

} // namespace vindral
