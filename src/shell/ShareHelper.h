#pragma once
// Hands texts and files to the system's share function; a failure is logged and shown in a red
// message bar. The anchor rectangle is what share sheets that point at their origin need.

#include "device/Share.h"

#include <QRectF>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppContext;

class ShareHelper
{
public:
    // The share result; none when there was nothing to share or sharing failed.
    static QCoro::Task<std::optional<Share::Result>> compartilharTexto(AppContext &app, QString assunto,
                                                                       QString mensagemFalha, QString texto);
    // A blank accompanying text is left out.
    static QCoro::Task<std::optional<Share::Result>> compartilharArquivos(AppContext &app, QStringList arquivos,
                                                                          QString mensagemFalha, QString texto);

    // Never empty and never outside the window: the component's box within the window shrunk by
    // one pixel, else a 1 by 1 rectangle at the window's centre (the component has no laid-out
    // box, or it lies outside), else (0, 0, 1, 1) for a window with no area.
    static QRectF origemSegura(const QRectF &janela, const std::optional<QRectF> &componente);
};

} // namespace vindral
