#pragma once
// FotoEnviada: a picture the upload stored, as its upload answers it: the download addresses of
// the compressed picture and of its thumbnail, and the compressed picture's size.

#include <QString>

namespace vindral {

struct FotoEnviada
{
    QString urlOriginal;
    QString urlThumb;
    qint64 sizeBytes = 0;
};

} // namespace vindral
