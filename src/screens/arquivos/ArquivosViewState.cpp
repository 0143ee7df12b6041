/*
 * Keeps a project's files grouped by folder and carries out the page's requests: folder changes,
 * uploads, moves, deletions and offline copies. iniciar runs once, when the project id and the
 * data are both there, and starts the listener that fills m_docs. agrupar turns m_docs, m_pastas,
 * m_termo and m_locais into the rows shown, so a change to one of them is followed by a call to
 * it. Changes to file records come back through the listener, while folder names are changed in
 * m_pastas first and then written. Long operations copy what they need before waiting, since the
 * screen may close meanwhile.
 */
#include "screens/arquivos/ArquivosViewState.h"

#include "backend/BackendError.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "domain/DataContext.h"
#include "domain/arquivos/ArquivosRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "services/ErrorMessage.h"
#include "theme/ThemeService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoroNetworkReply>

namespace vindral {

Q_LOGGING_CATEGORY(lcArquivos, "vindral.files")

namespace {

const QString kOutros = QStringLiteral("Outros");

// The status colours of the files section: brighter in the dark theme.
enum Barra { Erro, Sucesso, Aviso, Neutra, Primaria };

// Lets a unique_ptr hand its object to Qt's event loop for deletion instead of deleting it on the
// spot.
struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};

} // namespace

// These folders open the list in this order, cannot be renamed or deleted, and are left out of
// what salvarPastasNoBanco writes. Changing a text here makes files stored under the old one
// appear in a discovered folder.
const QStringList &ArquivosViewState::pastasFixas()
{
    static const QStringList fixas{QStringLiteral("Projetos Executivos"), QStringLiteral("Contratos & Legal"), kOutros};
    return fixas;
}

// The endings the file picker offers, without the dot; fazerUpload turns each into a pattern such
// as "*.pdf".
const QStringList &ArquivosViewState::extensoesPermitidas()
{
    static const QStringList ext{"pdf", "doc", "docx", "xls", "xlsx", "jpg", "jpeg", "png", "dwg"};
    return ext;
}

QUrl ArquivosViewState::categoriaUrl() { return moduleUrl(u"screens/arquivos/ModalCategoriaArquivo.qml"); }
QUrl ArquivosViewState::novaPastaUrl() { return moduleUrl(u"screens/arquivos/ModalNovaPasta.qml"); }
QUrl ArquivosViewState::moverUrl() { return moduleUrl(u"screens/arquivos/ModalMoverArquivo.qml"); }
QUrl ArquivosViewState::renomearUrl() { return moduleUrl(u"screens/arquivos/ModalRenomearPasta.qml"); }
QUrl ArquivosViewState::excluirPastaUrl() { return moduleUrl(u"screens/arquivos/ModalExcluirPasta.qml"); }
QUrl ArquivosViewState::alertaUrl() { return moduleUrl(u"screens/arquivos/ModalAlertaPasta.qml"); }

ArquivosViewState::ArquivosViewState(QObject *parent)
    : ScreenState(parent)
    , m_pastas(pastasFixas())
    , m_pastasModelo(RecordListModel::of<PastaLinha>(this))
{
    // A change of language rebuilds the rows from the records already held, without reading them
    // again.
    connect(this, &ScreenState::catalogueChanged, this, [this] { agrupar(); });
}

ArquivosViewState::~ArquivosViewState()
{
    // The callback refers to this object, so the listening ends with it.
    m_listener.remove();
}

void ArquivosViewState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    // Does nothing until the data is there; adoptApp then makes the same call.
    iniciar();
}

void ArquivosViewState::setNomeObra(const QString &nome)
{
    // The name is never empty, because pathBase also uses it to name the folder of the offline
    // copies.
    const QString n = nome.isEmpty() ? QStringLiteral("Obra") : nome;
    if (n == m_nomeObra)
        return;
    m_nomeObra = n;
    Q_EMIT obraIdChanged();
}

// For a team member the folder changes, uploads, moves and deletions return early; opening a file
// and keeping it offline remain possible.
void ArquivosViewState::setIsEquipe(bool v)
{
    if (v == m_isEquipe)
        return;
    m_isEquipe = v;
    Q_EMIT listaChanged();
}

void ArquivosViewState::buscar(const QString &texto)
{
    // Lower-cased once here, as agrupar lower-cases the names and categories it compares with.
    // Spaces are kept, so "planta " and "planta" are different searches.
    const QString termo = texto.toLower();
    if (termo == m_termo)
        return;
    m_termo = termo;
    agrupar();
}

