#include "domain/configuracoes/ConfiguracoesRepository.h"

namespace vindral {

namespace {

// The settings document read as its record R.
template<typename R>
QCoro::Task<std::optional<R>> lerComo(QCoro::Task<std::optional<StoredDocument>> leitura)
{
    const std::optional<StoredDocument> doc = co_await leitura;
    if (!doc)
        co_return std::nullopt;
    co_return R::fromDocument(doc->data);
}

} // namespace

QCoro::Task<std::optional<Novidades>> ConfiguracoesRepository::novidades(ReadFrom from) const
{
    return lerComo<Novidades>(readDocument(Novidades::Caminho, from));
}

QCoro::Task<std::optional<VersaoMinima>> ConfiguracoesRepository::versaoMinima(ReadFrom from) const
{
    return lerComo<VersaoMinima>(readDocument(VersaoMinima::Caminho, from));
}

QCoro::Task<std::optional<ContatoSuporte>> ConfiguracoesRepository::suporte(ReadFrom from) const
{
    return lerComo<ContatoSuporte>(readDocument(ContatoSuporte::Caminho, from));
}

} // namespace vindral
