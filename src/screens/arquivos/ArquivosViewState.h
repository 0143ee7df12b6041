#pragma once
// The state of the hub's files section (ArquivosView.qml): the project's file records (live,
// newest first) grouped into the fixed folders, the project's custom folders and the folders
// discovered on the records, filtered by the search text; the upload of picked files into a
// chosen folder; the new-folder, move, rename and delete dialogs (a file's deletion asks first, as
// every deletion does); and the offline copies kept in
// the user's documents folder (open, make or refresh a copy, delete with the file). In team mode
// only search, opening and offline copies are offered.

#include "domain/DocumentRepository.h"
#include "domain/arquivos/ArquivoObra.h"
#include "models/RecordListModel.h"
#include "widgets/ScreenState.h"

#include <QSet>
#include <QStringList>
#include <QUrl>

namespace vindral {

// One file of a folder tile, as the tile shows it.
struct ArquivoLinha
{
    Q_GADGET
    Q_PROPERTY(QString docId MEMBER id)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString armazenado MEMBER armazenado)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString icone MEMBER icone)
    Q_PROPERTY(QString cor MEMBER cor)
    Q_PROPERTY(QString subtitulo MEMBER subtitulo)
    Q_PROPERTY(bool offline MEMBER offline)
public:
    QString id;
    QString nome;
    QString armazenado;
    QString tipo;
    QString url;
    QString icone;
    QString cor;
    QString subtitulo;
    bool offline = false;
};

// One folder tile: its name, whether it is one of the fixed folders, its files (as a list for C++
// and as a model for the tile).
struct PastaLinha
{
    Q_GADGET
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(bool fixa MEMBER fixa)
    Q_PROPERTY(int quantidade MEMBER quantidade)
    Q_PROPERTY(QObject *arquivos MEMBER modelo)
public:
    QString nome;
    bool fixa = false;
    int quantidade = 0;
    QList<ArquivoLinha> arquivos;
    QObject *modelo = nullptr;
};

class ArquivosViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(QString nomeObra READ nomeObra WRITE setNomeObra NOTIFY obraIdChanged)
    Q_PROPERTY(bool isEquipe READ isEquipe WRITE setIsEquipe NOTIFY listaChanged)
    Q_PROPERTY(QString termoBusca READ termoBusca WRITE buscar NOTIFY listaChanged)
    // A first result of the live query arrived.
    Q_PROPERTY(bool carregado READ carregado NOTIFY listaChanged)
    // The folder tiles (PastaLinha), each with the model of its files (ArquivoLinha).
    Q_PROPERTY(vindral::RecordListModel *pastas READ pastasModelo CONSTANT)
    // Nothing listed: "ged" (no file at all) or "busca" (nothing matches); empty otherwise.
    Q_PROPERTY(QString vazio READ vazio NOTIFY listaChanged)
    // The folder list, in order (tiles, folder choice, move).
    Q_PROPERTY(QStringList listaPastas READ listaPastas NOTIFY listaChanged)
    Q_PROPERTY(bool enviando READ enviando NOTIFY uploadChanged)
    Q_PROPERTY(QString statusUpload READ statusUpload NOTIFY uploadChanged)
    Q_PROPERTY(double progressoUpload READ progressoUpload NOTIFY uploadChanged)

