#pragma once
// A list of records of a QML value type as QML reads a JavaScript array of them: each element a
// value read through its properties (a viewer's photos, a sheet's options).

#include <QList>
#include <QVariant>
#include <QVariantList>

namespace vindral {

template<class R>
QVariantList valoresQml(const QList<R> &registros)
{
    QVariantList lista;
    lista.reserve(registros.size());
    for (const R &r : registros)
        lista.append(QVariant::fromValue(r));
    return lista;
}

} // namespace vindral
