#pragma once
// The incident controller: one instance for the whole run, provided at the root of the
// application. It follows the incidents of one project at a time (newest first, a window that
// grows by ten per page) and runs the creation and the resolution of an incident as background
// jobs that outlive the screens that start them.
//
// A job is kept in the data folder until it is done: <dataDir>/ocorrencias_pendentes/<uid>/<id>/
// holds job.json (what to write, in the sender's language, and how far it got) and copies of the
// photos. It uploads the photos one by one (each address kept as it comes), writes the incident
// (under an id chosen when the job was made, so that it is written once) or its resolution, asks
// the backend whom to notify and writes their notifications in one batch, then leaves the sender
// a notice. A failure that trying again can mend (no network, the server busy) keeps the job for
// the next run: at start-up, after a sign-in, when the device comes online, and every minute
// meanwhile. A refusal ends it, and the sender is told in a notice of their own.

#include "domain/DocumentRepository.h"
#include "domain/ocorrencias/OcorrenciaModel.h"
#include "models/RecordListModel.h"
#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

namespace vindral {

// An incident's card in the list: the fields it shows, under the stored keys' names.
struct LinhaOcorrencia
{
    Q_GADGET
    Q_PROPERTY(QString docId MEMBER docId)
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString descricao MEMBER descricao)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString autor_nome MEMBER autorNome)
    Q_PROPERTY(QDateTime data_abertura MEMBER dataAbertura)

public:
    QString docId;
    QString titulo;
    QString descricao;
    QString status;
    QString autorNome;
    QDateTime dataAbertura;

    static LinhaOcorrencia de(const OcorrenciaModel &o);
    bool operator==(const LinhaOcorrencia &) const = default;
};

class OcorrenciaController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided at the root of the application")
    // The incidents of the last snapshot, each row a card (LinhaOcorrencia) told apart by its id.
    Q_PROPERTY(vindral::RecordListModel *ocorrencias READ ocorrencias CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(int limiteAtual READ limiteAtual NOTIFY changed)

public:
    static constexpr int TamanhoPagina = 10;
    // How long a next-page request holds isLoadingMore, and the pause after each photo.
    static constexpr int EsperaPaginaMs = 500;
    static constexpr int PausaFotoMs = 300;
    // The pause between runs of the jobs kept waiting.
    static constexpr int IntervaloRetomadaMs = 60000;

    explicit OcorrenciaController(QObject *parent = nullptr);
    ~OcorrenciaController() override;

    RecordListModel *ocorrencias() const { return m_modelo; }
    const QList<OcorrenciaModel> &listaOcorrencias() const { return m_lista; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    int limiteAtual() const { return m_limiteAtual; }

    // Shows the incidents of `obraId` from the first page; `isCliente`: only those that concern
    // the signed-in client.
    Q_INVOKABLE void carregarOcorrencias(const QString &obraId, bool isCliente);
    // The next page: ignored during a fresh load and for 500 ms after the last accepted request.
    Q_INVOKABLE void carregarMaisOcorrencias(const QString &obraId, bool isCliente);
    // The record of a loaded incident, as the card's view; empty when it is not loaded.
    std::optional<OcorrenciaModel> ocorrencia(const QString &id) const;

    // Starts the creation job; true once it is kept and started, false when it could not be
    // (nobody signed in, a photo that is not a readable image, the data folder not writable).
    // `descricao` is already in its stored form; the texts of the notifications come from `l`.
    bool salvarNovaOcorrencia(const QString &descricao, const QStringList &fotos, const QString &obraId,
                              const QStringList &destinatarios, const AppLocalizations &l, const QString &categoria,
                              const QString &titulo, const QString &visibilidade);
    // Starts the resolution job of a loaded incident; false as above, or when `ocorrenciaId` is
    // not among the loaded incidents.
    bool enviarResolucao(const QString &texto, const QStringList &fotos, const QString &obraId, const QString &ocorrenciaId,
                         const AppLocalizations &l);

    // Runs the kept jobs of the signed-in user that are not running.
    void retomar();
    // The jobs kept for the signed-in user (their folders' names).
    QStringList trabalhosPendentes() const;
    // Where the jobs are kept: the application's data folder (a test sets its own).
    void setPastaDados(const QString &pasta) { m_pastaDados = pasta; }

Q_SIGNALS:
    void changed();
    // A job ended: stored (`concluido`) or given up.
    void trabalhoTerminado(const QString &id, bool concluido);

protected:
    void adoptApp() override;

private:
    void iniciarStream(const QString &obraId, bool isCliente);
    void aplicarLista(const QList<OcorrenciaModel> &lista);
    QString pastaDoUsuario(const QString &uid) const;
    struct Trabalho;
    std::optional<QString> guardarTrabalho(const Trabalho &trabalho, const QStringList &fotos);
    QCoro::Task<> executar(QString pasta);

    RecordListModel *m_modelo = nullptr;
    QList<OcorrenciaModel> m_lista;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    int m_limiteAtual = TamanhoPagina;
    Subscription m_subscription;
    QString m_pastaDados;
    QSet<QString> m_emExecucao;
    bool m_ligado = false;
};

} // namespace vindral
