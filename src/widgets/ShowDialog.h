#pragma once
// Opens a dialog of the application whose result nobody waits for (an information dialog that
// closes itself); nothing without an application or its dialog host.

#include <QUrl>
#include <QVariantMap>

namespace vindral {

class AppContext;

void showDialog(AppContext *app, const QUrl &source, const QVariantMap &properties);

} // namespace vindral
