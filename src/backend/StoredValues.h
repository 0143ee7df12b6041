#pragma once
// Reading a stored value's kind, shared by the backend's rules and the domain's records.

#include <QMetaType>
#include <QVariant>

namespace vindral {

// True for a stored number of any width (not a text holding one).
inline bool isNumber(const QVariant &v)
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
