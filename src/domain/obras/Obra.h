#pragma once
// Obra: the project document obras/{obraId}, one per building project. Every part of the
// application reads it and several write it, each only its own keys with a partial update, so the
// record keeps the document as stored (unknown keys survive a round trip) and reads its keys with
// the defaults readers agree on; a write is an `ObraPatch` of the keys its part owns, or the whole
// document of a new project (`Obra::nova`).
//
// Who owns which key:
//   - the registration creates the whole document and edits the basic data (dadosBasicos());
//   - the hub's save writes the stages, the progress and the status (salvamentoEtapas());
//   - the status editor writes the status alone (mudancaStatus());
//   - the client access settings, the members section and the file manager write their keys.
// A reader takes a missing key as the default given beside each reader below.

#include "domain/RecordCodec.h"
#include "domain/obras/Etapa.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vindral {

class MembroObra;

class Obra
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString nome READ nome CONSTANT)
    Q_PROPERTY(QString cliente READ cliente CONSTANT)
    Q_PROPERTY(QString endereco READ endereco CONSTANT)
    Q_PROPERTY(QString dono READ dono CONSTANT)
    Q_PROPERTY(QString statusArmazenado READ statusArmazenado CONSTANT)
    Q_PROPERTY(double progresso READ progresso CONSTANT)
    Q_PROPERTY(double valorContrato READ valorContrato CONSTANT)
    Q_PROPERTY(double areaDoCartao READ areaDoCartao CONSTANT)
    Q_PROPERTY(QString capaDoCartao READ capaDoCartao CONSTANT)
    Q_PROPERTY(int tamanhoEquipe READ tamanhoEquipe CONSTANT)
    Q_PROPERTY(QStringList membrosEmails READ membrosEmails CONSTANT)
    Q_PROPERTY(QString permissaoFinanceiroCliente READ permissaoFinanceiroCliente CONSTANT)

