// The project's files: the offline folder kept inside the documents folder whatever the names,
// the folders (fixed, custom, discovered) and the search, the upload of picked files into a
// folder and its failure midway, the move, the rename that re-tags every record, the folder
// delete's refusals, a file's deletion asked first, and the offline copies (made, refreshed without
// losing the kept copy on a failure, opened, deleted with their file).

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/arquivos/ArquivosRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "screens/arquivos/ArquivosViewState.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "support/Scene.h"

#include <QDir>
#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked statically. Without this import the linker could drop its plugin, and
// the scenes below could not resolve "import Vindral".
Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

const QString kDono = QStringLiteral("dono@obra.com");

// The world of one test: a backend, a signed-in verified owner, project obra1 and a hub page on
// the navigator. Tests first seed records with registro(), then build the state with estado(). The
// state's services capture this object, so an Arquivos has to be declared before the state it
// hands out and outlive it.
struct Arquivos
{
    // The keys in extra are inserted after the defaults and replace those of the same name. The
    // project is written before any state exists, so a state finds it on its first read.
    explicit Arquivos(const QVariantMap &extra = {})
    {
        b = &backendDeServicos(f);
        donoUid = entrarVerificado(*b, kDono).uid;
        QVariantMap obra{{"usuario_id", donoUid}, {"uid", donoUid}, {"nome", "Residencial Alfa"}};
        obra.insert(extra);
        await(b->adminDb().doc(Obra::caminho(obraId)).set(obra));
        pageId = f.app->navigator()->push(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"));
    }

    // Adds a record straight to the database and returns its id. No object is stored behind it, so
    // a test that downloads must put one in the storage itself, under the same stored name: with
    // the default time, "planta.dwg" becomes "1700000000000_planta.dwg".
    QString registro(const QString &nome, const QVariant &categoria, const QString &url = {}, qint64 ms = 1700000000000)
    {
        QVariantMap r{{"nome", nome}, {"nome_armazenado", QString::number(ms) + "_" + nome}, {"url", url},
                      {"tipo", nome.section('.', -1)}, {"tamanho", 10}, {"data_upload", QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)}};
        // An invalid QVariant leaves the key out altogether, which gives a record without a folder
        // instead of one whose folder is an empty text.
        if (categoria.isValid())
            r.insert("categoria", categoria);
        return await(b->adminDb().collection(Obra::caminhoSub(obraId, "arquivos")).add(r)).id();
    }

    // Builds a state wired to the fixture. The order counts: the services are derived from the
    // app, then altered, then installed, and the project id comes last, when the name, the page
    // and the services are in place.
    std::unique_ptr<ArquivosViewState> estado(const std::function<void(AppServices &)> &ajuste = {})
    {
        auto s = std::make_unique<ArquivosViewState>();
        s->setNomeObra("Residencial Alfa");
        s->setPageId(pageId);
        s->setApp(f.app.get());
        AppServices servicos = AppServices::fromApp(*f.app, s.get());
        // Records the addresses and answers true without deleting anything, so a test can check
        // what was queued for the deferred deletion.
        servicos.agendarDelecao = [this](QStringList urls) -> QCoro::Task<bool> {
            agendadas << urls;
            co_return true;
        };
        // Runs after the recorder above is in place, so a test may replace or wrap any service, as
        // upload() does with uploadBytes.
        if (ajuste)
            ajuste(servicos);
        s->setServices(servicos);
        s->setObraId(obraId);
        return s;
    }

    // Gives each group as "name:count", for example "Outros:1", so that one list comparison covers
    // the order, the names and the counts.
    QStringList nomesPastas(const ArquivosViewState &s) const
    {
        QStringList r;
        for (const PastaLinha &p : s.grupos())
            r << p.nome + ":" + QString::number(p.quantidade);
        return r;
    }

