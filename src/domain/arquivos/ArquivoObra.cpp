#include "domain/arquivos/ArquivoObra.h"

#include "domain/DocumentFields.h"
#include "domain/obras/Obra.h"

namespace vindral {

namespace {

std::optional<QString> textoPresente(const DocumentReader &d, const QString &chave)
{
    return d.has(chave) ? std::optional<QString>(d.text(chave)) : std::nullopt;
}


} // namespace

ArquivoObra ArquivoObra::fromDocument(const QString &id, const docdb::Fields &dados)
{
    ArquivoObra a;
    const DocumentReader d(dados);
    a.id = id;
    a.nome = textoPresente(d, Chave::nome);
    a.nomeArmazenado = textoPresente(d, Chave::nomeArmazenado);
    a.categoria = textoPresente(d, Chave::categoria);
    a.tipo = textoPresente(d, Chave::tipo);
    a.url = d.text(Chave::url);
    a.tamanho = qint64(d.number(Chave::tamanho, double(a.tamanho)));
    a.dataUpload = Obra::data(d.value(Chave::dataUpload));
    a.autor = d.text(Chave::autor, a.autor);
    return a;
}

docdb::Fields ArquivoObra::toDocument() const
{
    return {
        {Chave::nome, nome.value_or(QString())},
        {Chave::nomeArmazenado, nomeArmazenado.value_or(QString())},
        {Chave::categoria, categoria.value_or(QString())},
        {Chave::url, url},
        {Chave::tipo, tipo.value_or(QString())},
        {Chave::tamanho, tamanho},
        {Chave::dataUpload, storedTimestamp(dataUpload)},
        {Chave::autor, autor},
    };
}

ArquivoObra ArquivoObra::doUpload(const QString &nome, const QString &armazenado, const QString &pasta, const QString &url,
                                  qint64 tamanho, const QDateTime &agora)
{
    ArquivoObra a;
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    a.nome = nome;
    a.nomeArmazenado = armazenado;
    a.categoria = pasta;
    a.url = url;
    a.tipo = ponto >= 0 ? nome.mid(ponto + 1) : nome;
    a.tamanho = tamanho;
    a.dataUpload = agora;
    return a;
}

} // namespace vindral
