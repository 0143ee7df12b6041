#include "widgets/ShowDialog.h"

#include "shell/AppContext.h"
#include "shell/DialogHost.h"

#include <QCoro/QCoroTask>

namespace vindral {

void showDialog(AppContext *app, const QUrl &source, const QVariantMap &properties)
{
    if (!app || !app->dialogs())
        return;
    // The task is not awaited: the dialog closes itself.
    [](DialogHost *d, QUrl url, QVariantMap props) -> QCoro::Task<> {
        auto t = d->open(url, props);
        co_await t;
    }(app->dialogs(), source, properties);
}

} // namespace vindral
