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
#include "widgets/FieldListModel.h"
#include "widgets/PeriodoEscolhido.h"

#include <QHash>
#include <QJSValue>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSelecaoObras, "vindral.financeiro_rh.fechamento")

namespace vindral {

ModalSelecaoObrasState::ModalSelecaoObrasState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(new FieldListModel({QStringLiteral("nome"), QStringLiteral("selecionado")}, this))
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
    const QDateTime agora = services() && services()->data ? services()->data->clock().now() : QDateTime::currentDateTime();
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
        const QList<QVariantMap> obras = co_await listagem;
        if (!aberta())
            co_return;
        m_obras = obras;
        m_selecao.clear();
        for (const QVariantMap &o : obras)
            m_selecao.append(o.value(QStringLiteral("id")).toString());
        m_carregando = false;
        atualizarModelo();
    });
    co_await operacao;
}

void ModalSelecaoObrasState::alternarObra(const QString &id)
{
    if (m_selecao.contains(id))
        m_selecao.removeAll(id);
    else if (std::any_of(m_obras.cbegin(), m_obras.cend(), [&id](const QVariantMap &o) { return o.value(QStringLiteral("id")).toString() == id; }))
        m_selecao.append(id);
    atualizarModelo();
}

void ModalSelecaoObrasState::alternarTodas()
{
    const bool todas = todasSelecionadas();
    m_selecao.clear();
    if (!todas) {
        for (const QVariantMap &o : std::as_const(m_obras))
            m_selecao.append(o.value(QStringLiteral("id")).toString());
    }
    atualizarModelo();
}

void ModalSelecaoObrasState::atualizarModelo()
{
    QList<DocumentListModel::Row> linhas;
    for (const QVariantMap &o : std::as_const(m_obras)) {
        const QString id = o.value(QStringLiteral("id")).toString();
        linhas.append({id, QVariantMap{{QStringLiteral("id"), id},
                                       {QStringLiteral("nome"), o.value(QStringLiteral("nome")).toString()},
                                       {QStringLiteral("selecionado"), m_selecao.contains(id)}}});
    }
    m_modelo->apply(linhas);
    Q_EMIT changed();
}

QCoro::Task<> ModalSelecaoObrasState::executarAlterarPeriodo()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return;
    const QDateTime agora = s->data ? s->data->clock().now() : QDateTime::currentDateTime();
    const QVariantMap propriedades{
        {QStringLiteral("dataMinima"), QDate(2023, 1, 1).startOfDay()},
        {QStringLiteral("dataMaxima"), agora.addSecs(31536000)},
        {QStringLiteral("inicio"), m_inicio},
        {QStringLiteral("fim"), m_fim},
        {QStringLiteral("localeName"), catalogue().localeName()},
    };
    auto operacao = guarded([this, s, propriedades](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(moduleUrl(u"widgets/ModalSeletorPeriodo.qml"), propriedades));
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
    QPointer<ModalSelecaoObrasState> self(this);
    m_gerando = true;
    Q_EMIT changed();
    const AppLocalizations &t = catalogue();
    try {
        const FolhaPagamentoService servico(s->data, [s]() -> std::optional<AuthUser> {
            return s->currentUser ? s->currentUser() : std::nullopt;
        });
        auto calculo = servico.calcularFolhaUnificada(m_inicio, m_fim, m_selecao, &t);
        const RhPdfService::FolhaPorObra folhas = co_await calculo;
        if (!self || !aberta())
            co_return;
        QHash<QString, QString> nomes;
        for (const QVariantMap &o : std::as_const(m_obras))
            nomes.insert(o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("nome")).toString());
        auto documento = RhPdfService::gerarRelatorioFechamentoGeral(pdfHost(*app()), folhas, m_fim, m_inicio, nomes);
        co_await documento;
        if (!self)
            co_return;
        if (aberta())
            fechar();
    } catch (const std::exception &e) {
        qCWarning(lcSelecaoObras).noquote() << "Erro ao gerar relatório geral:" << errorMessage(e);
        if (!self)
            co_return;
        if (aberta() && s->messages)
            s->messages->showError(t.payrollModalErrGenerate());
    }
    if (self && aberta()) {
        m_gerando = false;
        Q_EMIT changed();
    }
}

} // namespace vindral

#include "moc_ModalSelecaoObrasState.cpp"
