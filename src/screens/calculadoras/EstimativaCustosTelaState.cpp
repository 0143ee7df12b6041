/*
 * Looks up the unit cost for the chosen state and standard, multiplies it by the typed area and
 * hands the result to the proposal screen. Choosing a state or a standard starts buscar, which
 * stores the cost and its date and then calls calcularTotal; a new area calls calcularTotal
 * directly, with the cost already held. Reads may overlap, and the counter m_leitura lets only the
 * latest one store its answer.
 */
#include "screens/calculadoras/EstimativaCustosTelaState.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "services/CubService.h"
#include "services/ErrorMessage.h"
#include "services/RotulosCub.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "utils/EntradaDigitada.h"
#include "widgets/proposta/PropostaComponentsUtils.h"

#include <QLocale>
#include <QLoggingCategory>


namespace vindral {

Q_LOGGING_CATEGORY(lcEstimativa, "vindral.cub.estimate")

EstimativaCustosTelaState::EstimativaCustosTelaState(QObject *parent)
    : ScreenState(parent)
{
}

void EstimativaCustosTelaState::setNome(const QString &v)
{
    if (v != m_nome) {
        m_nome = v;
        Q_EMIT camposChanged();
    }
}

void EstimativaCustosTelaState::setArea(const QString &v)
{
    if (v != m_area) {
        m_area = v;
        Q_EMIT camposChanged();
        calcularTotal();
    }
}

QStringList EstimativaCustosTelaState::estados()
{
    return {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"), QStringLiteral("BA"),
            QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
            QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"),
            QStringLiteral("PR"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
            QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"), QStringLiteral("SP"),
            QStringLiteral("SE"), QStringLiteral("TO")};
}

void EstimativaCustosTelaState::setUf(const QString &v)
{
    // Every choice the dropdown reports is taken and the table read again.
    if (v.isEmpty() || !estados().contains(v))
        return;
    if (v != m_uf) {
        m_uf = v;
        Q_EMIT escolhaChanged();
    }
    buscar();
}

QStringList EstimativaCustosTelaState::chavesPadroes()
{
    return rotuloscub::chavesDaEstimativa();
}

// The names follow the order of chavesPadroes, so the position picked among them is the index
// setIndicePadrao expects.
QStringList EstimativaCustosTelaState::nomesPadroes() const
{
    QStringList nomes;
    for (const QString &chave : chavesPadroes())
        nomes << rotuloscub::rotuloNaEstimativa(chave, catalogue());
    return nomes;
}

QString EstimativaCustosTelaState::nomePadrao(const QString &chave) const
{
    return rotuloscub::rotuloNaEstimativa(chave, catalogue());
}

void EstimativaCustosTelaState::setIndicePadrao(int i)
{
    const QStringList chaves = chavesPadroes();
    // An index outside the list, such as -1 for no selection, changes nothing and starts no read.
    if (i >= 0 && i < chaves.size())
        setPadrao(chaves.at(i));
}

void EstimativaCustosTelaState::setPadrao(const QString &chave)
{
    if (chave.isEmpty())
        return;
    // Choosing the same standard again emits no signal but still reads the table, which lets the
    // user repeat a failed read.
    if (chave != m_padrao) {
        m_padrao = chave;
        Q_EMIT escolhaChanged();
    }
    buscar();
}

void EstimativaCustosTelaState::setCarregando(bool v)
{
    if (v != m_carregando) {
        m_carregando = v;
        Q_EMIT carregandoChanged();
    }
}

QString EstimativaCustosTelaState::totalTexto() const
{
    return m_total ? PropostaComponentsUtils::formatarMoeda(catalogue(), *m_total) : QString();
}

QString EstimativaCustosTelaState::baseTexto() const
{
    // Before the first answer there is no unit cost, and the text shows a formatted zero.
    return catalogue().cubBaseValue(PropostaComponentsUtils::formatarMoeda(catalogue(), m_custoUnitario.value_or(0)));
}

QString EstimativaCustosTelaState::atualizadoTexto() const
{
    if (!m_atualizacao)
        return {};
    const QLocale locale(catalogue().localeName());
    // The conversion to local time comes before the date is taken, because the day can differ:
    // 01:00 UTC on the 2nd is still the 1st at UTC-3. The day/month/year order is the same in
    // every language.
    return catalogue().cubUpdatedAt(locale.toString(m_atualizacao->toLocalTime().date(), QStringLiteral("dd/MM/yyyy")));
}

std::optional<double> EstimativaCustosTelaState::lerArea(const QString &texto) const
{
    // The language goes along because the meaning of point and comma in a typed number depends on
    // it.
    return lerNumeroDigitado(texto, catalogue().localeName());
}

QString EstimativaCustosTelaState::erroArea() const
{
    // An empty field, or one of spaces alone, is not an error; only text that cannot be read is
    // reported.
    if (m_area.trimmed().isEmpty() || lerArea(m_area))
        return {};
    return catalogue().numberTypedUnreadable(m_area.trimmed());
}

void EstimativaCustosTelaState::calcularTotal()
{
    // The total always matches the area and the unit cost shown: an empty or unreadable area, or
    // a unit cost that is not above zero, leaves no total.
    std::optional<double> total;
    const std::optional<double> area = m_area.isEmpty() ? std::nullopt : lerArea(m_area);
    // An area of 100 at a unit cost of 2500 gives 250000. A cost of 0, stored when the table has
    // no value for the standard, gives no total instead of a total of zero.
    if (area && m_custoUnitario && *m_custoUnitario > 0)
        total = *area * *m_custoUnitario;
    // Comparing the optionals themselves also covers the change from a total to none, while none
    // to none stays silent.
    if (total != m_total) {
        m_total = total;
        Q_EMIT resultadoChanged();
    }
}

QCoro::Task<> EstimativaCustosTelaState::buscar()
{
    // Each read takes the next number. If read 4 answers after read 5 has started, it finds
    // m_leitura at 5 and leaves the values and the loading flag to read 5.
    const int leitura = ++m_leitura;
    setCarregando(true);
    if (!services() || !services()->data)
        co_return;
    auto operacao = guarded([this, leitura](Guard step) -> QCoro::Task<> {
        try {
            const CubService cub(services()->data);
            auto pedido = step.shown(cub.obterValoresCub(m_uf));
            const TabelaCub tabela = co_await pedido;
            // A later search answers for itself.
            if (leitura != m_leitura)
                co_return;
            // A missing value becomes 0.0, so the cost counts as answered but calcularTotal makes
            // no total of it.
            m_custoUnitario = tabela.valor(m_padrao).value_or(0.0);
            m_atualizacao = tabela.atualizacao;
            setCarregando(false);
            // The cost and date can change while the total stays equal, so this signal is emitted
            // regardless; calcularTotal adds its own only when the total differs.
            Q_EMIT resultadoChanged();
            calcularTotal();
        } catch (const std::exception &e) {
            qCDebug(lcEstimativa).noquote() << QStringLiteral("Erro ao buscar CUB: ") + errorMessage(e);
            // A failed older read must not end the loading state of a newer one still running.
            if (leitura == m_leitura)
                setCarregando(false);
        }
    });
    co_await operacao;
}

void EstimativaCustosTelaState::navegarParaProposta()
{
    const AppLocalizations &t = catalogue();
    MessageBarService *mensagens = services() ? services()->messages : nullptr;
    // A total exists only with a unit cost above zero, so a standard without a value is stopped
    // here as well.
    if (!m_total || !m_custoUnitario) {
        if (mensagens && stillShown())
            mensagens->show(MessageBarService::Info, t.cubErrWaitCalc());
        return;
    }
    // Only the text of the area is stored, so the number is read from it again for the next
    // screen.
    const std::optional<double> area = lerArea(m_area);
    if (!area) {
        if (mensagens && stillShown())
            mensagens->show(MessageBarService::Info, t.cubErrInvalidArea());
        return;
    }
    // The proposal gets the translated name, not the key; the same name also builds the suggested
    // title when the user typed none.
    const QString padrao = nomePadrao(m_padrao);
    QVariantMap argumentos{
        {QStringLiteral("total"), *m_total},
        {QStringLiteral("area"), *area},
        {QStringLiteral("nomePadrao"), padrao},
        {QStringLiteral("uf"), m_uf},
        {QStringLiteral("custoUnitario"), *m_custoUnitario},
        {QStringLiteral("nomeSugerido"), m_nome.isEmpty() ? t.cubDefaultProjectName(padrao) : m_nome},
    };
    // Without a known date the key is left out altogether instead of being passed with an empty
    // value.
    if (m_atualizacao)
        argumentos.insert(QStringLiteral("dataReferencia"), *m_atualizacao);
    if (services() && services()->navigator)
        services()->navigator->push(moduleUrl(u"screens/calculadoras/PropostaOrcamentoTela.qml"), argumentos);
}

} // namespace vindral

#include "moc_EstimativaCustosTelaState.cpp"