void ArquivosViewState::adoptApp()
{
    iniciar();
}

// Called both when the id is set and when the app is adopted, in either order; the call that finds
// everything present does the work and m_iniciado stops later ones.
void ArquivosViewState::iniciar()
{
    if (m_iniciado || m_obraId.isEmpty() || !hasData())
        return;
    m_iniciado = true;
    // This one has no wait inside, so the names of the offline copies are known before the
    // listener's first answer builds rows.
    mapearArquivosLocais();
    carregarPastasPersonalizadas();
    // Nothing reaches this state after it is gone: it is the listen's context.
    m_listener = ArquivosRepository(services()->data)
                     .listen(
                         m_obraId, this,
                         [this](const QList<ArquivoObra> &arquivos) {
                             m_docs = arquivos;
                             // Set on the first answer, even an empty one, which tells a project
                             // without files from one still loading.
                             m_carregado = true;
                             agrupar();
                         },
                         [](const BackendError &e) { qCWarning(lcArquivos).noquote() << "Erro no stream de arquivos: " + e.message(); });
}

// The comparison is exact and case-sensitive: "pdf" gets its own icon, while "PDF", an empty type
// or an unlisted one gets the general one.
QString ArquivosViewState::iconeTipo(const QString &tipo)
{
    if (tipo == QLatin1String("pdf"))
        return QStringLiteral("picture_as_pdf");
    if (tipo == QLatin1String("jpg") || tipo == QLatin1String("jpeg") || tipo == QLatin1String("png"))
        return QStringLiteral("image");
    if (tipo == QLatin1String("dwg"))
        return QStringLiteral("architecture");
    return QStringLiteral("insert_drive_file");
}

// Uses the same groups of types as iconeTipo; a type added to one belongs in the other too. The
// result is a colour's name, not its value.
QString ArquivosViewState::corTipo(const QString &tipo)
{
    if (tipo == QLatin1String("pdf"))
        return QStringLiteral("redDark");
    if (tipo == QLatin1String("jpg") || tipo == QLatin1String("jpeg") || tipo == QLatin1String("png"))
        return QStringLiteral("deepPurpleAccent");
    if (tipo == QLatin1String("dwg"))
        return QStringLiteral("orange");
    return QStringLiteral("slate");
}

// Rebuilds all groups from the records in memory: filters by the search, finds the folders in use,
// makes one row per file and then one group per folder. It may lengthen m_pastas, so the order of
// calls around it matters to code that saves the folders.
void ArquivosViewState::agrupar()
{
    QList<ArquivoObra> mantidos;
    for (const ArquivoObra &a : std::as_const(m_docs)) {
        // A missing name or category is treated as empty text, so such a file shows without a
        // search but that field matches no term.
        const QString nome = a.nome.value_or(QString()).toLower();
        const QString categoria = a.categoria.value_or(QString()).toLower();
        if (m_termo.isEmpty() || nome.contains(m_termo) || categoria.contains(m_termo))
            mantidos.append(a);
    }
    m_grupos.clear();
    m_vazio.clear();
    // With no file left no group is built, not even for the fixed folders. The page gets a reason
    // instead: "ged" when there is no search, "busca" when the search found nothing.
    if (mantidos.isEmpty()) {
        m_vazio = m_termo.isEmpty() ? QStringLiteral("ged") : QStringLiteral("busca");
        mostrarGrupos();
        return;
    }
    // The order starts with the known folders, and a folder met only on a record goes to the end,
    // in the order the records bring it.
    QStringList ordem = m_pastas;
    QHash<QString, QList<ArquivoLinha>> porPasta;
    for (const ArquivoObra &a : std::as_const(mantidos)) {
        const QString pasta = a.pasta();
        if (!ordem.contains(pasta))
            ordem.append(pasta);
        // Kept in m_pastas as well, so the folder stays on offer in the dialogs and is included
        // the next time the folders are saved.
        if (!m_pastas.contains(pasta))
            m_pastas.append(pasta); // a discovered folder
        ArquivoLinha linha;
        linha.id = a.id;
        linha.nome = a.nomeExibido();
        linha.armazenado = a.armazenado();
        linha.tipo = a.tipoExibido();
        linha.url = a.url;
        linha.icone = iconeTipo(linha.tipo);
        linha.cor = corTipo(linha.tipo);
        // The upload time in the device's time zone, as "05/03 14:07" for 5 March; a record
        // without a date gets an empty text.
        linha.subtitulo = a.dataUpload ? a.dataUpload->toLocalTime().toString(QStringLiteral("dd/MM HH:mm")) : QString();
        // The stored name is compared, not the displayed one, because the copy on disk carries the
        // stored name.
        linha.offline = m_locais.contains(linha.armazenado);
        porPasta[pasta].append(linha);
    }
    for (const QString &pasta : ordem) {
        PastaLinha grupo;
        grupo.nome = pasta;
        grupo.arquivos = porPasta.value(pasta);
        // Empty folders show only without a search. With a term that matches a single file in
        // "Outros", that folder is the only group.
        if (!m_termo.isEmpty() && grupo.arquivos.isEmpty())
            continue;
        grupo.fixa = pastasFixas().contains(pasta);
        grupo.quantidade = int(grupo.arquivos.size());
        m_grupos.append(grupo);
    }
    mostrarGrupos();
}

