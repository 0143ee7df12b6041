/*
 * Lets a client edit name, telephone, photo and password, and delete the account. The load first
 * shows the account's own values, then replaces them with the stored profile and works out the
 * dialling code that governs how the telephone is masked, checked and saved. A missing or short
 * telephone sets a flag that blocks leaving until a save succeeds. Each action is a plain method
 * that starts a coroutine; these refuse to start while the shared busy flag is set, and report
 * failures through the error text they hand to the guard.
 */
#include "screens/area_cliente/configuracoes/ClienteConfiguracoesState.h"

#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/UsuariosRepository.h"
#include "l10n/AppLocalizations.h"
#include "services/ErrorMessage.h"
#include "services/PasswordRule.h"
#include "services/StorageService.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "utils/CountryFormats.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcClienteConfig, "vindral.client.settings")

namespace {

// The stored telephone's shortest valid length, in letters and digits.
constexpr int MinimoDigitos = 10;
// The masked form's shortest valid length: "(00) 0000-0000".
constexpr int MinimoMascarado = 14;

// "(" + the first two + ") " + the next four (of ten) or five (of eleven) + "-" + the last four.
QString mascaraCompleta(const QString &s)
{
    // Callers pass exactly ten or eleven characters, so the middle group has four or five:
    // "11912345678" gives 11 - 6 = 5 and becomes "(11) 91234-5678".
    const qsizetype meio = s.size() - 6;
    return QStringLiteral("(") + s.left(2) + QStringLiteral(") ") + s.mid(2, meio) + QLatin1Char('-') + s.right(4);
}

// A number of these codes follows Brazil's rule: "+55", or none (older saves stored a Brazilian
// number without its code).
bool brasileiro(const QString &ddi)
{
    return ddi.isEmpty() || ddi == QLatin1String("+55");
}

// The digits a Brazilian number has at most; a code of its own takes up to fifteen.
constexpr int MaximoBrasil = 11;
constexpr int MaximoProprio = 15;

// Keeps ASCII digits only, unlike semMascara, which keeps letters too.
QString digitosDe(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d.append(c);
    return d;
}

// The most digits a number of the code takes.
int digitosMaximos(const QString &ddi)
{
    if (brasileiro(ddi))
        return MaximoBrasil;
    if (ddi == QLatin1String("+"))
        return MaximoProprio;
    return CountryFormats::getPhoneFormatters(ddi).maxInput();
}

// A number as the field shows it, by its code's rule; one longer than the rule takes is shown as
// it is, so that nothing of it is cut.
QString exibir(const QString &ddi, const QString &numero)
{
    if (brasileiro(ddi))
        return ClienteConfiguracoesState::telefoneExibido(numero);
    const QString d = digitosDe(numero);
    if (ddi == QLatin1String("+"))
        return d.isEmpty() ? QString() : QLatin1Char('+') + d;
    if (d.size() > digitosMaximos(ddi))
        return numero;
    // The formatter is given an empty previous text, as the whole number is formatted at once and
    // not as an edit of an earlier one.
    return CountryFormats::getPhoneFormatters(ddi).apply({}, d);
}

} // namespace

ClienteConfiguracoesState::ClienteConfiguracoesState(QObject *parent)
    : ScreenState(parent)
{
}

QUrl ClienteConfiguracoesState::url()
{
    return moduleUrl(u"screens/area_cliente/configuracoes/ClienteConfiguracoesScreen.qml");
}

void ClienteConfiguracoesState::onStart()
{
    // A QCoro task starts at once and runs on after its Task object is dropped, so nothing outside
    // sees its outcome. The same holds for the other methods here that discard their task.
    auto carga = carregar();
    Q_UNUSED(carga);
}

void ClienteConfiguracoesState::setNome(const QString &v)
{
    if (v == m_nome)
        return;
    m_nome = v;
    Q_EMIT camposChanged();
}

void ClienteConfiguracoesState::setTelefone(const QString &v)
{
    if (v == m_telefone)
        return;
    m_telefone = v;
    Q_EMIT camposChanged();
}