public:
    static const QStringList &pastasFixas();
    static const QStringList &extensoesPermitidas();

    static QUrl categoriaUrl();
    static QUrl novaPastaUrl();
    static QUrl moverUrl();
    static QUrl renomearUrl();
    static QUrl excluirPastaUrl();
    static QUrl alertaUrl();

    explicit ArquivosViewState(QObject *parent = nullptr);
    ~ArquivosViewState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QString nomeObra() const { return m_nomeObra; }
    void setNomeObra(const QString &nome);
    bool isEquipe() const { return m_isEquipe; }
    void setIsEquipe(bool v);
    QString termoBusca() const { return m_termo; }
    // The search field's text: the term is its lower-case form.
    Q_INVOKABLE void buscar(const QString &texto);
    bool carregado() const { return m_carregado; }
    RecordListModel *pastasModelo() const { return m_pastasModelo; }
    const QList<PastaLinha> &grupos() const { return m_grupos; }
    QString vazio() const { return m_vazio; }
    QStringList listaPastas() const { return m_pastas; }
    bool enviando() const { return m_enviando; }
    QString statusUpload() const { return m_status; }
    double progressoUpload() const { return m_progresso; }
    const QSet<QString> &copiasLocais() const { return m_locais; }

    // ---- the offline folder ----

    // The offline folder of a project: <documents>/Tervalis/<project name as one path component>.
    // The name loses what would make it more than one component (separators, "." and "..").
    static QString pastaOffline(const QString &documentos, const QString &nomeObra);
    // The offline copy of a stored name inside the folder; empty when the name would leave it.
    static QString caminhoCopia(const QString &pasta, const QString &nomeArmazenado);
    // The type icon and colour name of a record's `tipo` (compared exactly).
    static QString iconeTipo(const QString &tipo);
    static QString corTipo(const QString &tipo);

    // ---- operations ----

    Q_INVOKABLE void upload() { fazerUpload(); }
    Q_INVOKABLE void novaPasta() { criarNovaPasta(); }
    // The new-folder dialog's "Criar": appends the trimmed name and saves the folders, then closes
    // the dialog; a blank name does nothing (the dialog stays).
    Q_INVOKABLE void criarPasta(int dialogId, const QString &texto) { confirmarNovaPasta(dialogId, texto); }
    // The rename dialog accepts a name that, trimmed, is not blank and not the current one.
    Q_INVOKABLE static bool aceitaNovoNome(const QString &texto, const QString &atual);
    Q_INVOKABLE void abrir(const QString &armazenado, const QString &url) { abrirArquivo(armazenado, url); }
    Q_INVOKABLE void baixar(const QString &armazenado, const QString &url) { baixarParaOffline(armazenado, url); }
    Q_INVOKABLE void mover(const QString &id, const QString &nome) { moverArquivo(id, nome); }
    // The file menu's delete: asks first (naming the file), then deletes.
    Q_INVOKABLE void excluirArquivo(const QString &id, const QString &nome, const QString &url, const QString &armazenado)
    {
        confirmarExclusaoArquivo(id, nome, url, armazenado);
    }
    Q_INVOKABLE void renomear(const QString &pasta) { renomearPasta(pasta); }
    Q_INVOKABLE void excluirPasta(const QString &pasta, int quantidade) { confirmarExclusaoPasta(pasta, quantidade); }

    QCoro::Task<> carregarPastasPersonalizadas();
    QCoro::Task<> salvarPastasNoBanco();
    QCoro::Task<> mapearArquivosLocais();
    QCoro::Task<> fazerUpload();
    QCoro::Task<> criarNovaPasta();
    QCoro::Task<bool> confirmarNovaPasta(int dialogId, QString texto);
    QCoro::Task<> abrirArquivo(QString armazenado, QString url);
    QCoro::Task<> baixarParaOffline(QString armazenado, QString url);
    QCoro::Task<> moverArquivo(QString id, QString nome);
    QCoro::Task<> deletarArquivo(QString id, QString url, QString armazenado);
    QCoro::Task<bool> confirmarExclusaoArquivo(QString id, QString nome, QString url, QString armazenado);
    QCoro::Task<> renomearPasta(QString pasta);
    QCoro::Task<> confirmarExclusaoPasta(QString pasta, int quantidade);
    QCoro::Task<> processarExclusaoPasta(QString pasta);

Q_SIGNALS:
    void obraIdChanged();
    void listaChanged();
    void uploadChanged();

protected:
    void adoptApp() override;

private:
    void iniciar();
    void agrupar();
    void mostrarGrupos();
    // The offline folder, created when missing; throws when it cannot be.
    QString pathBase() const;
    QCoro::Task<QString> mostrarDialogCategoria();
    void barra(int tipo, const QString &texto, int duracaoMs = 4000) const;

    QString m_obraId;
    QString m_nomeObra = QStringLiteral("Obra");
    bool m_isEquipe = false;
    bool m_iniciado = false;
    QString m_termo;
    bool m_carregado = false;
    QList<ArquivoObra> m_docs;
    QStringList m_pastas;
    QList<PastaLinha> m_grupos;
    RecordListModel *m_pastasModelo = nullptr;
    // The files' models of the tiles shown, by position.
    QList<RecordListModel *> m_arquivosModelos;
    QString m_vazio;
    QSet<QString> m_locais;
    bool m_enviando = false;
    bool m_criandoPasta = false;
    QString m_status;
    double m_progresso = 0.0;
    Subscription m_listener;
};

} // namespace vindral