// Both ways out of agrupar end here, so the groups and m_vazio are already set when listaChanged
// is emitted.
void ArquivosViewState::mostrarGrupos()
{
    m_pastasModelo->setRecordsWithLists(m_grupos, &PastaLinha::arquivos, &PastaLinha::modelo, m_arquivosModelos);
    Q_EMIT listaChanged();
}

// Shows a message only while the screen is shown, so operations that finish late may call it
// freely. The kind is an int because Barra is local to this source file.
void ArquivosViewState::barra(int tipo, const QString &texto, int duracaoMs) const
{
    if (!services() || !services()->messages || !stillShown())
        return;
    // Without an app or a theme the colours of the light theme are used.
    const bool escuro = app() && app()->theme() && app()->theme()->isDark();
    MessageBarService &m = *services()->messages;
    switch (tipo) {
    case Erro:
        m.showColored(MessageBarService::Error, escuro ? 0xFFFF5252 : 0xFFD32F2F, texto, duracaoMs);
        break;
    case Sucesso:
        m.showColored(MessageBarService::Success, escuro ? 0xFF00C853 : 0xFF388E3C, texto, duracaoMs);
        break;
    case Aviso:
        m.showColored(MessageBarService::Orange, escuro ? 0xFFFFAB40 : 0xFFEF6C00, texto, duracaoMs);
        break;
    case Primaria:
        m.show(MessageBarService::Brand, texto, duracaoMs);
        break;
    // Neutra, and any value outside the enum, becomes a plain information message.
    default:
        m.show(MessageBarService::Info, texto, duracaoMs);
    }
}

// ---- folders ----

QCoro::Task<> ArquivosViewState::carregarPastasPersonalizadas()
{
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        std::optional<QStringList> guardadas;
        try {
            auto leitura = step(ArquivosRepository(services()->data).pastas(m_obraId));
            guardadas = co_await leitura;
        } catch (const std::exception &e) {
            // A failed read leaves the list as it is: the fixed folders and those found on
            // records.
            qCWarning(lcArquivos).noquote() << "Erro carregar pastas: " + errorMessage(e);
            co_return;
        }
        if (!guardadas)
            co_return;
        // The list is rebuilt as fixed, then stored, then discovered folders, without repeats.
        // Stored "Fotos" and "Outros" with a discovered "Notas" give the three fixed ones,
        // "Fotos", "Notas"; the stored "Outros" is already there.
        QStringList lista = pastasFixas();
        for (const QString &p : *guardadas)
            if (!lista.contains(p))
                lista.append(p);
        // Folders discovered meanwhile stay after the stored ones.
        for (const QString &p : std::as_const(m_pastas))
            if (!lista.contains(p))
                lista.append(p);
        m_pastas = lista;
        agrupar();
    });
    co_await operacao;
}

// Writes the whole list of custom folders, not a single change, so m_pastas must hold the new
// state before the call. A failure is thrown to the caller, which decides what to show.
QCoro::Task<> ArquivosViewState::salvarPastasNoBanco()
{
    if (!services())
        throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
    QStringList personalizadas;
    // Discovered folders are not fixed ones, so they are written as well and from then on are
    // stored folders.
    for (const QString &p : std::as_const(m_pastas))
        if (!pastasFixas().contains(p))
            personalizadas.append(p);
    const ArquivosRepository arquivos(services()->data);
    auto escrita = arquivos.salvarPastas(m_obraId, personalizadas);
    co_await escrita;
}

QCoro::Task<> ArquivosViewState::criarNovaPasta()
{
    if (!services() || !services()->dialogs || m_isEquipe)
        co_return;
    // The dialog gets this state as "estado", so the name is confirmed against the same folder
    // list.
    auto dialogo = services()->dialogs->open(novaPastaUrl(), {{QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}});
    co_await dialogo;
}