void ClienteConfiguracoesState::setNovaSenha(const QString &v)
{
    m_novaSenha = v;
    m_senhaForte = isStrongPassword(v);
    // While no confirmation is typed the match flag is left alone, so typing the first password
    // does not raise a mismatch by itself.
    if (!m_confirmacaoSenha.isEmpty())
        m_senhasCoincidem = m_confirmacaoSenha == m_novaSenha;
    Q_EMIT senhaChanged();
}

void ClienteConfiguracoesState::setConfirmacaoSenha(const QString &v)
{
    m_confirmacaoSenha = v;
    m_senhasCoincidem = v == m_novaSenha;
    Q_EMIT senhaChanged();
}

void ClienteConfiguracoesState::setSenhaVisivel(bool v)
{
    if (v == m_senhaVisivel)
        return;
    m_senhaVisivel = v;
    Q_EMIT senhaChanged();
}

void ClienteConfiguracoesState::setOcupado(bool v)
{
    if (v == m_ocupado)
        return;
    m_ocupado = v;
    Q_EMIT ocupadoChanged();
    // The password signal is emitted too, so bindings notified by it are also re-evaluated when
    // the busy state changes.
    Q_EMIT senhaChanged();
}

void ClienteConfiguracoesState::setFotoUrl(const QString &v)
{
    if (v == m_fotoUrl)
        return;
    m_fotoUrl = v;
    Q_EMIT fotoUrlChanged();
}

void ClienteConfiguracoesState::setTelefoneObrigatorio(bool v)
{
    if (v == m_telefoneObrigatorio)
        return;
    m_telefoneObrigatorio = v;
    Q_EMIT telefoneObrigatorioChanged();
}

// Rebuilds the Brazilian mask from the digits of the edited text, whatever punctuation it holds.
// Seven digits "1191234" give "(11) 9123-4"; at eleven the groups shift to "(11) 91234-5678".
QString ClienteConfiguracoesState::mascararTelefone(const QString &antes, const QString &depois)
{
    QString d;
    for (const QChar c : depois)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d.append(c);
    // An edit that would go past eleven digits, or reach eleven without a 9 as the third digit, is
    // refused by returning the previous text.
    if (d.size() > 11 || (d.size() == 11 && d.at(2) != QLatin1Char('9')))
        return antes;
    if (d.isEmpty())
        return {};
    // The closing bracket waits for the third digit. If it were added after two, erasing it would
    // leave the same two digits and the mask would put it straight back.
    if (d.size() <= 2)
        return QStringLiteral("(") + d;
    if (d.size() <= 6)
        return QStringLiteral("(") + d.left(2) + QStringLiteral(") ") + d.mid(2);
    if (d.size() <= 10)
        return QStringLiteral("(") + d.left(2) + QStringLiteral(") ") + d.mid(2, 4) + QLatin1Char('-') + d.mid(6);
    return mascaraCompleta(d);
}

// Applies the rule of the current dialling code to an edit: the Brazilian mask, a bare "+"
// followed by up to fifteen digits, or the country's own formatter. For the first two, an edit
// that is too long gives back the previous text.
QString ClienteConfiguracoesState::formatarTelefone(const QString &antes, const QString &depois) const
{
    if (brasileiro(m_ddi))
        return mascararTelefone(antes, depois);
    if (m_ddi == QLatin1String("+")) {
        const QString d = digitosDe(depois);
        if (d.size() > MaximoProprio)
            return antes;
        return d.isEmpty() ? QString() : QLatin1Char('+') + d;
    }
    return CountryFormats::getPhoneFormatters(m_ddi).apply(antes, depois);
}

QString ClienteConfiguracoesState::telefoneHint() const
{
    if (brasileiro(m_ddi))
        return QStringLiteral("(00) 00000-0000");
    if (m_ddi == QLatin1String("+"))
        return QLatin1Char('+') + CountryFormats::getPhoneHint(m_ddi);
    return CountryFormats::getPhoneHint(m_ddi);
}

