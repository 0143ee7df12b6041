/*
 * Keeps the typed fields of a cost estimate as text, works out the total from them at every read
 * and exports the estimate as a PDF. The field setters share camposChanged, which also refreshes
 * the total's text because no total is stored. The export copies the fields before it waits for
 * the PDF, and m_exportando turns away a second export meanwhile.
 */
#include "screens/calculadoras/EstimativaCustosState.h"

#include "core/Clock.h"
#include "l10n/AppLocalizations.h"
#include "pdf/OrcamentoPdfService.h"
#include "services/PropostaLogic.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/PdfShell.h"
#include "utils/CurrencyHelper.h"

#include <QPointer>

#include <cmath>

namespace vindral {

EstimativaCustosState::EstimativaCustosState(QObject *parent)
    : ScreenState(parent)
{
}

void EstimativaCustosState::setNome(const QString &v)
{
    if (v != m_nome) {
        m_nome = v;
        Q_EMIT camposChanged();
    }
}

void EstimativaCustosState::setArea(const QString &v)
{
    if (v != m_area) {
        m_area = v;
        Q_EMIT camposChanged();
    }
}

void EstimativaCustosState::setCustoM2(const QString &v)
{
    if (v != m_custo) {
        m_custo = v;
        Q_EMIT camposChanged();
    }
}

void EstimativaCustosState::setEstado(const QString &v)
{
    // A code outside the list is ignored, so m_estado is always one of those offered.
    if (v != m_estado && estados().contains(v)) {
        m_estado = v;
        Q_EMIT camposChanged();
    }
}

void EstimativaCustosState::setPadrao(int v)
{
    if (v != m_padrao && v >= 0 && v < padroes().size()) {
        m_padrao = v;
        Q_EMIT camposChanged();
    }
}

QStringList EstimativaCustosState::estados()
{
    return {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"), QStringLiteral("BA"),
            QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
            QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"),
            QStringLiteral("PR"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
            QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"), QStringLiteral("SP"),
            QStringLiteral("SE"), QStringLiteral("TO")};
}

QStringList EstimativaCustosState::padroes() const
{
    const AppLocalizations &t = catalogue();
    // m_padrao is a position in this list: its initial 1 means cubPatternR1Normal. Inserting or
    // moving an entry changes what a stored index means.
    return {t.cubPatternR1Low(), t.cubPatternR1Normal(), t.cubPatternR1High(), t.cubPatternPP4(),
            t.cubPatternR8Normal(), t.cubPatternR8High(), t.cubPatternPIS(), t.cubPatternGI()};
}

double EstimativaCustosState::numero(const QString &texto)
{
    QString t = texto.trimmed();
    // "120,5" becomes "120.5" and reads as 120.5. Thousands separators are not handled: "1.234,5"
    // ends up with two points and gives 0.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) && v > 0 ? v : 0.0;
}

double EstimativaCustosState::total() const
{
    // An area of "120,5" at "2000" gives 241000; if either text is unreadable the total is 0.
    return numero(m_area) * numero(m_custo);
}

QString EstimativaCustosState::totalTexto() const
{
    return CurrencyHelper::formatarComLocale(catalogue().localeName(), total());
}

void EstimativaCustosState::setExportando(bool v)
{
    if (v != m_exportando) {
        m_exportando = v;
        Q_EMIT exportandoChanged();
    }
}

QCoro::Task<> EstimativaCustosState::exportar()
{
    // The screen may be destroyed while the PDF is being made; this pointer tells so after the
    // wait.
    QPointer<EstimativaCustosState> self(this);
    AppContext *app = this->app();
    if (!app || m_exportando)
        co_return;
    const AppLocalizations &t = catalogue();
    MessageBarService *mensagens = services() ? services()->messages : nullptr;
    // The name is checked before the exporting flag is raised, so stopping here leaves nothing to
    // undo.
    if (m_nome.trimmed().isEmpty()) {
        Q_EMIT rolarParaTopo();
        if (mensagens && stillShown())
            mensagens->show(MessageBarService::Orange, t.proposalErrFillName());
        co_return;
    }
    setExportando(true);
    OrcamentoPdfService::Estimativa e;
    // Everything is copied before the wait, so edits made during the export do not reach the
    // document.
    e.dataBase = m_dataBase.isValid() ? m_dataBase : app->clock().now();
    e.estado = m_estado;
    e.etapas = PropostaLogic::calcularEtapasPCI(total());
    e.nome = m_nome;
    e.area = numero(m_area);
    e.custoM2 = numero(m_custo);
    e.total = total();
    e.padrao = padroes().value(m_padrao);
    auto geracao = OrcamentoPdfService::gerarRelatorioEstimativaCUB(pdfHost(*app), std::move(e));
    const bool escrito = co_await geracao;
    // Once the object is gone no member may be touched, not even to lower the flag.
    if (!self)
        co_return;
    if (escrito && mensagens && stillShown())
        mensagens->show(MessageBarService::Success, t.proposalSuccessPdf());
    // The flag is lowered whether or not a file was written, so the user can export again.
    setExportando(false);
}

} // namespace vindral

#include "moc_EstimativaCustosState.cpp"
