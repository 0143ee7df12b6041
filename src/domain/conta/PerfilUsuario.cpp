#include "domain/conta/PerfilUsuario.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"

namespace vindral {

QString PerfilUsuario::nomeCompleto(const QString &primeiroNome, const QString &sobrenome)
{
    return (primeiroNome + QLatin1Char(' ') + sobrenome).trimmed();
}

QVariantMap PerfilUsuario::dadosCriacao(const QString &uid, const QString &email, const QString &primeiroNome,
                                        const QString &sobrenome, const QString &telefone, const QString &fotoUrl,
                                        const QString &tipoConta, const QString &documento)
{
    return {
        {Chave::uid, uid},
        {Chave::email, email},
        {Chave::nome, nomeCompleto(primeiroNome, sobrenome)},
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

QString PerfilUsuario::paisOrigem() const
{
    return m_map.contains(Chave::paisOrigem) ? texto(Chave::paisOrigem) : QStringLiteral("Brasil");
}

QString PerfilUsuario::textoRodape() const
{
    const QString doConfig = textoDe(m_map.value(Chave::config).toMap().value(Chave::textoRodape));
    return doConfig.isEmpty() ? texto(Chave::textoRodape) : doConfig;
}

QString PerfilUsuario::textoRodapeDosRelatorios() const
{
    const QVariant doConfig = m_map.value(Chave::config).toMap().value(Chave::textoRodape);
    if (doConfig.isValid() && !doConfig.isNull())
        return textoDe(doConfig);
    return texto(Chave::textoRodape);
}

} // namespace vindral