// Gives true only when the folders were written and the check after the write passed; an empty
// name, a press during a running write and a failed write give false.
QCoro::Task<bool> ArquivosViewState::confirmarNovaPasta(int dialogId, QString texto)
{
    const QString nome = texto.trimmed();
    // A second press of "Criar" while the folders are written would add the folder twice.
    if (nome.isEmpty() || m_criandoPasta)
        co_return false;
    const std::shared_ptr<const AppServices> s = services();
    bool criada = false;
    // The setter for the flag tested above is handed to guarded along with the work.
    const auto criando = [this](bool v) { m_criandoPasta = v; };
    auto operacao = guarded(criando, [this, s, dialogId, nome, &criada](Guard step) -> QCoro::Task<> {
        // Added before the write, because salvarPastasNoBanco takes the names from m_pastas.
        m_pastas.append(nome);
        agrupar();
        try {
            auto salvar = salvarPastasNoBanco();
            co_await salvar;
        } catch (const std::exception &e) {
            // The dialog stays open; the name stays in the list.
            qCWarning(lcArquivos).noquote() << "Erro ao salvar pastas: " + errorMessage(e);
            co_return;
        }
        // The dialog closes once the folders are written, also after the screen went.
        if (s && s->dialogs)
            s->dialogs->close(dialogId, nome);
        step.check();
        criada = true;
    });
    co_await operacao;
    co_return criada;
}

// Compares after trimming but with case: for "Fotos", the text " Fotos " is refused and "fotos" is
// accepted.
bool ArquivosViewState::aceitaNovoNome(const QString &texto, const QString &atual)
{
    const QString nome = texto.trimmed();
    return !nome.isEmpty() && nome != atual;
}

// Renames in three steps: the name in m_pastas, the stored folder list, then the category of the
// records. A record refers to its folder by name, so without the last step its files would stay
// under the old one.
QCoro::Task<> ArquivosViewState::renomearPasta(QString pasta)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || m_isEquipe)
        co_return;
    if (pastasFixas().contains(pasta)) {
        barra(Aviso, catalogue().filesErrRenameSystemFolder());
        co_return;
    }
    auto operacao = guarded([this, s, pasta](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(renomearUrl(), {{QStringLiteral("atual"), pasta},
                                                            {QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}}));
        const QVariant resposta = co_await dialogo;
        // An invalid answer means the dialog was left without a name; a given one is tested again
        // here with the same rule.
        if (!resposta.isValid() || !aceitaNovoNome(resposta.toString(), pasta))
            co_return;
        const QString novo = resposta.toString().trimmed();
        // Copied now because the records are re-tagged after a wait, when members may no longer be
        // read.
        const QString obraId = m_obraId;
        // Replaced in place, so the folder keeps its position in the list.
        const qsizetype i = m_pastas.indexOf(pasta);
        if (i >= 0)
            m_pastas[i] = novo;
        try {
            // The folders are saved as they are now, before the list shows the records still
            // under the old name (which would bring it back as a discovered folder). The records
            // are re-tagged after them, also when the screen went meanwhile.
            auto salvar = salvarPastasNoBanco();
            // The save above has already collected its names, since a QCoro task runs up to its
            // first wait when it is created. The old name that this call may add back is therefore
            // not written.
            agrupar();
            barra(Primaria, catalogue().filesRenameFolderSnack());
            co_await salvar;
            // Uses only copies (s, obraId and the two names), so it does not depend on the screen
            // still being there.
            auto retag = ArquivosRepository(s->data).renomearPasta(obraId, pasta, novo);
            co_await retag;
            step.check();
            // The old name, found again on the records until they were re-tagged, goes with them.
            bool emUso = false;
            // Looks at the records as the listener last delivered them; one still under the old
            // name keeps the old folder in the list.
            for (const ArquivoObra &a : std::as_const(m_docs))
                emUso = emUso || a.categoria.value_or(QString()) == pasta;
            // Renaming "Fotos" to "Visitas" can leave "Visitas" in its place and "Fotos" added at
            // the end by agrupar. Once no record names "Fotos", it is removed; the new name must
            // be present, so the folder never vanishes altogether.
            if (!emUso && m_pastas.contains(novo) && !pastasFixas().contains(pasta)) {
                m_pastas.removeAll(pasta);
                agrupar();
            }
            barra(Sucesso, catalogue().filesSuccessRenameFolder());
        } catch (const std::exception &e) {
            step.check();
            barra(Erro, catalogue().commonErrorMessage(errorMessage(e)));
        }
    });
    co_await operacao;
}

