/*
 * Keeps the sign-up form's fields, reformats phone and document as they are typed, and turns a
 * filled form into an account with a profile. Country, account type and dialling code steer the
 * formats, so changing one of them drops the text typed under the old format. Sending passes
 * validarFormulario() for the messages under the fields, then verificarDados() for a single
 * message, then the account service, and last configurarUsuario(), which needs the signed-in user.
 * The signals split the properties into groups, and estadoChanged also sets off formatosChanged.
 */
#include "screens/login/CadastroUsuarioTelaState.h"

#include "backend/docdb/FieldValue.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "services/PasswordRule.h"
#include "shell/AppServices.h"
#include "models/RecordListModel.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "utils/AppConstants.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcCadastro, "vindral.screens.cadastro")

namespace {

// Key of the choice where the user types the country's name into nomePais.
const QString Outro = QStringLiteral("other");

// Turns the key from CountryFormats::verificarDocumento() into a text; any key but the CNPJ one
// gives the CPF message.
QString textoDoErroDocumento(const QString &chave, const AppLocalizations &l)
{
    if (chave == QLatin1String("registerInvalidCNPJError"))
        return l.registerInvalidCNPJError();
    return l.registerInvalidCPFError();
}

} // namespace

CadastroUsuarioTelaState::CadastroUsuarioTelaState(QObject *parent)
    : ScreenState(parent)
    , m_opcoesPaises(RecordListModel::of<CountryOption>(this))
    , m_opcoesDdi(RecordListModel::of<CountryOption>(this))
{
    // Labels, hints and the country's name are computed from country, account type, dialling code
    // and language, so a change of state or catalogue must announce them too.
    connect(this, &CadastroUsuarioTelaState::estadoChanged, this, &CadastroUsuarioTelaState::formatosChanged);
    connect(this, &ScreenState::catalogueChanged, this, &CadastroUsuarioTelaState::formatosChanged);
    connect(this, &ScreenState::catalogueChanged, this, &CadastroUsuarioTelaState::atualizarOpcoes);
    // Fills both models once now, since the connection above only runs on a later catalogue
    // change.
    atualizarOpcoes();
}

TextLookup CadastroUsuarioTelaState::textos() const
{
    return CountryFormats::textosDe(catalogue());
}

QAbstractItemModel *CadastroUsuarioTelaState::opcoesPaises() const
{
    return m_opcoesPaises;
}

QAbstractItemModel *CadastroUsuarioTelaState::opcoesDdi() const
{
    return m_opcoesDdi;
}

void CadastroUsuarioTelaState::atualizarOpcoes()
{
    const QList<CountryOption> todos = CountryFormats::opcoesDePais(textos());
    QList<CountryOption> comCodigo;
    for (const CountryOption &opcao : todos)
        if (!opcao.diallingCode.isEmpty())
            comCodigo.append(opcao);
    // The plain lists are replaced together with the models, so that C++ readers and the views see
    // the same rows.
    m_listaPaises = todos;
    m_listaDdi = comCodigo;
    m_opcoesPaises->setRecords(todos);
    m_opcoesDdi->setRecords(comCodigo);
}

QString CadastroUsuarioTelaState::nomePaisEscolhido() const
{
    return m_pais.isEmpty() ? QString() : CountryFormats::traduzirPais(m_pais, textos());
}

QString CadastroUsuarioTelaState::documentoLabel() const
{
    return CountryFormats::getDocumentLabel(m_pais, m_tipoConta, textos());
}

QString CadastroUsuarioTelaState::documentoHint() const
{
    return CountryFormats::getDocumentHint(m_pais, m_tipoConta);
}

bool CadastroUsuarioTelaState::documentoComLetras() const
{
    return CountryFormats::documentUsesTextKeyboard(m_pais);
}

QString CadastroUsuarioTelaState::telefoneHint() const
{
    return CountryFormats::getPhoneHint(m_ddi);
}

