#pragma once
// Every photo the application stores goes through UploadService: the picture compressed for its
// use and a thumbnail, uploaded through the file store's REST interface with the user's ID token,
// and the single-picture deletion that hands a stored picture to the garbage collector.
//
// Stored names, under the folder the caller gives:
//   picture    <folder>/<ms>.<ext>
//   thumbnail  <folder>/thumbs/thumb_<ms>.<ext>

#include "backend/storage/FileStore.h"
#include "services/StorageService.h"

#include <QObject>
#include <QVariantMap>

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
    explicit UploadError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

// A stored picture and its thumbnail.
struct ParDeFoto
{
    StorageRef original;
    StorageRef thumb;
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
    QCoro::Task<QVariantMap> uploadFotoInteligente(QString arquivo, QString pasta, TipoUpload tipo);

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
    QCoro::Task<QString> uploadViaRestAutenticado(QByteArray bytes, QString caminho, QString contentType);

    AppContext &m_app;
    StorageService m_storage;
    QNetworkAccessManager *m_rede;
};

} // namespace vindral