QCoro::Task<> ArquivosViewState::confirmarExclusaoPasta(QString pasta, int quantidade)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || m_isEquipe)
        co_return;
    if (pastasFixas().contains(pasta)) {
        barra(Aviso, catalogue().filesErrDeleteSystemFolder());
        co_return;
    }
    // Only an empty folder can be deleted. Otherwise its records would still name it and agrupar
    // would bring it back as a discovered one.
    if (quantidade > 0) {
        auto alerta = s->dialogs->open(alertaUrl(), {{QStringLiteral("titulo"), catalogue().filesErrDeleteNotEmptyTitle()},
                                                     {QStringLiteral("mensagem"), catalogue().filesErrDeleteNotEmptyDesc(pasta, quantidade)}});
        co_await alerta;
        co_return;
    }
    auto operacao = guarded([this, s, pasta](Guard step) -> QCoro::Task<> {
        auto pergunta = step(s->dialogs->open(excluirPastaUrl(), {{QStringLiteral("pasta"), pasta}}));
        const QVariant resposta = co_await pergunta;
        // Only an explicit true deletes; a dialog dismissed without an answer gives a value that
        // differs from it.
        if (resposta != QVariant(true))
            co_return;
        auto exclusao = processarExclusaoPasta(pasta);
        co_await exclusao;
    });
    co_await operacao;
}

// Takes the folder off the page first and writes afterwards, so the page responds at once; a
// failure puts it back.
QCoro::Task<> ArquivosViewState::processarExclusaoPasta(QString pasta)
{
    m_pastas.removeOne(pasta);
    agrupar();
    auto operacao = guarded([this, pasta](Guard step) -> QCoro::Task<> {
        try {
            auto escrita = step(ArquivosRepository(services()->data).removerPasta(m_obraId, pasta));
            co_await escrita;
            barra(Sucesso, catalogue().filesSuccessDeleteFolder());
        } catch (const std::exception &e) {
            barra(Erro, catalogue().galleryDeleteError(errorMessage(e)));
            // It returns at the end of the list, not at its earlier position.
            m_pastas.append(pasta);
            agrupar();
        }
    });
    co_await operacao;
}

// ---- upload ----

QCoro::Task<QString> ArquivosViewState::mostrarDialogCategoria()
{
    // Stays empty when the dialog is dismissed or a new folder is asked for, and fazerUpload takes
    // empty as the end of the upload.
    QString pasta;
    auto operacao = guarded([this, &pasta](Guard step) -> QCoro::Task<> {
        auto dialogo = step(services()->dialogs->open(categoriaUrl(), {{QStringLiteral("pastas"), m_pastas}}));
        const QVariant resposta = co_await dialogo;
        // The dialog answers with a folder's name or with a map holding "nova". A plain text
        // converts to an empty map, so it reads as false here and is taken as the name below.
        if (resposta.toMap().value(QStringLiteral("nova")).toBool()) {
            criarNovaPasta();
            co_return;
        }
        if (resposta.isValid())
            pasta = resposta.toString();
    });
    co_await operacao;
    co_return pasta;
}

