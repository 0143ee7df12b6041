#include "screens/financeiro_rh/ModalSelecaoObrasState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "l10n/AppLocalizations.h"
#include "pdf/RhPdfService.h"
#include "services/ErrorMessage.h"
#include "services/FolhaPagamentoService.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/PdfShell.h"
#include "models/RecordListModel.h"
#include "widgets/PeriodoEscolhido.h"

#include <QHash>
#include <QJSValue>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSelecaoObras, "vindral.financeiro_rh.fechamento")

namespace vindral {

ModalSelecaoObrasState::ModalSelecaoObrasState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(RecordListModel::of<ObraDoFechamento>(this))
{
}

ModalSelecaoObrasState::~ModalSelecaoObrasState() = default;

void ModalSelecaoObrasState::setDialogId(int id)
{
    if (m_dialogId == id)
        return;
    m_dialogId = id;
    Q_EMIT changed();
}

QString ModalSelecaoObrasState::periodoTexto() const
{
    return m_inicio.isValid() ? RhPdfService::textoPeriodo(m_inicio, m_fim) : QString();
}

bool ModalSelecaoObrasState::aberta() const
{
    const std::shared_ptr<const AppServices> s = services();
    return s && s->dialogs && m_dialogId != 0 && s->dialogs->isOpen(m_dialogId) && stillShown();
}

void ModalSelecaoObrasState::fechar()
{
    const std::shared_ptr<const AppServices> s = services();
    if (s && s->dialogs && m_dialogId != 0)
        s->dialogs->close(m_dialogId);
}

void ModalSelecaoObrasState::onStart()
{
    const QDateTime agora = ScreenState::agora();
    m_inicio = QDate(agora.date().year(), agora.date().month(), 1).startOfDay();
    m_fim = agora;
    Q_EMIT changed();
    carregarObras();
}

QCoro::Task<> ModalSelecaoObrasState::carregarObras()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        const FolhaPagamentoService servico(s->data, [s]() -> std::optional<AuthUser> {
            return s->currentUser ? s->currentUser() : std::nullopt;
        });
        auto listagem = step(servico.listarObrasAtivas());
        const auto ativas = co_await listagem;
        if (!aberta())
            co_return;
        m_obras.clear();
        m_selecao.clear();
        for (const ObraAtiva &o : ativas) {
            ObraDoFechamento obra;
            obra.docId = o.id;
            obra.nome = o.nome;
            m_obras.append(obra);
            m_selecao.append(obra.docId);
        }
        m_carregando = false;
        atualizarModelo();
    });
    co_await operacao;
}

void ModalSelecaoObrasState::alternarObra(const QString &id)
{
    if (m_selecao.contains(id))
        m_selecao.removeAll(id);
    else if (std::any_of(m_obras.cbegin(), m_obras.cend(), [&id](const ObraDoFechamento &o) { return o.docId == id; }))
        m_selecao.append(id);
    atualizarModelo();
}

void ModalSelecaoObrasState::alternarTodas()
{
    const bool todas = todasSelecionadas();
    m_selecao.clear();
    if (!todas) {
        for (const ObraDoFechamento &o : std::as_const(m_obras))
            m_selecao.append(o.docId);
    }
    atualizarModelo();
}

void ModalSelecaoObrasState::atualizarModelo()
{
    QList<ObraDoFechamento> linhas = m_obras;
    for (ObraDoFechamento &o : linhas)
        o.selecionado = m_selecao.contains(o.docId);
    m_modelo->apply(linhas, [](const ObraDoFechamento &o) { return o.docId; });
    Q_EMIT changed();
}

QCoro::Task<> ModalSelecaoObrasState::executarAlterarPeriodo()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return;
    const QDateTime agora = s->agora();
    auto operacao = guarded([this, s, agora](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(moduleUrl(u"widgets/ModalSeletorPeriodo.qml"),
                                             {{QStringLiteral("dataMinima"), QDate(2023, 1, 1).startOfDay()},
                                              {QStringLiteral("dataMaxima"), agora.addSecs(31536000)},
                                              {QStringLiteral("inicio"), m_inicio},
                                              {QStringLiteral("fim"), m_fim},
                                              {QStringLiteral("localeName"), catalogue().localeName()}}));
        QVariant resposta = co_await dialogo;
        if (!aberta())
            co_return;
        if (const auto periodo = periodoEscolhido(std::move(resposta)))
            aplicarPeriodo(periodo->first, periodo->second);
    });
    co_await operacao;
}

void ModalSelecaoObrasState::aplicarPeriodo(QDate inicio, QDate fim)
{
    m_inicio = inicio.startOfDay();
    m_fim = fim.startOfDay();
    Q_EMIT changed();
}

QCoro::Task<> ModalSelecaoObrasState::gerarRelatorio()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->data || !podeGerar() || !m_inicio.isValid())
        co_return;
    // The flag is cleared only while the sheet is open: a sheet closed by its success stays busy
    // while it goes.
    const BusyFlag gerando = [this](bool valor) {
        if (valor || aberta()) {
            m_gerando = valor;
            Q_EMIT changed();
        }
    };
    auto operacao = guarded(gerando, [this, s](Guard step) -> QCoro::Task<> {
        const AppLocalizations &t = catalogue();
        try {
            const FolhaPagamentoService servico(s->data, [s]() -> std::optional<AuthUser> {
                return s->currentUser ? s->currentUser() : std::nullopt;
            });
            auto calculo = step(servico.calcularFolhaUnificada(m_inicio, m_fim, m_selecao, &t));
            const RhPdfService::FolhaPorObra folhas = co_await calculo;
            if (!aberta())
                co_return;
            QHash<QString, QString> nomes;
            for (const ObraDoFechamento &o : std::as_const(m_obras))
                nomes.insert(o.docId, o.nome);
            auto documento = step(RhPdfService::gerarRelatorioFechamentoGeral(pdfHost(*app()), folhas, m_fim, m_inicio, nomes));
            co_await documento;
            if (aberta())
                fechar();
        } catch (const std::exception &e) {
            qCWarning(lcSelecaoObras).noquote() << "Erro ao gerar relatório geral:" << errorMessage(e);
            if (aberta() && s->messages)
                s->messages->showError(t.payrollModalErrGenerate());
        }
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_ModalSelecaoObrasState.cpp"