    // Waits up to five seconds for a dialog and returns the topmost one. On a timeout it returns
    // an empty entry, which then fails the caller's comparison. It returns at once when a dialog
    // is already open, so an earlier one must be closed before waiting for the next.
    DialogHost::Entry dialogo() const
    {
        if (!QTest::qWaitFor([&] { return !f.app->dialogs()->entries().empty(); }, 5000))
            return {};
        return f.app->dialogs()->entries().back();
    }

    // The name must be the one estado() gives the state, or the tests would look for copies in
    // another folder.
    QString pastaOffline() const { return ArquivosViewState::pastaOffline(f.app->device().paths.documentsDir(), "Residencial Alfa"); }

    // Declared first and so destroyed last: b points to the backend that was set up over this
    // fixture.
    Fixture f;
    Backend *b = nullptr;
    QString donoUid;
    int pageId = 0;
    QStringList agendadas;
    const QString obraId = QStringLiteral("obra1");
};

} // namespace

// Every test makes its own Arquivos. The state's methods are mostly started without waiting for
// them, so the tests answer the dialog that appears and then wait for a message or a flag before
// they read the database.
class TestArquivos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Quick Controls takes its style before the first QML that uses it is loaded, so it is set
    // once ahead of all the tests.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // Project names and stored names that would leave the offline folder stay inside it.
    void pastaOffline_data()
    {
        QTest::addColumn<QString>("nomeObra");
        QTest::addColumn<QString>("armazenado");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("copia");
        QTest::newRow("plain") << "Residencial Alfa" << "1_planta.dwg" << "/d/Tervalis/Residencial Alfa" << "/d/Tervalis/Residencial Alfa/1_planta.dwg";
        QTest::newRow("a slash in the project") << "Bloco A/B" << "1_a.pdf" << "/d/Tervalis/Bloco A_B" << "/d/Tervalis/Bloco A_B/1_a.pdf";
        // Each slash turns into an underscore, so "../../etc" becomes the single folder name
        // ".._.._etc" and no longer climbs.
        QTest::newRow("a climbing project") << "../../etc" << "1_a.pdf" << "/d/Tervalis/.._.._etc" << "/d/Tervalis/.._.._etc/1_a.pdf";
        // There is no slash to replace here, yet ".." alone would still mean the parent folder;
        // the leading underscore makes it an ordinary name.
        QTest::newRow("the project named ..") << ".." << "1_a.pdf" << "/d/Tervalis/_.." << "/d/Tervalis/_../1_a.pdf";
        // A stored name is refused, not rewritten as a project name is: the path comes back empty,
        // which means there is no place for a copy.
        QTest::newRow("a climbing stored name") << "Casa" << "../../x.pdf" << "/d/Tervalis/Casa" << "";
        QTest::newRow("a stored name ..") << "Casa" << ".." << "/d/Tervalis/Casa" << "";
    }

    void pastaOffline()
    {
        QFETCH(QString, nomeObra);
        QFETCH(QString, armazenado);
        QFETCH(QString, pasta);
        QFETCH(QString, copia);
        const QString p = ArquivosViewState::pastaOffline("/d", nomeObra);
        QCOMPARE(p, pasta);
        // The copy's path is built on the folder just computed, so each row checks both steps in
        // the order the state needs them.
        QCOMPARE(ArquivosViewState::caminhoCopia(p, armazenado), copia);
    }

    // Fixed folders, the stored custom ones (a fixed or repeated name dropped), a discovered one,
    // a record without folder in "Outros", a record without time not listed; then the search.
    void pastasEBusca()
    {
        // "Outros" repeats a fixed folder and the second "Hidráulica" repeats a custom one. With
        // both dropped there remain three fixed folders and two custom ones; the folder found in a
        // record below makes the sixth group.
        Arquivos a({{"pastas_arquivos", QVariantList{"Hidráulica", "Outros", "Hidráulica", "Vazia"}}});
        a.registro("contrato.pdf", "Contratos & Legal");
        // One second later than contrato.pdf, so it must come first inside the folder although it
        // was added second.
        a.registro("aditivo.pdf", "Contratos & Legal", {}, 1700000001000);
        a.registro("planta.dwg", "Projetos Hidráulicos");
        a.registro("foto.PNG", QVariant());
        // This record has neither a folder nor a time. If it were listed it would fall into
        // "Outros" and raise its count to 2.
        await(a.b->adminDb().collection(Obra::caminhoSub(a.obraId, "arquivos")).add({{"nome", "sem_data.pdf"}}));
        auto s = a.estado();
        // The wait covers the loaded flag, the custom folder and the number of groups together,
        // because the exact list is compared right after it.
        QTRY_VERIFY(s->carregado() && s->listaPastas().contains("Hidráulica") && s->grupos().size() == 6);
        QCOMPARE(a.nomesPastas(*s), QStringList({"Projetos Executivos:0", "Contratos & Legal:2", "Outros:1", "Hidráulica:0",
                                                 "Vazia:0", "Projetos Hidráulicos:1"}));
        // Newest first inside a folder; upper-case types get the generic icon.
        const QList<ArquivoLinha> contratos = s->grupos().at(1).arquivos;
        QCOMPARE(contratos.first().nome, QStringLiteral("aditivo.pdf"));
        QCOMPARE(contratos.first().icone, QStringLiteral("picture_as_pdf"));
        // Group 2 is "Outros" with foto.PNG, whose type is stored as "PNG".
        QCOMPARE(s->grupos().at(2).arquivos.first().icone, QStringLiteral("insert_drive_file"));
        // The discovered folder comes last and is not fixed, like a custom one.
        QVERIFY(!s->grupos().at(5).fixa);

        // The search ignores case and also looks at folder names: "aditivo.pdf" does not contain
        // "contrat", yet the count stays 2 because "Contratos & Legal" does. Folders without a
        // match leave the list.
        s->buscar("CONTRAT");
        QCOMPARE(a.nomesPastas(*s), QStringList({"Contratos & Legal:2"}));
        s->buscar("nada disso");
        // The reason for an empty list is kept apart: "busca" when the search finds nothing, "ged"
        // when the project has no files.
        QCOMPARE(s->vazio(), QStringLiteral("busca"));
        s->buscar("");
        QCOMPARE(s->grupos().size(), 6);
    }

    void semArquivos()
    {
        // A stored custom folder alone does not fill the list: without a record there are no
        // groups at all, while in pastasEBusca() the empty folders are listed beside the used
        // ones.
        Arquivos a({{"pastas_arquivos", QVariantList{"Hidráulica"}}});
        auto s = a.estado();
        QTRY_VERIFY(s->carregado());
        QCOMPARE(s->vazio(), QStringLiteral("ged"));
        QVERIFY(s->grupos().isEmpty());
    }

    // Three picked files into "Contratos & Legal": three records with their objects; the second
    // of three failing leaves the first and stops.
    void upload_data()
    {
        // The number of the call that fails, counted from 1. With 0 no call fails, since the
        // counter is already 1 at the first comparison.
        QTest::addColumn<int>("falhaEm");
        QTest::addColumn<int>("registros");
        QTest::newRow("all stored") << 0 << 3;
        // The first file keeps its record, the second throws and the third is not tried: one
        // record.
        QTest::newRow("the second fails") << 2 << 1;
    }

    void upload()
    {
        QFETCH(int, falhaEm);
        QFETCH(int, registros);
        Arquivos a;
        QStringList picks;
        for (const char *n : {"a.pdf", "b.docx", "c.dwg"})
            picks << writeFile(a.f.dir.filePath(QString::fromLatin1(n)), QByteArray("conteudo ") + n);
        // The paths are queued before upload() runs, so the fake picker has its answer ready when
        // it is asked.
        a.f.device().fakePicker()->enqueue(picks);
        int chamadas = 0;
        QStringList status;
        // The service is wrapped inside estado(), before that call has returned the state. The
        // wrapper therefore holds this variable by reference and reads it when an upload runs,
        // after it has been set below.
        ArquivosViewState *estado = nullptr;
        auto s = a.estado([&](AppServices &sv) {
            // The real function is copied into the wrapper by value: it is a local of this
            // callback, and the service it came from is overwritten on the next line.
            auto real = sv.uploadBytes;
            sv.uploadBytes = [&, real](QString caminho, QByteArray bytes, QString tipo) -> QCoro::Task<QString> {
                // The text is noted before the transfer, so it shows what the user sees while that
                // file is on its way.
                status << estado->statusUpload();
                if (++chamadas == falhaEm)
                    throw std::runtime_error("disco cheio");
                co_return co_await real(caminho, bytes, tipo);
            };
        });
        estado = s.get();
        s->upload();
        // The folder is asked for before anything is sent. Closing the dialog with a folder's name
        // is the user's choice.
        const DialogHost::Entry d = a.dialogo();
        QCOMPARE(d.source, ArquivosViewState::categoriaUrl());
        a.f.app->dialogs()->close(d.id, QStringLiteral("Contratos & Legal"));
        // The flag falls after a success and after a failure, so the same wait serves both rows.
        QTRY_VERIFY(!s->enviando());
        const QList<docdb::DocumentSnapshot> docs = await(a.b->adminDb().collection(Obra::caminhoSub(a.obraId, "arquivos")).get()).docs();
        QCOMPARE(docs.size(), registros);
        if (falhaEm == 0) {
            QCOMPARE(status, QStringList({"Enviando 1 de 3...", "Enviando 2 de 3...", "Enviando 3 de 3..."}));
            QCOMPARE(a.f.app->messages()->text(), QStringLiteral("Upload concluído!"));
        } else {
            QCOMPARE(a.f.app->messages()->text(), QStringLiteral("Erro upload: disco cheio"));
        }
        const QVariantMap r = docs.first().data();
        QCOMPARE(r.value("categoria").toString(), QStringLiteral("Contratos & Legal"));
        QCOMPARE(r.value("autor").toString(), QStringLiteral("Admin"));
        // The stored name is a prefix, "_" and the name. Only the end is checked, which leaves the
        // prefix free.
        QVERIFY(r.value("nome_armazenado").toString().endsWith("_" + r.value("nome").toString()));
        const QString caminho = Obra::caminhoSub(a.obraId, "arquivos") + "/" + r.value("nome_armazenado").toString();
        // The object lies under the same path as the records' collection, with the stored name as
        // its last part.
        QVERIFY(!await(a.b->localFiles().getData(caminho)).isEmpty());
        // The progress text is cleared in both rows, so a failure leaves no "Enviando 2 de 3..."
        // behind.
        QCOMPARE(s->statusUpload(), QString());
    }

    // What a stored file's record holds: the eight keys of the upload, `tipo` after the name's last
    // ".", with its case.
    void chavesDoRegistro_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("a drawing") << "planta.dwg" << "dwg";
        QTest::newRow("upper case, two dots") << "Contrato.v2.PDF" << "PDF";
        QTest::newRow("no extension") << "LEIAME" << "LEIAME";
    }
    void chavesDoRegistro()
    {
        QFETCH(QString, nome);
        QFETCH(QString, tipo);
        Arquivos a;
        // The repository works on the signed-in user's database, not the admin one, while the
        // record is read back below as admin.
        const ArquivosRepository arquivos(DataContext::over(a.b->db(), a.f.clock));
        const QDateTime t(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);
        // The prefix is t in milliseconds since 1970: 20 March 2024, 12:00 UTC.
        const QString armazenado = QStringLiteral("1710936000000_") + nome;
        const QString id = await(arquivos.add(a.obraId, ArquivoObra::doUpload(nome, armazenado, "Outros", "http://x/a", 42, t)));
        const QVariantMap r = await(a.b->adminDb().doc(Obra::caminhoSub(a.obraId, "arquivos") + u'/' + id).get()).data();
        const QVariantMap esperado{{"nome", nome}, {"nome_armazenado", armazenado}, {"categoria", "Outros"}, {"url", "http://x/a"},
                                   {"tipo", tipo}, {"tamanho", 42}, {"data_upload", t}, {"autor", "Admin"}};
        // Comparing the key lists first catches a missing or an extra key; the loop then names the
        // key whose value differs.
        QCOMPARE(r.keys(), esperado.keys());
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
            QVERIFY2(r.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
        // The readers' defaults of a record that holds none of the keys.
        const ArquivoObra vazio = records::decode<ArquivoObra>(QStringLiteral("v"), {});
        QCOMPARE(vazio.nomeExibido(), QStringLiteral("Sem nome"));
        QCOMPARE(vazio.armazenado(), QStringLiteral("Sem nome"));
        QCOMPARE(vazio.pasta(), QStringLiteral("Outros"));
        QCOMPARE(vazio.tipoExibido(), QStringLiteral("?"));
        // The upload time has no default, unlike the texts above. A record without it is the kind
        // pastasEBusca() expects not to be listed.
        QVERIFY(!vazio.dataUpload);
    }

    // "Criar Nova Pasta..." abandons the upload: nothing stored; the new folder is trimmed and
    // saved with the custom ones.
    void novaPastaPelaEscolha()
    {
        Arquivos a;
        a.f.device().fakePicker()->enqueue({writeFile(a.f.dir.filePath("a.pdf"), "x")});
        auto s = a.estado();
        s->upload();
        DialogHost::Entry d = a.dialogo();
        // The choice comes back as a map with "nova", not as a folder's name, and leads to the
        // second dialog.
        a.f.app->dialogs()->close(d.id, QVariantMap{{"nova", true}});
        // dialogo() would not do here, since it is content with whichever dialog is open; the wait
        // is for the name dialog to be the only one.
        QTRY_VERIFY(a.f.app->dialogs()->entries().size() == 1 && a.f.app->dialogs()->entries().back().source == ArquivosViewState::novaPastaUrl());
        d = a.f.app->dialogs()->entries().back();
        // A name of spaces is empty once trimmed: the answer is false and the dialog stays open
        // for another try.
        QVERIFY(!await(s->confirmarNovaPasta(d.id, "   ")));
        QVERIFY(a.f.app->dialogs()->isOpen(d.id));
        QVERIFY(await(s->confirmarNovaPasta(d.id, "  Hidráulica ")));
        QVERIFY(!a.f.app->dialogs()->isOpen(d.id));
        QCOMPARE(await(a.b->adminDb().doc(Obra::caminho(a.obraId)).get()).data().value("pastas_arquivos").toList(), QVariantList({"Hidráulica"}));
        // The picked a.pdf was never sent, so the collection is still empty after the folder was
        // created.
        QVERIFY(await(a.b->adminDb().collection(Obra::caminhoSub(a.obraId, "arquivos")).get()).isEmpty());
    }

    // Moving sets the folder; renaming re-tags every record of the folder, also those a search
    // hides.
    void moverERenomear()
    {
        Arquivos a({{"pastas_arquivos", QVariantList{"Hidráulica"}}});
        const QString um = a.registro("a.pdf", "Hidráulica");
        const QString dois = a.registro("b.pdf", "Outros");
        auto s = a.estado();
        QTRY_VERIFY(s->carregado() && s->listaPastas().contains("Hidráulica"));
        // Not awaited: the move stops at its dialog, which the test has to answer before the
        // message can appear.
        s->mover(dois, "b.pdf");
        DialogHost::Entry d = a.dialogo();
        QCOMPARE(d.properties.value("pastas").toStringList(), s->listaPastas());
        a.f.app->dialogs()->close(d.id, QStringLiteral("Hidráulica"));
        QTRY_COMPARE(a.f.app->messages()->text(), QStringLiteral("Movido para Hidráulica"));

        // Both records are in "Hidráulica" by now and the search leaves just a.pdf in view. A
        // rename that worked from the visible groups would miss b.pdf.
        s->buscar("a.pdf");
        // The new name is trimmed before it is compared, so the old name with spaces around it
        // counts as no change and is refused.
        QVERIFY(!ArquivosViewState::aceitaNovoNome("  Hidráulica ", "Hidráulica"));
        QVERIFY(!ArquivosViewState::aceitaNovoNome("   ", "Hidráulica"));
        s->renomear("Hidráulica");
        d = a.dialogo();
        // The dialog hands over the name with its spaces; the records and the project's list must
        // hold it trimmed.
        a.f.app->dialogs()->close(d.id, QStringLiteral(" Instalações "));
        QTRY_COMPARE(a.f.app->messages()->text(), QStringLiteral("Pasta renomeada com sucesso!"));
        for (const QString &id : {um, dois})
            QCOMPARE(await(a.b->adminDb().doc(Obra::caminhoSub(a.obraId, "arquivos") + "/" + id).get()).data().value("categoria").toString(),
                     QStringLiteral("Instalações"));
        // The new name takes the place of the old one in the stored list and is not added beside
        // it.
        QCOMPARE(await(a.b->adminDb().doc(Obra::caminho(a.obraId)).get()).data().value("pastas_arquivos").toList(), QVariantList({"Instalações"}));
    }

    // Three outcomes in turn: a fixed folder is refused with a message, one with files is refused
    // with a dialog, and an empty custom one is deleted after a question.
    void exclusaoDePasta()
    {
        Arquivos a({{"pastas_arquivos", QVariantList{"Hidráulica", "Vazia"}}});
        a.registro("a.pdf", "Hidráulica");
        a.registro("b.pdf", "Hidráulica", {}, 1700000002000);
        auto s = a.estado();
        QTRY_VERIFY(s->carregado() && s->listaPastas().contains("Vazia"));
        // A fixed folder: the orange bar.
        s->excluirPasta("Outros", 0);
        QTRY_COMPARE(a.f.app->messages()->text(), QStringLiteral("Pastas padrão do sistema não podem ser excluídas."));
        s->renomear("Contratos & Legal");
        QTRY_COMPARE(a.f.app->messages()->text(), QStringLiteral("Pastas padrão do sistema não podem ser renomeadas."));
        // Not empty: the information dialog names the folder and the number.
        s->excluirPasta("Hidráulica", 2);
        DialogHost::Entry d = a.dialogo();
        QCOMPARE(d.properties.value("mensagem").toString(),
                 QStringLiteral("Para excluir a pasta 'Hidráulica', primeiro mova ou exclua os 2 arquivos que estão dentro dela."));
        // Closed here so that the next dialogo() waits for the question and does not return this
        // one.
        a.f.app->dialogs()->closeAll();
        // Empty: asked first, then removed from the list and the project.
        s->excluirPasta("Vazia", 0);
        d = a.dialogo();
        QCOMPARE(d.source, ArquivosViewState::excluirPastaUrl());
        a.f.app->dialogs()->close(d.id, true);
        QTRY_COMPARE(a.f.app->messages()->text(), QStringLiteral("Pasta excluída com sucesso."));
        QVERIFY(!s->listaPastas().contains("Vazia"));
        // Removing one folder rewrites the project's list without it and keeps the others.
        QCOMPARE(await(a.b->adminDb().doc(Obra::caminho(a.obraId)).get()).data().value("pastas_arquivos").toList(), QVariantList({"Hidráulica"}));
    }

    // An offline copy is made, opened locally, kept when a refresh fails, and deleted with its
    // file: the record first, the stored object queued for the deferred deletion.
    void copiasOffline()
    {
        Arquivos a;
        // A real object is stored, under the name registro() gives the record by default, so that
        // the address can be downloaded.
        const StorageMetadata m = await(a.b->localFiles().putData(Obra::caminhoSub(a.obraId, "arquivos") + "/1700000000000_planta.dwg", "versao 1"));
        const QString url = a.b->localFiles().downloadUrlFor(m);
        const QString id = a.registro("planta.dwg", "Projetos Executivos", url);
        auto s = a.estado();
        QTRY_VERIFY(s->carregado());
        // The tab's start already made the project's offline folder.
        QVERIFY(QFileInfo(a.pastaOffline()).isDir());
        const QString copia = a.pastaOffline() + "/1700000000000_planta.dwg";

        // Without a copy the address goes to the launcher; nothing is written.
        await(s->abrirArquivo("1700000000000_planta.dwg", url));
        QCOMPARE(a.f.device().fakeLauncher()->opened.last(), QUrl(url));
        QVERIFY(!QFile::exists(copia));

        emTempoVirtual(a.f.clock, s->baixarParaOffline("1700000000000_planta.dwg", url));
        QCOMPARE(a.f.app->messages()->text(), QStringLiteral("Arquivo salvo e disponível Offline!"));
        // The state lists its copies by stored name, not by path.
        QVERIFY(s->copiasLocais().contains("1700000000000_planta.dwg"));
        QFile f(copia);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("versao 1"));
        f.close();
        // The same call as before, but with a copy on disk: the launcher now gets the local file
        // and not the address.
        await(s->abrirArquivo("1700000000000_planta.dwg", url));
        QCOMPARE(a.f.device().fakeLauncher()->opened.last(), QUrl::fromLocalFile(copia));

        // A refresh whose transfer fails keeps the copy there was.
        emTempoVirtual(a.f.clock, s->baixarParaOffline("1700000000000_planta.dwg", url + "x"));
        // The added letter spoils the address. Just the start of the message is compared, because
        // the rest is the error's own text.
        QVERIFY(a.f.app->messages()->text().startsWith(QStringLiteral("Erro no download: ")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("versao 1"));
        f.close();
        // The folder holds the copy alone, so the failed refresh left no partial file beside it.
        QCOMPARE(QDir(a.pastaOffline()).entryList(QDir::Files), QStringList({"1700000000000_planta.dwg"}));

        await(s->deletarArquivo(id, url, "1700000000000_planta.dwg"));
        QCOMPARE(a.f.app->messages()->text(), QStringLiteral("Arquivo excluído e espaço liberado!"));
        QVERIFY(!QFile::exists(copia));
        // The address is queued exactly once; the local copy and the record are already gone by
        // then.
        QCOMPARE(a.agendadas, QStringList({url}));
        QVERIFY(!await(a.b->adminDb().doc(Obra::caminhoSub(a.obraId, "arquivos") + "/" + id).get()).exists());
    }

    // Deleting a file asks first, naming it, with a red confirm button: cancel keeps the file, the
    // confirmation deletes it.
    void exclusaoDeArquivoPergunta()
    {
        Arquivos a({{"pastas_arquivos", QVariantList{"Hidráulica"}}});
        const QString id = a.registro("planta.dwg", "Hidráulica");
        // The view and a DialogLayer on App.dialogs share one scene, because the question is drawn
        // by the layer and its buttons have to be clicked here.
        auto cena = Scene::loadQml(QStringLiteral("import QtQuick\nimport Vindral\nItem { width: 1000; height: 760\n"
                                                  "  ArquivosView { anchors.fill: parent; obraId: \"%1\"; nomeObra: \"Residencial Alfa\"; pageId: %2 }\n"
                                                  "  DialogLayer { host: App.dialogs }\n}\n")
                                       .arg(a.obraId)
                                       .arg(a.pageId)
                                       .toUtf8(),
                                   {}, QSize(1000, 760));
        Scene &c = *cena;
        QVERIFY2(c.root(), qPrintable(c.loadError()));
        // Asks the database and not the view, so a row that merely disappeared would not count as
        // deleted.
        const auto registroExiste = [&] {
            return await(a.b->adminDb().doc(Obra::caminhoSub(a.obraId, "arquivos") + "/" + id).get()).exists();
        };
        // The file's menu, its delete entry, and the question (once the menu has gone).
        const auto pedirExclusao = [&] {
            // The names carry the group and the file: 3 is "Hidráulica", after the three fixed
            // folders, and 0 its first file.
            QVERIFY(c.click(c.waitFor("arquivoMenu_3_0")));
            QVERIFY(c.click(c.waitFor("arquivoExcluir")));
            QVERIFY(c.waitFor("exclusaoConfirmar"));
            QVERIFY(c.waitGone("arquivoExcluir"));
        };
        pedirExclusao();
        // A failed QVERIFY inside the lambda returns from the lambda alone, so the test has to
        // stop itself here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(c.find("exclusaoMensagem")->property("text").toString(),
                 AppLocalizations::lookup(u"pt", u"BR").filesDeleteFileDesc("planta.dwg"));
        VERIFY_SCENE_NAMED(c);
        QVERIFY(c.click("exclusaoCancelar"));
        // The record is read once the dialog has closed, so the cancel has been handled before its
        // effect is judged.
        QTRY_VERIFY(a.f.app->dialogs()->entries().empty());
        QVERIFY(registroExiste());

        pedirExclusao();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(c.click("exclusaoConfirmar"));
        QTRY_VERIFY(!registroExiste());
        VERIFY_SCENE_QUIET(c);
    }

    // The section on a window: the tiles, a folder's menu, the new-folder dialog; in team mode no
    // upload, no folder button and no menus.
    void naJanela()
    {
        Arquivos a({{"pastas_arquivos", QVariantList{"Hidráulica"}}});
        a.registro("planta.dwg", "Hidráulica");
        auto cena = Scene::load(moduleUrl(u"screens/arquivos/ArquivosView.qml"),
                                {{"obraId", a.obraId}, {"nomeObra", "Residencial Alfa"}, {"pageId", a.pageId}}, QSize(1000, 760));
        Scene &c = *cena;
        QVERIFY2(c.root(), qPrintable(c.loadError()));
        QVERIFY(c.waitFor("arquivo_3_0"));
        QVERIFY(c.waitFor("arquivosUpload"));
        QVERIFY(c.click("arquivosCriarPasta"));
        QTRY_VERIFY(!a.f.app->dialogs()->entries().empty());
        // Closed so that the checks of the scene below run without the new-folder dialog open.
        a.f.app->dialogs()->closeAll();
        VERIFY_SCENE_NAMED(c);
        VERIFY_SCENE_QUIET(c);

        // A second scene on the same project, with the team flag as the difference that matters:
        // what is hidden below was there for the manager above.
        auto equipe = Scene::load(moduleUrl(u"screens/arquivos/ArquivosView.qml"),
                                  {{"obraId", a.obraId}, {"isEquipe", true}, {"pageId", a.pageId}}, QSize(1000, 760));
        QVERIFY(equipe->waitFor("arquivo_3_0"));
        QVERIFY(!equipe->isShown(equipe->find("arquivosUpload")));
        QVERIFY(!equipe->isShown(equipe->find("arquivosCriarPasta")));
        QVERIFY(!equipe->isShown(equipe->find("arquivoMenu_3_0")));
        // Team mode takes away the actions that change the files; the offline copy stays on offer.
        QVERIFY(equipe->isShown(equipe->find("arquivoOffline_3_0")));
        VERIFY_SCENE_QUIET(*equipe);
    }
};

QTEST_MAIN(TestArquivos)
#include "tst_arquivos.moc"
