#pragma once
// Reading a text out of a stored document: null and absent values read as empty.

#include <QString>
#include <QVariant>

namespace vindral {

inline QString textoDe(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

} // namespace vindral
