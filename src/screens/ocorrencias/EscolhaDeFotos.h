#pragma once
// The photos an incident or its resolution takes: one from the camera or several from the
// gallery, at the upload's quality. A failed or cancelled choice gives none (logged under the
// caller's category). A chosen file that is not a readable image is left out and counted, so
// that the screen can say so at once instead of failing later, when the incident is saved.

#include <QStringList>
#include <QCoro/QCoroTask>

#include <memory>

class QLoggingCategory;

namespace vindral {

struct AppServices;

struct FotosEscolhidas
{
    QStringList fotos;
    // Chosen files left out because they are not images.
    int recusadas = 0;
};

QCoro::Task<FotosEscolhidas> escolherFotosDeOcorrencia(std::shared_ptr<const AppServices> s, bool camera,
                                                       const QLoggingCategory &(*categoria)());

} // namespace vindral
