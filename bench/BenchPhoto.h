#pragma once

// A 12-megapixel test photo as a phone camera would give it: soft diagonal gradients with a brighter
// "sky" band and a little noise, as JPEG at quality 92. The generator is seeded, so every run and
// every benchmark works on the same bytes; a smaller size and another seed give other photos of
// the same kind.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>

inline QByteArray fotoDeTeste(QSize tamanho = QSize(4000, 3000), quint32 semente = 2024)
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    QRandomGenerator rng(semente);
    for (int y = 0; y < tamanho.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(imagem.scanLine(y));
        for (int x = 0; x < tamanho.width(); ++x) {
            const int ruido = int(rng.bounded(32u)) - 16;
            const int ceu = y < tamanho.height() / 3 ? 60 : 0;
            linha[x] = qRgb(qBound(0, 40 + x * 160 / tamanho.width() + ceu + ruido, 255),
                            qBound(0, 60 + (x + y) * 120 / (tamanho.width() + tamanho.height()) + ceu + ruido, 255),
                            qBound(0, 90 + y * 100 / tamanho.height() + ceu / 2 + ruido, 255));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPEG", 92);
    return jpeg;
}
