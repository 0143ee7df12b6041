// The item models the screens list records with, each driven through its changes under
// QAbstractItemModelTester (which fails the test on any signal or answer out of Qt's contract):
// the shared DocumentListModel through a table of successive results, and each list state's model
// through the state fed by its repository.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "domain/album/FotoAlbum.h"
#include "domain/almoxarifado/Ferramenta.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/TicketSuporte.h"
#include "domain/conta/TutorialModel.h"
#include "domain/equipe/Colaborador.h"
#include "domain/notas/NotaModel.h"
#include "domain/notificacoes/Notificacao.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "models/RdoLista.h"
#include "screens/almoxarifado/ModalMovimentacaoState.h"
#include "screens/arquivos/ArquivosViewState.h"
#include "screens/diarios/DiariosViewState.h"
#include "screens/calculadoras/CalculadoraMateriaisScreenState.h"
#include "screens/cadastro_obra/CadastroObraController.h"
#include "screens/cadastro_obra/EscopoObraState.h"
#include "screens/area_cliente/ClienteController.h"
#include "screens/area_cliente/tabs/ClienteFeedTabState.h"
#include "screens/galeria/GaleriaViewState.h"
#include "screens/area_cliente/ClienteNotificacoesState.h"
#include "screens/area_cliente/ClienteController.h"
#include "screens/area_cliente/tabs/financeiro/ClienteFinanceiroState.h"
#include "screens/dashboard/ProjectListModel.h"
#include "screens/dashboard/QuickActionsState.h"
#include "screens/dashboard/TicketsListState.h"
#include "screens/equipe/EquipeController.h"
#include "screens/financeiro/FinanceiroController.h"
#include "screens/equipe/ModalExportacaoEquipeState.h"
#include "screens/lembretes/LembretesMasterState.h"
#include "screens/obra_hub/ObraHubState.h"
#include "screens/area_cliente/ClienteCronogramaController.h"
#include "theme/CoresDeEstado.h"
#include "screens/area_cliente/CronogramaFuturistaTabState.h"
#include "screens/cronograma/CronogramaViewState.h"
#include "screens/ocorrencias/OcorrenciasMasterState.h"
#include "screens/almoxarifado/ModalPermissoesAlmoxarifadoState.h"
#include "screens/login/CadastroUsuarioTelaState.h"
#include "screens/perfil_gestor/CountrySelectorState.h"
#include "screens/rdo/NovoRdoController.h"
#include "screens/rdo/VisualizarRdoController.h"
#include "screens/suprimentos/SuprimentosController.h"
#include "screens/tutoriais/TutorialController.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "shell/PendingFiles.h"
#include "shell/SyncStatusService.h"
#include "backend/storage/PendingUploads.h"
#include "device/Connectivity.h"
#include "theme/LocaleService.h"
#include "utils/CountryFormats.h"
#include "services/NotasService.h"
#include "widgets/DocumentListModel.h"
#include "widgets/FieldListModel.h"
#include "models/RecordListModel.h"
#include "widgets/TypedListModel.h"
#include "widgets/notas/NotaFormState.h"
#include "widgets/notas/NotasViewState.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

// A record of two fields, listed by the generic record model.
struct LinhaDeTeste
{
    // The gadget macro gives the struct a static meta-object, which is where RecordListModel::of
    // finds nome and valor. recordListModel below expects exactly these two roles, so a further
    // property here changes its role count.
    Q_GADGET
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(int valor MEMBER valor)
public:
    QString nome;
    // Filled with the row's position in its list, so the last of three rows holds 2.
    int valor = 0;
};

namespace {

using Resultados = QList<QStringList>;

// Turns ids into rows of the shared model. {"a", "b*"} gives a row a whose field v is versao,
// empty by default, and a row b whose v is "novo". The star is a mark of the test and does not
// reach the row's id.
QList<DocumentListModel::Row> documentos(const QStringList &ids, const QString &versao = {})
{
    QList<DocumentListModel::Row> out;
    for (const QString &id : ids) {
        // "b*" changes the data of b and keeps its id.
        const QString nome = id.endsWith(u'*') ? id.chopped(1) : id;
        out.append({nome, {{QStringLiteral("v"), id.endsWith(u'*') ? QStringLiteral("novo") : versao}}});
    }
    return out;
}

// A record of the typed list: "b*" is b with other contents.
struct Linha
{
    // Stays the same between "b" and "b*", so the model can match the two as one record, while
    // versao tells them apart.
    QString id;
    QString versao;
    // Compares both fields: {"b", ""} and {"b", "novo"} are unequal although they share an id.
    // QCOMPARE of the model's records with the expected list relies on it.
    bool operator==(const Linha &) const = default;
};

// The smallest concrete form of the typed model: one role of its own, and a value() that answers
// it from versao. For other roles, DocIdRole among them, value() returns an invalid QVariant.
class LinhasModel : public TypedListModel<Linha>
{
public:
    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override { return {{DocIdRole, "docId"}, {FirstRole, "versao"}}; }

protected:
    QVariant value(const Linha &l, int role) const override { return role == FirstRole ? QVariant(l.versao) : QVariant(); }
};

// The star notation of documentos() for the typed list: "b" becomes {"b", ""} and "b*" becomes
// {"b", "novo"}.
QList<Linha> linhas(const QStringList &ids)
{
    QList<Linha> out;
    for (const QString &id : ids)
        out.append({id.endsWith(u'*') ? id.chopped(1) : id, id.endsWith(u'*') ? QStringLiteral("novo") : QString()});
    return out;
}

// Reads the key of each row by role number, not by name, so it fits the models whose key sits
// under DocumentListModel::DocIdRole. A model that keeps its key under another role is read with
// papel() instead.
QStringList ids(const QAbstractItemModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, 0), DocumentListModel::DocIdRole).toString();
    return out;
}

// A record of the typed list: its key and a value that changes in place.
struct Marca
{
    // Linha needs no meta-object because its model names the roles by hand. This record is listed
    // by RecordListModel, which takes its roles from the properties.
    Q_GADGET
    Q_PROPERTY(QString chave MEMBER chave)
    Q_PROPERTY(QString valor MEMBER valor)

public:
    QString chave;
    QString valor;
    // Makes a mark with the same chave and another valor unequal, which is how "b" and "b*"
    // differ.
    bool operator==(const Marca &) const = default;
};

// The same star notation once more, for the record that RecordListModel applies by key: "b*" gives
// chave "b" and valor "novo".
QList<Marca> marcas(const QStringList &ids)
{
    QList<Marca> out;
    for (const QString &id : ids)
        out.append({id.endsWith(u'*') ? id.chopped(1) : id, id.endsWith(u'*') ? QStringLiteral("novo") : QString()});
    return out;
}

// One named role of every row, as text.
QStringList papel(const QAbstractItemModel &m, const QByteArray &nome)
{
    // A reverse lookup from name to role number. The explicit -1 matters: without it an unknown
    // name would give 0, which is Qt::DisplayRole, and a misspelt role could be answered as if it
    // were the display text.
    const int role = m.roleNames().key(nome, -1);
    QStringList out;
    // The text form makes values of different types comparable in one QStringList: a bool reads
    // "true" or "false", 0.5 reads "0.5", and an invalid value reads as an empty string.
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, 0), role).toString();
    return out;
}

} // namespace

