#include "screens/ocorrencias/EscolhaDeFotos.h"

#include "services/ErrorMessage.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

namespace vindral {

QCoro::Task<QStringList> escolherFotosDeOcorrencia(std::shared_ptr<const AppServices> s, bool camera,
                                                   const QLoggingCategory &categoria)
{
    QStringList novas;
    if (!s)
        co_return novas;
    try {
        if (camera && s->pickImage) {
            auto escolha = s->pickImage(true, 70);
            const std::optional<QString> f = co_await escolha;
            if (f)
                novas.append(*f);
        } else if (!camera && s->pickImages) {
            auto escolha = s->pickImages(70);
            novas = co_await escolha;
        }
    } catch (const std::exception &e) {
        qCDebug(categoria).noquote() << "photo pick failed:" << errorMessage(e);
    }
    co_return novas;
}

} // namespace vindral
