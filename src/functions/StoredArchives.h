#pragma once
// The archives the functions store for a project (the batch export's "rdos_<ms>.zip", the album's
// "album_<ms>.zip"): each folder keeps the newest few, so repeated requests do not fill the disk
// with full copies of a project's photos.

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

namespace vindral {

class Backend;

namespace StoredArchives {

// Removes the archives of `folder` ("obras/{id}/exportacoes") named `prefix` + "_" +
// milliseconds + ".zip" beyond the newest `keep` from the backend's own file store; other files of
// the folder stay, and a backend gone meanwhile ends the sweep. Failures are logged, never thrown.
QCoro::Task<> keepNewest(QPointer<Backend> backend, QString folder, QString prefix, int keep);

} // namespace StoredArchives
} // namespace vindral
