#pragma once
// PerfilUsuario: the user document usuarios/{uid}, one per account, keyed by the account's uid.
// Many parts of the application write their own keys into it, so the record keeps the stored
// document (unknown keys survive a round trip) and reads its keys with their defaults; a write is a
// `PerfilPatch` of the keys one part owns.

#include "domain/RecordCodec.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vindral {

// The reports' settings a profile keeps under `config`.
struct ConfigPerfil
{
    Q_GADGET
    Q_PROPERTY(std::optional<QString> texto_rodape MEMBER textoRodape)

public:
    // None: absent or null.
    std::optional<QString> textoRodape;
    bool operator==(const ConfigPerfil &) const = default;
};

class PerfilUsuario
{
    Q_GADGET
    Q_PROPERTY(QString uid MEMBER m_uid)
    Q_PROPERTY(QString email MEMBER m_email)
    Q_PROPERTY(QString nome MEMBER m_nome)
    Q_PROPERTY(QString primeiro_nome MEMBER m_primeiroNome)
    Q_PROPERTY(QString sobrenome MEMBER m_sobrenome)
    Q_PROPERTY(QString telefone MEMBER m_telefone)
    Q_PROPERTY(std::optional<QString> foto_url MEMBER m_fotoUrl)
    Q_PROPERTY(std::optional<QString> url_foto MEMBER m_urlFoto)
    Q_PROPERTY(std::optional<QDateTime> data_criacao MEMBER m_dataCriacao)
    Q_PROPERTY(bool termos_aceitos MEMBER m_termosAceitos)
    Q_PROPERTY(std::optional<bool> aceitou_termos MEMBER m_aceitouTermos)
    Q_PROPERTY(std::optional<QDateTime> data_aceite_termos MEMBER m_dataAceiteTermos)
    Q_PROPERTY(QString versao_termos MEMBER m_versaoTermos)
    Q_PROPERTY(QString tipo_conta MEMBER m_tipoConta)
    Q_PROPERTY(QString documento MEMBER m_documento)
    Q_PROPERTY(bool notificacoes_push MEMBER m_notificacoesPush)
    Q_PROPERTY(bool notificacoes_email MEMBER m_notificacoesEmail)
    Q_PROPERTY(std::optional<QString> pais MEMBER m_pais)
    Q_PROPERTY(QString language_code_padrao MEMBER m_languageCodePadrao)
    Q_PROPERTY(QString idioma_ui MEMBER m_idiomaUi)
    Q_PROPERTY(QString idioma_preferencia MEMBER m_idiomaPreferencia)
    Q_PROPERTY(std::optional<QString> pais_origem MEMBER m_paisOrigem)
    Q_PROPERTY(std::optional<QDateTime> ultimo_acesso MEMBER m_ultimoAcesso)
    Q_PROPERTY(QString status_conta MEMBER m_statusConta)
    Q_PROPERTY(std::optional<QDateTime> data_exclusao_final MEMBER m_dataExclusaoFinal)
    Q_PROPERTY(QString logo_empresa_url MEMBER m_logoEmpresaUrl)
    Q_PROPERTY(std::optional<QDateTime> logo_update_at MEMBER m_logoUpdateAt)
    Q_PROPERTY(QString texto_rodape MEMBER m_textoRodape)
    Q_PROPERTY(ConfigPerfil config MEMBER m_config)
    Q_PROPERTY(std::optional<QDateTime> updated_at MEMBER m_updatedAt)
    Q_PROPERTY(QStringList emails_permitidos_equipe MEMBER m_emailsPermitidosEquipe)
    Q_PROPERTY(QString empresa MEMBER m_empresa)
    Q_PROPERTY(QString razao_social MEMBER m_razaoSocial)
    Q_CLASSINFO("data_criacao", "server-time")
    Q_CLASSINFO("data_aceite_termos", "server-time")
    // A stored null reads as off; absent, as on.
    Q_CLASSINFO("notificacoes_push", "null-false")
    Q_CLASSINFO("notificacoes_email", "null-false")
    Q_CLASSINFO("ultimo_acesso", "server-time")
    Q_CLASSINFO("logo_update_at", "server-time")
    Q_CLASSINFO("updated_at", "server-time")
    Q_CLASSINFO("emails_permitidos_equipe", "list-only")

public:
    static inline const QString StatusAtivo = QStringLiteral("ativo");
    static inline const QString StatusAgendadaParaExclusao = QStringLiteral("agendada_para_exclusao");
    static inline const QString ContaFisica = QStringLiteral("fisica");
    static inline const QString ContaJuridica = QStringLiteral("juridica");
    static inline const QString Colecao = QStringLiteral("usuarios");

