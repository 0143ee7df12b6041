#pragma once
// The files of the QML module "Vindral" (its QML files and the assets that ship with them),
// addressed by their path under src/: every layer names a screen, a dialog or an asset this way.

#include <QString>
#include <QStringView>
#include <QUrl>

namespace vindral {

// "qrc:/Vindral/<path>": what the navigator, the dialog host and QML load.
//   moduleUrl(u"screens/login/LoginTela.qml")
QUrl moduleUrl(QStringView path);
// ":/Vindral/<path>": the same file for QFile.
QString moduleFilePath(QStringView path);
// True when this build carries the file.
bool moduleFileExists(QStringView path);
// True when the resources hold a file (or folder) at ":/<path>", read from the names of its
// folder alone. QFile::exists on a resource reads the first bytes of its data, and the data of all
// the module's files lies together in the program's read-only pages: each look-up made the pages
// around that file resident for the life of the process.
bool resourceFileExists(const QString &path);

} // namespace vindral
