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

} // namespace vindral
