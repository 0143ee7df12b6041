/*
 * Shows chosen document fields as roles, numbered by their position in m_fields. The three
 * overrides must keep to that same numbering.
 */
#include "widgets/FieldListModel.h"

namespace vindral {

FieldListModel::FieldListModel(const QStringList &fields, QObject *parent)
    : DocumentListModel(parent)
    , m_fields(fields)
{
}

QVariant FieldListModel::extra(const Row &doc, int role) const
{
    // With three fields, FirstExtraRole + 2 reads the last one; an offset of 3 or a negative one
    // gives an empty value.
    const int field = role - FirstExtraRole;
    if (field < 0 || field >= m_fields.size())
        return {};
    return doc.dados.value(m_fields.at(field));
}

QHash<int, QByteArray> FieldListModel::extraRoles() const
{
    QHash<int, QByteArray> roles;
    for (int i = 0; i < m_fields.size(); ++i)
        roles.insert(FirstExtraRole + i, m_fields.at(i).toUtf8());
    return roles;
}

QList<int> FieldListModel::rolesOfData() const
{
    QList<int> roles;
    for (int i = 0; i < m_fields.size(); ++i)
        roles << FirstExtraRole + i;
    return roles;
}

} // namespace vindral

#include "moc_FieldListModel.cpp"