public:
    static inline const QString Colecao = QStringLiteral("obras");

    // The stored keys.
    struct Chave
    {
        // Ownership: `usuario_id` and `uid` hold the creator's uid; `uid_proprietario` is the
        // older owner key, read when `usuario_id` is absent.
        static inline const QString usuarioId = QStringLiteral("usuario_id");
        static inline const QString uid = QStringLiteral("uid");
        static inline const QString uidProprietario = QStringLiteral("uid_proprietario");
        // Basic data.
        static inline const QString nome = QStringLiteral("nome");
        static inline const QString cliente = QStringLiteral("cliente");
        static inline const QString clienteNome = QStringLiteral("cliente_nome");
        static inline const QString proprietario = QStringLiteral("proprietario");
        static inline const QString endereco = QStringLiteral("endereco");
        static inline const QString valorContrato = QStringLiteral("valor_contrato");
        static inline const QString area = QStringLiteral("area");
        static inline const QString areaTotal = QStringLiteral("area_total");
        static inline const QString detalhesArea = QStringLiteral("detalhes_area");
        static inline const QString dataInicio = QStringLiteral("data_inicio");
        static inline const QString dataEntrega = QStringLiteral("data_entrega");
        static inline const QString previsaoEntrega = QStringLiteral("previsao_entrega");
        static inline const QString dataFim = QStringLiteral("data_fim");
        static inline const QString status = QStringLiteral("status");
        static inline const QString servicosContratados = QStringLiteral("servicos_contratados");
        static inline const QString ultimaAtualizacao = QStringLiteral("ultima_atualizacao");
        static inline const QString imagemCapa = QStringLiteral("imagem_capa");
        static inline const QString imagemCapaThumb = QStringLiteral("imagem_capa_thumb");
        static inline const QString uploadPendente = QStringLiteral("upload_pendente");
        static inline const QString caminhoLocalCapa = QStringLiteral("caminho_local_capa");
        // Written at creation only.
        static inline const QString etapas = QStringLiteral("etapas");
        static inline const QString progresso = QStringLiteral("progresso");
        static inline const QString fase = QStringLiteral("fase");
        static inline const QString tipoOrcamento = QStringLiteral("tipo_orcamento");
        static inline const QString criadoEm = QStringLiteral("criado_em");
        // Client access settings.
        static inline const QString permissaoDownloadFotos = QStringLiteral("permissao_download_fotos");
        static inline const QString clientePodeBaixarFotos = QStringLiteral("cliente_pode_baixar_fotos");
        static inline const QString permissaoDownloadRdo = QStringLiteral("permissao_download_rdo");
        static inline const QString clientePodeBaixarPdfs = QStringLiteral("cliente_pode_baixar_pdfs");
        static inline const QString exibirEfetivoRdo = QStringLiteral("exibir_efetivo_rdo");
        static inline const QString exibirGraficoEficiencia = QStringLiteral("exibir_grafico_eficiencia");
        static inline const QString exibirCronogramaDetalhado = QStringLiteral("exibir_cronograma_detalhado");
        static inline const QString permissaoFinanceiroCliente = QStringLiteral("permissao_financeiro_cliente");
        static inline const QString configClienteFinanceiroCompleto = QStringLiteral("config_cliente_financeiro_completo");
        static inline const QString configClienteCriaOcorrencia = QStringLiteral("config_cliente_cria_ocorrencia");
        // Members and files.
        static inline const QString membros = QStringLiteral("membros");
        static inline const QString membrosEmails = QStringLiteral("membros_emails");
        static inline const QString compartilhadoCom = QStringLiteral("compartilhado_com");
        static inline const QString totalRdos = QStringLiteral("total_rdos");
        static inline const QString pastasArquivos = QStringLiteral("pastas_arquivos");
    };

    // The keys of an element of `detalhes_area`.
    struct ChaveArea
    {
        static inline const QString nome = QStringLiteral("nome");
        static inline const QString m2 = QStringLiteral("m2");
    };

    static inline const QString MembroAtivo = QStringLiteral("Ativo");
    static inline const QString MembroPendente = QStringLiteral("Pendente");
    static inline const QString MembroCarencia = QStringLiteral("grace_period");

    // The sub-collections of a project.
    struct Sub
    {
        static inline const QString diarios = QStringLiteral("diarios");
        static inline const QString financeiro = QStringLiteral("financeiro");
        static inline const QString ocorrencias = QStringLiteral("ocorrencias");
        static inline const QString album = QStringLiteral("album");
        static inline const QString arquivos = QStringLiteral("arquivos");
        static inline const QString suprimentos = QStringLiteral("suprimentos");
        static inline const QString notas = QStringLiteral("notas");
        static inline const QString membros = QStringLiteral("membros");
        static inline const QString relatorios = QStringLiteral("relatorios");
    };

    static inline const QString FaseInicial = QStringLiteral("Início");
    static inline const QString OrcamentoPadrao = QStringLiteral("PCI_19_ETAPAS");
    static inline const QString OrcamentoLivre = QStringLiteral("MANUAL_LIVRE");
    static inline const QString FinanceiroCompleto = QStringLiteral("completo");
    static inline const QString FinanceiroResumido = QStringLiteral("resumido");
    static inline const QString FinanceiroBloqueado = QStringLiteral("bloqueado");
    // The three scope categories of `servicos_contratados`.
    static inline const QString EscopoProjetos = QStringLiteral("scope_projects");
    static inline const QString EscopoAdmin = QStringLiteral("scope_admin");
    static inline const QString EscopoExecucao = QStringLiteral("scope_execution");

    // "obras/{obraId}", "obras/{obraId}/diarios"
    static QString caminho(const QString &obraId);
    static QString caminhoSub(const QString &obraId, const QString &sub);
    // The file store's folder of the project's cover, "obras/{obraId}/capa".
    static QString pastaCapa(const QString &obraId);

    // ---- the record ----

    Obra() = default;
    // The stored document `id` as read.
    static Obra fromDocument(const QString &id, docdb::Fields dados);
    // Exactly the stored keys, unknown ones included.
    docdb::Fields toDocument() const { return m_dados; }

    QString id() const { return m_id; }
    QString nome() const { return texto(Chave::nome); }
    QString cliente() const { return texto(Chave::cliente); }
    QString endereco() const { return texto(Chave::endereco); }
    // `usuario_id`, else `uid_proprietario`; empty when neither names anybody.
    QString dono() const;
    // Whether the project's client may download and share its photos
    // (projectroles::clientMayDownloadPhotos: the switch, else its older key, else refused).
    bool clientePodeBaixarFotos() const;
    // The stored status as it is (empty when there is none).
    QString statusArmazenado() const { return texto(Chave::status); }
    // The physical progress as a fraction from 0 to 1 (`progresso`; absent: 0).
    double progresso() const { return numero(Chave::progresso); }
    double valorContrato() const { return numero(Chave::valorContrato); }
    // The area the project cards show: `area_total`, else `area`; 0 when neither.
    double areaDoCartao() const;
    // The cover the cards show: the thumbnail, else the full image; a present empty thumbnail
    // means no cover.
    QString capaDoCartao() const;
    // The people of the project: the members plus the owner; with no `membros` list the older
    // `compartilhado_com` plus the owner; else 1.
    int tamanhoEquipe() const;
    QStringList membrosEmails() const;
    // "completo", "resumido" or, when absent, "bloqueado".
    QString permissaoFinanceiroCliente() const;
    // The older stored report count; none when absent or not a whole number.
    std::optional<qint64> totalRdosArmazenado() const;
    // The stored status; when there is none, "concluida" from a progress of `limiarConcluida`
    // (the hub 0.999, the project cards 1.0) on, else "em_andamento".
    QString status(double limiarConcluida) const;
    // `servicos_contratados` as category to items (values that are not lists are left out).
    QMap<QString, QStringList> servicosContratados() const;
    // One part of the area breakdown (`detalhes_area`).
    struct ParteArea
    {
        QString nome;
        double m2 = 0.0;
    };
    // The area breakdown in its stored order; absent or not a list: empty.
    QList<ParteArea> areasDetalhadas() const;
    // The stages in their stored order; absent or not a list: none.
    QList<Etapa> etapas() const;
    // The `membros` entries that are maps.
    QList<MembroObra> membros() const;
    // Texts: an absent, null or non-text value reads as empty.
    QString texto(const QString &chave) const;
    // A number of any kind as a double; absent, null or not a number: `padrao`.
    double numero(const QString &chave, double padrao = 0.0) const;
    // A flag; absent or not a flag: `padrao`.
    bool flag(const QString &chave, bool padrao) const;
    // The first of the keys that holds a date (readers of the delivery date each have an order:
    // the registration's edit `data_entrega`, `previsao_entrega`, `data_fim`; the hub's header
    // `previsao_entrega`, `data_entrega`; the client's schedule `data_entrega`, `data_fim`,
    // `previsao_entrega`).
    std::optional<QDateTime> primeiraData(const QStringList &chaves) const;
    // The stored value of one key as it is, for a reader with its own rule for a value of another
    // type (an invalid value when absent).
    QVariant valor(const QString &chave) const { return m_dados.value(chave); }
    // Whether the document holds the key at all (a stored null counts).
    bool tem(const QString &chave) const { return m_dados.contains(chave); }
    // No stored key at all: a project not given yet.
    bool isEmpty() const { return m_dados.isEmpty(); }

    // This record with every key of `outra` put over its own (the id stays, unless this one has
    // none): the project as first seen with a later read laid over it.
    Obra sobrepostaPor(const Obra &outra) const;
    // This record with one key holding `valor`: a value just written, shown before a read brings it.
    Obra comValor(const QString &chave, const QVariant &valor) const;

    friend bool operator==(const Obra &a, const Obra &b) { return a.m_id == b.m_id && a.m_dados == b.m_dados; }
    friend bool operator!=(const Obra &a, const Obra &b) { return !(a == b); }

    // A stored date: a timestamp, ISO-8601 text or milliseconds since the epoch; none otherwise.
    static std::optional<QDateTime> data(const QVariant &valor);

    // ---- writers ----

    // The basic data of a project, as the registration form gives it (texts already trimmed by
    // the caller or here).
    struct DadosBasicos
    {
        QString nome;
        QString cliente;
        QString endereco;
        double valorContrato = 0.0;
        double area = 0.0;
        // Each {nome, m2}, in the order added; when present the area is their sum.
        QVariantList detalhesArea;
        QDate dataInicio;                 // stored as local midnight of the day
        std::optional<QDate> dataEntrega; // none: the three delivery keys hold null
        QString status = QStringLiteral("a_iniciar");
        QMap<QString, QStringList> servicosContratados; // categories without items are left out
        QString imagemCapa;                             // empty: null
        QString imagemCapaThumb;                        // empty: null
        QString caminhoLocalCapa;                       // a newly chosen cover waiting for its upload
    };

    // The whole document of a new project `id` of the user `uid`: the basic data, both owner keys
    // and the keys written at creation only (stages, progress 0, phase, budget kind, creation
    // time, the three client switches off).
    static Obra nova(const QString &id, const QString &uid, const DadosBasicos &dados, const QVariantList &etapas,
                     const QString &tipoOrcamento);

    // A date of the form as the document stores it: local midnight of the day, as a timestamp.
    static QDateTime meiaNoiteLocal(const QDate &dia);

