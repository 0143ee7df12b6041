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

Subscription ConfiguracoesRepository::listenAssistente(QObject *owner, std::function<void(const StatusAssistente &)> onNext,
                                                      OnError onError) const
{
    return listenDocument(
        StatusAssistente::Caminho, owner,
        [onNext = std::move(onNext)](const std::optional<StoredDocument> &doc, ReadInfo) {
            onNext(doc ? StatusAssistente::fromDocument(doc->data) : StatusAssistente{});
        },
        std::move(onError));
}

QCoro::Task<> ConfiguracoesRepository::salvarVersaoMinima(QString versao) const
{
    return merge(VersaoMinima::Caminho, {{VersaoMinima::Chave::minVersion, versao}});
}

QCoro::Task<> ConfiguracoesRepository::salvarWhatsapp(QString numero) const
{
    return merge(ContatoSuporte::Caminho, {{ContatoSuporte::Chave::whatsapp, ContatoSuporte::soDigitos(numero)}});
}

QCoro::Task<> ConfiguracoesRepository::salvarAssistente(bool ativo) const
{
    return merge(StatusAssistente::Caminho, {{StatusAssistente::Chave::veskAtivo, ativo}});
}

QCoro::Task<std::optional<CustosOperacionais>> ConfiguracoesRepository::custosOperacionais(ReadFrom from) const
{
    return lerComo<CustosOperacionais>(readDocument(CustosOperacionais::Caminho, from));
}

QCoro::Task<> ConfiguracoesRepository::salvarCustos(CustosOperacionais custos) const
{
    return merge(CustosOperacionais::Caminho, custos.toDocument());
}

} // namespace vindral