int ClienteConfiguracoesState::digitosMinimos(const QString &ddi)
{
    if (brasileiro(ddi))
        return MinimoDigitos;
    if (ddi == QLatin1String("+"))
        return 8;
    const InputFormat f = CountryFormats::getPhoneFormatters(ddi);
    // A country with a mask needs the mask filled completely, so its minimum equals its maximum.
    // One without a mask needs at least six.
    return f.mask.isEmpty() ? 6 : f.maxInput();
}

// Splits a stored telephone into its dialling code and the number as the field shows it.
// "+5511912345678" with the code "+55" yields "(11) 91234-5678". A number with an unrecognised
// code gets the bare "+" as its code and keeps all its digits.
ClienteConfiguracoesState::TelefoneDoPerfil ClienteConfiguracoesState::telefoneDoPerfil(const QString &armazenado,
                                                                                        const QString &ddiDoPais)
{
    const QString t = armazenado.trimmed();
    if (t.startsWith(QLatin1Char('+'))) {
        const QString ddi = CountryFormats::ddiDoTelefone(t);
        // A code typed by hand at sign-up: the number keeps it, whole.
        if (ddi.isEmpty())
            return {QStringLiteral("+"), exibir(QStringLiteral("+"), t)};
        const QString numero = t.mid(ddi.size());
        return {ddi, exibir(ddi, brasileiro(ddi) ? semMascara(numero) : numero)};
    }
    // Stored without a code: the sign-up country's. Older saves of this screen stored the code's
    // digits in front of the number, as if they were its area code: they are taken off.
    QString numero = armazenado;
    if (!ddiDoPais.isEmpty()) {
        const QString d = semMascara(armazenado);
        const QString codigo = ddiDoPais.mid(1);
        // The leading digits are taken as a code only if the whole is too long for the country and
        // the rest is long enough. With "+55", "5511912345678" has 13 digits, more than 11, and
        // leaves 11, so the 55 goes. "55912345678" has just 11, so its 55 stays as the area code.
        if (d.startsWith(codigo) && d.size() > digitosMaximos(ddiDoPais) && d.size() - codigo.size() >= digitosMinimos(ddiDoPais))
            numero = d.mid(codigo.size());
    }
    return {ddiDoPais, exibir(ddiDoPais, numero)};
}

QString ClienteConfiguracoesState::telefoneParaGravar(const QString &ddi, const QString &numero)
{
    const QString d = semMascara(numero.trimmed());
    // With the bare "+" the shown text already starts with a plus sign; semMascara removes it and
    // it is added once again. Code "+55" with "(11) 91234-5678" gives "+5511912345678". An empty
    // code leaves the number without a prefix.
    return ddi == QLatin1String("+") ? QLatin1Char('+') + d : ddi + d;
}

// Finds the index just after the given count of digits, skipping mask characters: in "(11) 91234"
// the third digit is at index 5, so the result is 6. A count of zero or less gives 0, and a count
// beyond the digits present gives the end of the text.
int ClienteConfiguracoesState::posicaoAposDigitos(const QString &texto, int digitos)
{
    if (digitos <= 0)
        return 0;
    int vistos = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i).isDigit() && ++vistos == digitos)
            return int(i + 1);
    }
    return int(texto.size());
}

// Letters are kept along with digits, so lengths measured on this result count both.
QString ClienteConfiguracoesState::semMascara(const QString &texto)
{
    QString s;
    for (const QChar c : texto) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            s.append(c);
    }
    return s;
}

QString ClienteConfiguracoesState::telefoneExibido(const QString &armazenado)
{
    if (armazenado.isEmpty() || armazenado.contains(QLatin1Char('(')))
        return armazenado;
    const QString s = semMascara(armazenado);
    // A number made only of zeros counts as absent. This must come before the length test, which
    // would mask ten zeros as if they were a real number; the empty result makes the load demand a
    // telephone.
    if (!s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char('0'); }))
        return {};
    if (s.size() == 10 || s.size() == 11)
        return mascaraCompleta(s);
    // Any other length fits no Brazilian mask and is shown unchanged.
    return armazenado;
}

void ClienteConfiguracoesState::mostrarAlertaObrigatoriedade()
{
    if (services() && services()->messages && stillShown())
        services()->messages->show(MessageBarService::Warning, catalogue().clientSettingsPhoneSnackWarning(), 5000);
}

