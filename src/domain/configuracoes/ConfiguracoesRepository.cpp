/*
 * Reads, follows and saves the settings documents, each at the fixed path its record type
 * declares. One-time reads all pass through a single helper that turns a document into its record,
 * while the assistant's switch is followed live. Saves are merges that name their keys through the
 * record types, so reading and writing use the same names.
 */
#include "domain/configuracoes/ConfiguracoesRepository.h"

namespace vindral {

namespace {

// The settings document read as its record R.
template<typename R>
QCoro::Task<std::optional<R>> lerComo(QCoro::Task<std::optional<StoredDocument>> leitura)
{
    // The pending read is held by value in this coroutine's frame, so it survives the return of
    // the plain function that started it. A read that fails rethrows here.
    const std::optional<StoredDocument> doc = co_await leitura;
    if (!doc)
        co_return std::nullopt;
    // A record type with its own fromDocument is built by it, since plain decoding would miss what
    // it adds, such as `minVersionGravada`; other types are decoded directly.
    if constexpr (requires { R::fromDocument(doc->data); })
        co_return R::fromDocument(doc->data);
    else
        co_return records::decode<R>(doc->data);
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
            // A missing document still calls `onNext`, with the default record, whose switch is
            // on.
            onNext(doc ? records::decode<StatusAssistente>(doc->data) : StatusAssistente{});
        },
        std::move(onError));
}

QCoro::Task<> ConfiguracoesRepository::salvarVersaoMinima(QString versao) const
{
    // Only this key is sent, so a stored `link_windows` stays as it is.
    return merge(VersaoMinima::Caminho, {{records::key<VersaoMinima>("min_version"), versao}});
}

QCoro::Task<> ConfiguracoesRepository::salvarWhatsapp(QString numero) const
{
    return merge(ContatoSuporte::Caminho, {{records::key<ContatoSuporte>("whatsapp"), ContatoSuporte::soDigitos(numero)}});
}

QCoro::Task<> ConfiguracoesRepository::salvarAssistente(bool ativo) const
{
    return merge(StatusAssistente::Caminho, {{records::key<StatusAssistente>("vesk_ativo"), ativo}});
}

QCoro::Task<std::optional<CustosOperacionais>> ConfiguracoesRepository::custosOperacionais(ReadFrom from) const
{
    return lerComo<CustosOperacionais>(readDocument(CustosOperacionais::Caminho, from));
}

QCoro::Task<> ConfiguracoesRepository::salvarCustos(CustosOperacionais custos) const
{
    return merge(CustosOperacionais::Caminho, records::encode(custos));
}

} // namespace vindral
