#pragma once
// The photos an incident or its resolution takes: one from the camera or several from the
// gallery, at the upload's quality. A failed or cancelled choice gives none (logged under the
// caller's category).

#include <QStringList>
#include <QCoro/QCoroTask>

#include <memory>

class QLoggingCategory;

namespace vindral {

struct AppServices;

QCoro::Task<QStringList> escolherFotosDeOcorrencia(std::shared_ptr<const AppServices> s, bool camera,
                                                   const QLoggingCategory &categoria);

} // namespace vindral
