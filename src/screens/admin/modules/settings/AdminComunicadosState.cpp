/*
 * Keeps the draft of one mass e-mail and sends it to the backend for the chosen audience. Start-up
 * and each accepted language choice overwrite the draft's texts with that language's templates,
 * which the user may then edit. Sending runs in a fixed order: mark the empty required fields, ask
 * for confirmation, build the request from the draft, call the function and report. The sending
 * flag keeps a second dispatch from starting while a call is running.
 */
#include "screens/admin/modules/settings/AdminComunicadosState.h"

#include "domain/configuracoes/PushGlobal.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "screens/admin/modules/settings/SystemSettingsViewState.h"
#include "services/ErrorMessage.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"

namespace vindral {

namespace {

const QString kFuncao = QStringLiteral("adminDispararEmailMassa");

} // namespace

AdminComunicadosState::AdminComunicadosState(QObject *parent)
    : ScreenState(parent)
{
}

QStringList AdminComunicadosState::idiomas()
{
    return SystemSettingsViewState::idiomas();
}

// The order has to match idiomas(), the all-languages entry first and then idiomasComPais(),
// because the selection is tracked by its index in that list.
QStringList AdminComunicadosState::rotulosIdiomas() const
{
    QStringList rotulos{QStringLiteral("🌍 ") + catalogue().adminAllLanguages()};
    // section keeps what follows the first underscore, so "pt_BR" asks for the flag of "BR".
    for (const QString &idioma : PushGlobal::idiomasComPais())
        rotulos << SystemSettingsViewState::bandeira(idioma.section(u'_', 1)) + QStringLiteral("  ") + idioma;
    return rotulos;
}

void AdminComunicadosState::setAssunto(const QString &v)
{
    if (m_assunto == v)
        return;
    m_assunto = v;
    Q_EMIT textosChanged();
}

void AdminComunicadosState::setTitulo(const QString &v)
{
    if (m_titulo == v)
        return;
    m_titulo = v;
    Q_EMIT textosChanged();
}

void AdminComunicadosState::setCorpo(const QString &v)
{
    if (m_corpo == v)
        return;
    m_corpo = v;
    Q_EMIT textosChanged();
}

void AdminComunicadosState::setTextoBotao(const QString &v)
{
    if (m_textoBotao == v)
        return;
    m_textoBotao = v;
    Q_EMIT textosChanged();
}

void AdminComunicadosState::setLinkBotao(const QString &v)
{
    if (m_linkBotao == v)
        return;
    m_linkBotao = v;
    Q_EMIT textosChanged();
}

void AdminComunicadosState::setBotaoAcao(bool v)
{
    if (m_botaoAcao == v)
        return;
    m_botaoAcao = v;
    Q_EMIT botaoAcaoChanged();
}

void AdminComunicadosState::setEnviando(bool v)
{
    if (m_enviando == v)
        return;
    m_enviando = v;
    Q_EMIT enviandoChanged();
}

QString AdminComunicadosState::resolverLocale(const QString &escolha)
{
    if (escolha == QLatin1String("all"))
        return QStringLiteral("pt_BR");
    // Only language and the next part are kept: "es_MX_x" splits into three parts and gives
    // "es_MX". split returns at least one part even for an empty choice, so at(0) is valid.
    const QStringList partes = escolha.split(u'_');
    return partes.size() >= 2 ? partes.at(0) + u'_' + partes.at(1) : partes.at(0);
}

QString AdminComunicadosState::rotuloConfirmacao(const QString &escolha, const AppLocalizations &l)
{
    return escolha == QLatin1String("all") ? l.adminFinanceFilterStatusAll() : escolha;
}

// Overwrites whatever was typed in the subject, title, body and button text, but not the button's
// link.
void AdminComunicadosState::carregarTemplates(const QString &escolha)
{
    const AppLocalizations &l = SupportedLocales::catalogueFor(resolverLocale(escolha));
    QString site = services() && services()->deploymentSetting ? services()->deploymentSetting(QStringLiteral("web_address")).trimmed() : QString();
    // The paths below bring their own slash, so each trailing one is dropped: a setting ending in
    // "//" still gives a single slash before "termos".
    while (site.endsWith(u'/'))
        site.chop(1);
    // The members are assigned directly, not through the setters, so that one signal covers the
    // four texts.
    m_assunto = l.adminTemplateEmailSubject();
    m_titulo = l.adminTemplateEmailTitle();
    m_corpo = l.adminTemplateEmailBody(site + QStringLiteral("/termos"), site + QStringLiteral("/privacidade"));
    m_textoBotao = l.adminTemplateEmailBtn();
    Q_EMIT textosChanged();
}

void AdminComunicadosState::onStart()
{
    // The link is filled here and not with the templates, so choosing another language later keeps
    // the link as typed.
    if (services() && services()->deploymentSetting)
        m_linkBotao = services()->deploymentSetting(QStringLiteral("web_address")).trimmed();
    carregarTemplates(m_idioma);
}

void AdminComunicadosState::escolherIdioma(const QString &escolha)
{
    // A choice outside the list is ignored, which keeps m_idioma findable by indiceIdioma.
    if (!idiomas().contains(escolha))
        return;
    m_idioma = escolha;
    Q_EMIT idiomaChanged();
    carregarTemplates(escolha);
}

PedidoEmailMassa AdminComunicadosState::pedido() const
{
    PedidoEmailMassa p;
    p.subject = m_assunto.trimmed();
    p.title = m_titulo.trimmed();
    p.body = m_corpo.trimmed();
    // With the switch off the button fields keep their defaults, even if a text and link are still
    // in the draft.
    if (m_botaoAcao) {
        p.btnText = m_textoBotao.trimmed();
        p.btnLink = m_linkBotao.trimmed();
    }
    p.idioma = m_idioma;
    return p;
}

QCoro::Task<> AdminComunicadosState::dispararEmailsMassa()
{
    // The required fields count as filled by any character, blanks included.
    m_faltaAssunto = m_assunto.isEmpty();
    m_faltaTitulo = m_titulo.isEmpty();
    m_faltaCorpo = m_corpo.isEmpty();
    Q_EMIT validacaoChanged();
    // The marks are refreshed before this test, so they follow the draft even when a call under
    // way stops the dispatch.
    if (m_faltaAssunto || m_faltaTitulo || m_faltaCorpo || m_enviando || !services())
        co_return;
    const AppLocalizations &l = catalogue();
    // The sending flag goes on once confirmed, and off when the call ends either way.
    auto operacao = guarded(
        [this](bool ativo) {
            // The rising edge is skipped on purpose: guarded starts before the confirmation, and
            // the screen should not show sending while the question is open. The falling edge is
            // handled here so that a failure clears the flag too.
            if (!ativo)
                setEnviando(false);
        },
        [this, l = &l](Guard step) -> QCoro::Task<> {
            auto confirmacao = step(askToConfirm(l->adminCommsEmailAlertTitle(), l->adminEmailConfirmAll(rotuloConfirmacao(m_idioma, *l)),
                                                 l->adminCommsDialogConfirm()));
            if (!co_await confirmacao)
                co_return;
            if (!services()->callFunction)
                co_return;
            // Built after the confirmation and before the wait, so edits made during the call
            // don't change what is sent.
            const QVariant dados = pedido().toRequest();
            setEnviando(true);
            auto chamada = step(services()->callFunction(kFuncao, dados));
            const QVariant resposta = co_await chamada;
            // A reply without "count" puts an empty text in the message; it does not count as a
            // failure.
            showSuccess(l->adminCommsEmailSuccess(resposta.toMap().value(QStringLiteral("count")).toString()));
            // A sent button's text and link are emptied, while the switch, subject, title and body
            // stay. A failed call throws before this point and leaves the draft whole.
            if (m_botaoAcao) {
                m_textoBotao.clear();
                m_linkBotao.clear();
                Q_EMIT textosChanged();
            }
        },
        [l = &l](const std::exception &e) {
            // An audience past the bound of one call is said in the user's language.
            const auto *refused = dynamic_cast<const BackendError *>(&e);
            // The cast gives null for an exception of another type, so refused is tested before
            // its code is read; other errors go through errorMessage.
            return l->adminCommsEmailError(refused && refused->code() == QLatin1String("resource-exhausted") ? l->adminCommsEmailTooMany()
                                                                                                             : errorMessage(e));
        });
    co_await operacao;
}

} // namespace vindral

#include "moc_AdminComunicadosState.cpp"
