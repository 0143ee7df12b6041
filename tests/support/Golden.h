#pragma once
// Golden files: the expected output of a test, kept in tests/golden/ and compared line by line.
// Run a test with VINDRAL_UPDATE_GOLDEN=1 to write the current output as the new golden file
// (then review the change like any other).

#include <QString>

namespace vindral::test {

// Empty when `actual` equals the golden file `name`; otherwise the differing lines, readable
// ("line 12: expected ... / actual ..."), or the reason the file could not be read.
QString compareWithGolden(const QString &name, const QString &actual);

} // namespace vindral::test