private:
    QString m_id;
    docdb::Fields m_dados;
};

// The client access settings of a project, as the project's settings dialog writes them.
struct ConfiguracaoCliente
{
    bool podeBaixarFotos = false;
    bool podeBaixarPdfs = false;
    bool exibirEfetivo = false;
    bool exibirGrafico = false;
    bool exibirCronograma = false;
    bool verFinanceiroCompleto = false;
    bool permitirOcorrencia = false;
};

// A partial update of a project: the keys one part of the application owns, each set through its
// own typed writer. What is not set stays as stored.
class ObraPatch
{
public:
    // The keys of the basic data, as an edit updates them (ultima_atualizacao is the server
    // time).
    static ObraPatch dadosBasicos(const Obra::DadosBasicos &dados);
    // The status editor's write: the status alone.
    static ObraPatch mudancaStatus(const QString &status);
    // The hub's save of its stages.
    static ObraPatch salvamentoEtapas(const QList<Etapa> &etapas, double progresso, const QString &status);
    // The registration's rescale of the stages to a new contract value: the whole list.
    static ObraPatch reescalaEtapas(const QVariantList &etapas);
    // The background upload of a chosen cover has stored it: both addresses, nothing pending.
    static ObraPatch capaEnviada(const QString &imagemCapa, const QString &imagemCapaThumb);
    // The cover removed while editing: both addresses cleared.
    static ObraPatch capaRemovida();
    // The client access settings, each switch under its current and its older key.
    static ObraPatch configuracaoCliente(const ConfiguracaoCliente &c);