void ClienteConfiguracoesState::voltar()
{
    // Leaving is refused until a telephone has been saved; executarSalvar clears the flag after
    // its write.
    if (m_telefoneObrigatorio) {
        mostrarAlertaObrigatoriedade();
        return;
    }
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop();
}

QCoro::Task<> ClienteConfiguracoesState::carregar()
{
    if (!hasData() || !services()->currentUser)
        co_return;
    const std::optional<AuthUser> user = services()->currentUser();
    if (!user)
        co_return;
    // The account's photo and name are shown before the profile is read, so they remain if that
    // read fails or finds no profile.
    setFotoUrl(user->photoURL);
    setNome(user->displayName);
    auto operacao = guarded([this, user = *user](Guard step) -> QCoro::Task<> {
        std::optional<PerfilUsuario> perfil;
        try {
            const UsuariosRepository usuarios(services()->data);
            auto leitura = step(usuarios.read(user.uid));
            perfil = co_await leitura;
        } catch (const BackendError &e) {
            // Only logged: the screen stays usable with the account's values.
            qCDebug(lcClienteConfig).noquote() << "Erro ao carregar perfil: " + e.message();
            co_return;
        }
        // Without a profile the telephone is not required.
        if (!perfil)
            co_return;
        const QVariant nome = perfil->valor(records::key<PerfilUsuario>("nome"));
        const QVariant fone = perfil->valor(records::key<PerfilUsuario>("telefone"));
        const QVariant foto = perfil->valor(records::key<PerfilUsuario>("foto_url"));
        const TelefoneDoPerfil telefone = telefoneDoPerfil(fone.isNull() ? QString() : fone.toString(),
                                                           CountryFormats::diallingCode(perfil->pais()));
        // The code must be set before the telephone: the setter's notification makes bindings
        // re-read values that depend on the code, such as the hint.
        m_ddi = telefone.ddi;
        // Only a null field falls back to the account's value; a stored empty text is kept as it
        // is.
        setNome(nome.isNull() ? user.displayName : nome.toString());
        setTelefone(telefone.numero);
        // The two setters stay silent when their text is unchanged, yet the dialling code may have
        // changed, so the signal is emitted here regardless.
        Q_EMIT camposChanged();
        setFotoUrl(foto.isNull() ? user.photoURL : foto.toString());
        // The check uses the minimum of the code just loaded: a Brazilian number with nine digits,
        // or none at all, makes the telephone required.
        if (telefone.numero.isEmpty() || semMascara(telefone.numero).size() < digitosMinimos(m_ddi)) {
            setTelefoneObrigatorio(true);
            mostrarAlertaObrigatoriedade();
        }
    });
    co_await operacao;
}

void ClienteConfiguracoesState::salvar()
{
    auto operacao = executarSalvar();
    Q_UNUSED(operacao);
}

