#pragma once
// The client home's news feed: the project's album newest first, followed live, each photo a post
// of the project's manager (the owner's company name and logo). The number of posts grows by 15
// as the client scrolls to the end, until a result comes back shorter than asked (the album's
// end). The client's photo-download permission, followed on the project, decides whether a post's
// download and share go ahead or show the blocked notice.

#include "domain/DocumentRepository.h"
#include "domain/album/FotoAlbum.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/obras/Obra.h"
#include "models/RecordListModel.h"
#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

namespace vindral {

class ClienteController;

// The feed's posts made from the album's photos, each with its time as the card shows it. The feed
// is read whole again each time it grows, so the texts made for the times already shown are kept
// (for one language and time zone) and only new times are formatted.
class PostsDoFeed
{
public:
    QList<PostFeed> posts(const QList<FotoAlbum> &fotos, const QDateTime &agora, const QString &localeName);

private:
    QString m_locale;
    QByteArray m_zona;
    QHash<qint64, QString> m_textos;
};

class ClienteFeedTabState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::ClienteController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // The project as the home read it (an empty one while it loads): its owner names the posts.
    Q_PROPERTY(vindral::Obra obra READ obra WRITE setObra NOTIFY obraChanged)
    // A row per post (PostFeed), told apart by its docId.
    Q_PROPERTY(vindral::RecordListModel *posts READ posts CONSTANT)
    // The album's first result arrived (until then, and while the owner loads, a spinner).
    Q_PROPERTY(bool feedCarregado READ feedCarregado NOTIFY postsChanged)
    Q_PROPERTY(bool carregandoGestor READ carregandoGestor NOTIFY gestorChanged)
    Q_PROPERTY(bool carregandoMais READ carregandoMais NOTIFY carregandoMaisChanged)
    Q_PROPERTY(QString nomeEmpresa READ nomeEmpresa NOTIFY gestorChanged)
    Q_PROPERTY(QString logoEmpresa READ logoEmpresa NOTIFY gestorChanged)
    Q_PROPERTY(bool permitido READ permitido NOTIFY permitidoChanged)

public:
    static constexpr int Passo = 15;
    // The time the loading-more flag stays set after the limit grew.
    static constexpr int PausaCarregarMaisMs = 500;

    explicit ClienteFeedTabState(QObject *parent = nullptr);
    ~ClienteFeedTabState() override;

    ClienteController *controller() const { return m_controller; }
    void setController(ClienteController *controller);
    Obra obra() const { return m_obra; }
    void setObra(const Obra &obra);
    RecordListModel *posts() const { return m_posts; }
    bool feedCarregado() const { return m_feedCarregado; }
    bool carregandoGestor() const { return m_carregandoGestor; }
    bool carregandoMais() const { return m_carregandoMais; }
    QString nomeEmpresa() const { return m_nomeEmpresa; }
    QString logoEmpresa() const { return m_logoEmpresa; }
    bool permitido() const { return m_permitido; }
    int limite() const { return m_limite; }
    // The last result was shorter than the limit: the album has no further photos.
    bool fimDoAlbum() const { return m_fim; }

    // The list reached its end: the limit grows by 15, unless it grew less than half a second
    // ago or the album has no more photos.
    Q_INVOKABLE void carregarMais();
    // A post's download: the full-size photo opened with the system's handler when allowed and
    // one of the store's files; else the blocked notice or the download error.
    Q_INVOKABLE void baixar(const QString &original);
    // A post's share: the full-size photo read from the store, kept as a picture file in the
    // temporary folder and handed to the system's share sheet.
    Q_INVOKABLE void compartilhar(const QString &original);

    // The permission a project gives its client: no project, refused; `permissao_download_fotos`
    // when present (true only for the boolean true), else `cliente_pode_baixar_fotos` likewise,
    // else refused.
    static bool permissaoDownload(const std::optional<Obra> &obra);
    // The owner's uid: `uid_proprietario`, else `usuario_id`, else `uid` (the first not null);
    // none when that value is not text.
    static std::optional<QString> uidDono(const Obra &obra);
    // The posts' company name: the owner's `razao_social`, else `nome`, else the project's
    // `proprietario_nome`, else `padrao`; and the logo: `logo_empresa_url`, else `foto_url`, else
    // `url_foto`, else empty. A key counts when it holds a value other than null.
    static QString nomeDaEmpresa(const std::optional<PerfilUsuario> &dono, const Obra &obra, const QString &padrao);
    static QString logoDaEmpresa(const std::optional<PerfilUsuario> &dono);
    // A post's time as the card shows it: English "March 5, 2:30 PM", other languages
    // "5 de março, 14:30", month names in the language.
    static QString dataDoPost(const QDateTime &quando, const QString &localeName);
    static QString dataDoPost(const QDateTime &quando, const QLocale &locale);
    // The temporary file a shared photo is kept in: "vindral_share_<ms>.jpg" (".png" for a PNG).
    static QString arquivoCompartilhado(const QString &pasta, qint64 ms, bool png);

    // The two actions as tasks that end when they are done.
    QCoro::Task<> executarDownload(QString original);
    QCoro::Task<> executarCompartilhamento(QString original);

Q_SIGNALS:
    void controllerChanged();
    void obraChanged();
    void postsChanged();
    void gestorChanged();
    void carregandoMaisChanged();
    void permitidoChanged();

protected:
    void adoptApp() override;

private:
    void ouvir();
    void ouvirFeed();
    QCoro::Task<> carregarDadosGestor();
    void mostrarAvisoBloqueio();
    void atualizarEmpresa();
    void publicar(const QList<FotoAlbum> &fotos);

    ClienteController *m_controller = nullptr;
    Obra m_obra;
    std::optional<PerfilUsuario> m_dono;
    RecordListModel *m_posts;
    PostsDoFeed m_fazerPosts;
    QList<FotoAlbum> m_fotos;
    bool m_feedCarregado = false;
    bool m_carregandoGestor = true;
    bool m_carregandoMais = false;
    bool m_fim = false;
    bool m_permitido = false;
    int m_limite = Passo;
    QString m_nomeEmpresa;
    QString m_logoEmpresa;
    QString m_uidLido;
    Subscription m_feed;
    Subscription m_permissao;
};

} // namespace vindral
