/*
 * Holds what the user enters in a purchase form and turns it into one save call on the supplies
 * controller. Picked images are kept as two lists of local paths, and the amount stays masked text
 * until saving reads it back as a number. The controller also provides the camera, the image
 * picker and the busy flag, and its change signal is passed on as the form's own. Choosing a
 * source, picking and saving run as guarded coroutines, and one change signal refreshes every
 * bound field.
 */
#include "screens/suprimentos/NovoSuprimentoState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "domain/suprimentos/SuprimentoModel.h"
#include "screens/suprimentos/SuprimentosController.h"
#include "shell/AppServices.h"
#include "widgets/ValoresQml.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "utils/CurrencyHelper.h"


namespace vindral {

NovoSuprimentoState::NovoSuprimentoState(QObject *parent)
    : ScreenState(parent)
{
}

QObject *NovoSuprimentoState::controller() const
{
    return m_controller.data();
}

SuprimentosController *NovoSuprimentoState::ctrl() const
{
    // Gives null when no controller is set, when it has been destroyed (the QPointer clears
    // itself) or when the object is of another type, so callers test the result.
    return qobject_cast<SuprimentosController *>(m_controller.data());
}

void NovoSuprimentoState::setController(QObject *c)
{
    // The former controller is disconnected first, else its changes would go on refreshing this
    // form. dadosChanged is then forwarded because busy() reads the controller's state and has no
    // signal of its own.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = c;
    if (SuprimentosController *s = ctrl())
        connect(s, &SuprimentosController::dadosChanged, this, &NovoSuprimentoState::camposChanged);
    Q_EMIT camposChanged();
}

void NovoSuprimentoState::setIsEquipe(bool v)
{
    // Switching back to false leaves m_lancar as it is: a form that was once a team member's does
    // not turn posting on by itself.
    m_isEquipe = v;
    // A team member does not post to finance.
    if (v)
        m_lancar = false;
    Q_EMIT camposChanged();
}

void NovoSuprimentoState::setLancar(bool v)
{
    if (m_isEquipe)
        return;
    m_lancar = v;
    Q_EMIT camposChanged();
}

bool NovoSuprimentoState::busy() const
{
    return ctrl() && ctrl()->busy();
}

QString NovoSuprimentoState::prefixoValor() const
{
    return catalogue().localeName() == QLatin1String("pt") ? QStringLiteral("R$ ") : QStringLiteral("$ ");
}

static QStringList enderecos(const QStringList &arquivos)
{
    QStringList r;
    // The lists hold plain file paths, and an image in QML needs an address, so each path becomes
    // a file URL in the same order.
    for (const QString &a : arquivos)
        r.append(QUrl::fromLocalFile(a).toString());
    return r;
}

QStringList NovoSuprimentoState::notasUrls() const
{
    return enderecos(m_notas);
}

QStringList NovoSuprimentoState::materiaisUrls() const
{
    return enderecos(m_materiais);
}

namespace {

// A pause as a task of its own, so that a guard step can wait for it.
QCoro::Task<> pausar(Clock *clock, qint64 ms)
{
    co_await sleepFor(*clock, ms);
}
const QString kPrefixoMascara = QStringLiteral("R$ ");
}

QString NovoSuprimentoState::mascaraCentavos(const QString &locale, const QString &digitado, const QString &anterior)
{
    QString digitos;
    for (const QChar c : digitado)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos.append(c);
    // The mask writes zeros itself, so they come back with the next key. "R$ 0,05" followed by a 7
    // arrives as digits "0057", which become "57" and show as 0,57.
    while (digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    // Counted after the leading zeros are gone. Twelve digits are at most 999999999999 cents, far
    // inside a qint64, so the conversion below cannot overflow.
    if (digitos.size() > 12)
        return anterior;
    if (digitos.isEmpty())
        return QString();
    return kPrefixoMascara + CurrencyHelper::formatterDeLocale(locale).numeroDeCentavos(digitos.toLongLong());
}

std::optional<double> NovoSuprimentoState::lerValor(const QString &locale, const QString &texto)
{
    if (texto.isEmpty())
        return 0.0;
    // The prefix is cut off before parsing, so a text with it and one without it read alike.
    return CurrencyHelper::lerValor(locale, texto.startsWith(kPrefixoMascara) ? texto.mid(kPrefixoMascara.size()) : texto);
}

QString NovoSuprimentoState::digitarValor(const QString &texto)
{
    // The text shown so far is passed as the fallback, so a thirteenth digit changes nothing. The
    // signal goes out even then, and the returned text lets the field drop the extra key.
    m_valorTexto = mascaraCentavos(catalogue().localeName(), texto, m_valorTexto);
    Q_EMIT camposChanged();
    return m_valorTexto;
}

void NovoSuprimentoState::removerNota(int indice)
{
    if (indice >= 0 && indice < m_notas.size()) {
        m_notas.removeAt(indice);
        Q_EMIT camposChanged();
    }
}

void NovoSuprimentoState::removerMaterial(int indice)
{
    if (indice >= 0 && indice < m_materiais.size()) {
        m_materiais.removeAt(indice);
        Q_EMIT camposChanged();
    }
}

QCoro::Task<> NovoSuprimentoState::executarOpcoes(bool nota)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->dialogs)
        co_return;
    const AppLocalizations &l = catalogue();
    QList<OpcaoArquivo> lista;
    if (nota)
        lista = {{QStringLiteral("scanner"), QStringLiteral("receipt"), l.supplyOptScanDoc()},
                 {QStringLiteral("camera"), QStringLiteral("photo_camera"), l.teamMemberCapturePhoto()},
                 {QStringLiteral("galeria"), QStringLiteral("photo_library"), l.teamMemberChooseGallery()}};
    else
        lista = {{QStringLiteral("camera"), QStringLiteral("photo_camera"), l.teamMemberCapturePhoto()},
                 {QStringLiteral("galeria"), QStringLiteral("photo_library"), l.supplyOptChooseGalleryMultiple()}};
    const QVariantList opcoes = valoresQml(lista);
    const QString titulo = nota ? l.supplyOptAddInvoice() : l.supplyOptAddMaterialPhotos();
    auto operacao = guarded([this, s, nota, titulo, opcoes](Guard step) -> QCoro::Task<> {
        auto dialogo = step(s->dialogs->open(moduleUrl(u"screens/suprimentos/ModalOpcoesArquivo.qml"),
                                             {{QStringLiteral("titulo"), titulo}, {QStringLiteral("opcoes"), opcoes}},
                                             DialogHost::BottomSheet));
        // A sheet closed without a choice gives an invalid or empty answer, and nothing follows.
        const QVariant escolha = co_await dialogo;
        if (!escolha.isValid() || escolha.toString().isEmpty())
            co_return;
        Clock &clock = s->relogio();
        auto pausa = step.shown(pausar(&clock, PausaOpcaoMs));
        co_await pausa;
        auto acao = executarEscolha(nota, escolha.toString());
        co_await acao;
    });
    co_await operacao;
}