// An empty address only changes the start value and leaves the e-mail typed so far; the two name
// setters below copy an empty value as well.
void CadastroUsuarioTelaState::setEmailInicial(const QString &email)
{
    if (m_emailInicial == email)
        return;
    m_emailInicial = email;
    Q_EMIT inicioChanged();
    // A given address fills the field, which is then read-only.
    if (!email.isEmpty())
        setEmail(email);
}

void CadastroUsuarioTelaState::setNomeInicial(const QString &nome)
{
    // Giving the same start value again ends here, so it does not overwrite a name the user has
    // edited since.
    if (m_nomeInicial == nome)
        return;
    m_nomeInicial = nome;
    Q_EMIT inicioChanged();
    setNome(nome);
}

void CadastroUsuarioTelaState::setSobrenomeInicial(const QString &sobrenome)
{
    if (m_sobrenomeInicial == sobrenome)
        return;
    m_sobrenomeInicial = sobrenome;
    Q_EMIT inicioChanged();
    setSobrenome(sobrenome);
}

void CadastroUsuarioTelaState::setIsGoogle(bool google)
{
    if (m_isGoogle == google)
        return;
    m_isGoogle = google;
    Q_EMIT inicioChanged();
}

void CadastroUsuarioTelaState::setIsApple(bool apple)
{
    if (m_isApple == apple)
        return;
    m_isApple = apple;
    Q_EMIT inicioChanged();
}

void CadastroUsuarioTelaState::setNome(const QString &v)
{
    if (m_nome == v)
        return;
    m_nome = v;
    Q_EMIT camposChanged();
}

void CadastroUsuarioTelaState::setSobrenome(const QString &v)
{
    if (m_sobrenome == v)
        return;
    m_sobrenome = v;
    Q_EMIT camposChanged();
}

void CadastroUsuarioTelaState::setEmail(const QString &v)
{
    if (m_email == v)
        return;
    m_email = v;
    Q_EMIT camposChanged();
}

void CadastroUsuarioTelaState::setNomePais(const QString &v)
{
    if (m_nomePais == v)
        return;
    m_nomePais = v;
    Q_EMIT camposChanged();
}

void CadastroUsuarioTelaState::setSenhaVisivel(bool v)
{
    if (m_senhaVisivel == v)
        return;
    m_senhaVisivel = v;
    Q_EMIT estadoChanged();
}

void CadastroUsuarioTelaState::setConfirmacaoVisivel(bool v)
{
    if (m_confirmacaoVisivel == v)
        return;
    m_confirmacaoVisivel = v;
    Q_EMIT estadoChanged();
}

void CadastroUsuarioTelaState::setTermosAceitos(bool v)
{
    if (m_termosAceitos == v)
        return;
    m_termosAceitos = v;
    Q_EMIT estadoChanged();
}

// Busy flag of the sign-up, handed to guarded() in executarCadastro() and read there to refuse a
// second start.
void CadastroUsuarioTelaState::setSalvando(bool v)
{
    if (m_salvando == v)
        return;
    m_salvando = v;
    Q_EMIT estadoChanged();
}

QString CadastroUsuarioTelaState::fundoUrl() const
{
    const std::shared_ptr<const AppServices> &s = services();
    return s && s->deploymentSetting ? s->deploymentSetting(QStringLiteral("signup_background_url")) : QString();
}

QStringList CadastroUsuarioTelaState::paises() const
{
    QStringList chaves;
    for (const CountryEntry &e : CountryFormats::paises())
        chaves.append(e.key);
    return chaves;
}

// The formatter gets the stored text and the new one. When its result equals the stored text no
// signal goes out, yet the caller still gets that text back to put in the field.
QString CadastroUsuarioTelaState::editarTelefone(const QString &texto)
{
    const QString novo = CountryFormats::getPhoneFormatters(m_ddi).apply(m_telefone, texto);
    if (novo != m_telefone) {
        m_telefone = novo;
        Q_EMIT camposChanged();
    }
    return m_telefone;
}

