/*
 * Loads the tutorials of one module page by page and turns them into rows in the reader's
 * language. A change of module starts a first page and raises a generation number, by which
 * replies to earlier requests are recognised and dropped; scrolling near the end continues from
 * the stored cursor. The rows are rebuilt from the tutorials held in memory, so a change of
 * language needs no new read. The signal mudou tells the screen of new state and also rebuilds the
 * module selector's rows, so state must be set before it is emitted.
 */
#include "screens/tutoriais/TutorialController.h"

#include "core/ModuleFiles.h"
#include "device/UrlLauncher.h"
#include "domain/DataContext.h"
#include "domain/conta/TutoriaisRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "widgets/FieldListModel.h"
#include "models/RecordListModel.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcTutoriais, "vindral.tutorials")

QUrl TutorialController::seletorUrl()
{
    return moduleUrl(u"screens/tutoriais/ModalSeletorModulo.qml");
}

TutorialController::TutorialController(QObject *parent)
    : ScreenState(parent)
    , m_modelo(new FieldListModel({QStringLiteral("titulo"), QStringLiteral("emBreve")}, this))
    , m_modulos(RecordListModel::of<ModuloTutorial>(this))
{
    // The selector's rows depend on the module shown, so they follow mudou; the direct call fills
    // them before any signal has come.
    connect(this, &TutorialController::mudou, this, &TutorialController::atualizarModulos);
    atualizarModulos();
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        atualizarLinhas();
        Q_EMIT mudou();
    });
}

void TutorialController::onStart()
{
    fetchInitialTutoriais();
}

QStringList TutorialController::modulos()
{
    return {QStringLiteral("Primeiros Passos"), QStringLiteral("Canteiro de Obras"), QStringLiteral("Financeiro"),
            QStringLiteral("Portal VIP"), QStringLiteral("Configurações")};
}

QString TutorialController::traduzirModulo(const QString &modulo, const AppLocalizations &l)
{
    // The cases below are positions in modulos(), so a reordering there must be repeated here, or
    // names and modules no longer match.
    const int i = modulos().indexOf(modulo);
    switch (i) {
    case 0:
        return l.modPrimeirosPassos();
    case 1:
        return l.modCanteiro();
    case 2:
        return l.modFinanceiro();
    case 3:
        return l.modPortalVIP();
    case 4:
        return l.modConfiguracoes();
    default:
        return modulo;
    }
}

QString TutorialController::nomeFormatado(const QString &modulo, const AppLocalizations &l)
{
    // The number is the position plus one: "Financeiro", at index 2, gets 3. A value outside the
    // list has index -1 and so gets 0.
    return l.tutorialModuloPrefix() + QLatin1Char(' ') + QString::number(modulos().indexOf(modulo) + 1)
           + QStringLiteral(" - ") + traduzirModulo(modulo, l);
}

QString TutorialController::idioma() const
{
    // Only the part before the underscore counts: "en_US" gives "en", while "fr_FR" falls back to
    // "pt".
    const QString lingua = catalogue().localeName().section(QLatin1Char('_'), 0, 0);
    return lingua == QLatin1String("en") || lingua == QLatin1String("es") ? lingua : QStringLiteral("pt");
}

QCoro::Task<> TutorialController::fetchInitialTutoriais()
{
    if (!hasData())
        co_return;
    // Each first page takes a new number. If a read started as 3 is still waiting when the module
    // changes, the number becomes 4 and the reply of 3 is ignored.
    const int geracao = ++m_geracao;
    m_carregando = true;
    m_temMais = true;
    // The old rows and cursor go before the wait, so the new module never shows or continues the
    // previous one's list.
    m_tutoriais.clear();
    m_cursor.reset();
    atualizarLinhas();
    Q_EMIT mudou();
    auto operacao = guarded([this, geracao](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(TutoriaisRepository(services()->data).page(m_modulo, TamanhoPrimeiraPagina));
            const RecordPage<TutorialModel> pagina = co_await leitura;
            if (geracao != m_geracao)
                co_return;
            if (pagina.items.isEmpty()) {
                m_temMais = false;
            } else {
                m_cursor = pagina.next;
                m_tutoriais = pagina.items;
                if (pagina.last)
                    m_temMais = false;
            }
        } catch (const std::exception &e) {
            qCWarning(lcTutoriais).noquote() << QStringLiteral("Erro ao buscar tutoriais: ") + QString::fromUtf8(e.what());
        }
        // Checked again because a failed read also arrives here: an outdated one must not end the
        // loading state of the newer read.
        if (geracao != m_geracao)
            co_return;
        m_carregando = false;
        atualizarLinhas();
        Q_EMIT mudou();
    });
    co_await operacao;
}