// Asks for the files, then for one folder for all of them, then sends them one after the other.
// Each file is stored first and recorded second, so a failed transfer leaves no record pointing to
// nothing.
QCoro::Task<> ArquivosViewState::fazerUpload()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || m_isEquipe || m_enviando)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        QStringList filtro;
        for (const QString &e : extensoesPermitidas())
            filtro << QStringLiteral("*.") + e;
        // The patterns are joined into a single filter, "*.pdf *.doc ...", so all the permitted
        // types are listed together.
        auto escolha = step.shown(s->pickFiles({filtro.join(QLatin1Char(' '))}, true));
        const QStringList arquivos = co_await escolha;
        if (arquivos.isEmpty())
            co_return;
        auto categoria = step(mostrarDialogCategoria());
        const QString pasta = co_await categoria;
        if (pasta.isEmpty())
            co_return;

        m_enviando = true;
        m_progresso = 0.0;
        Q_EMIT uploadChanged();
        // Every file of the batch goes to the project open at the start, whatever m_obraId holds
        // after a wait.
        const QString obraId = m_obraId;
        const int n = int(arquivos.size());
        int k = 0;
        bool falhou = false;
        static const QMimeDatabase mimes;
        for (const QString &arquivo : arquivos) {
            if (!stillShown())
                co_return;
            try {
                // k counts the finished files, so the text names the one in progress: with three
                // files it starts at 1 of 3, and after the first the progress is 1/3.
                m_status = catalogue().filesUploadProgress(k + 1, n);
                Q_EMIT uploadChanged();
                const QFileInfo info(arquivo);
                const QString nome = info.fileName();
                // The time in milliseconds goes before the name, as in "1700000000000_planta.pdf",
                // which keeps files of the same name uploaded at different moments apart. The
                // offline copy uses this name too.
                const QString armazenado = QString::number(s->clock->now().toMSecsSinceEpoch()) + QLatin1Char('_') + nome;
                QFile f(arquivo);
                if (!f.open(QIODevice::ReadOnly))
                    throw std::runtime_error(f.errorString().toStdString());
                // The whole file is held in memory while it is sent.
                const QByteArray bytes = f.readAll();
                const qint64 tamanho = bytes.size();
                // A file stored is recorded, also when the screen went meanwhile.
                auto envio = s->uploadBytes(ArquivosRepository::caminhoArmazenamento(obraId, armazenado), bytes,
                                            mimes.mimeTypeForFile(info).name());
                const QString url = co_await envio;
                const ArquivosRepository repositorio(s->data);
                auto registro = repositorio.add(obraId, ArquivoObra::doUpload(nome, armazenado, pasta, url, tamanho, s->clock->now()));
                co_await registro;
                // Counted only after both the object and its record are written.
                ++k;
                step.check();
                m_progresso = double(k) / n;
                Q_EMIT uploadChanged();
            } catch (const std::exception &e) {
                // The first failure ends the batch. The files before it stay stored and recorded,
                // and those after it are not tried.
                step.check();
                barra(Erro, catalogue().filesUploadError(errorMessage(e)));
                falhou = true;
                break;
            }
        }
        if (!falhou && stillShown())
            barra(Sucesso, catalogue().filesUploadSuccess());
        m_enviando = false;
        m_status.clear();
        Q_EMIT uploadChanged();
    });
    co_await operacao;
}

// ---- offline copies ----

QString ArquivosViewState::pastaOffline(const QString &documentos, const QString &nomeObra)
{
    // The project's name must become a single folder name, so both kinds of separator turn into
    // "_": "Casa A/B" becomes "Casa A_B". Null characters are removed.
    QString componente = nomeObra;
    componente.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    componente.remove(QChar(0));
    // An empty name or "." would mean the parent folder itself and ".." the one above it. The
    // prefix makes them "_", "_." and "_..", which are ordinary names.
    if (componente.isEmpty() || componente == QLatin1String(".") || componente == QLatin1String(".."))
        componente = QStringLiteral("_") + componente;
    return QDir(documentos).filePath(QStringLiteral("Tervalis/") + componente);
}

// The path of a file's offline copy, or an empty text when the stored name cannot be a plain file
// name. Callers must test for empty before they use it.
QString ArquivosViewState::caminhoCopia(const QString &pasta, const QString &nomeArmazenado)
{
    if (nomeArmazenado.isEmpty() || nomeArmazenado == QLatin1String(".") || nomeArmazenado == QLatin1String("..")
        || nomeArmazenado.contains(QLatin1Char('/')) || nomeArmazenado.contains(QLatin1Char('\\'))
        || nomeArmazenado.contains(QChar(0)))
        return {};
    const QString caminho = QDir::cleanPath(pasta + QLatin1Char('/') + nomeArmazenado);
    // The separator at the end of the prefix matters: without it a path in "/docs/Obra2" would
    // pass as being inside "/docs/Obra".
    return caminho.startsWith(QDir::cleanPath(pasta) + QLatin1Char('/')) ? caminho : QString();
}

// Creates the folder when it is missing, so even a lookup may leave an empty one behind. It throws
// when there is no app, no documents folder or no way to create it, so it is called inside a try
// block.
QString ArquivosViewState::pathBase() const
{
    if (!app())
        throw std::runtime_error("sem aplicação");
    const QString documentos = app()->device().paths.documentsDir();
    if (documentos.isEmpty())
        throw std::runtime_error("pasta Documentos indisponível");
    const QString pasta = pastaOffline(documentos, m_nomeObra);
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("não foi possível criar %1").arg(pasta).toStdString());
    return pasta;
}

