/*
 * Builds the record of a newly uploaded file, leaving id empty and autor at its default.
 */
#include "domain/arquivos/ArquivoObra.h"

namespace vindral {

ArquivoObra ArquivoObra::doUpload(const QString &nome, const QString &armazenado, const QString &pasta, const QString &url,
                                  qint64 tamanho, const QDateTime &agora)
{
    ArquivoObra a;
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    a.nome = nome;
    a.nomeArmazenado = armazenado;
    a.categoria = pasta;
    a.url = url;
    // "planta.v2.pdf" gives "pdf", "LEIAME" gives "LEIAME", and "nota." gives an empty text.
    a.tipo = ponto >= 0 ? nome.mid(ponto + 1) : nome;
    a.tamanho = tamanho;
    a.dataUpload = agora;
    return a;
}

} // namespace vindral