// Works like editarTelefone(), but the format depends on country and account type together.
QString CadastroUsuarioTelaState::editarDocumento(const QString &texto)
{
    const QString novo = CountryFormats::getDocumentFormatters(m_pais, m_tipoConta).apply(m_documento, texto);
    if (novo != m_documento) {
        m_documento = novo;
        Q_EMIT camposChanged();
    }
    return m_documento;
}

void CadastroUsuarioTelaState::editarSenha(const QString &texto)
{
    // The text is kept as typed, outer spaces included, and is compared with the confirmation in
    // that form.
    if (m_senha != texto) {
        m_senha = texto;
        Q_EMIT camposChanged();
    }
    // The rule is judged on the password as it will be stored: trimmed.
    const bool forte = isStrongPassword(texto.trimmed());
    // Collects the changes of both flags, so that estadoChanged goes out at most once per edit.
    bool mudou = forte != m_senhaForte;
    m_senhaForte = forte;
    if (!m_confirmacao.isEmpty() && !m_confirmacaoDigitada) {
        m_confirmacaoDigitada = true;
        mudou = true;
    }
    if (mudou)
        Q_EMIT estadoChanged();
}

void CadastroUsuarioTelaState::editarConfirmacao(const QString &texto)
{
    if (m_confirmacao != texto) {
        m_confirmacao = texto;
        Q_EMIT camposChanged();
    }
    // The flag follows whether the field holds text, so it falls back to false when the user
    // clears the confirmation.
    const bool digitada = !texto.isEmpty();
    if (digitada != m_confirmacaoDigitada) {
        m_confirmacaoDigitada = digitada;
        Q_EMIT estadoChanged();
    }
}

void CadastroUsuarioTelaState::escolherPais(const QString &chave)
{
    m_pais = chave;
    // For "other", and for a key that find() does not know, the previous code and flag stay: on a
    // fresh form, choosing "other" leaves "+55" and "br".
    if (chave != Outro) {
        if (const CountryEntry *e = CountryFormats::find(chave)) {
            m_ddi = e->diallingCode;
            m_flagCode = e->flagCode;
        }
    }
    m_documento.clear();
    m_telefone.clear();
    Q_EMIT estadoChanged();
    Q_EMIT camposChanged();
}

void CadastroUsuarioTelaState::escolherTipoConta(const QString &tipo)
{
    // Anything but "juridica" becomes "fisica", an empty string too, so m_tipoConta only ever
    // holds one of these two values.
    m_tipoConta = tipo == QLatin1String("juridica") ? tipo : QStringLiteral("fisica");
    // The phone stays, since its format does not depend on the account type.
    m_documento.clear();
    Q_EMIT estadoChanged();
    Q_EMIT camposChanged();
}

void CadastroUsuarioTelaState::escolherDdi(const QString &ddi, const QString &flagCode)
{
    m_ddi = ddi;
    m_flagCode = flagCode;
    // Only the phone is formatted by the code; the document follows the country, which has not
    // changed.
    m_telefone.clear();
    Q_EMIT estadoChanged();
    Q_EMIT camposChanged();
}

bool CadastroUsuarioTelaState::aplicarDdiCustom(const QString &texto)
{
    if (!CountryFormats::ddiCustomValido(texto))
        return false;
    // The code is stored trimmed, so " +351 " is kept as "+351". A typed code brings no flag,
    // hence the empty one.
    escolherDdi(texto.trimmed(), QString());
    return true;
}

void CadastroUsuarioTelaState::abrirSeletorDdi()
{
    if (!services())
        return;
    // The sheet is handed this object itself, so a choice made there can act directly on the
    // form's state.
    services()->dialogs->open(moduleUrl(u"screens/login/SeletorDdiSheet.qml"),
                           {{QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}}, DialogHost::BottomSheet);
}

