#include "domain/conta/PerfilUsuario.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"

namespace vindral {

QString PerfilUsuario::nomeCompleto(const QString &primeiroNome, const QString &sobrenome)
{
    return (primeiroNome + QLatin1Char(' ') + sobrenome).trimmed();
}

QString PerfilUsuario::texto(const QString &key) const
{
    return textoDe(m_map.value(key));
}

QDateTime PerfilUsuario::data(const QString &key) const
{
    const QVariant v = m_map.value(key);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

QString PerfilUsuario::fotoPerfil() const
{
    const QString url = texto(Chave::urlFoto);
    return url.isEmpty() ? texto(Chave::fotoUrl) : url;
}

bool PerfilUsuario::aceitouTermos() const
{
    if (m_map.contains(Chave::aceitouTermos))
        return m_map.value(Chave::aceitouTermos).toBool();
    return m_map.value(Chave::termosAceitos, false).toBool();
}

QString PerfilUsuario::tipoConta() const
{
    const QString tipo = texto(Chave::tipoConta);
    return tipo.isEmpty() ? ContaFisica : tipo;
}

QString PerfilUsuario::pais() const
{
    return m_map.contains(Chave::pais) ? texto(Chave::pais) : QStringLiteral("other");
}

std::optional<QString> PerfilUsuario::paisOrigemArmazenado() const
{
    const QVariant v = m_map.value(Chave::paisOrigem);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return textoDe(v);
}

QString PerfilUsuario::paisCadastroEstrangeiro() const
{
    const QString pais = texto(Chave::pais).trimmed();
    const QString p = pais.toLower();
    return p == QLatin1String("brasil") || p == QLatin1String("brazil") ? QString() : pais;
}

QString PerfilUsuario::paisOrigem() const
{
    if (const std::optional<QString> armazenado = paisOrigemArmazenado())
        return *armazenado;
    const QString estrangeiro = paisCadastroEstrangeiro();
    return estrangeiro.isEmpty() ? QStringLiteral("Brasil") : estrangeiro;
}

QString PerfilUsuario::textoRodape() const
{
    const QString doConfig = textoDe(m_map.fields(Chave::config).value(Chave::textoRodape));
    return doConfig.isEmpty() ? texto(Chave::textoRodape) : doConfig;
}

QString PerfilUsuario::textoRodapeDosRelatorios() const
{
    const QVariant doConfig = m_map.fields(Chave::config).value(Chave::textoRodape);
    if (doConfig.isValid() && !doConfig.isNull())
        return textoDe(doConfig);
    return texto(Chave::textoRodape);
}

PerfilPatch PerfilPatch::cadastro(const QString &uid, const QString &email, const QString &primeiroNome,
                                  const QString &sobrenome, const QString &telefone, const QString &fotoUrl,
                                  const QString &tipoConta, const QString &documento)
{
    using Chave = PerfilUsuario::Chave;
    PerfilPatch p;
    p.m_campos = {
        {Chave::uid, uid},
        {Chave::email, email},
        {Chave::nome, PerfilUsuario::nomeCompleto(primeiroNome, sobrenome)},
        {Chave::primeiroNome, primeiroNome.trimmed()},
        {Chave::sobrenome, sobrenome.trimmed()},
        {Chave::telefone, telefone},
        {Chave::fotoUrl, fotoUrl.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(fotoUrl)},
        {Chave::dataCriacao, docdb::FieldValue::serverTimestamp()},
        {Chave::termosAceitos, false},
        {Chave::tipoConta, tipoConta},
        {Chave::documento, documento},
        {Chave::notificacoesPush, true},
        {Chave::notificacoesEmail, true},
    };
    return p;
}

PerfilPatch PerfilPatch::ultimoAcesso()
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::ultimoAcesso, docdb::FieldValue::serverTimestamp()}};
    return p;
}

PerfilPatch PerfilPatch::idiomaEscolhido(const QString &locale)
{
    using Chave = PerfilUsuario::Chave;
    PerfilPatch p;
    p.m_campos = {{Chave::idiomaPreferencia, locale}, {Chave::idiomaUi, locale}, {Chave::languageCodePadrao, locale}};
    return p;
}

PerfilPatch PerfilPatch::aceiteTermos()
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::aceitouTermos, true},
                  {PerfilUsuario::Chave::dataAceiteTermos, docdb::FieldValue::serverTimestamp()}};
    return p;
}