QCoro::Task<> TutorialController::fetchMoreTutoriais()
{
    // The cursor is empty until a first page with tutorials has arrived, so a failed or empty
    // first read is not continued from here. The loading flags keep repeated scroll events from
    // asking for the same page twice.
    if (m_carregandoMais || !m_temMais || !m_cursor || m_carregando || !hasData())
        co_return;
    // A page asked for one module is dropped when the module changes meanwhile.
    const int geracao = m_geracao;
    m_carregandoMais = true;
    Q_EMIT mudou();
    auto operacao = guarded([this, geracao](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(TutoriaisRepository(services()->data).page(m_modulo, TamanhoPagina, *m_cursor));
            const RecordPage<TutorialModel> pagina = co_await leitura;
            if (geracao == m_geracao) {
                if (pagina.items.isEmpty()) {
                    m_temMais = false;
                } else {
                    // The cursor moves only with a page that was added; after a failure it stays,
                    // and a later scroll asks for the same page again.
                    m_cursor = pagina.next;
                    m_tutoriais.append(pagina.items);
                    if (pagina.last)
                        m_temMais = false;
                }
            }
        } catch (const std::exception &e) {
            qCWarning(lcTutoriais).noquote() << QStringLiteral("Erro ao buscar mais tutoriais: ") + QString::fromUtf8(e.what());
        }
        // Cleared even when the page was dropped, since a flag left set would block all further
        // pages.
        m_carregandoMais = false;
        atualizarLinhas();
        Q_EMIT mudou();
    });
    co_await operacao;
}

void TutorialController::setModulo(const QString &modulo)
{
    if (modulo == m_modulo)
        return;
    m_modulo = modulo;
    fetchInitialTutoriais();
}

void TutorialController::aoRolar(qreal contentY, qreal altura, qreal alturaConteudo)
{
    // With a content height of 1000 and a view of 600, loading starts once contentY reaches 200.
    if (contentY + altura >= alturaConteudo - MargemRolagem)
        fetchMoreTutoriais();
}

void TutorialController::abrirSeletor()
{
    if (services() && services()->dialogs)
        services()->dialogs->open(seletorUrl(), {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}},
                                  DialogHost::BottomSheet);
}

void TutorialController::voltar()
{
    if (services() && services()->navigator)
        services()->navigator->pop();
}

QCoro::Task<> TutorialController::launchUrl(int indice)
{
    if (indice < 0 || indice >= m_tutoriais.size() || !services() || !services()->urlLauncher)
        co_return;
    // The index from the view fits this list because the rows are built from it in the same order.
    // Blanks around the stored link are trimmed first, as strict parsing may reject them.
    const QUrl link(m_tutoriais.at(indice).getLink(idioma()).trimmed(), QUrl::StrictMode);
    // A link that is not a web address is not handed to the launcher.
    if (!link.isValid() || (link.scheme() != QLatin1String("http") && link.scheme() != QLatin1String("https")))
        co_return;
    const QString erro = catalogue().tutorialErroAbrirVideo();
    auto operacao = guarded([this, link, erro](Guard step) -> QCoro::Task<> {
        bool aberto = false;
        try {
            auto abertura = step(services()->urlLauncher->open(link));
            aberto = co_await abertura;
        } catch (const std::exception &) {
            aberto = false;
        }
        // A launcher that reports failure and one that throws lead to the same message.
        if (!aberto)
            mostrarErro(erro);
    });
    co_await operacao;
}

void TutorialController::atualizarLinhas()
{
    const QString lingua = idioma();
    QList<DocumentListModel::Row> linhas;
    linhas.reserve(m_tutoriais.size());
    for (const TutorialModel &t : std::as_const(m_tutoriais))
        linhas.append({t.id, {{QStringLiteral("titulo"), t.getTitulo(lingua)}, {QStringLiteral("emBreve"), t.emBreve(lingua)}}});
    m_modelo->apply(linhas);
}

QAbstractItemModel *TutorialController::modelosModulos() const
{
    return m_modulos;
}

void TutorialController::atualizarModulos()
{
    QList<ModuloTutorial> lista;
    for (const QString &m : modulos())
        lista << ModuloTutorial{m, nomeFormatado(m), m == m_modulo};
    // The mark is worked out anew for each module, so the one left loses it in the same update.
    m_modulos->setRecords(lista);
}

} // namespace vindral

#include "moc_TutorialController.cpp"