QCoro::Task<> ClienteConfiguracoesState::executarSalvar()
{
    if (m_ocupado || !hasData())
        co_return;
    const AppLocalizations &l = catalogue();
    // The form's own checks: blanks count as a name.
    m_erroNome = m_nome.isEmpty() ? l.clientSettingsNameError() : QString();
    // For Brazil the length of the masked text is measured: "(11) 9123-4567" has exactly 14
    // characters and passes, whereas the same ten digits without the mask do not. Other codes are
    // measured by their letters and digits.
    const bool curto = brasileiro(m_ddi) ? m_telefone.size() < MinimoMascarado
                                         : semMascara(m_telefone).size() < digitosMinimos(m_ddi);
    m_erroTelefone = m_telefone.isEmpty() ? l.clientSettingsPhoneErrorEmpty()
                     : curto              ? l.clientSettingsPhoneErrorInvalid()
                                          : QString();
    Q_EMIT errosChanged();
    const std::optional<AuthUser> user = services()->currentUser ? services()->currentUser() : std::nullopt;
    // The field errors are published before this exit, so they also clear when the fields are
    // right but no user is signed in.
    if (!m_erroNome.isEmpty() || !m_erroTelefone.isEmpty() || !user)
        co_return;
    // A Brazilian text can reach 14 characters through punctuation or blanks alone, so its letters
    // and digits are counted as well. Other codes have already passed this same test above.
    if (semMascara(m_telefone.trimmed()).size() < digitosMinimos(m_ddi)) {
        mostrarErro(l.clientSettingsPhoneErrorInvalid());
        co_return;
    }
    // Stored as the sign-up stores it: the dialling code kept in front of the number's digits.
    const QString telefone = telefoneParaGravar(m_ddi, m_telefone);
    const QString nome = m_nome.trimmed();
    auto operacao = guarded(
        &ClienteConfiguracoesState::setOcupado,
        [this, uid = user->uid, nome, telefone](Guard step) -> QCoro::Task<> {
            const UsuariosRepository usuarios(services()->data);
            auto escrita = step.shown(usuarios.merge(uid, PerfilPatch::dadosCliente(nome, telefone)));
            co_await escrita;
            // Reached only once the write has succeeded; a failure leaves the telephone required
            // and the typed values untouched.
            setTelefoneObrigatorio(false);
            showSuccess(catalogue().clientSettingsSaveSuccess());
            // The field is refilled from the text just stored, through the same conversion as the
            // load, so it looks the same now as after reopening the screen.
            setTelefone(telefoneDoPerfil(telefone, m_ddi).numero);
        },
        [this](const std::exception &e) { return catalogue().clientSettingsSaveError(errorMessage(e)); });
    co_await operacao;
}

void ClienteConfiguracoesState::alterarFoto()
{
    auto operacao = executarAlteracaoFoto();
    Q_UNUSED(operacao);
}

// Picks an image, uploads it, stores the thumbnail's address in the profile and only then shows
// it. A failure at any of these steps therefore leaves the old photo on screen.
QCoro::Task<> ClienteConfiguracoesState::executarAlteracaoFoto()
{
    if (m_ocupado || !hasData() || !services()->pickImage || !services()->uploadPhotoOfKind)
        co_return;
    auto operacao = guarded(
        &ClienteConfiguracoesState::setOcupado,
        [this](Guard step) -> QCoro::Task<> {
            auto escolha = step.shown(services()->pickImage(false, 70));
            const std::optional<QString> arquivo = co_await escolha;
            // The user is read after the picker returns, because the session may have ended while
            // it was open. Picking nothing ends the action without a message.
            const std::optional<AuthUser> user = services()->currentUser ? services()->currentUser() : std::nullopt;
            if (!arquivo || !user)
                co_return;
            const QString pasta = QStringLiteral("usuarios/") + user->uid + QStringLiteral("/perfil");
            auto envio = step(services()->uploadPhotoOfKind(*arquivo, pasta, TipoUpload::perfil));
            const FotoEnviada foto = co_await envio;
            const UsuariosRepository usuarios(services()->data);
            auto escrita = step(usuarios.merge(user->uid, PerfilPatch::fotoCliente(foto.urlThumb)));
            co_await escrita;
            setFotoUrl(foto.urlThumb);
            showSuccess(catalogue().clientSettingsPhotoSuccess());
        },
        [this](const std::exception &e) { return catalogue().clientSettingsPhotoError(errorMessage(e)); });
    co_await operacao;
}

void ClienteConfiguracoesState::removerFoto()
{
    auto operacao = executarRemocaoFoto();
    Q_UNUSED(operacao);
}

QCoro::Task<> ClienteConfiguracoesState::executarRemocaoFoto()
{
    const std::optional<AuthUser> user = hasData() && services()->currentUser ? services()->currentUser() : std::nullopt;
    if (m_ocupado || !user)
        co_return;
    auto operacao = guarded(
        &ClienteConfiguracoesState::setOcupado,
        [this, uid = user->uid](Guard step) -> QCoro::Task<> {
            const UsuariosRepository usuarios(services()->data);
            auto escrita = step(usuarios.update(uid, PerfilPatch::fotoClienteRemovida()));
            co_await escrita;
            // The shown photo is emptied only after the profile has been updated, so a failed
            // removal keeps it visible.
            setFotoUrl(QString());
            if (services()->messages && stillShown())
                services()->messages->show(MessageBarService::Info, catalogue().clientSettingsPhotoRemoved());
        },
        [this](const std::exception &e) { return catalogue().clientSettingsPhotoRemoveError(errorMessage(e)); });
    co_await operacao;
}