PerfilPatch PerfilPatch::configuracaoInicial(const QString &pais, const QString &idioma)
{
    PerfilPatch p = aceiteTermos();
    p.m_campos.insert(PerfilUsuario::Chave::versaoTermos, QStringLiteral("1.0"));
    p.m_campos.insert(PerfilUsuario::Chave::pais, pais);
    p.m_campos.insert(PerfilUsuario::Chave::languageCodePadrao, idioma);
    p.m_campos.insert(PerfilUsuario::Chave::idiomaUi, idioma);
    return p;
}

PerfilPatch PerfilPatch::exclusaoAgendada(const QDateTime &fim)
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::statusConta, PerfilUsuario::StatusAgendadaParaExclusao},
                  {PerfilUsuario::Chave::dataExclusaoFinal, fim}};
    return p;
}

PerfilPatch PerfilPatch::reativacao()
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::statusConta, PerfilUsuario::StatusAtivo},
                  {PerfilUsuario::Chave::dataExclusaoFinal, docdb::FieldValue::deleteField()}};
    return p;
}

PerfilPatch PerfilPatch::notificacoesPush(bool ligadas)
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::notificacoesPush, ligadas}};
    return p;
}

PerfilPatch PerfilPatch::notificacoesEmail(bool ligadas)
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::notificacoesEmail, ligadas}};
    return p;
}

PerfilPatch PerfilPatch::dadosPessoais(const QString &nome, const QString &telefone, const QString &documento,
                                       const QString &paisOrigem, const QString &idioma)
{
    using Chave = PerfilUsuario::Chave;
    PerfilPatch p;
    p.m_campos = {{Chave::nome, nome},
                  {Chave::telefone, telefone},
                  {Chave::documento, documento},
                  {Chave::paisOrigem, paisOrigem},
                  {Chave::languageCodePadrao, idioma}};
    return p;
}

PerfilPatch PerfilPatch::foto(const QString &endereco)
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::urlFoto, endereco}, {PerfilUsuario::Chave::fotoUrl, endereco}};
    return p;
}

PerfilPatch PerfilPatch::fotoDoCliente(const QString &endereco)
{
    PerfilPatch p;
    p.m_campos.insert(PerfilUsuario::Chave::fotoUrl, endereco);
    return p;
}

PerfilPatch PerfilPatch::fotoRemovida()
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::urlFoto, QVariant::fromValue(nullptr)},
                  {PerfilUsuario::Chave::fotoUrl, QVariant::fromValue(nullptr)}};
    return p;
}

PerfilPatch PerfilPatch::rodape(const QString &texto)
{
    using Chave = PerfilUsuario::Chave;
    PerfilPatch p;
    p.m_campos = {{Chave::config, docdb::Fields{{Chave::textoRodape, texto}}.toValue()}, {Chave::textoRodape, texto}};
    return p;
}

PerfilPatch PerfilPatch::rodapeLimpo()
{
    using Chave = PerfilUsuario::Chave;
    PerfilPatch p;
    p.m_campos = {{Chave::config, docdb::Fields{{Chave::textoRodape, QVariant::fromValue(nullptr)}}.toValue()},
                  {Chave::textoRodape, docdb::FieldValue::deleteField()}};
    return p;
}

PerfilPatch PerfilPatch::logoEmpresa(const QString &endereco)
{
    using Chave = PerfilUsuario::Chave;
    PerfilPatch p;
    p.m_campos = {{Chave::logoEmpresaUrl, endereco}, {Chave::logoUpdateAt, docdb::FieldValue::serverTimestamp()}};
    return p;
}

PerfilPatch PerfilPatch::logoRemovido()
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::logoEmpresaUrl, docdb::FieldValue::deleteField()}};
    return p;
}

PerfilPatch PerfilPatch::dadosCliente(const QString &nome, const QString &telefone)
{
    using Chave = PerfilUsuario::Chave;
    PerfilPatch p;
    p.m_campos = {{Chave::nome, nome}, {Chave::telefone, telefone}, {Chave::updatedAt, docdb::FieldValue::serverTimestamp()}};
    return p;
}

PerfilPatch PerfilPatch::fotoCliente(const QString &endereco)
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::fotoUrl, endereco}};
    return p;
}

PerfilPatch PerfilPatch::fotoClienteRemovida()
{
    PerfilPatch p;
    p.m_campos = {{PerfilUsuario::Chave::fotoUrl, docdb::FieldValue::deleteField()}};
    return p;
}

} // namespace vindral

#include "moc_PerfilUsuario.cpp"
