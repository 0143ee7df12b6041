/*
 * Turns eight editable cost texts into stored numbers and back, and runs the two slow actions of
 * the screen, saving the costs and storing the current month. AdminBiLogic holds the figures; each
 * of its notifications flows into m_campos, typing changes m_campos alone, and a save parses those
 * texts into a CustosOperacionais that goes back to AdminBiLogic. The order of
 * CustosOperacionais::chaves() ties texts, labels and parsed values together by index. Both
 * actions run as guarded coroutines that end in a success or an error message.
 */
#include "screens/admin_bi/AdminBiTelaState.h"

#include "l10n/AppLocalizations.h"
#include "screens/admin_bi/AdminBiLogic.h"
#include "services/ErrorMessage.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "utils/CurrencyHelper.h"

#include <QRegularExpression>

#include <cmath>

namespace vindral {

AdminBiTelaState::AdminBiTelaState(QObject *parent)
    : ScreenState(parent)
    , m_logica(new AdminBiLogic(this))
{
    // Every notification of the figures (a load or a synchronisation starting or ending)
    // rewrites the fields with the values they hold; unsaved typing is replaced then.
    connect(m_logica, &AdminBiLogic::changed, this, &AdminBiTelaState::reescreverCampos);
    // Fills the fields once without waiting for a notification, so that m_campos has one entry per
    // key from the start; editarCampo drops edits to indices that do not exist yet.
    reescreverCampos();
}

void AdminBiTelaState::onStart()
{
    m_logica->setServices(services());
}

void AdminBiTelaState::voltar()
{
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop();
}

// Rebuilds the whole list from the figures in key order. QString::number writes a point whatever
// the locale, a form lerCusto reads back: 12.5 becomes "12.50". Stored decimals beyond the second
// are not shown, so a save that follows stores the rounded amount.
void AdminBiTelaState::reescreverCampos()
{
    QStringList campos;
    for (const QString &chave : CustosOperacionais::chaves())
        campos << QString::number(m_logica->custos().valor(chave), 'f', 2);
    m_campos = campos;
    Q_EMIT camposReescritos();
}

// Keeps the typed text unparsed and emits nothing, so a half-typed number such as "12," is not
// rewritten under the user's cursor. Checking is left to the save.
void AdminBiTelaState::editarCampo(int indice, const QString &texto)
{
    if (indice >= 0 && indice < m_campos.size())
        m_campos[indice] = texto;
}

// The order must follow CustosOperacionais::chaves(), since the save names a bad field by the
// index it has there.
QStringList AdminBiTelaState::rotulosCampos() const
{
    const AppLocalizations &l = catalogue();
    return {l.adminBiLabelVps(simbolo()), l.adminBiLabelIaPro(),    l.adminBiLabelFirebase(),  l.adminBiLabelApiIa(),
            l.adminBiLabelAppleDev(),     l.adminBiLabelStoreFee(), l.adminBiLabelStripeFee(), l.adminBiLabelTaxes()};
}

QString AdminBiTelaState::simbolo() const
{
    return CurrencyHelper::getSymbol(catalogue().localeName());
}

QString AdminBiTelaState::valorMoeda(double valor) const
{
    return simbolo() + QLatin1Char(' ') + QString::number(valor, 'f', 2);
}

std::optional<double> AdminBiTelaState::lerCusto(const QString &texto)
{
    // Digits may stand on either side of the mark, but at least one is needed: "12", "12," and
    // ",5" pass, while "," and "1.234,56" do not.
    static const QRegularExpression forma(QStringLiteral("^(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    const QString limpo = texto.trimmed();
    if (!forma.match(limpo).hasMatch())
        return std::nullopt;
    QString comPonto = limpo;
    comPonto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = comPonto.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

void AdminBiTelaState::setSalvando(bool v)
{
    if (m_salvando == v)
        return;
    m_salvando = v;
    Q_EMIT salvandoChanged();
}

// Parses first, then shows the progress message, then writes. A call made while m_salvando is set
// ends at once, so a second press does not start a second write.
QCoro::Task<> AdminBiTelaState::executarSalvar()
{
    if (m_salvando)
        co_return;
    // Every field must read as a number: a field that does not is named and nothing is stored,
    // rather than keeping its old value behind a message of success.
    const QStringList rotulos = rotulosCampos();
    const QStringList &chaves = CustosOperacionais::chaves();
    QList<double> valores;
    for (int i = 0; i < chaves.size(); ++i) {
        // value() gives an empty text for a missing entry, which lerCusto refuses like any other
        // unreadable field.
        const std::optional<double> v = lerCusto(m_campos.value(i));
        if (!v) {
            mostrarErro(catalogue().adminInvalidValue() + QStringLiteral(": ") + rotulos.at(i));
            co_return;
        }
        valores << *v;
    }
    // The positions repeat the order of chaves(); a key added, removed or moved there needs the
    // same change here and in rotulosCampos(). The result is captured by value below, so typing
    // during the write does not alter what is stored.
    CustosOperacionais custos;
    custos.vpsCost = valores.at(0);
    custos.iaCost = valores.at(1);
    custos.firebaseCost = valores.at(2);
    custos.apiIaCost = valores.at(3);
    custos.devAppleCost = valores.at(4);
    custos.appleGoogleFee = valores.at(5);
    custos.stripeFee = valores.at(6);
    custos.impostos = valores.at(7);

    if (stillShown() && services()->messages)
        services()->messages->show(MessageBarService::Info, catalogue().adminBiSaving());
    // The progress message is taken down before the error text is handed back, as on the success
    // path.
    const auto erroAoSalvar = [this](const std::exception &e) {
        if (services()->messages)
            services()->messages->hide();
        return catalogue().adminSaveError() + errorMessage(e);
    };
    auto operacao = guarded(
        &AdminBiTelaState::setSalvando,
        [this, custos](Guard step) -> QCoro::Task<> {
            auto escrita = step.shown(m_logica->salvarCustos(custos));
            co_await escrita;
            if (services()->messages)
                services()->messages->hide();
            showSuccess(catalogue().adminBiSaveSuccess());
        },
        erroAoSalvar);
    co_await operacao;
}

// Has no busy flag of its own: AdminBiLogic::syncing() keeps a second run out. Unlike the save, it
// puts up no progress message, so there is none to hide on either outcome.
QCoro::Task<> AdminBiTelaState::executarSincronizacao()
{
    if (m_logica->syncing())
        co_return;
    const auto erroAoSincronizar = [this](const std::exception &e) { return catalogue().adminBiSyncError(errorMessage(e)); };
    auto operacao = guarded(
        [this](Guard step) -> QCoro::Task<> {
            auto envio = step.shown(m_logica->forcarSincronizacaoGrafico(catalogue()));
            co_await envio;
            showSuccess(catalogue().adminBiSyncSuccess());
        },
        erroAoSincronizar);
    co_await operacao;
}

} // namespace vindral

#include "moc_AdminBiTelaState.cpp"
