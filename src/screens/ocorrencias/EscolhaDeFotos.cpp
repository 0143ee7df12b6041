#include "screens/ocorrencias/EscolhaDeFotos.h"

#include "services/ErrorMessage.h"
#include "services/PictureDecoder.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

namespace vindral {

QCoro::Task<FotosEscolhidas> escolherFotosDeOcorrencia(std::shared_ptr<const AppServices> s, bool camera,
                                                       const QLoggingCategory &(*categoria)())
{
    QStringList novas;
    FotosEscolhidas escolha;
    if (!s)
        co_return escolha;
    try {
        if (camera && s->pickImage) {
            auto pedido = s->pickImage(true, 70);
            const std::optional<QString> f = co_await pedido;
            if (f)
                novas.append(*f);
        } else if (!camera && s->pickImages) {
            auto pedido = s->pickImages(70);
            novas = co_await pedido;
        }
    } catch (const std::exception &e) {
        qCDebug(categoria).noquote() << "photo pick failed:" << errorMessage(e);
    }
    for (const QString &f : novas) {
        if (PictureDecoder::isPictureFile(f)) {
            escolha.fotos.append(f);
        } else {
            qCDebug(categoria).noquote() << "not an image:" << f;
            ++escolha.recusadas;
        }
    }
    co_return escolha;
}

} // namespace vindral