    PerfilUsuario() = default;
    static PerfilUsuario fromDocument(docdb::Fields dados);
    // Exactly the stored keys, unknown ones included.
    docdb::Fields toDocument() const { return m_map; }

    // First name, one blank, last name, the whole trimmed.
    static QString nomeCompleto(const QString &primeiroNome, const QString &sobrenome);

    // Texts: absent or null read as empty; any other value in its text form.
    QString uid() const { return m_uid; }
    QString email() const { return m_email; }
    QString nome() const { return m_nome; }
    QString primeiroNome() const { return m_primeiroNome; }
    QString sobrenome() const { return m_sobrenome; }
    QString telefone() const { return m_telefone; }
    // `url_foto`, else `foto_url`; empty when neither holds an address.
    QString fotoPerfil() const;
    QDateTime dataCriacao() const { return m_dataCriacao.value_or(QDateTime()); }
    // `aceitou_termos`, else `termos_aceitos`, else false.
    bool aceitouTermos() const { return m_aceitouTermos.value_or(m_termosAceitos); }
    // Absent counts as "fisica".
    QString tipoConta() const { return m_tipoConta.isEmpty() ? ContaFisica : m_tipoConta; }
    QString documento() const { return m_documento; }
    // Absent counts as true.
    bool notificacoesPush() const { return m_notificacoesPush; }
    bool notificacoesEmail() const { return m_notificacoesEmail; }
    // Absent counts as "other".
    QString pais() const { return m_pais.value_or(QStringLiteral("other")); }
    // The country of origin: `pais_origem` as stored (a country's display name); when it is
    // absent or null, the sign-up country when that names one other than Brazil (a country key
    // of the sign-up form, or the name typed for "other"; paisCadastroEstrangeiro), else
    // "Brasil". Readers of the Brazil-only features compare it with "Brasil"; the profile shows
    // a key by its name.
    QString paisOrigem() const;
    // `pais_origem` as stored; none when absent or null.
    std::optional<QString> paisOrigemArmazenado() const { return m_paisOrigem; }
    // `pais` when it names a country other than Brazil ("brasil" and "brazil" in any case are
    // Brazil); empty when it is absent or empty.
    QString paisCadastroEstrangeiro() const;
    QString statusConta() const { return m_statusConta; }
    bool exclusaoAgendada() const { return statusConta() == StatusAgendadaParaExclusao; }
    QDateTime dataExclusaoFinal() const { return m_dataExclusaoFinal.value_or(QDateTime()); }
    QString logoEmpresaUrl() const { return m_logoEmpresaUrl; }
    // `config.texto_rodape`, else `texto_rodape`, else empty.
    QString textoRodape() const;
    // The reports' footer text: the first of `config.texto_rodape` and `texto_rodape` that is
    // stored (an empty text in `config` too, which then leaves the footer to the fallbacks), else
    // empty.
    QString textoRodapeDosRelatorios() const { return m_config.textoRodape.value_or(m_textoRodape); }
    QStringList emailsPermitidosEquipe() const { return m_emailsPermitidosEquipe; }
    QString empresa() const { return m_empresa; }
    QString razaoSocial() const { return m_razaoSocial; }
    // The stored value of one key as it is, for a reader with its own rule (invalid when absent).
    QVariant valor(const QString &chave) const { return m_map.value(chave); }

private:
    QString m_uid;
    QString m_email;
    QString m_nome;
    QString m_primeiroNome;
    QString m_sobrenome;
    QString m_telefone;
    std::optional<QString> m_fotoUrl;
    std::optional<QString> m_urlFoto;
    std::optional<QDateTime> m_dataCriacao;
    bool m_termosAceitos = false;
    std::optional<bool> m_aceitouTermos;
    std::optional<QDateTime> m_dataAceiteTermos;
    QString m_versaoTermos;
    QString m_tipoConta;
    QString m_documento;
    bool m_notificacoesPush = true;
    bool m_notificacoesEmail = true;
    std::optional<QString> m_pais;
    QString m_languageCodePadrao;
    QString m_idiomaUi;
    QString m_idiomaPreferencia;
    std::optional<QString> m_paisOrigem;
    std::optional<QDateTime> m_ultimoAcesso;
    QString m_statusConta;
    std::optional<QDateTime> m_dataExclusaoFinal;
    QString m_logoEmpresaUrl;
    std::optional<QDateTime> m_logoUpdateAt;
    QString m_textoRodape;
    ConfigPerfil m_config;
    std::optional<QDateTime> m_updatedAt;
    QStringList m_emailsPermitidosEquipe;
    QString m_empresa;
    QString m_razaoSocial;
    // The stored document as read.
    docdb::Fields m_map;
};