// QTest runs each private slot as one test, and a slot ending in _data supplies the table for the
// slot of the same name. The class has no fields, so the tests share no state and each builds its
// own fixture, state and models. A tester is attached before the changes it has to watch, because
// it checks the signals as they are emitted.
class TestItemModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table is shared: recordListModelPorChave, typedListModel and projetosDaInicial call this
    // slot from their own _data slots. Each table row is a sequence of results given to one model,
    // so every result after the first is applied on top of the one before it. A new row here runs
    // in all four tests.
    void documentListModel_data()
    {
        // The column name must be the variable name that the tests pass to QFETCH, or the fetch
        // fails at run time.
        QTest::addColumn<Resultados>("resultados");
        QTest::newRow("first rows, then none") << Resultados{{"a", "b", "c"}, {}};
        // From b to a, b, d there is an insertion before and one after the kept row. From there to
        // a, b, c, d, e one row goes in between b and d and one goes at the end.
        QTest::newRow("inserted at both ends and inside") << Resultados{{"b"}, {"a", "b", "d"}, {"a", "b", "c", "d", "e"}};
        QTest::newRow("removed at both ends and inside") << Resultados{{"a", "b", "c", "d", "e"}, {"b", "d"}, {"d"}};
        // The first step lifts d from the last row to the top, the second sends it back down, and
        // the third reverses the whole list, so rows cross in both directions without any being
        // added or removed.
        QTest::newRow("moved up, down, reversed")
            << Resultados{{"a", "b", "c", "d"}, {"d", "a", "b", "c"}, {"a", "b", "c", "d"}, {"d", "c", "b", "a"}};
        QTest::newRow("changed in place") << Resultados{{"a", "b", "c"}, {"a", "b*", "c"}};
        // In the first step c moves to the top with new data, e is new, b is gone and d changes
        // while it stays last. The second step drops c, e and d and puts f above a, the one row
        // that survives both.
        QTest::newRow("moved, changed, added and removed at once")
            << Resultados{{"a", "b", "c", "d"}, {"c*", "e", "a", "d*"}, {"f", "a"}};
    }

    void documentListModel()
    {
        QFETCH(Resultados, resultados);
        // One model lives through the whole sequence. A fresh one for each result would only ever
        // see insertions into an empty list.
        DocumentListModel modelo;
        // In QtTest mode a broken contract is counted as a failure of the running test, where
        // other modes only log it or abort. Declared after the model, the tester is also destroyed
        // before it.
        QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QStringList &r : resultados) {
            modelo.apply(documentos(r));
            // What the model should list is the result's ids in order, with the change mark taken
            // off: {"c*", "e"} expects c, e.
            QStringList esperado;
            for (const QString &id : r)
                esperado << (id.endsWith(u'*') ? id.chopped(1) : id);
            QCOMPARE(ids(modelo), esperado);
        }
    }

    // A table of its own, with no star marks: setRecords() is given no key, so there is no notion
    // here of the same record with new contents. The middle row keeps the count at two while both
    // names change.
    void recordListModel_data()
    {
        QTest::addColumn<Resultados>("resultados");
        QTest::newRow("first rows, then none") << Resultados{{"a", "b", "c"}, {}};
        QTest::newRow("as many rows changed in place") << Resultados{{"a", "b"}, {"c", "d"}};
        QTest::newRow("more, then fewer") << Resultados{{"a"}, {"a", "b", "c"}, {"b"}};
    }

    // Every list replaces the rows; each field is a role of its name.
    void recordListModel()
    {
        QFETCH(Resultados, resultados);
        // With a null parent the model has no QObject owner, so the unique_ptr owns it and frees
        // it at the end of the test, after the tester declared below it is gone.
        std::unique_ptr<RecordListModel> modelo(RecordListModel::of<LinhaDeTeste>(nullptr));
        QAbstractItemModelTester tester(modelo.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(modelo->roleNames().values().size(), 2);
        for (const QStringList &r : resultados) {
            QList<LinhaDeTeste> linhas;
            // The size is read before the record is appended, so the values count 0, 1, 2 along
            // the list.
            for (const QString &nome : r)
                linhas.append({nome, int(linhas.size())});
            modelo->setRecords(linhas);
            QCOMPARE(papel(*modelo, "nome"), r);
            QCOMPARE(modelo->count(), r.size());
            // last() may not be called on an empty list, which is what the step to no rows
            // produces. For a, b, c the last value is "2".
            if (!r.isEmpty())
                QCOMPARE(papel(*modelo, "valor").last(), QString::number(r.size() - 1));
        }
    }

    // The status chips of the report list: every value, labelled in the application's language.
    void chipsDosRelatorios()
    {
        Fixture f;
        DiariosViewState lista;
        QAbstractItemModelTester tester(lista.modeloOpcoesStatus(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Checked before the state gets its application: the chips' values are there without one,
        // while the label check below comes after setApp().
        QCOMPARE(papel(*lista.modeloOpcoesStatus(), "valor"), RdoLista::opcoesStatus());
        lista.setApp(f.app.get());
        // The last status is the one chosen, so that the last chip is both the selected one and
        // the one whose label is compared.
        lista.escolherStatus(RdoLista::opcoesStatus().last());
        QCOMPARE(papel(*lista.modeloOpcoesStatus(), "rotulo").last(),
                 RdoLista::traduzirStatus(RdoLista::opcoesStatus().last(), AppServices::fromApp(*f.app).catalogue()));
    }

    // The files section's folder tiles and each tile's files, as the search narrows and widens.
    void pastasDeArquivos()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString dono = entrarVerificado(b, QStringLiteral("dono@obra.com")).uid;
        await(b.adminDb().doc(Obra::caminho(QStringLiteral("o1"))).set({{Obra::Chave::usuarioId, dono}, {"nome", "Casa"}}));
        // Writes one file record into the project. The type is the text after the last dot, so
        // "contrato.pdf" is stored with type "pdf", and the stored name gets the prefix "1_" so
        // that it differs from the name shown.
        const auto arquivo = [&](const QString &nome, const QString &categoria) {
            await(b.adminDb().collection(Obra::caminhoSub(QStringLiteral("o1"), QStringLiteral("arquivos")))
                      .add({{"nome", nome}, {"nome_armazenado", "1_" + nome}, {"tipo", nome.section('.', -1)},
                            {"categoria", categoria}, {"data_upload", f.clock.now()}}));
        };
        arquivo(QStringLiteral("contrato.pdf"), QStringLiteral("Contratos & Legal"));
        arquivo(QStringLiteral("planta.dwg"), QStringLiteral("Projetos Executivos"));
        ArquivosViewState arquivos;
        // Attached while the state has no application or project yet, so the tiles' first arrival
        // is checked as well.
        QAbstractItemModelTester tester(arquivos.pastasModelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        arquivos.setApp(f.app.get());
        arquivos.setObraId(QStringLiteral("o1"));
        // Two files give three tiles, since the folder "Outros" is listed even when it is empty.
        // Waiting for the count as well as the loaded flag makes sure the tiles themselves have
        // arrived.
        QTRY_VERIFY(arquivos.carregado() && arquivos.pastasModelo()->count() == 3);
        QCOMPARE(papel(*arquivos.pastasModelo(), "quantidade"), (QStringList{"1", "1", "0"}));
        // Fetches the model nested in a tile through the role "arquivos", where it travels as a
        // QObject pointer. The argument is the tile's present row, not a fixed folder: row 1 is
        // "Contratos & Legal" before the search, and row 0 is "Projetos Executivos" during it.
        const auto arquivosDa = [&](int pasta) {
            return qobject_cast<RecordListModel *>(arquivos.pastasModelo()->data(arquivos.pastasModelo()->index(pasta),
                                                                                  arquivos.pastasModelo()->roleNames().key("arquivos"))
                                                       .value<QObject *>());
        };
        // Attached to the files of "Contratos & Legal" before the search takes that folder off the
        // tiles.
        QAbstractItemModelTester doContrato(arquivosDa(1), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(papel(*arquivosDa(1), "nome"), QStringList{"contrato.pdf"});
        QCOMPARE(papel(*arquivosDa(1), "icone"), QStringList{"picture_as_pdf"});
        // The capitals show that the search ignores case: "PLANTA" finds planta.dwg. Folders with
        // no match leave the tiles, the empty "Outros" included, so one tile with one file
        // remains.
        arquivos.buscar(QStringLiteral("PLANTA"));
        QCOMPARE(papel(*arquivos.pastasModelo(), "nome"), QStringList{"Projetos Executivos"});
        QCOMPARE(papel(*arquivosDa(0), "docId").size(), 1);
        // An empty search filters nothing, and the folders come back in their former order, with
        // "Outros" last although it has no files.
        arquivos.buscar(QString());
        QCOMPARE(papel(*arquivos.pastasModelo(), "nome"), (QStringList{"Projetos Executivos", "Contratos & Legal", "Outros"}));
    }

    // The hub gallery's album by month: a month's photos in a model of their own, a next page
    // adding a month and more photos to a month already shown.
    void mesesDaGaleria()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString dono = entrarVerificado(b, QStringLiteral("dono@obra.com")).uid;
        await(b.adminDb().doc(Obra::caminho(QStringLiteral("o1"))).set({{Obra::Chave::usuarioId, dono}, {"nome", "Casa"}}));
        // 31 photos a day apart from 20 March backwards: a first page of 30 ends on 20 February.
        for (int i = 0; i < 31; ++i)
            await(b.adminDb().doc(Obra::caminhoSub(QStringLiteral("o1"), QStringLiteral("album")) + QStringLiteral("/f%1").arg(i, 2, 10, QLatin1Char('0')))
                      .set({{QStringLiteral("url"), QStringLiteral("http://x/%1.jpg").arg(i)},
                            {QStringLiteral("data"), QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC).addDays(-i)}}));
        // No project is set yet, so the tester below starts on an empty album and sees the months
        // come in.
        GaleriaViewState galeria;
        QAbstractItemModelTester meses(galeria.gruposAlbum(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        galeria.setApp(f.app.get());
        galeria.setObraId(QStringLiteral("o1"));
        // The loading flag alone would not do, since it could also be false before the reading
        // starts. The 30 photos show that the first page has ended up in the album.
        QTRY_VERIFY(!galeria.carregando() && galeria.fotosAlbum() == 30);
        QCOMPARE(papel(*galeria.gruposAlbum(), "rotulo"), (QStringList{"Março de 2024", "Fevereiro de 2024"}));
        // Gets the photo model of one month from the role "fotos", by the month's row in the
        // album.
        const auto fotosDo = [&](int mes) {
            return qobject_cast<RecordListModel *>(galeria.gruposAlbum()->data(galeria.gruposAlbum()->index(mes),
                                                                                galeria.gruposAlbum()->roleNames().key("fotos"))
                                                       .value<QObject *>());
        };
        // February is already listed when the next page comes, so this tester watches a photo
        // being added to a month on screen.
        QAbstractItemModelTester deFevereiro(fotosDo(1), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Photos 0 to 19 run from 20 March back to 1 March, which makes twenty. Photo 20 falls on
        // 29 February, as 2024 is a leap year, and photo 29 on 20 February, so February starts
        // with ten.
        QCOMPARE(fotosDo(0)->count(), 20);
        // The index counts through the whole album and does not restart with the month: February's
        // first photo follows March's twenty, numbered 0 to 19.
        QCOMPARE(papel(*fotosDo(1), "indice").first(), QStringLiteral("20"));
        QCOMPARE(papel(*fotosDo(1), "dataCurta").first(), QLocale(QStringLiteral("pt_BR")).toString(QDate(2024, 2, 29), QStringLiteral("d MMM")));
        // Brings the one photo left, f30 of 19 February. It belongs to a month already listed, so
        // the headings stay at two and the photo is appended to February's own model.
        galeria.aoFimDaRolagem(1000, 1000);
        QTRY_VERIFY(!galeria.carregando() && galeria.fotosAlbum() == 31);
        QCOMPARE(papel(*galeria.gruposAlbum(), "rotulo"), (QStringList{"Março de 2024", "Fevereiro de 2024"}));
        QCOMPARE(papel(*fotosDo(1), "docId").last(), QStringLiteral("f30"));
    }

    // A list applied by keys goes through the same successive results as the document list, its
    // roles the record's properties, a changed record changing its row in place.
    void recordListModelPorChave_data() { documentListModel_data(); }
    // Unlike setRecords() in recordListModel, apply() is given a way to tell which record is
    // which, so a row can be kept, moved or changed. Both roles are compared after each step,
    // which covers the contents as well as the order.
    void recordListModelPorChave()
    {
        QFETCH(Resultados, resultados);
        QScopedPointer<RecordListModel> modelo(RecordListModel::of<Marca>(nullptr));
        QAbstractItemModelTester tester(modelo.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Created before the first apply() and read after the last, so it holds the total for the
        // whole sequence.
        QSignalSpy mudancas(modelo.get(), &QAbstractItemModel::dataChanged);
        for (const QStringList &r : resultados) {
            const QList<Marca> lista = marcas(r);
            // The function names the record's identity. Two records with the same chave are the
            // same row, and a different valor is then a change of that row.
            modelo->apply(lista, [](const Marca &m) { return m.chave; });
            QStringList chaves;
            QStringList valores;
            for (const Marca &m : lista) {
                chaves << m.chave;
                valores << m.valor;
            }
            QCOMPARE(papel(*modelo, "chave"), chaves);
            QCOMPARE(papel(*modelo, "valor"), valores);
        }
        // Only the rows marked changed were told as changed.
        qsizetype marcadas = 0;
        // Counting starts at the second result, because the first fills an empty model and its
        // rows are inserted, not changed. In the mixed table row the marks are c* and d*, so two
        // signals are expected. A table row that turned b* back into b would change a row without
        // a mark and upset this count.
        for (qsizetype i = 1; i < resultados.size(); ++i)
            marcadas += std::count_if(resultados.at(i).cbegin(), resultados.at(i).cend(), [](const QString &id) { return id.endsWith(u'*'); });
        QCOMPARE(mudancas.size(), marcadas);
    }

    // The typed list applies the same successions as the smallest changes, and tells a record
    // changed in place by its roles.
    void typedListModel_data() { documentListModel_data(); }
    void typedListModel()
    {
        QFETCH(Resultados, resultados);
        LinhasModel modelo;
        QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The two spies run through all the results. The sizes noted before each apply() separate
        // the signals of one step from those of the steps before it.
        QSignalSpy mudou(&modelo, &QAbstractItemModel::dataChanged);
        QSignalSpy contagem(&modelo, &TypedListModelBase::countChanged);
        for (const QStringList &r : resultados) {
            const int antes = modelo.count();
            const qsizetype mudancas = mudou.size();
            const qsizetype contagens = contagem.size();
            const QList<Linha> novas = linhas(r);
            modelo.apply(novas);
            // Compares whole records, so key, contents and order must all match the list just
            // applied.
            QCOMPARE(modelo.records(), novas);
            // The count is told once when it differs and not at all when it is the same. Filling
            // an empty model with a, b, c, d gives one signal, and reversing those four rows gives
            // none.
            QCOMPARE(contagem.size() - contagens, qsizetype(antes != modelo.count() ? 1 : 0));
            for (qsizetype i = mudancas; i < mudou.size(); ++i) {
                // Argument 0 of dataChanged is the first row changed and argument 2 the list of
                // roles. The row is looked up after apply() has finished, so the check holds only
                // if the change was announced at the place the record ends up in.
                const QModelIndex linha = mudou.at(i).at(0).value<QModelIndex>();
                QCOMPARE(modelo.data(linha, LinhasModel::FirstRole).toString(), QStringLiteral("novo"));
                // The key is not among the roles told: a record changed in place keeps its id, so
                // views need to read again only the role that shows versao.
                QCOMPARE(mudou.at(i).at(2).value<QList<int>>(), QList<int>{LinhasModel::FirstRole});
            }
        }
    }

    // The home's projects: the same successions, each project's reports counted once, when its
    // row first appears, its count told on its own row.
    void projetosDaInicial_data() { documentListModel_data(); }
    void projetosDaInicial()
    {
        QFETCH(Resultados, resultados);
        ProjectListModel modelo;
        QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList contados;
        // The counter notes each project it is asked about and answers with the length of the id,
        // 1 for the one-letter ids of the table. The id is taken by value because a coroutine
        // copies such a parameter into its own frame.
        modelo.setContador([&contados](QString obraId) -> QCoro::Task<qint64> {
            contados.append(obraId);
            co_return qint64(obraId.size());
        });
        for (const QStringList &r : resultados) {
            QList<Obra> obras;
            QStringList esperado;
            for (const QString &id : r) {
                // The key loses the star and the name keeps it: "b*" is project b, now called
                // "b*". The name check below therefore shows that the row took the new record and
                // did not just keep its place.
                const QString chave = id.endsWith(u'*') ? id.chopped(1) : id;
                obras.append(Obra::fromDocument(chave, {{Obra::Chave::nome, id}}));
                esperado << chave;
            }
            modelo.mostrar(obras);
            QCOMPARE(ids(modelo), esperado);
            for (int linha = 0; linha < modelo.rowCount(); ++linha) {
                const QModelIndex i = modelo.index(linha);
                QCOMPARE(i.data(ProjectListModel::ProjetoRole).value<Obra>().nome(), r.at(linha));
                // The count comes from a coroutine and may arrive after the row, so the loaded
                // flag is waited for before the total is read.
                QTRY_VERIFY(i.data(ProjectListModel::ContagemCarregadaRole).toBool());
                QCOMPARE(i.data(ProjectListModel::TotalRdosRole).toLongLong(), qint64(esperado.at(linha).size()));
            }
        }
        // A project counted twice would appear twice in contados and make it longer than its copy
        // without duplicates. No sequence in the table brings back a project it has removed, so
        // one count for each id is right across the whole sequence.
        QStringList unicos = contados;
        unicos.removeDuplicates();
        QCOMPARE(contados, unicos);
    }

    // The open dialogs: three opened, a held one marked closing in place while an unheld one
    // goes, the held one going once its popup does, the rest closed at once.
    void dialogosAbertos()
    {
        DialogHost host;
        DialogListModel *m = host.model();
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The ids are given out by the host, so the test collects them from the signal in opening
        // order and refers to the dialogs by their place in this list.
        QList<int> abertos;
        connect(&host, &DialogHost::opened, this, [&abertos](int id) { abertos << id; });
        // Each task is moved into a small coroutine, called on the spot, that awaits it. The
        // coroutine's frame keeps the task alive and the loop goes on to the next dialog without
        // waiting for an answer. The lambda captures nothing, so it does not matter that it is
        // gone after the call.
        for (int i = 0; i < 3; ++i)
            [](QCoro::Task<QVariant> t) -> QCoro::Task<> { co_await std::move(t); }(host.open(QUrl(QStringLiteral("qrc:/d.qml"))));
        QCOMPARE(abertos.size(), 3);
        QCOMPARE(papel(*m, "dialogId"), (QStringList{QString::number(abertos[0]), QString::number(abertos[1]), QString::number(abertos[2])}));
        // A plain QObject plays the popup, and the unique_ptr lets the test decide the moment at
        // which it is destroyed.
        auto popup = std::make_unique<QObject>();
        // Holding ties the row to the popup's lifetime, so closing this dialog does not take its
        // row away at once.
        QVERIFY(m->hold(abertos[1], popup.get()));
        // The held dialog stays listed, marked as closing, and the unheld one leaves. Of three
        // rows two remain: the closing one first and the untouched third one after it.
        host.close(abertos[1]);
        host.close(abertos[0]);
        QTRY_COMPARE(m->rowCount(), 2);
        QCOMPARE(papel(*m, "closing"), (QStringList{"true", "false"}));
        // A dialog that is already closing cannot be held again, even by the same popup.
        QVERIFY(!m->hold(abertos[1], popup.get()));
        // The popup's destruction is what finally removes the closing row, with no further call to
        // the host.
        popup.reset();
        QTRY_COMPARE(papel(*m, "dialogId"), QStringList{QString::number(abertos[2])});
        // The last dialog was never held, so there is nothing to wait for and the list empties.
        host.closeAll();
        QTRY_COMPARE(m->rowCount(), 0);
    }

    // The language selector's entries, in the table's order.
    void idiomasDoSeletor()
    {
        test::Fixture f;
        QAbstractItemModel *m = f.app->locale()->languages();
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList chaves;
        // The expected keys come from the table that the selector itself lists, so a new language
        // needs no change here. The two checks after it do fix the first entry as Brazilian
        // Portuguese.
        for (const LocaleService::LanguageOption &o : LocaleService::languageTable())
            chaves << o.key;
        QCOMPARE(papel(*m, "key"), chaves);
        QCOMPARE(papel(*m, "name").first(), QStringLiteral("Português (BR)"));
        QCOMPARE(papel(*m, "flag").first(), QStringLiteral("br"));
    }

    // The form's countries, named again when the text lookup changes.
    void paisesDoFormulario()
    {
        CountryFormatter formatos;
        QAbstractItemModel *m = formatos.paises();
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m->rowCount(), CountryFormats::paises().size());
        QCOMPARE(papel(*m, "key").first(), QStringLiteral("brasil"));
        // With no lookup set, the name is the text key itself.
        QCOMPARE(papel(*m, "name").first(), QStringLiteral("countryBrazil"));
        // The lookup puts "T:" before any key, so a changed name proves that the row was read
        // again through the new function. The keys and their order are not touched by it.
        formatos.setTextLookup(TextLookup([](const QString &k) { return QStringLiteral("T:") + k; }));
        QCOMPARE(papel(*m, "name").first(), QStringLiteral("T:countryBrazil"));
        QCOMPARE(papel(*m, "flagCode").first(), CountryFormats::getIsoCodeForFlag(QStringLiteral("brasil")));
    }

    // The refused work the sync list shows: a file refused by the store appears once asked for,
    // and leaves when dismissed.
    void recusasDaSincronizacao()
    {
        test::Fixture f;
        Backend &b = test::backendDeServicos(f);
        // The owner signs in first and writes the project under that account. The upload further
        // down is then made by another user, whom the project document does not name, and that is
        // what the refusal rests on.
        test::entrarComo(b, QStringLiteral("dono@obra.com"));
        const QString dono = b.auth().currentUser()->uid;
        test::await(b.db().doc(QStringLiteral("obras/alheia"))
                        .set({{QStringLiteral("usuario_id"), dono}, {QStringLiteral("uid"), dono}, {QStringLiteral("nome"), QStringLiteral("Ipê")}}));
        test::entrarComo(b, QStringLiteral("eng@obra.com"));
        SyncStatusService &status = *f.app->syncStatus();
        QAbstractItemModel *m = status.refusedModel();
        // The list is watched from its empty state, before there is any work to refuse.
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m->rowCount(), 0);
        Connectivity &rede = *f.app->device().connectivity;
        // Going offline first makes sure the file is kept as pending work. The connection comes
        // back only after it is queued, so the refusal reaches the user through the list and not
        // through the call that kept the file.
        rede.setForcedOffline(true);
        pendingfiles::keepFile(*f.app, QByteArray("x"), QStringLiteral("obras/alheia/arquivos/a.pdf"), QStringLiteral("application/pdf"),
                               QStringLiteral("obras/alheia"), QStringLiteral("arquivo"));
        rede.setForcedOffline(false);
        // Waits for the queue to be worked off, passing the fixture's clock so that the time spent
        // waiting is virtual. The refusal is looked for only once nothing is pending.
        QVERIFY(test::emTempoVirtual(f.clock, b.pendingUploads().waitUntilDone(120000)));
        QTRY_COMPARE(papel(*m, "documents"), QStringList{QStringLiteral("obras/alheia/arquivos/a.pdf")});
        QCOMPARE(papel(*m, "reason"), QStringList{AppLocalizations::lookup(QStringLiteral("pt")).syncReasonPermission()});
        // The row's id is the one the service gives for its first refusal, so an action on a row
        // can name the refusal it means. value(0) returns a default entry if the list is empty,
        // where at(0) would not be allowed.
        QCOMPARE(papel(*m, "refusalId"), QStringList{status.refused().value(0).id});
        status.dismissAll();
        QTRY_COMPARE(m->rowCount(), 0);
    }

    // The calculator's result lines replaced by longer, shorter and no results.
    void linhasDaCalculadora()
    {
        CalculadoraMateriaisScreenState tela;
        // The state hands the model out under a more general type, and the cast gives access to
        // substituir() and countChanged. The check after it stops the test if the model is of
        // another class.
        auto *m = qobject_cast<CalcLinhasListModel *>(tela.linhasModel());
        QVERIFY(m);
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy contagem(m, &CalcLinhasListModel::countChanged);
        // Builds result lines from texts, with "Comprar:" as the prefix that marks a line to
        // highlight: "Areia: 2 m³" stays plain and "Comprar: 3 sacos" is highlighted.
        const auto linhas = [](const QStringList &textos) {
            QList<LinhaResultado> out;
            for (const QString &t : textos)
                out.append(LinhaResultado::de(t, QStringLiteral("Comprar:")));
            return out;
        };
        m->substituir(linhas({"Areia: 2 m³", "Comprar: 3 sacos"}));
        QCOMPARE(papel(*m, "texto"), (QStringList{"Areia: 2 m³", "Comprar: 3 sacos"}));
        QCOMPARE(papel(*m, "destaque"), (QStringList{"false", "true"}));
        // Two lines replace two others, so the count is not announced again and the spy stays at
        // the one signal of the first filling.
        m->substituir(linhas({"Cal: 1 saco", "Comprar: 1 saco"}));
        QCOMPARE(contagem.count(), 1);
        // From two lines to one and from one to none are two more changes of the count, which
        // brings the total to three.
        m->substituir(linhas({"Brita: 1 m³"}));
        m->substituir({});
        QCOMPARE(contagem.count(), 3);
        QCOMPARE(m->rowCount(), 0);
    }

    // The finance list's rows, one per entry the filters keep: entries read, narrowed by type and
    // by a search, widened again, read anew with fewer.
    void linhasDoFinanceiro()
    {
        FinanceiroController tela;
        QAbstractItemModelTester tester(tela.linhas(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Makes entries straight from field values, with no store behind them. Ids and
        // descriptions follow the position, so three types give L0, L1 and L2 and a filtered list
        // shows by name which entries were kept.
        const auto lancamentos = [](const QStringList &tipos) {
            QList<Lancamento> out;
            for (const QString &tipo : tipos)
                out.append(Lancamento::fromDocument(QString::number(out.size()),
                                                    {{"tipo", tipo}, {"valor", 10.0}, {"descricao", QStringLiteral("L%1").arg(out.size())}}));
            return out;
        };
        // Reads the rows by role number, the way C++ code uses this model, where papel() goes
        // through the role's name.
        const auto descricoes = [&tela] {
            QStringList out;
            for (int r = 0; r < tela.linhas()->rowCount(); ++r)
                out << tela.linhas()->data(tela.linhas()->index(r), LinhasFinanceiro::Descricao).toString();
            return out;
        };
        tela.processarLancamentos(lancamentos({"receita", "despesa", "despesa"}));
        QCOMPARE(descricoes(), (QStringList{"L0", "L1", "L2"}));
        // The two filters add up. The type leaves L1 and L2 of the three entries, and the text
        // then leaves L2 alone.
        tela.setFiltroTipo(QStringLiteral("despesa"));
        QCOMPARE(descricoes(), (QStringList{"L1", "L2"}));
        tela.setFiltroTexto(QStringLiteral("L2"));
        QCOMPARE(descricoes(), QStringList{"L2"});
        tela.setFiltroTexto(QString());
        tela.setFiltroTipo(QStringLiteral("todos"));
        QCOMPARE(tela.linhas()->rowCount(), 3);
        // A new reading replaces the entries and does not add to them: one comes in and one row is
        // left.
        tela.processarLancamentos(lancamentos({"receita"}));
        QCOMPARE(descricoes(), QStringList{"L0"});
        // The model answers its own roles only. The standard display role gets an invalid value,
        // not some default text.
        QVERIFY(!tela.linhas()->data(tela.linhas()->index(0), Qt::DisplayRole).isValid());
    }

    // The movement dialog's actions, by role name as its ComboBox reads them, as the tool read
    // again changes what it allows.
    void acoesDaMovimentacao()
    {
        ModalMovimentacaoState dialogo;
        QAbstractItemModelTester tester(dialogo.opcoes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Ferramenta unidade;
        // A tool as constructed, with no status set, can be sent to a project or to maintenance.
        dialogo.carregarFerramenta(unidade);
        QCOMPARE(papel(*dialogo.opcoes(), "valor"), (QStringList{"enviar_obra", "manutencao"}));
        // A tool in use can only be received back. Both earlier options vanish, so the chosen
        // action has to follow to one that is still offered, which the check on acao() confirms.
        unidade.status = QStringLiteral("Em Uso");
        dialogo.carregarFerramenta(unidade);
        QCOMPARE(papel(*dialogo.opcoes(), "valor"), QStringList{"receber"});
        QCOMPARE(dialogo.acao(), QStringLiteral("receber"));
        Ferramenta lote;
        // A tool controlled in bulk, with its one allocation at o1 and no balance left to move.
        // The list then holds a single entry with an empty value and an explanatory label, so the
        // ComboBox has something to show that is not an action.
        lote.tipoControle = Ferramenta::Livre;
        lote.alocacoes.insert(QStringLiteral("o1"), 1);
        dialogo.carregarFerramenta(lote);
        QCOMPARE(papel(*dialogo.opcoes(), "valor"), QStringList{QString()});
        QCOMPARE(papel(*dialogo.opcoes(), "rotulo"), QStringList{AppLocalizations::lookup(u"pt", u"BR").moveOptNoBalance()});
    }

    // The permissions sheet's members: clients left out, a switched right changes its row in
    // place, a member who leaves goes.
    void membrosDaPermissao()
    {
        ModalPermissoesAlmoxarifadoState folha;
        MembrosPermissaoModel *m = folha.membros();
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Three kinds of member: one with an e-mail and no name, one whose role is client, and one
        // with a name. The first is shown by the e-mail, the second is left out, and the third is
        // shown by name.
        const AcessoMembro rui = records::decode<AcessoMembro>(QStringLiteral("rui"), {{"email", "rui@x.com"}, {"funcao_exibicao", "Equipe"}});
        const AcessoMembro cli = records::decode<AcessoMembro>(QStringLiteral("cli"), {{"papel", "cliente"}});
        AcessoMembro eva = records::decode<AcessoMembro>(QStringLiteral("eva"), {{"nome", "Eva"}});
        folha.aplicarMembros({rui, cli, eva});
        QCOMPARE(ids(*m), (QStringList{"rui", "eva"}));
        QCOMPARE(papel(*m, "nome"), (QStringList{"rui@x.com", "Eva"}));
        QCOMPARE(papel(*m, "permitido"), (QStringList{"false", "false"}));
        // Set up after the first filling, so it counts the changes made by the next list alone.
        QSignalSpy mudou(m, &QAbstractItemModel::dataChanged);
        // The same key with one more field. The whole list is applied again, yet one change is
        // expected: rui is the same as before and must not be announced.
        eva = records::decode<AcessoMembro>(QStringLiteral("eva"), {{"nome", "Eva"}, {"permissao_almoxarifado", true}});
        folha.aplicarMembros({rui, cli, eva});
        QCOMPARE(mudou.count(), 1);
        // The roles told must include the right itself, or a switch bound to it would not be read
        // again.
        QVERIFY(mudou.first().at(2).value<QList<int>>().contains(m->roleNames().key("permitido")));
        QCOMPARE(papel(*m, "permitido"), (QStringList{"false", "true"}));
        // Drops rui and the client from the source. One row goes from the list, because the client
        // was never in it.
        folha.aplicarMembros({eva});
        QCOMPARE(ids(*m), QStringList{"eva"});
    }

    // The purchases by month (history, invoice and material galleries) as the list is read again with a
    // purchase in a new month and one more in a month already shown.
    void comprasPorMes()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString dono = entrarVerificado(b, QStringLiteral("dono@obra.com")).uid;
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{Obra::Chave::usuarioId, dono}}));
        // Writes a purchase with one invoice photo, on the given day of 2026. Noon UTC keeps the
        // date, and so the month, the same in time zones less than twelve hours away.
        const auto compra = [&](const QString &id, int mes, int dia) {
            await(b.adminDb().doc(QStringLiteral("obras/o1/suprimentos/") + id)
                      .set({{"descricao", id},
                            {"data_registro", QDateTime(QDate(2026, mes, dia), QTime(12, 0), Qt::UTC)},
                            {"urls_notas", QVariantList{QStringLiteral("http://x/%1.jpg").arg(id)}},
                            // Only February's purchases have material photos.
                            {"urls_materiais", mes == 2 ? QVariantList{QStringLiteral("http://x/m%1.jpg").arg(id)} : QVariantList{}}}));
        };
        compra(QStringLiteral("jan"), 1, 10);
        compra(QStringLiteral("fev"), 2, 10);
        SuprimentosController compras;
        // Three models are built from one list of purchases, and each has a tester from before the
        // first reading.
        QAbstractItemModelTester historico(compras.grupos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester galeria(compras.galeriaNotas(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester materiais(compras.galeriaMateriais(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        compras.setServices(AppServices::fromApp(*f.app));
        compras.setObraId(QStringLiteral("o1"));
        compras.setApp(f.app.get());
        QTRY_COMPARE(compras.grupos()->count(), 2);
        QCOMPARE(papel(*compras.grupos(), "titulo"), (QStringList{"Fevereiro 2026", "Janeiro 2026"}));
        // March opens a new group above the others. The purchase of 20 February joins a group
        // already shown and goes before the one of the 10th, since the newest comes first inside a
        // month too.
        compra(QStringLiteral("mar"), 3, 10);
        compra(QStringLiteral("fev2"), 2, 20);
        // The call is awaited to its end, so the checks that follow compare at once and need no
        // retries.
        await(compras.atualizarListaCompleta());
        QCOMPARE(papel(*compras.grupos(), "titulo"), (QStringList{"Março 2026", "Fevereiro 2026", "Janeiro 2026"}));
        QCOMPARE(compras.grupos()->index(1).data(compras.grupos()->roleNames().key("ids")).toStringList(), (QStringList{"fev2", "fev"}));
        // A month's cards and files are models of their own.
        const auto modeloDe = [](RecordListModel *meses, int mes, const QByteArray &papelDaLista) {
            return qobject_cast<RecordListModel *>(meses->index(mes).data(meses->roleNames().key(papelDaLista)).value<QObject *>());
        };
        // The tester is attached to February after the reload, when it is in row 1 below March.
        QAbstractItemModelTester cartoes(modeloDe(compras.grupos(), 1, "itens"), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(papel(*modeloDe(compras.grupos(), 1, "itens"), "docId"), (QStringList{"fev2", "fev"}));
        QCOMPARE(papel(*compras.galeriaNotas(), "titulo"), (QStringList{"Março de 2026", "Fevereiro de 2026", "Janeiro de 2026"}));
        QCOMPARE(papel(*modeloDe(compras.galeriaNotas(), 1, "entradas"), "url"), (QStringList{"http://x/fev2.jpg", "http://x/fev.jpg"}));
        // One invoice for each of the four purchases, counted across the months: mar, fev2, fev
        // and jan.
        QCOMPARE(compras.entradasNotas().size(), 4);
        // A month without material photos gets no heading, so of the three months only February is
        // listed here.
        QCOMPARE(papel(*compras.galeriaMateriais(), "titulo"), QStringList{"Fevereiro de 2026"});
    }

    // The notes list: pages appended, a resolved note moved after the open ones, a reload.
    void notas()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString dono = entrarVerificado(b, QStringLiteral("dono@obra.com")).uid;
        const QString obraId = QStringLiteral("obra1");
        await(b.adminDb().doc(Obra::caminho(obraId)).set({{Obra::Chave::usuarioId, dono}}));
        // Twelve notes, one minute apart, so N11 is the newest. Two digits in the title keep the
        // text order the same as the order in time.
        for (int i = 0; i < 12; ++i) {
            NotaModel n;
            n.obraId = obraId;
            n.titulo = QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'));
            n.dataCriacao = f.clock.now().addSecs(60 * i);
            await(b.adminDb().collection(Obra::caminhoSub(obraId, NotaModel::Colecao)).add(records::encode(n)));
        }
        NotasViewState lista;
        QAbstractItemModelTester tester(lista.modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Both reminder callbacks are replaced by coroutines that end at once, so resolving a note
        // in this test sets or cancels no real reminder.
        lista.setLembretes([](int, bool, NotasService::TextosLembrete) -> QCoro::Task<> { co_return; },
                           [](int) -> QCoro::Task<> { co_return; });
        lista.setApp(f.app.get());
        lista.setObraId(obraId);
        // The first page holds ten of the twelve notes. The scroll below asks for the rest, and
        // they are appended to the same model.
        QTRY_COMPARE(lista.modelo()->rowCount(), 10);
        lista.aoRolar(800, 600, 1500);
        QTRY_COMPARE(lista.modelo()->rowCount(), 12);
        QCOMPARE(lista.modelo()->get(0).dados.value(QStringLiteral("titulo")).toString(),
                 QStringLiteral("N11"));
        // Resolves N11, the first row. The list is then read again from its first page, which is
        // why the count falls from twelve to ten.
        lista.alternarResolvido(0);
        QTRY_VERIFY(!lista.carregando() && lista.modelo()->rowCount() == 10);
        QCOMPARE(lista.notas().first().titulo, QStringLiteral("N10"));
        // N11 is the only resolved note and it ends the page of ten, while two open notes are not
        // loaded. Resolved notes are thus placed last within what has been read, not after all
        // twelve.
        QVERIFY(lista.notas().last().resolvido);
    }

    // The help centre's requests: a page, the next one appended, the theme changing every row.
    void tickets()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("ana@obra.com")).uid;
        // One more page than fits at once: ten requests are read first and two are left for the
        // next reading.
        for (int i = 0; i < 12; ++i)
            await(b.adminDb().collection(TicketSuporte::Colecao).add(
                {{QStringLiteral("id_usuario"), uid}, {QStringLiteral("assunto"), QStringLiteral("P%1").arg(i)}, {QStringLiteral("status"), TicketSuporte::Aberto},
                 {QStringLiteral("data_criacao"), f.clock.now().addSecs(60 * i)}}));
        TicketsListState lista;
        QAbstractItemModelTester tester(lista.tickets(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        lista.setApp(f.app.get());
        QTRY_VERIFY(!lista.carregando() && lista.tickets()->rowCount() == 10);
        lista.carregarMais();
        QTRY_COMPARE(lista.tickets()->rowCount(), 12);
        // The colour is part of the row's data and is not worked out by the view, so a change of
        // theme has to rewrite the rows.
        const auto corStatus = [&lista](int row) {
            return lista.tickets()->get(row).dados.value(QStringLiteral("corStatus")).value<QColor>();
        };
        // Row 11 came with the second page. Comparing it before and after the switch shows that
        // the new theme reaches appended rows too, and that it does so within the call to
        // setDark().
        QCOMPARE(corStatus(11), cores::ticketSugestao(false));
        lista.setDark(true);
        QCOMPARE(corStatus(11), cores::ticketSugestao(true));
    }

    // The tutorials: a first page, the next appended as the list scrolls, another module replacing them.
    void tutoriais()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        entrarVerificado(b, QStringLiteral("ana@obra.com"));
        // Eight tutorials in one module fill a page of six and part of another. Two in the other
        // module fit in a single page, so each switch of list is visible in the row count.
        for (const auto &[modulo, n] : {std::pair{QStringLiteral("Primeiros Passos"), 8}, std::pair{QStringLiteral("Financeiro"), 2}})
            for (int i = 0; i < n; ++i)
                await(b.adminDb().collection(TutorialModel::Colecao).add(
                    {{"modulo", modulo}, {"ordem", qint64(i)}, {"titulo_pt", modulo + QString::number(i)}}));
        TutorialController c;
        QAbstractItemModelTester tester(c.tutoriais(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester seletor(c.modelosModulos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        c.setApp(f.app.get());
        c.fetchInitialTutoriais();
        QTRY_VERIFY(!c.carregando() && c.tutoriais()->rowCount() == 6);
        c.aoRolar(1000, 600, 1700);
        QTRY_COMPARE(c.tutoriais()->rowCount(), 8);
        // The rows of the former module must be gone, not followed by the new ones: the count goes
        // from eight to two and the first title belongs to "Financeiro".
        c.setModulo(QStringLiteral("Financeiro"));
        QTRY_VERIFY(!c.carregando() && c.tutoriais()->rowCount() == 2);
        QCOMPARE(c.tutoriais()->get(0).dados.value(QStringLiteral("titulo")).toString(),
                 QStringLiteral("Financeiro0"));
        // The selector marks the module shown, in its place among the five.
        QCOMPARE(papel(*c.modelosModulos(), "modulo"), TutorialController::modulos());
        // The row is looked up in the controller's own list of modules, so the test does not
        // depend on where the module stands in it.
        const int financeiro = int(TutorialController::modulos().indexOf(QStringLiteral("Financeiro")));
        // Exactly one row is marked, and the next check says which. Together they also show that
        // the mark left the module shown before.
        QCOMPARE(papel(*c.modelosModulos(), "atual").count(QStringLiteral("true")), 1);
        QCOMPARE(c.modelosModulos()->index(financeiro, 0).data(c.modelosModulos()->roleNames().key("atual")).toBool(), true);
    }

    // The note form's member chips: loaded from the project, chosen and unchosen in place.
    void membrosDaNota()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString dono = entrarVerificado(b, QStringLiteral("dono@obra.com")).uid;
        // The members are stored neither in alphabetical order nor with the owner first, and the
        // chips are expected in this stored order.
        await(b.adminDb().doc(Obra::caminho(QStringLiteral("obra1")))
                  .set({{Obra::Chave::usuarioId, dono},
                        {Obra::Chave::membros, QVariantList{QVariantMap{{"email", "bia@obra.com"}}, QVariantMap{{"email", "dono@obra.com"}},
                                                            QVariantMap{{"email", "caio@obra.com"}}}}}));
        NotaFormState form;
        QAbstractItemModelTester tester(form.membrosObra(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        form.setApp(f.app.get());
        form.setObraId(QStringLiteral("obra1"));
        QTRY_VERIFY(!form.carregandoMembros());
        QCOMPARE(ids(*form.membrosObra()), (QStringList{"bia@obra.com", "dono@obra.com", "caio@obra.com"}));
        // Reads the choice from the row's data, so a changed chip is seen through the model, as
        // the view would see it.
        const auto escolhido = [&form](int row) {
            return form.membrosObra()->get(row).dados.value(QStringLiteral("selecionado")).toBool();
        };
        // After loading, all three members are chosen, the owner included. The form starts from
        // everybody and the user takes members out.
        QVERIFY(escolhido(0) && escolhido(1) && escolhido(2));
        // The member is named by e-mail, not by row. The first call takes bia out and leaves the
        // next chip alone, and the second puts her back.
        form.alternarMembro(QStringLiteral("bia@obra.com"));
        QVERIFY(!escolhido(0) && escolhido(1));
        form.alternarMembro(QStringLiteral("bia@obra.com"));
        QVERIFY(escolhido(0));
    }

    // The project pickers of the reminders and of the incidents: listed, emptied while listed
    // again, listed anew.
    void obrasDosSeletores()
    {
        // One script for two screen states that have no common base here: the generic lambda needs
        // just obras(), setListagem() and listar(). The second argument says how the screen lists
        // again, since the reminders do it through trocarObra() and the incidents through
        // listar().
        const auto listar = [](auto &tela, auto listarDeNovo) {
            // Each listing takes the next answer, first a and b, then b alone. There are exactly
            // two, and takeFirst() may not be called on an empty list, so a third listing must not
            // happen. The callback also refers to this local list, so the state must not list
            // again once the lambda has returned.
            QList<QList<ObraAtiva>> listagens{{{"a", "A"}, {"b", "B"}}, {{"b", "B"}}};
            QAbstractItemModelTester tester(tela.obras(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            tela.setListagem([&listagens]() -> QCoro::Task<QList<ObraAtiva>> { co_return listagens.takeFirst(); });
            tela.listar();
            QTRY_COMPARE(ids(*tela.obras()), (QStringList{"a", "b"}));
            QCOMPARE(papel(*tela.obras(), "nome"), (QStringList{"A", "B"}));
            listarDeNovo();
            QTRY_COMPARE(ids(*tela.obras()), QStringList{"b"});
        };
        LembretesMasterState lembretes;
        listar(lembretes, [&lembretes] { lembretes.trocarObra(); });
        // A failed comparison inside the lambda returns from the lambda only. Without this check
        // the test would go on to the second screen after the first had failed.
        if (QTest::currentTestFailed())
            return;
        OcorrenciasMasterState ocorrencias;
        listar(ocorrencias, [&ocorrencias] { ocorrencias.listar(); });
    }

    // The team: collaborators followed live by name, one deactivated in place, one removed.
    void equipe()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("gestor@obra.com")).uid;
        const docdb::CollectionReference equipe = b.adminDb().collection(Colaborador::colecao(uid));
        // Bia is written before Ana, so the order a, b in the list cannot come from the order of
        // writing.
        await(equipe.doc(QStringLiteral("b")).set({{QStringLiteral("nome"), "Bia"}, {QStringLiteral("cargo"), "Mestre"}}));
        await(equipe.doc(QStringLiteral("a")).set({{QStringLiteral("nome"), "Ana"}, {QStringLiteral("cargo"), "Pedreira"}}));
        EquipeController tela;
        // The tester is in place before start() begins to follow the collection, so live changes
        // pass under it from the first one.
        QAbstractItemModelTester tester(tela.filtradosParaTela(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tela.setApp(f.app.get());
        tela.setPageId(f.app->navigator()->push(moduleUrl(u"screens/equipe/EquipeHomeScreen.qml")));
        tela.start();
        // Inactive people are shown on purpose. Otherwise a deactivated Ana would leave the list,
        // and this test is about a row that changes and stays.
        tela.toggleMostrarInativos(true);
        QTRY_COMPARE(ids(*tela.filtradosParaTela()), (QStringList{"a", "b"}));
        await(equipe.doc(QStringLiteral("a")).update({{QStringLiteral("ativo"), false}}));
        // value(0) gives an empty text when there is no row. The condition is tried again and
        // again while updates arrive, so it must be harmless on an empty list.
        QTRY_COMPARE(papel(*tela.filtradosParaTela(), "ativo").value(0), QStringLiteral("false"));
        await(equipe.doc(QStringLiteral("b")).remove());
        QTRY_COMPARE(ids(*tela.filtradosParaTela()), QStringList{"a"});
    }

    // The guests of the owner's projects: read by e-mail, a granted right changing its row in
    // place (a client never shown as allowed).
    void convidadosDaEquipe()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("gestor@obra.com")).uid;
        // The three members are a foreman, a client and the owner. The owner is not a guest of the
        // project and is left out, and the other two are listed by e-mail, bia before caio,
        // against the stored order.
        await(b.adminDb().doc(Obra::caminho(QStringLiteral("o1")))
                  .set({{Obra::Chave::usuarioId, uid},
                        {Obra::Chave::membros, QVariantList{QVariantMap{{"email", "caio@obra.com"}, {"funcao", "Mestre"}},
                                                            QVariantMap{{"email", "bia@obra.com"}, {"funcao", "Cliente"}},
                                                            QVariantMap{{"email", "gestor@obra.com"}}}}}));
        EquipeController tela;
        ConvidadosEquipeModel *m = tela.convidadosParaTela();
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        tela.setApp(f.app.get());
        tela.setPageId(f.app->navigator()->push(moduleUrl(u"screens/equipe/EquipeHomeScreen.qml")));
        tela.start();
        tela.carregarConvidados();
        QTRY_COMPARE(ids(*m), (QStringList{"bia@obra.com", "caio@obra.com"}));
        QCOMPARE(papel(*m, "cliente"), (QStringList{"true", "false"}));
        QCOMPARE(papel(*m, "permitido"), (QStringList{"false", "false"}));
        // The same right is asked for both guests. The client's row goes on showing false and only
        // caio's turns true.
        tela.togglePermissaoConvidado(QStringLiteral("bia@obra.com"), true);
        tela.togglePermissaoConvidado(QStringLiteral("caio@obra.com"), true);
        QTRY_COMPARE(papel(*m, "permitido"), (QStringList{"false", "true"}));
        // The granted right must not reorder the guests: the keys are the same and in the same
        // places.
        QCOMPARE(ids(*m), (QStringList{"bia@obra.com", "caio@obra.com"}));
    }

    // The team export sheet: its members (an inactive one unchosen), a member and every member
    // switched in place, a field switched in place.
    void exportacaoDaEquipe()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("gestor@obra.com")).uid;
        const docdb::CollectionReference equipe = b.adminDb().collection(Colaborador::colecao(uid));
        await(equipe.doc(QStringLiteral("a")).set({{QStringLiteral("nome"), "Ana"}, {QStringLiteral("ativo"), true}}));
        await(equipe.doc(QStringLiteral("b")).set({{QStringLiteral("nome"), "Bia"}, {QStringLiteral("ativo"), false}}));
        EquipeController tela;
        tela.setApp(f.app.get());
        tela.setPageId(f.app->navigator()->push(moduleUrl(u"screens/equipe/EquipeHomeScreen.qml")));
        tela.start();
        // The sheet takes its members from the controller. Showing the inactive ones first lets
        // Bia reach it, and the wait makes sure both are loaded before the sheet is connected.
        tela.toggleMostrarInativos(true);
        QTRY_COMPARE(ids(*tela.filtradosParaTela()), (QStringList{"a", "b"}));
        ModalExportacaoEquipeState folha;
        QAbstractItemModelTester membros(folha.membrosParaTela(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester campos(folha.camposParaTela(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Connecting the controller fills the sheet within the call, so the members are compared
        // without waiting.
        folha.setController(&tela);
        QCOMPARE(ids(*folha.membrosParaTela()), (QStringList{"a", "b"}));
        const auto escolhidos = [&folha] { return papel(*folha.membrosParaTela(), "selecionado"); };
        QCOMPARE(escolhidos(), (QStringList{"true", "false"}));
        // With Bia added, everyone is chosen. That is the starting point for alternarTodos(),
        // which then clears the whole choice: true and false become true and true, then false and
        // false.
        folha.alternarSelecionado(QStringLiteral("b"));
        QCOMPARE(escolhidos(), (QStringList{"true", "true"}));
        folha.alternarTodos();
        QCOMPARE(escolhidos(), (QStringList{"false", "false"}));
        QVERIFY(folha.camposParaTela()->rowCount() > 0);
        const QStringList camposAntes = ids(*folha.camposParaTela());
        const int campo = camposAntes.first().toInt();
        // The field's present state is read and then reversed, so the test holds whichever fields
        // are on by default.
        const bool ligado = folha.camposLigados().contains(campo);
        folha.alternarCampo(campo, !ligado);
        // The fields keep their rows and order after the switch. What changed is whether the field
        // is on, which the last check reads from the sheet.
        QCOMPARE(ids(*folha.camposParaTela()), camposAntes);
        QCOMPARE(folha.camposLigados().contains(campo), !ligado);
    }

    // The client's finance cards: entries followed newest first, one inserted at the top, one
    // changed in place, a search narrowing the rows, one deleted.
    void cartoesDoCliente()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("gestor@obra.com")).uid;
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{"usuario_id", uid}, {"nome", "Casa"}}));
        const docdb::CollectionReference entradas = b.adminDb().collection(QStringLiteral("obras/o1/financeiro"));
        const QDateTime dia(QDate(2026, 3, 2), QTime(10, 0));
        // Builds an expense dated a number of days after a fixed day. The offset alone sets the
        // order of the cards, as the newest comes first.
        const auto lanc = [&](const QString &descricao, int dias) {
            return QVariantMap{{"descricao", descricao}, {"valor", 10.0}, {"tipo", "despesa"}, {"data", dia.addDays(dias)}};
        };
        await(entradas.doc(QStringLiteral("a")).set(lanc("Areia", 0)));
        await(entradas.doc(QStringLiteral("b")).set(lanc("Brita", 1)));
        ClienteFinanceiroState tela;
        QAbstractItemModelTester tester(tela.cartoes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tela.setApp(f.app.get());
        tela.setPageId(f.app->navigator()->push(moduleUrl(u"screens/area_cliente/ClienteSelecaoObraScreen.qml")));
        ClienteController controller(QStringLiteral("o1"));
        tela.setController(&controller);
        QTRY_COMPARE(papel(*tela.cartoes(), "lancamentoId"), (QStringList{"b", "a"}));
        // The newest entry yet, so it has to be inserted above the two cards already shown.
        await(entradas.doc(QStringLiteral("c")).set(lanc("Cimento", 2)));
        QTRY_COMPARE(papel(*tela.cartoes(), "lancamentoId"), (QStringList{"c", "b", "a"}));
        // The date is not touched, so the card keeps row 2 and only its description changes.
        // record() returns the typed record behind the row, not a single role.
        await(entradas.doc(QStringLiteral("a")).update({{"descricao", "Aço"}}));
        QTRY_COMPARE(tela.cartoes()->record<CartaoLancamentoCliente>(2).descricao,
                     QStringLiteral("Aço"));
        // The search looks inside the description: "Cimento" and "Brita" contain an i, and "Aço"
        // does not. The update above matters here, since "Areia" would have matched too.
        tela.setBusca(QStringLiteral("i"));
        QCOMPARE(papel(*tela.cartoes(), "lancamentoId"), (QStringList{"c", "b"}));
        // The deletion arrives while the search is on. The entry leaves the narrowed list, and the
        // one that the search hides does not come back.
        await(entradas.doc(QStringLiteral("c")).remove());
        QTRY_COMPARE(papel(*tela.cartoes(), "lancamentoId"), QStringList{"b"});
    }

    // The project's report list: reports followed live newest first, one added at the top, the
    // weather chip narrowing the rows, a selection changing its row in place.
    void relatoriosDoProjeto()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("gestor@obra.com")).uid;
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{"usuario_id", uid}, {"nome", "Casa"}}));
        const docdb::CollectionReference diarios = b.adminDb().collection(Rdo::colecao(QStringLiteral("o1")));
        const QDateTime dia(QDate(2026, 3, 2), QTime(10, 0));
        // The two reports differ in weather as well as in day, so the order and the filter can be
        // checked on the same rows.
        await(diarios.doc(QStringLiteral("a")).set({{"data", dia}, {"clima", "Chuvoso"}}));
        await(diarios.doc(QStringLiteral("b")).set({{"data", dia.addDays(1)}, {"clima", "Nublado"}}));
        DiariosViewState lista;
        QAbstractItemModelTester tester(lista.relatorios(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        lista.setApp(f.app.get());
        lista.setObraId(QStringLiteral("o1"));
        lista.setVisivel(true);
        QTRY_COMPARE(papel(*lista.relatorios(), "rdoId"), (QStringList{"b", "a"}));
        // Written after the list is already on screen. No call asks for it, and it appears at the
        // top because the collection is being followed.
        await(diarios.doc(QStringLiteral("c")).set({{"data", dia.addDays(2)}, {"clima", "Chuvoso"}}));
        QTRY_COMPARE(papel(*lista.relatorios(), "rdoId"), (QStringList{"c", "b", "a"}));
        QCOMPARE(lista.relatorios()->record<LinhaRdo>(1).cartao.clima, QStringLiteral("Nublado"));
        // The same call that chooses a status also takes a kind of weather. "Chuvoso" keeps the
        // reports c and a and hides b, which was cloudy.
        lista.escolherStatus(QStringLiteral("Chuvoso"));
        QCOMPARE(papel(*lista.relatorios(), "rdoId"), (QStringList{"c", "a"}));
        lista.toggleModoSelecao();
        QTRY_VERIFY(lista.modoSelecao());
        // Within the narrowed list, report a is row 1. The selection goes by the report's id, so
        // the filter does not shift it to another row.
        lista.alternarSelecao(QStringLiteral("a"));
        QCOMPARE(papel(*lista.relatorios(), "selecionado"), (QStringList{"false", "true"}));
    }

    // The report viewer's lists: the team, the extra labour and the photo tiles of a report,
    // then of another one with fewer of each.
    void visualizadorDoRelatorio()
    {
        Fixture f;
        // The report is handed to the viewer as a ready record, so nothing is read from the store
        // and each list can be compared right after the call.
        VisualizarRdoController viewer;
        QAbstractItemModelTester equipe(viewer.equipe(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester mao(viewer.maoObra(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester fotos(viewer.fotos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        viewer.setApp(f.app.get());
        // The data covers the forms the lists accept. A presence of 0.5 is half a day, and a
        // missing one is not. A photo is either a plain address or a map, and for a map the full
        // picture is url_original, not the thumbnail. The labour comes out by role name, although
        // it is written here the other way round.
        viewer.setRelatorio(Rdo::fromDocument(
            QStringLiteral("o1"), QStringLiteral("r1"),
            {{"equipe_presente", QVariantList{QVariantMap{{"nome", "Ana"}, {"presenca", 0.5}}, QVariantMap{{"nome", "Bia"}}}},
             {"mao_obra", QVariantMap{{"Servente", 2}, {"Pedreiro", 1}}},
             {"fotos", QVariantList{"http://x/a.jpg", QVariantMap{{"url_thumb", "http://x/t.jpg"}, {"url_original", "http://x/o.jpg"}}}}}));
        QCOMPARE(papel(*viewer.equipe(), "nome"), (QStringList{"Ana", "Bia"}));
        QCOMPARE(papel(*viewer.equipe(), "meioDia"), (QStringList{"true", "false"}));
        QCOMPARE(papel(*viewer.maoObra(), "funcao"), (QStringList{"Pedreiro", "Servente"}));
        QCOMPARE(papel(*viewer.fotos(), "fonteFull"), (QStringList{"http://x/a.jpg", "http://x/o.jpg"}));
        // The second report has no labour and no photos at all. Missing fields must empty those
        // two lists, or they would still show the first report's rows.
        viewer.setRelatorio(Rdo::fromDocument(QStringLiteral("o1"), QStringLiteral("r2"),
                                              {{"equipe_presente", QVariantList{QVariantMap{{"nome", "Caio"}}}}}));
        QCOMPARE(papel(*viewer.equipe(), "nome"), QStringList{"Caio"});
        QCOMPARE(viewer.maoObra()->count(), 0);
        QCOMPARE(viewer.fotos()->count(), 0);
    }

    // The new report's lists: the active team followed live by name, the role filter, and the
    // labour counts by role (a count changed in place, a role at zero gone).
    void novoRelatorio()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("gestor@obra.com")).uid;
        const docdb::CollectionReference equipe = b.adminDb().collection(Colaborador::colecao(uid));
        // Stores an active member. The same helper is used before and after the form starts, for
        // the first reading and for a live addition.
        const auto membro = [&](const QString &id, const QString &nome, const QString &cargo) {
            await(equipe.doc(id).set({{QStringLiteral("nome"), nome}, {QStringLiteral("cargo"), cargo},
                                      {QStringLiteral("ativo"), true}}));
        };
        membro(QStringLiteral("b"), QStringLiteral("Bia"), QStringLiteral("Servente"));
        NovoRdoController form;
        QAbstractItemModelTester t1(form.equipeModelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(form.equipeFiltradaModelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t3(form.maoObraModelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        form.setServices(AppServices::fromApp(*f.app));
        form.setApp(f.app.get());
        form.start();
        QTRY_COMPARE(papel(*form.equipeModelo(), "colaboradorId"), QStringList{"b"});
        // Ana is added while the form is following the team. She goes above Bia by name, although
        // she came later.
        membro(QStringLiteral("a"), QStringLiteral("Ana"), QStringLiteral("Pedreira"));
        QTRY_COMPARE(papel(*form.equipeModelo(), "colaboradorId"), (QStringList{"a", "b"}));
        form.setFiltroCargo(QStringLiteral("Servente"));
        QCOMPARE(papel(*form.equipeFiltradaModelo(), "colaboradorId"), QStringList{"b"});
        // Bia was the only "Servente", so her deactivation takes her out of the full team and
        // leaves the filtered list empty. The filter itself stays set.
        await(equipe.doc(QStringLiteral("b")).update({{QStringLiteral("ativo"), false}}));
        QTRY_COMPARE(papel(*form.equipeModelo(), "colaboradorId"), QStringList{"a"});
        QCOMPARE(form.equipeFiltradaModelo()->count(), 0);
        // A member marked present, then half a day: the row changes in place.
        form.togglePresenca(QStringLiteral("a"));
        // Half a day is set on a member already present, which lowers the presence to 0.5 and
        // leaves the member marked as present. The next toggle takes the presence away.
        form.toggleMeioPeriodo(QStringLiteral("a"));
        QCOMPARE(papel(*form.equipeModelo(), "presente"), QStringList{"true"});
        QCOMPARE(papel(*form.equipeModelo(), "presenca"), QStringList{"0.5"});
        form.togglePresenca(QStringLiteral("a"));
        QCOMPARE(papel(*form.equipeModelo(), "presente"), QStringList{"false"});

        // Three increments give two rows: "Servente" reaches 2 and "Armador" 1, and the rows are
        // ordered by role, not by the order in which they were added.
        form.incrementarMaoObra(QStringLiteral("Servente"));
        form.incrementarMaoObra(QStringLiteral("Armador"));
        form.incrementarMaoObra(QStringLiteral("Servente"));
        QCOMPARE(papel(*form.maoObraModelo(), "cargo"), (QStringList{"Armador", "Servente"}));
        QCOMPARE(form.maoObraModelo()->record<CargoQuantidade>(1).quantidade, 2);
        // The count of "Armador" goes from 1 to 0. A role with nobody in it is removed and not
        // kept with a zero.
        form.decrementarMaoObra(QStringLiteral("Armador"));
        QCOMPARE(papel(*form.maoObraModelo(), "cargo"), QStringList{"Servente"});
        form.dispose();
    }

    // The client's bell: both collections merged newest first, a notification read in place, a
    // newer one inserted at the top.
    void sinoDoCliente()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("cliente@obra.com")).uid;
        // Writes an unread notification in the collection given, with its title equal to its id.
        // The minutes set its place in the merged list.
        const auto nova = [&](const QString &colecao, const QString &id, int minutos) {
            await(b.adminDb().doc(colecao + u'/' + id).set(
                {{QStringLiteral("usuario_id"), uid}, {QStringLiteral("titulo"), id}, {QStringLiteral("lida"), false}, {QStringLiteral("data"), f.clock.now().addSecs(60 * minutos)}}));
        };
        nova(Notificacao::Colecao, QStringLiteral("a"), 1);
        nova(Notificacao::ColecaoObra, QStringLiteral("b"), 2);
        ClienteNotificacoesState sino;
        QAbstractItemModelTester tester(sino.notificacoes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        sino.setApp(f.app.get());
        sino.ouvirPainel();
        // The key is the collection and the id together, so documents of the two collections
        // cannot be mistaken for each other. The later one is first, whichever collection it comes
        // from.
        QTRY_COMPARE(papel(*sino.notificacoes(), "chave"), (QStringList{"notificacoes_obra/b", "notificacoes/a"}));
        QTRY_VERIFY(sino.temNaoLidas());
        // Only the read flag changes. The notification keeps row 1, where the typed record then
        // shows it as read.
        await(b.adminDb().doc(QStringLiteral("notificacoes/a")).update({{QStringLiteral("lida"), true}}));
        QTRY_VERIFY(sino.notificacoes()->record<ItemNotificacao>(1).lida);
        nova(Notificacao::Colecao, QStringLiteral("c"), 3);
        QTRY_COMPARE(papel(*sino.notificacoes(), "chave"), (QStringList{"notificacoes/c", "notificacoes_obra/b", "notificacoes/a"}));
    }

    // The registration form's three lists: the area parts as they are added and removed, a scope
    // chip switched changes its category's row in place, the status options by role name as the
    // ComboBox reads them.
    void listasDoCadastro()
    {
        CadastroObraController cadastro;
        QAbstractItemModelTester partes(cadastro.modeloDetalhesArea(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester escopo(cadastro.servicos()->modeloCategorias(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester status(cadastro.modeloOpcoesStatus(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(papel(*cadastro.modeloOpcoesStatus(), "valor"), (QStringList{"a_iniciar", "em_andamento", "paralisada", "concluida"}));
        QCOMPARE(papel(*cadastro.modeloOpcoesStatus(), "rotulo").first(), AppLocalizations::lookup(u"pt", u"BR").statusAIniciar());

        cadastro.adicionarAreaDetalhada(QStringLiteral("Térreo"), 80);
        cadastro.adicionarAreaDetalhada(QStringLiteral("Piscina"), 35.5);
        cadastro.adicionarAreaDetalhada(QStringLiteral("Garagem"), 20);
        // The parts have no id of their own: the key of a row is its position.
        QCOMPARE(ids(*cadastro.modeloDetalhesArea()), (QStringList{"0", "1", "2"}));
        // Takes out "Piscina" from the middle. "Garagem" moves up from row 2 to row 1, and its
        // data must move with it.
        cadastro.removerAreaDetalhada(1);
        QCOMPARE(cadastro.modeloDetalhesArea()->count(), 2);
        QCOMPARE(cadastro.modeloDetalhesArea()->get(1).dados.value(QStringLiteral("nome")).toString(),
                 QStringLiteral("Garagem"));

        // The categories are noted before the switch and compared after it, to show that no row
        // was added, removed or moved.
        const QStringList categorias = ids(*cadastro.servicos()->modeloCategorias());
        QCOMPARE(categorias.first(), QStringLiteral("scope_projects"));
        QSignalSpy mudou(cadastro.servicos()->modeloCategorias(), &QAbstractItemModel::dataChanged);
        // One chip gives one signal, for row 0 alone. The other categories are not announced.
        cadastro.servicos()->toggleEscopo(QStringLiteral("scope_projects"), QStringLiteral("scope_proj_arch"));
        QCOMPARE(mudou.count(), 1);
        QCOMPARE(mudou.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(ids(*cadastro.servicos()->modeloCategorias()), categorias);
        // The chips are not rows of the model: they sit in a list inside the category's data. That
        // is why switching one counts as a change of its category's row.
        const QVariantMap chip = cadastro.servicos()->modeloCategorias()->get(0).dados.value(QStringLiteral("itens")).toList().first().toMap();
        QCOMPARE(chip.value(QStringLiteral("chave")).toString(), QStringLiteral("scope_proj_arch"));
        QVERIFY(chip.value(QStringLiteral("selecionado")).toBool());
    }

    // The home's shortcuts: the estimate comes and goes with the administrator flag, the labels
    // follow the catalogue.
    void atalhosDaInicial()
    {
        QuickActionsState atalhos;
        QAbstractItemModelTester tester(atalhos.atalhos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Five shortcuts are there before any user is known, with the estimate first and the
        // labels in Brazilian Portuguese.
        QCOMPARE(papel(*atalhos.atalhos(), "chave"), (QStringList{"calc", "materiais", "ocorrencias", "lembretes", "checklists"}));
        QCOMPARE(papel(*atalhos.atalhos(), "icone").first(), QStringLiteral("calculate"));
        QCOMPARE(papel(*atalhos.atalhos(), "rotulo").first(), AppLocalizations::lookup(u"pt", u"BR").dashboardQuickActionCalc());
        // A profile whose country of origin is Portugal takes the estimate away. records::key()
        // supplies the stored name of the field, so the test does not repeat the document's
        // spelling.
        const PerfilUsuario portugal = PerfilUsuario::fromDocument({{records::key<PerfilUsuario>("pais_origem"), QStringLiteral("Portugal")}});
        atalhos.aplicarUsuario(portugal);
        QCOMPARE(papel(*atalhos.atalhos(), "chave"), (QStringList{"materiais", "ocorrencias", "lembretes", "checklists"}));
        // The administrator flag outweighs the country: the estimate returns, and to the first
        // place, not the end.
        atalhos.setIsAdmin(true);
        QCOMPARE(papel(*atalhos.atalhos(), "chave").first(), QStringLiteral("calc"));
    }

    // The sign-up form's countries: every country of the form, "other" last; the dialling-code
    // picker leaves "other" out.
    void paisesDoCadastroDeUsuario()
    {
        CadastroUsuarioTelaState s;
        QAbstractItemModelTester todos(s.opcoesPaises(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester ddi(s.opcoesDdi(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList chaves = papel(*s.opcoesPaises(), "key");
        QCOMPARE(chaves.first(), QStringLiteral("brasil"));
        QCOMPARE(chaves.last(), QStringLiteral("other"));
        QCOMPARE(papel(*s.opcoesPaises(), "name").first(), AppLocalizations::lookup(u"pt", u"BR").countryBrazil());
        // The picker is the same list in the same order without its last entry, which the check
        // above has shown to be "other".
        QCOMPARE(papel(*s.opcoesDdi(), "key"), chaves.mid(0, chaves.size() - 1));
        // A country with an empty dialling code has no use in this picker, so none may be listed.
        QVERIFY(!papel(*s.opcoesDdi(), "diallingCode").contains(QString()));
    }

    // The country selector's rows follow the search and the language.
    void paisesDoSeletor()
    {
        CountrySelectorState s;
        QAbstractItemModelTester tester(s.visiveis(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(s.visiveis()->rowCount(), 14);
        // The language is set before the search because the search goes by the names in that
        // language. "united" finds the United States and the United Kingdom, with case ignored.
        s.setLocaleName(QStringLiteral("en_US"));
        s.filtrar(QStringLiteral("united"));
        QCOMPARE(papel(*s.visiveis(), "isoCode"), (QStringList{"us", "gb"}));
        QCOMPARE(papel(*s.visiveis(), "name").first(), QStringLiteral("United States"));
        // Clearing the search brings the full list of 14 back, still in the language just set.
        s.filtrar(QString());
        QCOMPARE(s.visiveis()->rowCount(), 14);
    }

    // The hub's scope dialog: the project's categories with items, in the user's language, again
    // when the project changes.
    void escopoDoHub()
    {
        ObraHubState hub;
        QAbstractItemModelTester tester(hub.escopo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Builds a project with nothing but its contracted scope, a map from category to the list
        // of its item keys.
        const auto comEscopo = [](const QVariantMap &escopo) {
            return Obra::fromDocument(QStringLiteral("o1"), {{Obra::Chave::servicosContratados, escopo}});
        };
        // The second category is there with an empty list, so it gets no row. The item of the
        // first is shown by its translated name, not by its key.
        hub.setDadosObra(comEscopo({{Obra::EscopoProjetos, QVariantList{QStringLiteral("scope_proj_arch")}},
                                    {Obra::EscopoAdmin, QVariantList{}}}));
        QCOMPARE(papel(*hub.escopo(), "categoria"), (QStringList{QStringLiteral("PROJETOS")}));
        QCOMPARE(hub.escopo()->index(0, 0).data(hub.escopo()->roleNames().key("itens")).toStringList(),
                 (QStringList{QStringLiteral("Arquitetônico")}));
        // The item "x" is not a known key, and its category is listed and its item counted all the
        // same. One item in each of two categories makes the total of 2.
        hub.setDadosObra(comEscopo({{Obra::EscopoExecucao, QVariantList{QStringLiteral("scope_exec_material")}},
                                    {Obra::EscopoProjetos, QVariantList{QStringLiteral("x")}}}));
        QCOMPARE(papel(*hub.escopo(), "categoria"), (QStringList{QStringLiteral("EXECUÇÃO DE OBRA"), QStringLiteral("PROJETOS")}));
        QCOMPARE(hub.resumo().contagemEscopo, 2);
        // A project without data leaves no rows behind from the one before it.
        hub.setDadosObra(Obra());
        QCOMPARE(hub.escopo()->rowCount(), 0);
    }

    // The client's feed: the album newest first, a caption changed in place, a newer photo at the
    // top, a deleted one gone.
    void feedDoCliente()
    {
        Fixture f;
        Backend &b = backendDeServicos(f);
        const QString uid = entrarVerificado(b, QStringLiteral("dono@obra.com")).uid;
        await(b.adminDb().doc(QStringLiteral("obras/o1")).set({{"usuario_id", uid}, {"uid", uid}, {"nome", "Casa"}}));
        // Adds a photo to the album a number of minutes from the fixture's present time. The feed
        // orders by this date, the newest first.
        const auto foto = [&](const QString &id, int minutos) {
            await(b.adminDb().doc(QStringLiteral("obras/o1/album/") + id)
                      .set({{QStringLiteral("url"), QStringLiteral("http://x/") + id}, {QStringLiteral("data"), f.clock.now().addSecs(60 * minutos)}}));
        };
        foto(QStringLiteral("a"), 1);
        foto(QStringLiteral("b"), 2);
        ClienteController controller(QStringLiteral("o1"));
        ClienteFeedTabState feed;
        QAbstractItemModelTester tester(feed.posts(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        feed.setApp(f.app.get());
        feed.setController(&controller);
        QTRY_COMPARE(papel(*feed.posts(), "docId"), (QStringList{"b", "a"}));
        // The photo had no caption. Adding one leaves the date alone, so the post stays in row 1
        // and its record changes there.
        await(b.adminDb().doc(QStringLiteral("obras/o1/album/a")).update({{QStringLiteral("legenda"), QStringLiteral("Laje")}}));
        QTRY_COMPARE(feed.posts()->record<PostFeed>(1).legenda, QStringLiteral("Laje"));
        foto(QStringLiteral("c"), 3);
        QTRY_COMPARE(papel(*feed.posts(), "docId"), (QStringList{"c", "b", "a"}));
        // Takes the middle one of three posts, so the rows on either side must close up without
        // being replaced.
        await(b.adminDb().doc(QStringLiteral("obras/o1/album/b")).remove());
        QTRY_COMPARE(papel(*feed.posts(), "docId"), (QStringList{"c", "a"}));
    }

    // The schedule's stage cards in the hub, and the client's summary rows and timeline tiles, as
    // the stages come and go.
    void etapasDoCronograma()
    {
        // Builds the stored form of a list of stages, each half done. Only the names differ, so
        // the rows are told apart by them.
        auto etapas = [](const QStringList &nomes) {
            QVariantList l;
            for (const QString &n : nomes)
                l.append(QVariantMap{{QStringLiteral("nome"), n}, {QStringLiteral("concluido"), 50.0}});
            return l;
        };
        // The cards depend on the day: the schedule draws them once it has the application's clock.
        Fixture f;
        CronogramaViewState hub;
        QAbstractItemModelTester cartoes(hub.modeloCartoes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        hub.setApp(f.app.get());
        hub.setEtapas(Etapa::listaDe(etapas({"A", "B", "C"})));
        QCOMPARE(papel(*hub.modeloCartoes(), "nome"), (QStringList{"A", "B", "C"}));
        // B goes from the middle, and C must come up to row 1.
        hub.setEtapas(Etapa::listaDe(etapas({"A", "C"})));
        QCOMPARE(papel(*hub.modeloCartoes(), "nome"), (QStringList{"A", "C"}));

        ClienteCronogramaController controlador;
        CronogramaFuturistaTabState cliente;
        QAbstractItemModelTester fases(cliente.modeloFases(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester tiles(cliente.modeloTiles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The tab is connected to its controller before any project is applied, so its two models
        // follow the controller's snapshots and are not filled by hand.
        cliente.setController(&controlador);
        controlador.aplicarSnapshot(Obra::fromDocument(QStringLiteral("o1"), {{QStringLiteral("etapas"), etapas({"A", "B"})}}));
        QCOMPARE(papel(*cliente.modeloFases(), "nome"), (QStringList{"A", "B"}));
        // The last tile is marked by its position. With A and B the mark is on the second one, so
        // it depends on the whole list and not on the stage alone.
        QCOMPARE(papel(*cliente.modeloTiles(), "isLast"), (QStringList{"false", "true"}));
        // The new stage list shares no name with the former one: both rows go and a single one
        // comes in, in the summary and in the timeline.
        controlador.aplicarSnapshot(Obra::fromDocument(QStringLiteral("o1"), {{QStringLiteral("etapas"), etapas({"C"})}}));
        QCOMPARE(papel(*cliente.modeloFases(), "nome"), QStringList{"C"});
        QCOMPARE(cliente.modeloTiles()->rowCount(), 1);
    }
};

// Supplies main() with an application object, whose event loop the QTRY_ checks and the awaited
// tasks need. The class is declared in a .cpp file, so the generated moc source has to be included
// here for its meta-object to be built.
QTEST_MAIN(TestItemModels)
#include "tst_item_models.moc"
