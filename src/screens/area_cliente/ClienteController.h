#pragma once
// The client area's access to the stored data of one project: made by the client home for the
// project the client opened and handed to the home's pages, which only read it. It holds the
// project's id and nothing else: each stream below opens a new live read on the context its
// caller hands in, shares nothing with another call, and ends when its Subscription is removed or
// its receiver goes. Failures reach the stream's onError as they come; nothing is caught here.

#include "domain/DocumentRepository.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vindral {

class DataContext;
class FotoAlbum;
class Lancamento;
class Obra;

class ClienteController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the client home")
    Q_PROPERTY(QString obraId READ obraId CONSTANT)

public:
    using OnError = std::function<void(const BackendError &)>;

    explicit ClienteController(const QString &obraId, QObject *parent = nullptr);
    QString obraId() const { return m_obraId; }

    // The project document, live: every change, and none while it does not exist.
    Subscription getDadosObraStream(const std::shared_ptr<const DataContext> &dados, QObject *receiver,
                                    std::function<void(const std::optional<Obra> &)> onNext, OnError onError = {}) const;
    // Every finance entry of the project by `data`, newest first (an entry without `data` is not
    // in that order), live.
    Subscription getFinanceiroDetalhadoStream(const std::shared_ptr<const DataContext> &dados, QObject *receiver,
                                              std::function<void(const QList<Lancamento> &)> onNext,
                                              OnError onError = {}) const;
    // The `limite` newest album photos by `data`, live.
    Subscription getFeedStream(const std::shared_ptr<const DataContext> &dados, int limite, QObject *receiver,
                               std::function<void(const QList<FotoAlbum> &)> onNext, OnError onError = {}) const;
    // Whether the client may download and share the project's photos, once per change of the
    // project document (permissaoDownload of each).
    Subscription getPermissaoDownloadStream(const std::shared_ptr<const DataContext> &dados, QObject *receiver,
                                            std::function<void(bool)> onNext, OnError onError = {}) const;

    // The permission a project document gives: a missing project refuses; otherwise
    // Obra::clientePodeBaixarFotos (the switch, else its older key, else refused).
    static bool permissaoDownload(const std::optional<Obra> &obra);

private:
    const QString m_obraId;
};

} // namespace vindral
