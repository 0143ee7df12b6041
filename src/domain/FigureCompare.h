#pragma once
// Comparisons of figures worked out in doubles, without the noise of the arithmetic. 5,500 of
// 10,000 is 55.00000000000001 %: a verdict of "more than 5 points ahead of 50 %" taken on the raw
// double disagrees with the figures printed beside it (55.0 % and 50.0 %). A percentage is
// compared with that noise set aside (a real 5.01 is still above 5); an amount is compared in
// cents, as it prints.

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vindral::figures {

// How far two figures of this size may lie apart from the noise of double arithmetic alone:
// far below any digit a figure prints.
inline double noise(double a, double b)
{
    return 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// `a` is above `b`, beyond the noise.
inline bool above(double a, double b)
{
    return a - b > noise(a, b);
}

// `a` is below `b`, beyond the noise.
inline bool below(double a, double b)
{
    return above(b, a);
}

// An amount in whole cents, as it prints with two decimals.
inline qint64 cents(double amount)
{
    if (!std::isfinite(amount) || std::abs(amount) >= 1e15)
        return amount > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return std::llround(amount * 100);
}

} // namespace vindral::figures
