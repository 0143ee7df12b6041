#pragma once
// FieldListModel: a DocumentListModel whose rows also show the named fields of their data as
// roles of their own, for views that pick a role by name (a ComboBox's textRole and valueRole, a
// delegate's required properties).

#include "widgets/DocumentListModel.h"

#include <QStringList>

namespace vindral {

class FieldListModel : public vindral::DocumentListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ by the state that lists the rows")

public:
    explicit FieldListModel(const QStringList &fields, QObject *parent = nullptr);

protected:
    QVariant extra(const Row &doc, int role) const override;
    QHash<int, QByteArray> extraRoles() const override;
    QList<int> rolesOfData() const override;

private:
    QStringList m_fields;
};

} // namespace vindral