QCoro::Task<> ArquivosViewState::mapearArquivosLocais()
{
    try {
        const QString pasta = pathBase();
        // Only names are collected, hidden entries and folders included; abrirArquivo asks the
        // disk again before it opens a copy.
        const QStringList nomes = QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        m_locais = QSet<QString>(nomes.begin(), nomes.end());
        agrupar();
    } catch (const std::exception &e) {
        qCWarning(lcArquivos).noquote() << "Erro ao mapear arquivos: " + errorMessage(e);
    }
    co_return;
}

// Prefers the copy on the device, which needs no network, and opens the file's address only when
// there is no copy.
QCoro::Task<> ArquivosViewState::abrirArquivo(QString armazenado, QString url)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->urlLauncher)
        co_return;
    auto operacao = guarded([this, s, armazenado, url](Guard step) -> QCoro::Task<> {
        QString copia;
        try {
            copia = caminhoCopia(pathBase(), armazenado);
        } catch (const std::exception &) {
            barra(Aviso, QStringLiteral("⚠️ ") + catalogue().filesErrOpenApp());
            co_return;
        }
        // The disk decides, not m_locais, so a copy removed outside the app leads to the address
        // instead of an error.
        if (!copia.isEmpty() && QFileInfo(copia).isFile()) {
            auto abertura = step(s->urlLauncher->open(QUrl::fromLocalFile(copia)));
            const bool aberto = co_await abertura;
            if (!aberto)
                barra(Aviso, QStringLiteral("⚠️ ") + catalogue().filesErrOpenApp());
            // A copy that no program can open ends here with a message; the address is not tried
            // after it.
            co_return;
        }
        auto abertura = step(s->urlLauncher->open(QUrl(url)));
        const bool aberto = co_await abertura;
        if (!aberto)
            barra(Neutra, catalogue().filesErrOpenLink());
    });
    co_await operacao;
}

QCoro::Task<> ArquivosViewState::baixarParaOffline(QString armazenado, QString url)
{
    barra(Neutra, catalogue().filesSnackDownloading(), 2000);
    auto operacao = guarded([this, armazenado, url](Guard step) -> QCoro::Task<> {
        QString copia;
        QString parcial;
        try {
            copia = caminhoCopia(pathBase(), armazenado);
            if (copia.isEmpty())
                throw std::runtime_error(QStringLiteral("nome de arquivo inválido: %1").arg(armazenado).toStdString());
            const QUrl endereco(url);
            // Only web addresses are fetched; a "file:" address or a relative one is refused
            // before anything is written.
            if (!endereco.isValid() || (endereco.scheme() != QLatin1String("http") && endereco.scheme() != QLatin1String("https")))
                throw std::runtime_error(QStringLiteral("endereço inválido: %1").arg(url).toStdString());
            // The copy is written beside the one kept and replaces it only once complete, so a failed
            // transfer leaves the earlier copy as it was.
            parcial = copia + QStringLiteral(".parcial");
            // Shared between this coroutine and the readyRead handler, so the file lives as long
            // as either of them needs it.
            auto destino = std::make_shared<QFile>(parcial);
            if (!destino->open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw std::runtime_error(destino->errorString().toStdString());
            QNetworkAccessManager rede;
            std::unique_ptr<QNetworkReply, DeleteLater> resposta(rede.get(QNetworkRequest(endereco)));
            auto escreveu = std::make_shared<bool>(true);
            QNetworkReply *r = resposta.get();
            // Each part is written as it arrives, so a large file is not held in memory. A short
            // write is only noted here and raised after the transfer, as a throw inside a slot
            // would not reach the catch below.
            QObject::connect(r, &QNetworkReply::readyRead, r, [r, destino, escreveu] {
                const QByteArray parte = r->readAll();
                if (destino->write(parte) != parte.size())
                    *escreveu = false;
            });
            co_await r;
            // Takes what arrived after the last readyRead; without it the end of the file could be
            // missing.
            const QByteArray resto = r->readAll();
            if (destino->write(resto) != resto.size())
                *escreveu = false;
            // Closed before the tests, so buffered data is written out and the file can be renamed
            // or removed.
            destino->close();
            const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (r->error() != QNetworkReply::NoError)
                throw std::runtime_error(r->errorString().toStdString());
            // Only 200 counts as a complete file; a 206 with part of the content or a 204 with
            // none is refused.
            if (status != 200)
                throw std::runtime_error(QStringLiteral("HTTP %1").arg(status).toStdString());
            if (!*escreveu)
                throw std::runtime_error(destino->errorString().toStdString());
            // QFile::rename does not overwrite an existing file, so the earlier copy has to go
            // just before it.
            QFile::remove(copia);
            if (!QFile::rename(parcial, copia))
                throw std::runtime_error(QStringLiteral("não foi possível gravar %1").arg(copia).toStdString());
        } catch (const std::exception &e) {
            // An empty path means the failure came before the partial file was named, so there is
            // nothing to remove.
            if (!parcial.isEmpty())
                QFile::remove(parcial);
            step.check();
            barra(Erro, catalogue().filesErrDownload(errorMessage(e)));
            co_return;
        }
        // The copy is kept, also when the screen went meanwhile.
        step.check();
        // Added under the stored name, the key agrupar looks up to mark the row as offline.
        m_locais.insert(armazenado);
        agrupar();
        barra(Sucesso, catalogue().filesSnackDownloaded());
    });
    co_await operacao;
}

// Changes only the folder on the file's record. The row moves when the listener delivers the
// changed record, so agrupar is not called here.
QCoro::Task<> ArquivosViewState::moverArquivo(QString id, QString nome)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || m_isEquipe)
        co_return;
    auto operacao = guarded([this, s, id, nome](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(moverUrl(), {{QStringLiteral("nome"), nome}, {QStringLiteral("pastas"), m_pastas}}));
        const QVariant resposta = co_await dialogo;
        if (!resposta.isValid() || resposta.toString().isEmpty())
            co_return;
        // May name a folder that no file uses yet, since the dialog lists all of m_pastas.
        const QString pasta = resposta.toString();
        try {
            auto escrita = step(ArquivosRepository(s->data).mover(m_obraId, id, pasta));
            co_await escrita;
            barra(Neutra, catalogue().filesSuccessMoveFile(pasta));
        } catch (const std::exception &e) {
            qCWarning(lcArquivos).noquote() << "Erro ao mover arquivo: " + errorMessage(e);
        }
    });
    co_await operacao;
}

