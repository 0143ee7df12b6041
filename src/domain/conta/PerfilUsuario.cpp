/*
 * Reads a user document into a profile and builds the partial writes that change it.
 * fromDocument() decodes the known keys, corrects the cases where null or a lone text needs its
 * own meaning, and keeps the raw document beside them. Several facts live under two keys, a newer
 * and an older one; the getters set which wins, and the patches have to write or delete the keys
 * to match. Each PerfilPatch factory fills a fresh patch, so keys it does not name stay as stored.
 */
#include "domain/conta/PerfilUsuario.h"

namespace vindral {

PerfilUsuario PerfilUsuario::fromDocument(docdb::Fields dados)
{
    PerfilUsuario p = records::decode<PerfilUsuario>(dados);
    // A stored null reads as a value here, not as an absent key: no country (rather than
    // "other"), terms not accepted (rather than the older key's answer).
    if (!p.m_pais && dados.contains(records::key<PerfilUsuario>("pais")))
        p.m_pais = QString();
    // Without this, aceitou_termos null beside termos_aceitos true would make aceitouTermos()
    // answer true.
    if (!p.m_aceitouTermos && dados.contains(records::key<PerfilUsuario>("aceitou_termos")))
        p.m_aceitouTermos = false;
    // A single address stored as a text reads as a list of it.
    const QVariant emails = dados.value(records::key<PerfilUsuario>("emails_permitidos_equipe"));
    // Tests the exact stored type, so a real list keeps what the decoder read.
    if (emails.metaType().id() == QMetaType::QString)
        p.m_emailsPermitidosEquipe = QStringList{emails.toString()};
    // Moved last, since the corrections above still look keys up in it.
    p.m_map = std::move(dados);
    return p;
}

// Trimming the joined text drops the blank left over when one part is empty: "" and "Silva" give
// "Silva", and two empty parts give an empty name.
QString PerfilUsuario::nomeCompleto(const QString &primeiroNome, const QString &sobrenome)
{
    return (primeiroNome + QLatin1Char(' ') + sobrenome).trimmed();
}

QString PerfilUsuario::fotoPerfil() const
{
    // Absent, null and empty all count as no address here, so each of them lets foto_url answer.
    const QString url = m_urlFoto.value_or(QString());
    return url.isEmpty() ? m_fotoUrl.value_or(QString()) : url;
}

// Case is folded only for the comparison: " BRAZIL " gives empty, while " Chile " gives "Chile".
// An absent country is read as empty here, not as the "other" that pais() answers.
QString PerfilUsuario::paisCadastroEstrangeiro() const
{
    const QString pais = m_pais.value_or(QString()).trimmed();
    const QString p = pais.toLower();
    return p == QLatin1String("brasil") || p == QLatin1String("brazil") ? QString() : pais;
}

// A stored pais_origem wins even when empty. Without one, pais "Chile" gives "Chile", and pais
// "brazil" or none gives "Brasil".
QString PerfilUsuario::paisOrigem() const
{
    if (m_paisOrigem)
        return *m_paisOrigem;
    const QString estrangeiro = paisCadastroEstrangeiro();
    return estrangeiro.isEmpty() ? QStringLiteral("Brasil") : estrangeiro;
}

// An empty text under config falls through to the older key, unlike in textoRodapeDosRelatorios(),
// where a stored empty text wins.
QString PerfilUsuario::textoRodape() const
{
    const QString doConfig = m_config.textoRodape.value_or(QString());
    return doConfig.isEmpty() ? m_textoRodape : doConfig;
}

// Only the older termos_aceitos is written, as false; aceitou_termos stays absent, so
// aceitouTermos() answers false until aceiteTermos() is stored.
PerfilPatch PerfilPatch::cadastro(const QString &uid, const QString &email, const QString &primeiroNome,
                                  const QString &sobrenome, const QString &telefone, const QString &fotoUrl,
                                  const QString &tipoConta, const QString &documento)
{
    PerfilPatch p;
    p.m_campos.set("uid", uid)
        .set("email", email)
        .set("nome", PerfilUsuario::nomeCompleto(primeiroNome, sobrenome))
        .set("primeiro_nome", primeiroNome.trimmed())
        .set("sobrenome", sobrenome.trimmed())
        .set("telefone", telefone)
        .set("foto_url", fotoUrl.isEmpty() ? std::nullopt : std::optional<QString>(fotoUrl))
        .setDefault("data_criacao")
        .set("termos_aceitos", false)
        .set("tipo_conta", tipoConta)
        .set("documento", documento)
        .set("notificacoes_push", true)
        .set("notificacoes_email", true);
    return p;
}

PerfilPatch PerfilPatch::ultimoAcesso()
{
    PerfilPatch p;
    // The member's default is none, which for a key marked "server-time" stands for the time of
    // the write.
    p.m_campos.setDefault("ultimo_acesso");
    return p;
}

PerfilPatch PerfilPatch::idiomaEscolhido(const QString &locale)
{
    PerfilPatch p;
    p.m_campos.set("idioma_preferencia", locale).set("idioma_ui", locale).set("language_code_padrao", locale);
    return p;
}

// aceitou_termos takes precedence when read, so the older termos_aceitos can stay false.
PerfilPatch PerfilPatch::aceiteTermos()
{
    PerfilPatch p;
    p.m_campos.set("aceitou_termos", std::optional<bool>(true)).setDefault("data_aceite_termos");
    return p;
}

PerfilPatch PerfilPatch::configuracaoInicial(const QString &pais, const QString &idioma)
{
    // Starts from the acceptance patch so that terms, country and language go out in a single
    // write. idioma_preferencia is not among the language keys set here, as it is in
    // idiomaEscolhido().
    PerfilPatch p = aceiteTermos();
    p.m_campos.set("versao_termos", QStringLiteral("1.0"))
        .set("pais", std::optional<QString>(pais))
        .set("language_code_padrao", idioma)
        .set("idioma_ui", idioma);
    return p;
}

PerfilPatch PerfilPatch::exclusaoAgendada(const QDateTime &fim)
{
    PerfilPatch p;
    p.m_campos.set("status_conta", PerfilUsuario::StatusAgendadaParaExclusao)
        .set("data_exclusao_final", std::optional<QDateTime>(fim));
    return p;
}

// Deletes the date along with resetting the status; otherwise dataExclusaoFinal() would go on
// answering the withdrawn deadline.
PerfilPatch PerfilPatch::reativacao()
{
    PerfilPatch p;
    p.m_campos.set("status_conta", PerfilUsuario::StatusAtivo).remove("data_exclusao_final");
    return p;
}

PerfilPatch PerfilPatch::notificacoesPush(bool ligadas)
{
    PerfilPatch p;
    p.m_campos.set("notificacoes_push", ligadas);
    return p;
}

PerfilPatch PerfilPatch::notificacoesEmail(bool ligadas)
{
    PerfilPatch p;
    p.m_campos.set("notificacoes_email", ligadas);
    return p;
}

// Of the names only nome changes, not primeiro_nome or sobrenome; of the languages only
// language_code_padrao, not idioma_ui.
PerfilPatch PerfilPatch::dadosPessoais(const QString &nome, const QString &telefone, const QString &documento,
                                       const QString &paisOrigem, const QString &idioma)
{
    PerfilPatch p;
    p.m_campos.set("nome", nome)
        .set("telefone", telefone)
        .set("documento", documento)
        .set("pais_origem", std::optional<QString>(paisOrigem))
        .set("language_code_padrao", idioma);
    return p;
}

// Both keys get the same address because fotoPerfil() prefers url_foto; an old one left there
// would hide the new picture.
PerfilPatch PerfilPatch::foto(const QString &endereco)
{
    PerfilPatch p;
    p.m_campos.set("url_foto", std::optional<QString>(endereco)).set("foto_url", std::optional<QString>(endereco));
    return p;
}

// fotoPerfil() shows this address only while url_foto is empty.
PerfilPatch PerfilPatch::fotoDoCliente(const QString &endereco)
{
    PerfilPatch p;
    p.m_campos.set("foto_url", std::optional<QString>(endereco));
    return p;
}

// Both keys must be emptied, or fotoPerfil() would fall back to the one remaining.
PerfilPatch PerfilPatch::fotoRemovida()
{
    PerfilPatch p;
    p.m_campos.set("url_foto", std::optional<QString>()).set("foto_url", std::optional<QString>());
    return p;
}

// The same text under both keys keeps readers of either one in agreement.
PerfilPatch PerfilPatch::rodape(const QString &texto)
{
    PerfilPatch p;
    ConfigPerfil config;
    config.textoRodape = texto;
    p.m_campos.set("config", config).set("texto_rodape", texto);
    return p;
}

PerfilPatch PerfilPatch::rodapeLimpo()
{
    PerfilPatch p;
    // The empty config carries no footer, which sends readers on to the older key, so that key has
    // to go too.
    p.m_campos.set("config", ConfigPerfil{}).remove("texto_rodape");
    return p;
}

PerfilPatch PerfilPatch::logoEmpresa(const QString &endereco)
{
    PerfilPatch p;
    p.m_campos.set("logo_empresa_url", endereco).setDefault("logo_update_at");
    return p;
}

// logo_update_at is left as it was, so it keeps the time of the last upload.
PerfilPatch PerfilPatch::logoRemovido()
{
    PerfilPatch p;
    p.m_campos.remove("logo_empresa_url");
    return p;
}

PerfilPatch PerfilPatch::dadosCliente(const QString &nome, const QString &telefone)
{
    PerfilPatch p;
    p.m_campos.set("nome", nome).set("telefone", telefone).setDefault("updated_at");
    return p;
}

PerfilPatch PerfilPatch::fotoCliente(const QString &endereco)
{
    PerfilPatch p;
    p.m_campos.set("foto_url", std::optional<QString>(endereco));
    return p;
}

// Deletes the key, where fotoRemovida() stores null; url_foto is untouched, so an address there
// still shows.
PerfilPatch PerfilPatch::fotoClienteRemovida()
{
    PerfilPatch p;
    p.m_campos.remove("foto_url");
    return p;
}

} // namespace vindral

#include "moc_PerfilUsuario.cpp"
