// The full-album archive: the backend function "gerarZipGaleriaMassa" over an album of 300 stored
// JPEG photos of about 300 KB, from the order's request to the requester's notification, against
// libzip storing the same files directly into one archive written once in the store's folder and
// synced to the disk as ours is, in the same run. Prints
//   gallery_zip ratio=R          our time over the baseline's (best of the rounds each)
//   gallery_zip_memory ratio=R   the peak memory growth of our run over the archive's size

#include "BenchPhoto.h"
#include "BenchSupport.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "device/Device.h"
#include "shell/AppContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>

#include <zip.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace vindral;

namespace {

constexpr int Fotos = 300;
const QSize TamanhoFoto(1100, 825);
constexpr int Rodadas = 3;

qint64 lerStatus(const char *chave)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith(chave))
            return linha.mid(qstrlen(chave)).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

void zerarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

template<typename T>
T esperar(QCoro::Task<T> t)
{
    return await(std::move(t));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto dispositivo = std::make_unique<FakeDevice>(dir.filePath(QStringLiteral("perfil")));
    AppContext contexto(std::move(dispositivo), Clock::system());
    Backend::Options o;
    o.dataDir = contexto.device().paths.dataDir();
    o.settings = Settings::fromMap({{QStringLiteral("backend_port"), 0}});
    o.hashCost = AuthBackend::HashCost::Minimal;
    contexto.setBackend(std::make_unique<Backend>(std::move(o), Clock::system(), *contexto.device().connectivity));
    Backend &b = *contexto.backend();
    b.start();
    const AuthUser dono = esperar(b.auth().createUserWithEmailAndPassword(QStringLiteral("dono@obra.com"), QStringLiteral("Senha#1")));
    esperar(b.adminDb().doc(QStringLiteral("obras/o1")).set({{"usuario_id", dono.uid}, {"uid", dono.uid}, {"nome", "Casa"}}));

    // The album: 300 distinct JPEG photos of about 300 KB, each with its document. They must be
    // real pictures: the archive takes only files whose content is a JPEG or a PNG.
    QStringList locais;
    for (int i = 0; i < Fotos; ++i) {
        const QByteArray bytes = fotoDeTeste(TamanhoFoto, quint32(2024 + i));
        const QString caminho = QStringLiteral("obras/o1/album_mkt/%1.jpg").arg(1700000000000LL + i);
        const StorageMetadata m = esperar(b.localFiles().putData(caminho, bytes, QStringLiteral("image/jpeg")));
        const QString url = b.localFiles().downloadUrlFor(m);
        esperar(b.adminDb().collection(QStringLiteral("obras/o1/album"))
                    .add({{"url", url}, {"url_original", url}, {"size_bytes", bytes.size()},
                          {"data", QDateTime::currentDateTimeUtc().addSecs(-i)}, {"tipo", "marketing"}}));
        locais << b.localFiles().localFile(caminho);
    }
    const QString token = esperar(b.auth().getIdToken(true));
    const QUrl endereco(b.server().baseUrl().toString() + QStringLiteral("/functions/gerarZipGaleriaMassa"));
    const QByteArray corpo = QJsonDocument::fromVariant(QVariantMap{
                                 {"data", QVariantMap{{"obraId", "o1"}, {"nomeObra", "Casa"}, {"lang", "pt"}}}})
                                 .toJson(QJsonDocument::Compact);
    QNetworkAccessManager rede;

    double nosso = 1e18;
    double base = 1e18;
    double memoria = 0;
    for (int r = 0; r < Rodadas; ++r) {
        // The baseline: libzip stores the same files into one archive in the store's folder.
        {
            QElapsedTimer t;
            t.start();
            const QString arquivo = b.localFiles().rootDir() + QStringLiteral("/base_%1.zip").arg(r);
            int erro = 0;
            zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
            for (int i = 0; i < locais.size(); ++i) {
                zip_source_t *fonte = zip_source_file(z, QFile::encodeName(locais.at(i)).constData(), 0, -1);
                const zip_int64_t indice = zip_file_add(z, QStringLiteral("foto_%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')).toUtf8().constData(),
                                                        fonte, ZIP_FL_ENC_UTF_8);
                zip_set_file_compression(z, zip_uint64_t(indice), ZIP_CM_STORE, 0);
            }
            if (zip_close(z) != 0) {
                std::fprintf(stderr, "baseline archive failed\n");
                return 1;
            }
            // Synced to the disk, as ours is before the store names it.
            const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY);
            if (fd < 0 || ::fsync(fd) != 0) {
                std::fprintf(stderr, "baseline archive not synced\n");
                return 1;
            }
            ::close(fd);
            base = std::min(base, double(t.nsecsElapsed()));
            QFile::remove(arquivo);
        }
        // Ours: the order through the HTTPS function, until the notification is written.
        {
            const qint64 antes = esperar(b.adminDb().collection(QStringLiteral("notificacoes")).get()).size();
            zerarPico();
            const qint64 rssAntes = lerStatus("VmRSS:");
            QElapsedTimer t;
            t.start();
            QNetworkRequest pedido(endereco);
            pedido.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            pedido.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            QNetworkReply *resposta = rede.post(pedido, corpo);
            QString link;
            while (link.isEmpty()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                const docdb::QuerySnapshot avisos = esperar(b.adminDb().collection(QStringLiteral("notificacoes")).get());
                if (avisos.size() > antes)
                    for (const docdb::DocumentSnapshot &d : avisos.docs())
                        if (d.data().value("link_acao").toString().contains(QStringLiteral("zips")) && !d.data().value("lida").toBool()
                            && d.data().value("titulo").isValid() && !d.data().contains("bench_visto"))
                            link = d.data().value("link_acao").toString();
                if (t.elapsed() > 600000) {
                    std::fprintf(stderr, "no notification\n");
                    return 1;
                }
            }
            nosso = std::min(nosso, double(t.nsecsElapsed()));
            const qint64 pico = lerStatus("VmHWM:");
            if (resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
                std::fprintf(stderr, "order refused\n");
                return 1;
            }
            resposta->deleteLater();
            const StorageRef ref = b.localFiles().refFromUrl(link);
            const qint64 tamanho = esperar(b.localFiles().metadata(ref.fullPath)).size;
            memoria = std::max(memoria, double(std::max<qint64>(0, pico - rssAntes)) / double(tamanho));
            // Mark every notification seen, so the next round waits for its own.
            for (const docdb::DocumentSnapshot &d : esperar(b.adminDb().collection(QStringLiteral("notificacoes")).get()).docs())
                esperar(d.reference().update({{"bench_visto", true}}));
            esperar(b.localFiles().remove(ref.fullPath));
        }
    }
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::printf("ours %.0f ms, baseline %.0f ms\n", nosso / 1e6, base / 1e6);
    std::printf("gallery_zip ratio=%.2f\n", nosso / base);
    std::printf("gallery_zip_memory ratio=%.3f\n", memoria);
    return 0;
}