void ClienteConfiguracoesState::alterarSenha()
{
    auto operacao = executarAlteracaoSenha();
    Q_UNUSED(operacao);
}

QCoro::Task<> ClienteConfiguracoesState::executarAlteracaoSenha()
{
    const std::optional<AuthUser> user = hasData() && services()->currentUser ? services()->currentUser() : std::nullopt;
    if (m_ocupado || !user || m_novaSenha.isEmpty() || !services()->updatePassword)
        co_return;
    const AppLocalizations &l = catalogue();
    // The account keeps the typed password without surrounding blanks, so the rule must hold for
    // that text as well as for what was typed: blanks at the ends never make a password strong.
    const QString senha = m_novaSenha.trimmed();
    if (!isStrongPassword(m_novaSenha) || !isStrongPassword(senha)) {
        mostrarErro(l.clientSettingsPassWeak());
        co_return;
    }
    // The texts are compared as typed, so a blank at the end of just one of them is a mismatch
    // even though the trimmed passwords would be equal. The flag is set here because setNovaSenha
    // does not update it while the confirmation is empty.
    if (m_confirmacaoSenha != m_novaSenha) {
        m_senhasCoincidem = false;
        Q_EMIT senhaChanged();
        mostrarErro(l.clientSettingsPassErrorMatch());
        co_return;
    }
    auto operacao = guarded(
        &ClienteConfiguracoesState::setOcupado,
        [this, senha](Guard step) -> QCoro::Task<> {
            auto troca = step(services()->updatePassword(senha));
            co_await troca;
            if (!stillShown())
                co_return;
            showSuccess(catalogue().clientSettingsPassSuccess());
            // Both texts are dropped once the change has gone through. The match flag returns to
            // true so that the emptied form shows no mismatch.
            m_novaSenha.clear();
            m_confirmacaoSenha.clear();
            m_senhaForte = false;
            m_senhasCoincidem = true;
            Q_EMIT senhaChanged();
        },
        [this](const std::exception &e) {
            // The cause goes to the log only; the user sees a general message without its details.
            qCDebug(lcClienteConfig) << "senha não alterada:" << e.what();
            return catalogue().clientSettingsPassErrorGeneric();
        });
    co_await operacao;
}

void ClienteConfiguracoesState::excluirConta()
{
    auto operacao = executarExclusao();
    Q_UNUSED(operacao);
}

QCoro::Task<> ClienteConfiguracoesState::executarExclusao()
{
    if (m_ocupado || !hasData() || !services()->deleteAccount)
        co_return;
    bool sim = false;
    // The question runs in a guard of its own without the busy setter, so the screen is not marked
    // busy while the dialog waits. The answer is captured by reference, which holds because this
    // coroutine awaits the task before using or leaving the variable.
    auto pergunta = guarded([this, &sim](Guard step) -> QCoro::Task<> {
        const AppLocalizations &l = catalogue();
        auto confirmacao = step.shown(askToConfirm(l.clientSettingsDeleteTitle(), l.clientSettingsDeleteDesc(), l.clientSettingsDeleteConfirmBtn()));
        sim = co_await confirmacao;
    });
    // Not confirmed, or the screen went (or is no longer shown) meanwhile.
    if (!co_await pergunta || !sim)
        co_return;
    auto operacao = guarded(
        &ClienteConfiguracoesState::setOcupado,
        [this](Guard step) -> QCoro::Task<> {
            auto exclusao = step(services()->deleteAccount(pageId(), catalogue()));
            co_await exclusao;
            // The service has left for the sign-in screen: the veil stays while the page goes.
            step.keepBusy();
        },
        [this](const std::exception &) { return catalogue().clientSettingsDeleteError(); });
    co_await operacao;
}

} // namespace vindral

#include "moc_ClienteConfiguracoesState.cpp"
