/*
 * Loads one state's construction prices and saves them one at a time. Loading fills m_valores from
 * CubService, and atualizarLinhas() turns that map into the rows QML shows. Saving parses the
 * typed text, writes the single value and then updates the map without another load. The first
 * load needs both the application and a positive page id, so it is tried when either arrives.
 */
#include "screens/admin/modules/tools/ToolsViewState.h"

#include "domain/cub/TabelaCub.h"
#include "l10n/AppLocalizations.h"
#include "models/RecordListModel.h"
#include "services/CubService.h"
#include "services/ErrorMessage.h"
#include "services/RotulosCub.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cmath>

namespace vindral {

Q_LOGGING_CATEGORY(lcTools, "vindral.admin.tools")

ToolsViewState::ToolsViewState(QObject *parent)
    : ScreenState(parent)
    , m_linhas(RecordListModel::of<LinhaCub>(this))
{
    // Labels are stored translated in the rows, so a new catalogue means building them again; the
    // prices come from the map without a load.
    connect(this, &ScreenState::catalogueChanged, this, &ToolsViewState::atualizarLinhas);
    // The view sets the application, then the page id: the first load waits for both.
    connect(this, &ScreenState::pageIdChanged, this, [this] {
        // This covers the page id arriving last, and adoptApp() covers the application arriving
        // last. If the application is still absent, executarCarga() returns at its hasData()
        // check.
        if (pageId() > 0)
            carregarDadosEstado();
    });
}

QAbstractItemModel *ToolsViewState::linhas() const
{
    return m_linhas;
}

QStringList ToolsViewState::ufs()
{
    // indiceUf() is a position in this list, and selecionarUf() refuses a code that is not in it.
    return {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
            QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
            QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
            QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
            QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
            QStringLiteral("SP"), QStringLiteral("TO")};
}

std::optional<double> ToolsViewState::lerValor(const QString &texto)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9.]*(,[0-9]*)?$"));
    // Finds a point followed by exactly three digits: it matches in "3.600" but not in "12.5" or
    // "1.2345".
    static const QRegularExpression milhares(QStringLiteral("\\.[0-9]{3}(?![0-9])"));
    const QString t = texto.trimmed();
    if (t.isEmpty() || !forma.match(t).hasMatch())
        return std::nullopt;
    QString numero = t;
    const bool virgula = t.contains(QLatin1Char(','));
    // "12.5" keeps its point and gives 12.5, while "3.600" loses it and gives 3600. "3.600,50" has
    // a comma, so its point is removed and the comma becomes the decimal mark: 3600.50.
    const bool pontoDecimal = !virgula && t.count(QLatin1Char('.')) == 1 && !milhares.match(t).hasMatch();
    if (!pontoDecimal)
        numero.remove(QLatin1Char('.'));
    numero.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = numero.toDouble(&ok);
    // A lone "." or "," passes the shape test but is no number, so it is refused here.
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

QString ToolsViewState::formatar(double valor)
{
    // The locale is fixed, whatever the user's language: 3565 becomes "3.565,00", a form
    // lerValor() reads back to the same number.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2);
}

QString ToolsViewState::nomeTraduzido(const QString &chave, const AppLocalizations &l)
{
    return rotuloscub::rotulo(chave, l);
}

void ToolsViewState::setCarregando(bool v)
{
    if (m_carregando == v)
        return;
    m_carregando = v;
    Q_EMIT carregandoChanged();
}

void ToolsViewState::atualizarLinhas()
{
    QList<LinhaCub> linhas;
    // Rows follow the standard keys, not the map, so their number and order do not depend on what
    // was stored. A standard without a price shows "0,00", and a loaded key outside the standards
    // gets no row.
    for (const QString &chave : TabelaCub::chavesPadrao()) {
        LinhaCub l;
        l.chave = chave;
        l.rotulo = nomeTraduzido(chave, catalogue());
        l.valor = m_valores.value(chave, 0.0);
        l.texto = formatar(l.valor);
        linhas << l;
    }
    m_linhas->setRecords(linhas);
}

void ToolsViewState::mostrarBarra(bool sucesso, const QString &texto) const
{
    // Saving ends after a wait, when the screen may have gone; the message is then dropped.
    if (!stillShown() || !services() || !services()->messages)
        return;
    services()->messages->show(sucesso ? MessageBarService::Success : MessageBarService::Error, texto, 2000);
}

void ToolsViewState::selecionarUf(const QString &uf)
{
    if (!ufs().contains(uf))
        return;
    // The signal is sent only for a real change, but the load below runs either way, so choosing
    // the same state again refreshes it.
    if (m_uf != uf) {
        m_uf = uf;
        Q_EMIT ufChanged();
    }
    carregarDadosEstado();
}

QCoro::Task<> ToolsViewState::executarCarga()
{
    if (!hasData())
        co_return;
    const QString uf = m_uf;
    auto operacao = guarded(&ToolsViewState::setCarregando, [this, uf](Guard step) -> QCoro::Task<> {
        const CubService cub(services()->data);
        auto leitura = step.shown(cub.obterValoresCub(uf));
        const TabelaCub tabela = co_await leitura;
        // Each load replaces the map; a value that is no number shows 0 and is logged.
        m_valores.clear();
        for (auto v = tabela.valores.cbegin(); v != tabela.valores.cend(); ++v) {
            // Each entry is an optional number: *v tests whether there is one and **v reads it.
            // Entries without a number stay out of the map, and only standard keys are logged.
            if (*v) {
                m_valores.insert(v.key(), **v);
            } else if (TabelaCub::chavesPadrao().contains(v.key())) {
                qCDebug(lcTools).noquote() << "Erro ao carregar CUB: " + uf + u'/' + v.key() + QStringLiteral(" não é um número");
            }
        }
        atualizarLinhas();
    });
    co_await operacao;
}

QCoro::Task<> ToolsViewState::executarSalvar(QString chave, QString texto)
{
    // The text is checked before anything else, so an invalid price is reported even when there is
    // no data to write to.
    const std::optional<double> valor = lerValor(texto);
    if (!valor) {
        mostrarBarra(false, catalogue().adminInvalidValue());
        co_return;
    }
    if (!hasData())
        co_return;
    // The save is for the state shown when it started: the value goes into that state's
    // document, and into the map only while that state is still the one shown.
    const QString uf = m_uf;
    // The fixed error text is followed by the exception's own message.
    const auto erro = [this](const std::exception &e) { return catalogue().adminSaveError() + errorMessage(e); };
    // No loading setter is passed here, unlike in executarCarga(), so a save leaves carregando
    // unchanged.
    auto operacao = guarded(
        [this, uf, chave, v = *valor](Guard step) -> QCoro::Task<> {
            const CubService cub(services()->data);
            auto escrita = step.shown(cub.atualizarValorIndividual(uf, chave, v));
            co_await escrita;
            mostrarBarra(true, catalogue().adminSaveSuccess());
            if (m_uf == uf) {
                // Rebuilding the rows also normalises the typed text: "12.5" is shown as "12,50"
                // after the save.
                m_valores.insert(chave, v);
                atualizarLinhas();
            }
        },
        erro);
    co_await operacao;
}

} // namespace vindral

#include "moc_ToolsViewState.cpp"
