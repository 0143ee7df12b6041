// Saving a daily report with the maximum of 20 photos of 12 megapixels, online, into the embedded
// backend (the new report's controller: each photo compressed for reports plus a thumbnail,
// uploaded over the loopback REST interface into the file store, then the report document
// written through the access rules), against the same work in plain Qt and SQLite: each photo
// read and decoded at the stored width, the same two JPEG encodes, both files written to a
// folder, then one raw SQLite insert of the report; all sequential.
//
// The upload service pauses 100 ms after each stored photo by design, and compresses the next
// photos (a window of three ahead) on other threads during those pauses and the uploads. The
// baseline sleeps the same pauses and compresses the same window ahead on threads of its own, so
// the ratio compares wall times with the same waits and the same overlap on both sides. Prints
// `rdo_save ratio=R`: our time over the baseline's (best of three rounds each).

#include "BenchPhoto.h"
#include "BenchSupport.h"
#include "backend/Backend.h"
#include "core/Clock.h"
#include "device/Device.h"
#include "screens/rdo/NovoRdoController.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"
#include "shell/UploadService.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <QThread>

#include <cstdio>
#include <deque>
#include <future>
#include <optional>

using namespace vindral;

namespace {

constexpr int Fotos = NovoRdoController::MaxFotos;
constexpr int Rodadas = 3;


QByteArray jpeg(const QImage &imagem)
{
    QByteArray saida;
    QBuffer buffer(&saida);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(imagem);
    return saida;
}

void gravar(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// One photo of the baseline: read, decoded at the stored width, the two JPEG encodes.
struct Comprimida
{
    QByteArray grande;
    QByteArray pequena;
};

Comprimida comprimir(const QString &arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setScaledSize(QSize(1920, 1440));
    const QImage imagem = reader.read();
    return {jpeg(imagem), jpeg(imagem.scaled(QSize(512, 384), Qt::IgnoreAspectRatio, Qt::SmoothTransformation))};
}

// The baseline: the same decodes, encodes and writes, and one insert. As the upload service
// does, the photos are compressed ahead on other threads (the same window of photos ahead),
// while each stored photo is followed by the same designed pause, here a plain sleep.
double baseline(const QStringList &arquivos, const QString &pasta, sqlite3 *db)
{
    QElapsedTimer t;
    t.start();
    QJsonArray refs;
    std::deque<std::future<Comprimida>> adiantadas;
    int proxima = 0;
    const auto encher = [&] {
        while (int(adiantadas.size()) < UploadService::JanelaAdiantada && proxima < arquivos.size())
            adiantadas.push_back(std::async(std::launch::async, comprimir, arquivos.at(proxima++)));
    };
    encher();
    for (int i = 0; i < arquivos.size(); ++i) {
        std::future<Comprimida> vez = std::move(adiantadas.front());
        adiantadas.pop_front();
        encher();
        const Comprimida foto = vez.get();
        const QString nome = QStringLiteral("%1/%2.jpg").arg(pasta).arg(i);
        gravar(nome, foto.grande);
        gravar(QStringLiteral("%1/thumb_%2.jpg").arg(pasta).arg(i), foto.pequena);
        refs.append(QJsonObject{{"url_original", nome}, {"size_bytes", foto.grande.size() + foto.pequena.size()}});
        QThread::msleep(UploadService::PausaAposUploadMs);
    }
    const QByteArray doc = QJsonDocument(QJsonObject{{"atividades", "Concretagem"}, {"fotos", refs}}).toJson(QJsonDocument::Compact);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO diarios(dados) VALUES (?)", -1, &s, nullptr);
    sqlite3_bind_blob(s, 1, doc.constData(), int(doc.size()), SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_finalize(s);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    QTemporaryDir dir;
    const QByteArray foto = fotoDeTeste();
    QStringList arquivos;
    for (int i = 0; i < Fotos; ++i) {
        arquivos << dir.filePath(QStringLiteral("foto%1.jpg").arg(i));
        gravar(arquivos.last(), foto);
    }

    // The application as it starts: the embedded backend in a data folder of its own.
    auto dispositivo = std::make_unique<FakeDevice>(dir.filePath(QStringLiteral("perfil")));
    FakeFilePicker *seletor = dispositivo->fakePicker();
    AppContext contexto(std::move(dispositivo), Clock::system());
    Backend::Options o;
    o.dataDir = contexto.device().paths.dataDir();
    o.settings = Settings::fromMap({{QStringLiteral("backend_port"), 0}});
    o.hashCost = AuthBackend::HashCost::Minimal;
    contexto.setBackend(std::make_unique<Backend>(std::move(o), Clock::system(), *contexto.device().connectivity));
    Backend &b = *contexto.backend();
    b.start();
    const AuthUser dono = await(b.auth().createUserWithEmailAndPassword(QStringLiteral("dono@obra.com"), QStringLiteral("Senha#1")));
    await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{"usuario_id", dono.uid}, {"nome", "Casa"}}));
    contexto.navigator()->push(QUrl(QStringLiteral("qrc:/base.qml")));
    const int pagina = contexto.navigator()->push(QUrl(QStringLiteral("qrc:/novo.qml")));

    double nosso = 1e18;
    for (int r = 0; r < Rodadas; ++r) {
        NovoRdoController c;
        c.setServices(AppServices::fromApp(contexto));
        c.setObraId(QStringLiteral("o1"));
        c.setApp(&contexto);
        c.setPageId(pagina);
        c.setAtividades(QStringLiteral("Concretagem"));
        c.setResponsavel(QStringLiteral("Rui"));
        seletor->enqueue(arquivos);
        await(c.executarSelecionarGaleria());
        QElapsedTimer t;
        t.start();
        const auto resultado = await(c.salvarRdo());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (resultado != NovoRdoController::Resultado::Sincronizado || c.fotos().size() != Fotos) {
            std::fprintf(stderr, "the report was not saved online with its %d photos\n", Fotos);
            return 1;
        }
        nosso = std::min(nosso, ms);
    }
    const double pausas = double(Fotos) * UploadService::PausaAposUploadMs;

    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("raw.db")).toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE diarios(id INTEGER PRIMARY KEY, dados BLOB)", nullptr, nullptr,
                 nullptr);
    const QString pasta = dir.filePath(QStringLiteral("raw"));
    QDir().mkpath(pasta);
    double base = 1e18;
    for (int r = 0; r < Rodadas; ++r)
        base = std::min(base, baseline(arquivos, pasta, db));
    sqlite3_close(db);

    std::printf("rdo_save: %d photos of 12 MP, ours %.0f ms, plain Qt + SQLite %.0f ms, each with %.0f ms of "
                "designed pauses\n",
                Fotos, nosso, base, pausas);
    std::printf("rdo_save ratio=%.2f\n", nosso / base);
    return 0;
}