QCoro::Task<> NovoSuprimentoState::executarEscolha(bool nota, QString escolha)
{
    SuprimentosController *c = ctrl();
    if (!c)
        co_return;
    auto operacao = guarded([this, c, nota, escolha](Guard step) -> QCoro::Task<> {
        QStringList novos;
        // Any choice other than "camera" goes to the multi-image picker. The camera gives at most
        // one file, yet both ways end in the same list.
        if (escolha == QLatin1String("camera")) {
            auto foto = step.shown(c->tirarFotoCamera());
            const std::optional<QString> arquivo = co_await foto;
            if (arquivo)
                novos.append(*arquivo);
        } else {
            auto escolhidos = step.shown(c->escanearNota());
            novos = co_await escolhidos;
        }
        // Cancelling and failing both arrive here as an empty list, so the form stays untouched
        // and no signal is sent.
        if (novos.isEmpty())
            co_return;
        (nota ? m_notas : m_materiais).append(novos);
        Q_EMIT camposChanged();
    });
    co_await operacao;
}

QCoro::Task<bool> NovoSuprimentoState::executarSalvar()
{
    SuprimentosController *c = ctrl();
    if (!c || c->busy())
        co_return false;
    const AppLocalizations &l = catalogue();
    if (m_descricao.trimmed().isEmpty()) {
        mostrarErro(l.supplyNewErrDesc());
        co_return false;
    }
    // Unreadable text counts as 0 and is refused below together with an empty field. Writing the
    // test as !(valor > 0) also refuses a NaN, which valor <= 0 would let through.
    const double valor = lerValor(l.localeName(), m_valorTexto).value_or(0.0);
    if (!(valor > 0)) {
        mostrarErro(l.supplyNewErrValue());
        co_return false;
    }
    // Lives in this coroutine's frame and is filled through the reference captured below. That
    // holds because this function awaits the operation before it returns.
    bool ok = false;
    auto operacao = guarded([this, c, valor, &ok](Guard step) -> QCoro::Task<> {
        // A team member's purchase is sent with posting off whatever m_lancar holds.
        auto gravacao = c->salvarSuprimento(m_descricao, m_materiais, m_notas, m_isEquipe ? false : m_lancar, valor, m_converter);
        ok = co_await gravacao;
        step.check();
        // The page closes only after a successful save and only while it is still shown; a failed
        // save leaves the entries in place for another try.
        if (ok && stillShown() && services() && services()->navigator)
            services()->navigator->pop();
    });
    co_await operacao;
    co_return ok;
}

} // namespace vindral

#include "moc_NovoSuprimentoState.cpp"
