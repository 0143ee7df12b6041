#pragma once
// Every photo the application stores goes through UploadService: the picture compressed for its
// use and a thumbnail, uploaded through the file store's REST interface with the user's ID token,
// and the single-picture deletion that hands a stored picture to the garbage collector.
//
// Stored names, under the folder the caller gives:
//   picture    <folder>/<ms>.<ext>
//   thumbnail  <folder>/thumbs/thumb_<ms>.<ext>

#include "backend/storage/FileStore.h"
#include "services/ParDeFoto.h"
#include "services/StorageService.h"
#include "domain/arquivos/FotoEnviada.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace vindral {

class AppContext;

// The error of a failed upload; message() is "Falha no upload: " followed by the cause.
class UploadError : public std::runtime_error
{
public:
    // code: the store's answer as a backend error code ("permission-denied" for a 403), when
    // the store answered.
    explicit UploadError(const QString &message, QString code = {})
        : std::runtime_error(message.toStdString())
        , m_code(std::move(code))
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

class UploadService : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 PausaAposUploadMs = 100;

    // Each user of the service makes its own instance.
    explicit UploadService(AppContext &app, QObject *parent = nullptr);
    ~UploadService() override;

    // Compresses the picked file for `tipo` and as a thumbnail, uploads both and answers
    // {"url_original", "url_thumb", "size_bytes"}. Throws UploadError.
    QCoro::Task<FotoEnviada> uploadFotoInteligente(QString arquivo, QString pasta, TipoUpload tipo);

    // Starts compressing, a few at a time ahead of the uploads, the pictures that the next calls
    // of uploadFotoInteligente will send for `tipo` (several photos chosen at once, uploaded one
    // after the other): each upload then finds its picture ready or under way. A call for a file
    // not in the list prepares it then; a new list replaces the previous one.
    void adiantarCompressao(const QStringList &arquivos, TipoUpload tipo);
    // How many pictures are compressed ahead of the one being uploaded.
    static constexpr int JanelaAdiantada = 3;

    // Stores the bytes unchanged at `caminho` (a signature image) through the same authenticated
    // upload, and answers the object's download address. Throws when the upload fails.
    QCoro::Task<QString> enviarBytes(QByteArray bytes, QString caminho, QString contentType);

    // Queues a stored picture (and, through its pair, the thumbnail or full-size picture that goes
    // with it) for the garbage collector, deletes the thumbnail at once and asks for a sweep ten
    // seconds later. Never fails.
    QCoro::Task<> deletarImagem(QString url);

    // The picture and thumbnail a stored file belongs to, from either of the two: a path
    // "<folder>/thumbs/thumb_<name>" is a thumbnail, anything else a picture.
    static ParDeFoto parDaFoto(const StorageRef &ref);
    static bool ehThumb(const StorageRef &ref);

private:
    struct Adiantada
    {
        QString arquivo;
        QFuture<PreparoDeFoto> preparo;
    };
    // The preparation of `arquivo`: the one started ahead, or one started now.
    QFuture<PreparoDeFoto> preparoDe(const QString &arquivo, TipoUpload tipo);
    void encherJanela();
    QCoro::Task<QString> uploadViaRestAutenticado(QByteArray bytes, QString caminho, QString contentType);

    AppContext &m_app;
    StorageService m_storage;
    QNetworkAccessManager *m_rede;
    // Pictures still to be prepared ahead, in upload order, and those under way or ready.
    QStringList m_aPreparar;
    QList<Adiantada> m_adiantadas;
    TipoUpload m_tipoAdiantado = TipoUpload::rdo;
};

} // namespace vindral