    // Both owner keys hold `uid` (an edit by the owner restates them).
    ObraPatch &donos(const QString &uid);
    ObraPatch &tipoOrcamento(const QString &tipo);

    bool isEmpty() const { return m_campos.isEmpty(); }
    // The stored keys this update writes, with their stored values.
    docdb::Fields toDocument() const { return m_campos; }

private:
    docdb::Fields m_campos;
};

// An entry of the project's `membros` list: the member's address, role, invitation time and
// status. The entry is kept as stored, so that removing it matches the stored element exactly.
// Texts read absent or null as empty.
class MembroObra
{
    Q_GADGET
    Q_PROPERTY(QString email MEMBER m_email)
    Q_PROPERTY(QString funcao MEMBER m_funcao)
    Q_PROPERTY(std::optional<QDateTime> data_convite MEMBER m_dataConvite)
    Q_PROPERTY(QString status MEMBER m_status)
    Q_PROPERTY(std::optional<QDateTime> data_inicio_carencia MEMBER m_dataInicioCarencia)
    // Written by other parts (the team, older versions) and read by the incident screens.
    Q_PROPERTY(QString uid MEMBER m_uid)
    Q_PROPERTY(QString nome MEMBER m_nome)
    Q_PROPERTY(QString papel MEMBER m_papel)
    Q_PROPERTY(QString funcao_exibicao MEMBER m_funcaoExibicao)

public:
    MembroObra() = default;
    static MembroObra fromDocument(docdb::Fields dados);
    docdb::Fields toDocument() const { return m_dados; }

    // A new entry: invited now, "Ativo" when the address has an account, else "Pendente".
    static MembroObra convidado(const QString &email, const QString &funcao, const QDateTime &dataConvite,
                                const QString &status);
    // The same entry in its grace period from `inicio`.
    MembroObra emCarencia(const QDateTime &inicio) const;

    QString email() const { return m_email; }
    QString funcao() const { return m_funcao; }
    QString status() const { return m_status; }
    QString uid() const { return m_uid; }
    QString nome() const { return m_nome; }
    QString papel() const { return m_papel; }
    QString funcaoExibicao() const { return m_funcaoExibicao; }
    // `funcao` is present (even as null): it, not `papel`, labels the member.
    bool temFuncao() const;

private:
    QString m_email;
    QString m_funcao;
    std::optional<QDateTime> m_dataConvite;
    QString m_status;
    std::optional<QDateTime> m_dataInicioCarencia;
    QString m_uid;
    QString m_nome;
    QString m_papel;
    QString m_funcaoExibicao;
    // The entry as stored.
    docdb::Fields m_dados;
};

// The automatic daily-report entry a project going back gets (`diarios`), with its reason.
struct RegistroRegresso
{
    QDateTime data;
    QString motivo;
    // Its stored keys; `data_criacao` is the server time.
    docdb::Fields toDocument() const;
};

} // namespace vindral
