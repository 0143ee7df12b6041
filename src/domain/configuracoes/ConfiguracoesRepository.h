#pragma once
// The settings documents (read only): `app_settings/novidades`, `app_settings/app_version` and
// `configuracoes/suporte`, each as its record; none when the document does not exist.

#include "domain/DocumentRepository.h"
#include "domain/configuracoes/Configuracoes.h"

namespace vindral {

class ConfiguracoesRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    QCoro::Task<std::optional<Novidades>> novidades(ReadFrom from = ReadFrom::Default) const;
    QCoro::Task<std::optional<VersaoMinima>> versaoMinima(ReadFrom from = ReadFrom::Default) const;
    QCoro::Task<std::optional<ContatoSuporte>> suporte(ReadFrom from = ReadFrom::Default) const;
};

} // namespace vindral