void CadastroUsuarioTelaState::abrirDdiCustom()
{
    if (!services())
        return;
    services()->dialogs->open(moduleUrl(u"screens/login/ModalDdiCustom.qml"),
                           {{QStringLiteral("estado"), QVariant::fromValue<QObject *>(this)}});
}

void CadastroUsuarioTelaState::abrirTermos()
{
    if (services())
        services()->navigator->push(moduleUrl(u"screens/onboarding/TermosUsoTela.qml"));
}

void CadastroUsuarioTelaState::abrirPrivacidade()
{
    if (services())
        services()->navigator->push(moduleUrl(u"screens/onboarding/PoliticaPrivacidadeTela.qml"));
}

// Checks all fields before it returns, so several messages can appear at once. The new map
// replaces the old one as a whole, which removes the message of a field corrected since.
bool CadastroUsuarioTelaState::validarFormulario()
{
    const AppLocalizations &l = catalogue();
    QMap<QString, QString> erros;
    if (m_nome.isEmpty())
        erros.insert(QStringLiteral("nome"), l.registerRequiredField());
    if (m_sobrenome.isEmpty())
        erros.insert(QStringLiteral("sobrenome"), l.registerRequiredField());
    if (m_pais.isEmpty())
        erros.insert(QStringLiteral("pais"), l.registerRequiredField());
    if (m_pais == Outro && m_nomePais.isEmpty())
        erros.insert(QStringLiteral("nomePais"), l.registerRequiredField());
    if (m_documento.isEmpty())
        erros.insert(QStringLiteral("documento"), l.registerRequiredField());
    if (m_telefone.isEmpty())
        erros.insert(QStringLiteral("telefone"), l.registerIncompletePhoneError());
    // Only looks for the two characters anywhere in the text: "ana@site" is refused for its
    // missing dot, while "a.b@c" passes.
    if (!m_email.contains(QLatin1Char('@')) || !m_email.contains(QLatin1Char('.')))
        erros.insert(QStringLiteral("email"), l.registerInvalidEmailError());
    // The password fields stay empty for a Google or Apple account, so checking them would block
    // every such sign-up.
    if (!modoSocial()) {
        if (m_senha.isEmpty())
            erros.insert(QStringLiteral("senha"), l.registerFieldRequired());
        // An empty confirmation is reported as missing and not as a mismatch, which is why this
        // test comes first.
        if (m_confirmacao.isEmpty())
            erros.insert(QStringLiteral("confirmacao"), l.registerConfirmPasswordRequired());
        else if (m_confirmacao != m_senha)
            erros.insert(QStringLiteral("confirmacao"), l.registerPasswordMismatchError());
    }
    if (erros != m_erros) {
        m_erros = erros;
        Q_EMIT errosCamposChanged();
    }
    return erros.isEmpty();
}

// Stops at the first problem, because the result is shown as one message. Once validarFormulario()
// has passed, the country and mismatch checks here cannot fail; they matter to a caller that comes
// here directly.
QString CadastroUsuarioTelaState::verificarDados(const AppLocalizations &l) const
{
    if (m_pais.isEmpty())
        return l.registerRequiredField();
    if (!modoSocial()) {
        // Judged in the trimmed form that is later sent, so outer spaces cannot help a weak
        // password through.
        if (!isStrongPassword(m_senha.trimmed()))
            return l.registerWeakPasswordError();
        if (m_senha != m_confirmacao)
            return l.registerPasswordMismatchError();
    }
    if (!m_termosAceitos)
        return l.registerAcceptTermsError();
    // The result is a message key and not yet a text; an empty key means that the document passes.
    const QString erroDocumento = CountryFormats::verificarDocumento(m_pais, m_tipoConta, m_documento);
    if (!erroDocumento.isEmpty())
        return textoDoErroDocumento(erroDocumento, l);
    return {};
}

