#pragma once
// The settings documents: `app_settings/novidades`, `app_settings/app_version`,
// `configuracoes/suporte`, `configuracoes/bot_status` and `configuracoes/custos_operacionais`,
// each read as its record (none when the document does not exist). The console's writes merge
// their keys into the document, creating it, so that a key written elsewhere is never removed.

#include "domain/DocumentRepository.h"
#include "domain/configuracoes/Configuracoes.h"
#include "domain/configuracoes/CustosOperacionais.h"

namespace vindral {

class ConfiguracoesRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    QCoro::Task<std::optional<Novidades>> novidades(ReadFrom from = ReadFrom::Default) const;
    QCoro::Task<std::optional<VersaoMinima>> versaoMinima(ReadFrom from = ReadFrom::Default) const;
    QCoro::Task<std::optional<ContatoSuporte>> suporte(ReadFrom from = ReadFrom::Default) const;
    // Follows the assistant's switch: called now and after every change (the default record
    // while the document does not exist).
    Subscription listenAssistente(QObject *owner, std::function<void(const StatusAssistente &)> onNext, OnError onError = {}) const;

    // `min_version` as given.
    QCoro::Task<> salvarVersaoMinima(QString versao) const;
    // `whatsapp`: the digits of the number as given.
    QCoro::Task<> salvarWhatsapp(QString numero) const;
    QCoro::Task<> salvarAssistente(bool ativo) const;

    // The operator's costs (the super administrator's read); none when never saved.
    QCoro::Task<std::optional<CustosOperacionais>> custosOperacionais(ReadFrom from = ReadFrom::Default) const;
    // The eight values and the time of the save, merged into the document.
    QCoro::Task<> salvarCustos(CustosOperacionais custos) const;
};

} // namespace vindral
