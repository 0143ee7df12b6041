#pragma once
// PerfilUsuario: the user document usuarios/{uid}, one per account, keyed by the account's uid.
// Many parts of the application write their own keys into it, so the record keeps the stored
// document (unknown keys survive a round trip) and reads its keys with their defaults; a write is a
// `PerfilPatch` of the keys one part owns.

#include "backend/docdb/Fields.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vindral {

class PerfilUsuario
{
    Q_GADGET
    Q_PROPERTY(QString uid READ uid CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString nome READ nome CONSTANT)
    Q_PROPERTY(QString telefone READ telefone CONSTANT)
    Q_PROPERTY(QString fotoPerfil READ fotoPerfil CONSTANT)
    Q_PROPERTY(QString tipoConta READ tipoConta CONSTANT)
    Q_PROPERTY(QString pais READ pais CONSTANT)
    Q_PROPERTY(QString paisOrigem READ paisOrigem CONSTANT)
    Q_PROPERTY(QString statusConta READ statusConta CONSTANT)
    Q_PROPERTY(QString logoEmpresaUrl READ logoEmpresaUrl CONSTANT)
    Q_PROPERTY(QString textoRodape READ textoRodape CONSTANT)
    Q_PROPERTY(QString empresa READ empresa CONSTANT)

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
    static PerfilUsuario fromDocument(docdb::Fields dados) { return PerfilUsuario(std::move(dados)); }
    // Exactly the stored keys, unknown ones included.
    docdb::Fields toDocument() const { return m_map; }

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
    // The country of origin: `pais_origem` as stored (a country's display name); when it is
    // absent or null, the sign-up country when that names one other than Brazil (a country key
    // of the sign-up form, or the name typed for "other"; paisCadastroEstrangeiro), else
    // "Brasil". Readers of the Brazil-only features compare it with "Brasil"; the profile shows
    // a key by its name.
    QString paisOrigem() const;
    // `pais_origem` as stored; none when absent or null.
    std::optional<QString> paisOrigemArmazenado() const;
    // `pais` when it names a country other than Brazil ("brasil" and "brazil" in any case are
    // Brazil); empty when it is absent or empty.
    QString paisCadastroEstrangeiro() const;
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
    // The stored value of one key as it is, for a reader with its own rule (invalid when absent).
    QVariant valor(const QString &chave) const { return m_map.value(chave); }

private:
    explicit PerfilUsuario(docdb::Fields map)
        : m_map(std::move(map))
    {
    }
    QString texto(const QString &key) const;
    QDateTime data(const QString &key) const;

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

    // The stored keys this write sets, with their stored values.
    docdb::Fields toDocument() const { return m_campos; }

private:
    docdb::Fields m_campos;
};

} // namespace vindral
