#pragma once
// Reading values out of a stored document: null and absent values read as empty text; numbers
// are told apart from texts that look like them.

#include <QString>
#include <QVariant>

namespace vindral {

inline QString textoDe(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

// True for a stored number of any width (not a text holding one).
inline bool ehNumero(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace vindral