QCoro::Task<> CadastroUsuarioTelaState::executarCadastro()
{
    // A tap during a running sign-up, or while hasData() is false, does nothing and shows no
    // message.
    if (m_salvando || !hasData())
        co_return;
    // Ends without a further message, because the errors already stand under their fields.
    if (!validarFormulario())
        co_return;
    const AppLocalizations &l = catalogue();
    const QString problema = verificarDados(l);
    if (!problema.isEmpty()) {
        mostrarErro(problema);
        co_return;
    }
    // The lambda holds the catalogue's address, so the catalogue itself must outlive the suspended
    // work.
    auto operacao = guarded(&CadastroUsuarioTelaState::setSalvando, [this, l = &l](Guard step) -> QCoro::Task<> {
        // Both texts are converted from the form shown in the field to the stored one, the phone
        // together with its dialling code.
        const QString documento = CountryFormats::documentoArmazenado(m_documento);
        const QString telefone = CountryFormats::telefoneArmazenado(m_ddi, m_telefone);
        const std::shared_ptr<const AppServices> s = services();
        // No value means that the account step succeeded; a value is the text to show to the user.
        std::optional<QString> mensagem;
        if (modoSocial()) {
            auto completar = step(s->completarCadastroOAuth(documento, *l, m_nome.trimmed(), m_sobrenome.trimmed(),
                                                              telefone, m_tipoConta));
            mensagem = co_await completar;
        } else {
            auto criar = step(s->cadastrarCompleto(documento, m_email.trimmed(), *l, m_nome.trimmed(),
                                                     m_senha.trimmed(), m_sobrenome.trimmed(), telefone, m_tipoConta));
            mensagem = co_await criar;
        }
        // A refused account ends the run before the profile is written, and the form stays on the
        // navigator.
        if (mensagem) {
            mostrarErro(*mensagem);
            co_return;
        }
        // Must follow the account step, since configurarUsuario() writes under the uid of the user
        // signed in by then.
        auto configuracao = step(configurarUsuario());
        co_await configuracao;
        setSalvando(false);
        // The first verification screen takes over from the start.
        if (stillShown())
            s->navigator->pushNamedAndRemoveAll(QStringLiteral("/"));
    });
    co_await operacao;
}

QCoro::Task<> CadastroUsuarioTelaState::configurarUsuario()
{
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s->currentUser();
    // Without a signed-in user there is no uid to write under, and the task ends without an error.
    if (!user || !hasData())
        co_return;
    // The language is looked up by country key, so for "other" the lookup gets that key, while the
    // profile below gets the typed name, trimmed.
    const QString idioma = AppConstants::getLanguageCodeByCountry(m_pais);
    const PerfilPatch dados = PerfilPatch::configuracaoInicial(m_pais == Outro ? m_nomePais.trimmed() : m_pais, idioma);
    try {
        auto escrita = UsuariosRepository(s->data).merge(user->uid, dados);
        co_await escrita;
    } catch (const std::exception &e) {
        // The account exists by now, so a failed profile write is only logged and the sign-up
        // still goes on to the "/" route.
        qCWarning(lcCadastro).noquote() << "Erro ao configurar usuário pós-cadastro: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> CadastroUsuarioTelaState::executarCancelarEVoltar()
{
    if (!services())
        co_return;
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> s = services();
        if (modoSocial() && hasData()) {
            // No half-registered Google or Apple session may stay open.
            qCInfo(lcCadastro).noquote() << "🛑 [CadastroUsuario] Cancelamento de fluxo SSO detectado. Deslogando...";
            auto sair = step(s->logout());
            co_await sair;
        }
        // The page can go while the sign-out is awaited, and a pop() after that would hit a
        // different page.
        if (!stillShown())
            co_return;
        Navigator *nav = s->navigator;
        // With a page beneath, leaving returns to it. At depth 1 there is nothing to go back to,
        // so the sign-in page replaces the whole stack.
        if (nav->depth() > 1)
            nav->pop();
        else
            nav->pushNamedAndRemoveAll(QStringLiteral("/login"));
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_CadastroUsuarioTelaState.cpp"