QCoro::Task<bool> ArquivosViewState::confirmarExclusaoArquivo(QString id, QString nome, QString url, QString armazenado)
{
    // A team member is turned away before the question is asked; deletarArquivo makes the same
    // test for direct calls.
    if (m_isEquipe)
        co_return false;
    bool excluido = false;
    auto operacao = guarded([this, id, nome, url, armazenado, &excluido](Guard step) -> QCoro::Task<> {
        auto pergunta = step(askToConfirm(catalogue().filesDeleteFileTitle(), catalogue().filesDeleteFileDesc(nome)));
        const bool confirmado = co_await pergunta;
        if (!confirmado)
            co_return;
        auto exclusao = deletarArquivo(id, url, armazenado);
        co_await exclusao;
        excluido = true;
    });
    co_await operacao;
    co_return excluido;
}

// Removes in order the record, the stored object and the offline copy. The row leaves the page
// through the listener, once the record is gone.
QCoro::Task<> ArquivosViewState::deletarArquivo(QString id, QString url, QString armazenado)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || m_isEquipe)
        co_return;
    auto operacao = guarded([this, s, id, url, armazenado](Guard step) -> QCoro::Task<> {
        try {
            // The record goes first: a stored object is never gone while its record still lists
            // it. The stored object follows, also when the screen went meanwhile.
            const ArquivosRepository arquivos(s->data);
            auto registro = arquivos.remove(m_obraId, id);
            co_await registro;
            // The object is queued for deletion rather than deleted here. A record without an
            // address has nothing to queue, and a refusal is only logged, so the remaining steps
            // still run.
            if (!url.isEmpty() && s->agendarDelecao) {
                auto fila = s->agendarDelecao({url});
                const bool agendado = co_await fila;
                if (!agendado)
                    qCWarning(lcArquivos).noquote() << "Erro ao agendar deleção: " + url;
            }
            step.check();
            // Worked out after the check because pathBase reads members. An invalid stored name
            // gives an empty path and the step is skipped.
            const QString copia = caminhoCopia(pathBase(), armazenado);
            if (!copia.isEmpty() && QFileInfo::exists(copia)) {
                if (!QFile::remove(copia))
                    throw std::runtime_error(QStringLiteral("não foi possível apagar %1").arg(copia).toStdString());
                // Forgotten only after the file is really gone, so the offline mark does not
                // disappear while the copy exists.
                m_locais.remove(armazenado);
                agrupar();
            }
            barra(Sucesso, catalogue().filesDeleteSuccess());
        } catch (const std::exception &e) {
            step.check();
            barra(Erro, catalogue().filesErrDeleteFile(errorMessage(e)));
        }
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_ArquivosViewState.cpp"