// A partial write of a profile: the keys one part of the application owns, each through its own
// typed writer. What is not set stays as stored.
class PerfilPatch
{
public:
    // The keys an account creation writes: the names trimmed, `nome` the first and last name
    // joined by one blank, `foto_url` null when empty, `data_criacao` the server time,
    // `termos_aceitos` false and both notification switches on.
    static PerfilPatch cadastro(const QString &uid, const QString &email, const QString &primeiroNome,
                                const QString &sobrenome, const QString &telefone, const QString &fotoUrl,
                                const QString &tipoConta, const QString &documento);
    // The pass through the start-up gate: `ultimo_acesso` the server time.
    static PerfilPatch ultimoAcesso();
    // The language the user chose ("pt_BR"), under its three keys.
    static PerfilPatch idiomaEscolhido(const QString &locale);
    // The terms accepted now (`aceitou_termos`, `data_aceite_termos` the server time).
    static PerfilPatch aceiteTermos();
    // The sign-up's last step: the terms accepted (version "1.0"), the country and its language.
    static PerfilPatch configuracaoInicial(const QString &pais, const QString &idioma);
    // An account scheduled for deletion at `fim`, and the same schedule withdrawn.
    static PerfilPatch exclusaoAgendada(const QDateTime &fim);
    static PerfilPatch reativacao();
    // One of the two notification switches.
    static PerfilPatch notificacoesPush(bool ligadas);
    static PerfilPatch notificacoesEmail(bool ligadas);
    // The personal data of the profile form (the name and phone trimmed by the caller).
    static PerfilPatch dadosPessoais(const QString &nome, const QString &telefone, const QString &documento,
                                     const QString &paisOrigem, const QString &idioma);
    // The picture under both of its keys; removed: both null.
    static PerfilPatch foto(const QString &endereco);
    static PerfilPatch fotoRemovida();
    // The picture under `foto_url` alone, as the client area sets it.
    static PerfilPatch fotoDoCliente(const QString &endereco);
    // The reports' footer text under `config` and the older top-level key; cleared: null in
    // `config`, the older key deleted.
    static PerfilPatch rodape(const QString &texto);
    static PerfilPatch rodapeLimpo();
    // The company logo of the reports, stamped with the server time; removed: the key deleted.
    static PerfilPatch logoEmpresa(const QString &endereco);
    static PerfilPatch logoRemovido();
    // The client's account screen: the name and the telephone's digits stamped with the server
    // time; the photo under `foto_url` alone, and that key deleted.
    static PerfilPatch dadosCliente(const QString &nome, const QString &telefone);
    static PerfilPatch fotoCliente(const QString &endereco);
    static PerfilPatch fotoClienteRemovida();

    // The stored keys this write sets, with their stored values, and its deletions.
    docdb::Fields toDocument() const { return m_campos.fields(); }

private:
    records::Patch<PerfilUsuario> m_campos;
};

} // namespace vindral
