#pragma once

#include <QList>

#include <algorithm>

namespace vindral {

// Records in order of a date each may lack, newest first; records without a date go last, in the
// order they came. `when` returns the record's std::optional date. The order is a strict weak
// one, so a list mixing dated and undated records still sorts every dated record by its date.
template <typename T, typename When>
QList<T> newestFirst(QList<T> list, When when)
{
    std::stable_sort(list.begin(), list.end(), [&when](const T &a, const T &b) {
        const auto &x = when(a);
        const auto &y = when(b);
        if (!y)
            return bool(x);
        return x && *x > *y;
    });
    return list;
}

} // namespace vindral
