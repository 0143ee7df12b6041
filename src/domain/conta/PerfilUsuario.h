#pragma once
// PerfilUsuario: the user document usuarios/{uid}, one per account, keyed by the account's uid.
// Many parts of the application write their own keys into it, so it is kept as the stored map
// (unknown keys survive a round trip) with typed reading of the keys and their defaults.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vindral {

class PerfilUsuario
{
public:
    // The stored keys.
    struct Chave
    {
        static inline const QString uid = QStringLiteral("uid");
        static inline const QString email = QStringLiteral("email");
        static inline const QString nome = QStringLiteral("nome");
        static inline const QString primeiroNome = QStringLiteral("primeiro_nome");
        static inline const QString sobrenome = QStringLiteral("sobrenome");
        static inline const QString telefone = QStringLiteral("telefone");
        static inline const QString fotoUrl = QStringLiteral("foto_url");
        static inline const QString urlFoto = QStringLiteral("url_foto");
        static inline const QString dataCriacao = QStringLiteral("data_criacao");
        static inline const QString termosAceitos = QStringLiteral("termos_aceitos");
        static inline const QString aceitouTermos = QStringLiteral("aceitou_termos");
        static inline const QString dataAceiteTermos = QStringLiteral("data_aceite_termos");
        static inline const QString versaoTermos = QStringLiteral("versao_termos");
        static inline const QString tipoConta = QStringLiteral("tipo_conta");
        static inline const QString documento = QStringLiteral("documento");
        static inline const QString notificacoesPush = QStringLiteral("notificacoes_push");
        static inline const QString notificacoesEmail = QStringLiteral("notificacoes_email");
        static inline const QString pais = QStringLiteral("pais");
        static inline const QString languageCodePadrao = QStringLiteral("language_code_padrao");
        static inline const QString idiomaUi = QStringLiteral("idioma_ui");
        static inline const QString idiomaPreferencia = QStringLiteral("idioma_preferencia");
        static inline const QString paisOrigem = QStringLiteral("pais_origem");
        static inline const QString ultimoAcesso = QStringLiteral("ultimo_acesso");
        static inline const QString statusConta = QStringLiteral("status_conta");
        static inline const QString dataExclusaoFinal = QStringLiteral("data_exclusao_final");
        static inline const QString logoEmpresaUrl = QStringLiteral("logo_empresa_url");
        static inline const QString logoUpdateAt = QStringLiteral("logo_update_at");
        static inline const QString textoRodape = QStringLiteral("texto_rodape");
        static inline const QString config = QStringLiteral("config");
        static inline const QString updatedAt = QStringLiteral("updated_at");
        static inline const QString emailsPermitidosEquipe = QStringLiteral("emails_permitidos_equipe");
        static inline const QString empresa = QStringLiteral("empresa");
        static inline const QString razaoSocial = QStringLiteral("razao_social");
    };

    static inline const QString StatusAtivo = QStringLiteral("ativo");
    static inline const QString StatusAgendadaParaExclusao = QStringLiteral("agendada_para_exclusao");
    static inline const QString ContaFisica = QStringLiteral("fisica");
    static inline const QString ContaJuridica = QStringLiteral("juridica");
    static inline const QString Colecao = QStringLiteral("usuarios");

    PerfilUsuario() = default;
    static PerfilUsuario fromMap(const QVariantMap &map) { return PerfilUsuario(map); }
    // Exactly the stored keys, unknown ones included.
    QVariantMap toMap() const { return m_map; }

    // The keys an account creation writes: the names trimmed, `nome` the first and last name
    // joined by one blank, `foto_url` null when empty, `data_criacao` the server time,
    // `termos_aceitos` false and both notification switches on.
    static QVariantMap dadosCriacao(const QString &uid, const QString &email, const QString &primeiroNome,
                                    const QString &sobrenome, const QString &telefone, const QString &fotoUrl,
                                    const QString &tipoConta, const QString &documento);
    // First name, one blank, last name, the whole trimmed.
    static QString nomeCompleto(const QString &primeiroNome, const QString &sobrenome);

    QString uid() const { return texto(Chave::uid); }
    QString email() const { return texto(Chave::email); }
    QString nome() const { return texto(Chave::nome); }
    QString primeiroNome() const { return texto(Chave::primeiroNome); }
    QString sobrenome() const { return texto(Chave::sobrenome); }
    QString telefone() const { return texto(Chave::telefone); }
    // `url_foto`, else `foto_url`; empty when neither holds an address.
    QString fotoPerfil() const;
    QDateTime dataCriacao() const { return data(Chave::dataCriacao); }
    // `aceitou_termos`, else `termos_aceitos`, else false.
    bool aceitouTermos() const;
    // Absent counts as "fisica".
    QString tipoConta() const;
    QString documento() const { return texto(Chave::documento); }
    // Absent counts as true.
    bool notificacoesPush() const { return m_map.value(Chave::notificacoesPush, true).toBool(); }
    bool notificacoesEmail() const { return m_map.value(Chave::notificacoesEmail, true).toBool(); }
    // Absent counts as "other".
    QString pais() const;
    // Absent counts as "Brasil".
    QString paisOrigem() const;
    QString statusConta() const { return texto(Chave::statusConta); }
    bool exclusaoAgendada() const { return statusConta() == StatusAgendadaParaExclusao; }
    QDateTime dataExclusaoFinal() const { return data(Chave::dataExclusaoFinal); }
    QString logoEmpresaUrl() const { return texto(Chave::logoEmpresaUrl); }
    // `config.texto_rodape`, else `texto_rodape`, else empty.
    QString textoRodape() const;
    // The reports' footer text: the first of `config.texto_rodape` and `texto_rodape` that is
    // stored (an empty text in `config` too, which then leaves the footer to the fallbacks), else
    // empty.
    QString textoRodapeDosRelatorios() const;
    QStringList emailsPermitidosEquipe() const { return m_map.value(Chave::emailsPermitidosEquipe).toStringList(); }
    QString empresa() const { return texto(Chave::empresa); }
    QString razaoSocial() const { return texto(Chave::razaoSocial); }

private:
    explicit PerfilUsuario(QVariantMap map)
        : m_map(std::move(map))
    {
    }
    QString texto(const QString &key) const;
    QDateTime data(const QString &key) const;

    QVariantMap m_map;
};

} // namespace vindral
