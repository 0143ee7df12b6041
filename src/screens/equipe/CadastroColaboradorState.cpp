/*
 * Backs the form that creates, edits or deletes a team member. Loading a member, or none, resets
 * the fields; the setters then mask what is typed, and one shared signal refreshes the page. A
 * save validates, settles the photo in storage, and hands a finished record to the save action,
 * which normally leads to the team controller. The photo's state lies in three members read
 * together: the picked file, the address shown and the removal mark. Storage is touched only on
 * saving, so picking or removing a photo can be abandoned by leaving the form.
 */
#include "screens/equipe/CadastroColaboradorState.h"

#include "backend/auth/AuthUser.h"
#include "domain/conta/PerfilUsuario.h"
#include "l10n/AppLocalizations.h"
#include "screens/equipe/EquipeController.h"
#include "services/PictureDecoder.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"
#include "utils/CountryFormats.h"
#include "utils/CurrencyHelper.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QUrl>

namespace vindral {

Q_LOGGING_CATEGORY(lcCadastroColaborador, "vindral.team.form")

namespace {

// Eleven digit places: 12345678901 becomes 123.456.789-01.
const QString kMascaraCpf = QStringLiteral("###.###.###-##");
const QString kMascaraTelefone = QStringLiteral("(##) #####-####");

// Turns blank text into an absent value, so an optional field left with only spaces is not stored
// as text; " Ana " gives "Ana".
std::optional<QString> ouNenhum(const QString &texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// A task that finishes at once, returned by the team actions when their controller no longer
// exists, so the caller still gets something it can await.
QCoro::Task<> nada()
{
    co_return;
}

} // namespace

CadastroColaboradorState::CadastroColaboradorState(QObject *parent)
    : ScreenState(parent)
{
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        // The rate is written in the window's locale, which may arrive after the member.
        if (m_valor == m_valorEscrito)
            escreverValor();
        Q_EMIT changed();
    });
    // Puts the form in its new-member state, rate text included, before any team or id is set.
    iniciar(std::nullopt);
}

// Writes the same text to both fields. As long as they are equal the user has not changed the
// rate, and a catalogue change may rewrite it in the new locale; a typed rate makes them differ
// and is left alone.
void CadastroColaboradorState::escreverValor()
{
    m_valor = CurrencyHelper::textoValor(catalogue().localeName(), m_editado ? m_editado->valorPadrao : 0.0);
    m_valorEscrito = m_valor;
}

QString CadastroColaboradorState::pais() const
{
    return m_equipe ? m_equipe->paisDono() : QString();
}

bool CadastroColaboradorState::brasileiro() const
{
    // Case and outer spaces do not matter, so " BRASIL " matches, and both the Portuguese and the
    // English spelling are accepted.
    const QString p = pais().trimmed().toLower();
    return p.isEmpty() || p == QLatin1String("brasil") || p == QLatin1String("brazil");
}

QString CadastroColaboradorState::dicaDocumento() const
{
    return brasileiro() ? QStringLiteral("000.000.000-00") : CountryFormats::getDocumentHint(pais(), PerfilUsuario::ContaFisica);
}

QString CadastroColaboradorState::dicaTelefone() const
{
    return brasileiro() ? QStringLiteral("(00) 00000-0000") : CountryFormats::getPhoneHint(CountryFormats::diallingCode(pais()));
}

bool CadastroColaboradorState::documentoComLetras() const
{
    return !brasileiro() && CountryFormats::documentUsesTextKeyboard(pais());
}

QString CadastroColaboradorState::dicaValor() const
{
    return CurrencyHelper::textoValor(catalogue().localeName(), 0.0);
}

void CadastroColaboradorState::setEquipe(EquipeController *equipe)
{
    if (m_equipe == equipe)
        return;
    // Without this, country changes of the former team would go on refreshing the form.
    if (m_equipe)
        disconnect(m_equipe, &EquipeController::paisDonoChanged, this, &CadastroColaboradorState::changed);
    m_equipe = equipe;
    if (equipe) {
        // The masks of the tax document and the phone follow the owner's country.
        connect(equipe, &EquipeController::paisDonoChanged, this, &CadastroColaboradorState::changed);
        // The actions hold a guarded pointer to the controller and not this form, because submit
        // copies the save action and may call it after the page has closed. If the controller is
        // gone too, they do nothing.
        QPointer<EquipeController> e(equipe);
        setAcoes([e](Colaborador c) { return e ? e->salvar(std::move(c)) : nada(); },
                 [e](Colaborador c) { return e ? e->excluir(std::move(c)) : nada(); });
    }
    carregarDaEquipe();
    Q_EMIT changed();
}

void CadastroColaboradorState::setColaboradorId(const QString &id)
{
    if (m_colaboradorId == id)
        return;
    m_colaboradorId = id;
    carregarDaEquipe();
    Q_EMIT changed();
}

// Called by both setters, since the team and the id can arrive in either order: an id set first
// waits here until the team is there. Loading goes through iniciar and so replaces whatever the
// fields held. An id that yields no member leaves a new-member form.
void CadastroColaboradorState::carregarDaEquipe()
{
    if (!m_equipe)
        return;
    iniciar(m_colaboradorId.isEmpty() ? std::nullopt : m_equipe->colaborador(m_colaboradorId));
}

void CadastroColaboradorState::setPodeEditar(bool v)
{
    if (m_podeEditar == v)
        return;
    m_podeEditar = v;
    Q_EMIT changed();
}

void CadastroColaboradorState::setAcoes(Acao salvar, Acao excluir)
{
    m_salvar = std::move(salvar);
    m_excluir = std::move(excluir);
}

void CadastroColaboradorState::iniciar(const std::optional<Colaborador> &c)
{
    // Has to be set before escreverValor below, which reads the base rate from it.
    m_editado = c;
    m_imagemSelecionada.clear();
    m_fotoRemovida = false;
    if (!c) {
        m_nome = m_apelido = m_cpf = m_telefone = m_pix = m_cargo = QString();
        m_tipoContrato = TipoContrato::diaria;
        m_tipoVinculo = TipoVinculo::autonomo;
        m_fotoUrlAtual.reset();
    } else {
        m_nome = c->nome;
        // Absent optional values are shown as empty text; submit turns them back into absent ones
        // through ouNenhum.
        m_apelido = c->apelido.value_or(QString());
        m_cpf = c->cpf;
        m_pix = c->chavePix.value_or(QString());
        m_cargo = c->cargo;
        m_telefone = c->telefone.value_or(QString());
        m_tipoContrato = c->tipo;
        m_tipoVinculo = c->vinculo;
        m_fotoUrlAtual = c->fotoUrl;
    }
    escreverValor();
    Q_EMIT changed();
}

void CadastroColaboradorState::setCpf(const QString &texto)
{
    // A Brazilian team keeps the CPF mask; another country's document takes its letters, as the
    // sign-up form takes them for that country.
    m_cpf = brasileiro() ? mascarar(texto, kMascaraCpf)
                         : CountryFormats::getDocumentFormatters(pais(), PerfilUsuario::ContaFisica).apply(m_cpf, texto);
    Q_EMIT changed();
}

// The Brazilian mask is rebuilt from the digits of the new text alone, while the other countries'
// formatters also receive the previous text.
void CadastroColaboradorState::setTelefone(const QString &texto)
{
    m_telefone = brasileiro() ? mascarar(texto, kMascaraTelefone)
                              : CountryFormats::getPhoneFormatters(CountryFormats::diallingCode(pais())).apply(m_telefone, texto);
    Q_EMIT changed();
}

void CadastroColaboradorState::setTipoContrato(int i)
{
    // Indexes out of range go to the nearest end before the cast: -1 becomes 0 and 7 becomes 3.
    m_tipoContrato = static_cast<TipoContrato>(qBound(0, i, 3));
    Q_EMIT changed();
}

void CadastroColaboradorState::setTipoVinculo(int i)
{
    m_tipoVinculo = static_cast<TipoVinculo>(qBound(0, i, 1));
    Q_EMIT changed();
}

QString CadastroColaboradorState::fotoMostrada() const
{
    // The picked file is a local path and is turned into a file URL; the stored photo is returned
    // as it was saved.
    if (!m_imagemSelecionada.isEmpty())
        return QUrl::fromLocalFile(m_imagemSelecionada).toString();
    return m_fotoUrlAtual.value_or(QString());
}

QString CadastroColaboradorState::moeda() const
{
    return CurrencyHelper::getSymbolDeLocale(catalogue().localeName());
}

QString CadastroColaboradorState::mascarar(const QString &texto, const QString &padrao)
{
    QString digitos;
    // Only ASCII digits count, which leaves out the digits of other scripts that QChar::isDigit
    // would accept.
    for (const QChar ch : texto)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digitos += ch;
    QString saida;
    qsizetype i = 0;
    for (const QChar ch : padrao) {
        // Stopping before the next separator lets the user delete backwards. With the CPF mask
        // "1234" gives "123.4"; deleting the 4 leaves "123.", which is masked to "123" with no dot
        // put back.
        if (i >= digitos.size())
            break;
        saida += ch == QLatin1Char('#') ? digitos.at(i++) : ch;
    }
    return saida;
}

QString CadastroColaboradorState::formatarMoeda(const QString &locale, const QString &novo, int cursor)
{
    // The earlier value is passed empty, so the result depends on the new text and caret alone.
    // The caret is given as both ends of the selection, meaning that nothing is selected.
    return CurrencyInputFormatter(locale).formatEditUpdate({}, {novo, cursor, cursor}).text;
}

void CadastroColaboradorState::editarValor(const QString &texto, int cursor)
{
    m_valor = formatarMoeda(catalogue().localeName(), texto, cursor);
    Q_EMIT changed();
}

QCoro::Task<> CadastroColaboradorState::executarSelecao(bool camera)
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->pickImage)
        co_return;
    auto operacao = guarded([this, s, camera](Guard step) -> QCoro::Task<> {
        std::optional<QString> arquivo;
        try {
            auto escolha = step(s->pickImage(camera, 70));
            arquivo = co_await escolha;
        } catch (const std::exception &e) {
            // A failed pick is logged and leaves the photo as it was.
            qCWarning(lcCadastroColaborador).noquote() << QStringLiteral("Erro ao selecionar imagem: ") + errorMessage(e);
            co_return;
        }
        if (!arquivo)
            co_return;
        // A file that is no picture is refused when picked, as the incident form refuses it: the
        // photo shown stays, and the save has nothing to fail on.
        if (!PictureDecoder::isPictureFile(*arquivo)) {
            mostrarErro(catalogue().rdoErrNotImage());
            co_return;
        }
        // Only the local path is kept here; the upload waits for submit. A picked file also
        // cancels an earlier removal.
        m_imagemSelecionada = *arquivo;
        m_fotoRemovida = false;
        Q_EMIT changed();
    });
    co_await operacao;
}

// Changes the form only. m_editado keeps the stored address, which is how submit still knows which
// file to delete.
void CadastroColaboradorState::removerFoto()
{
    m_imagemSelecionada.clear();
    m_fotoUrlAtual.reset();
    m_fotoRemovida = true;
    Q_EMIT changed();
}

// An owner A working alone gets usuarios/A/equipe_fotos, and a guest B in A's team gets
// usuarios/A/equipe_fotos/B. When the team gives no owner, the signed-in user takes that place.
QString CadastroColaboradorState::pastaFotos() const
{
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    const QString eu = user ? user->uid : QString();
    const QString dono = m_equipe && !m_equipe->ownerUid().isEmpty() ? m_equipe->ownerUid() : eu;
    QString pasta = QStringLiteral("usuarios/%1/equipe_fotos").arg(dono);
    if (!eu.isEmpty() && dono != eu)
        pasta += QLatin1Char('/') + eu;
    return pasta;
}

QCoro::Task<> CadastroColaboradorState::submit()
{
    // A second press while a save is running is ignored. The flag is set before the first wait, so
    // two saves cannot overlap.
    if (m_salvando)
        co_return;
    const QString obrigatorio = catalogue().teamMemberFieldRequired();
    // The order is fixed by the accessors, which read name, document, role and rate at positions 0
    // to 3.
    m_erros = {m_nome.isEmpty() ? obrigatorio : QString(), m_cpf.isEmpty() ? obrigatorio : QString(),
               m_cargo.isEmpty() ? obrigatorio : QString(), m_valor.isEmpty() ? obrigatorio : QString()};
    Q_EMIT changed();
    if (!(m_erros.at(0) + m_erros.at(1) + m_erros.at(2) + m_erros.at(3)).isEmpty())
        co_return;
    m_salvando = true;
    Q_EMIT changed();

    const std::shared_ptr<const AppServices> s = services();
    const AppLocalizations &textos = catalogue();
    // What the save needs after a wait, taken now: the page may close meanwhile.
    const std::optional<QString> anterior = m_fotoUrlAtual;
    // The address in the record as loaded, whereas anterior is the one the form still shows. They
    // start equal and part when removerFoto clears the shown one.
    const std::optional<QString> armazenada = m_editado ? m_editado->fotoUrl : std::nullopt;
    const QString imagem = m_imagemSelecionada;
    const bool removida = m_fotoRemovida;
    const QString pasta = pastaFotos();
    Colaborador c;
    c.id = m_editado ? m_editado->id : QString();
    c.nome = m_nome.trimmed();
    c.apelido = ouNenhum(m_apelido);
    c.cpf = m_cpf.trimmed();
    c.chavePix = ouNenhum(m_pix);
    c.cargo = m_cargo.trimmed();
    c.tipo = m_tipoContrato;
    c.vinculo = m_tipoVinculo;
    // The field shows what its mask wrote in the window's locale, so it reads back exactly.
    c.valorPadrao = CurrencyHelper::lerValor(textos.localeName(), m_valor).value_or(0.0);
    // The form has no field for this flag, so an edited member keeps it and a new one starts
    // active.
    c.ativo = m_editado ? m_editado->ativo : true;
    c.telefone = ouNenhum(m_telefone);
    // Copied so that the call after the waits does not reach into this object, which may be gone
    // by then.
    const Acao acaoSalvar = m_salvar;

    // The save goes on when the page closes meanwhile (its waits are not steps); what it shows
    // and where it goes only while the page is there.
    auto operacao = guarded([this, s, textos = &textos, anterior, armazenada, imagem, removida, pasta, c,
                             acaoSalvar](Guard step) mutable -> QCoro::Task<> {
        // Turns the exception of a closed page into a plain answer, so that a message can be
        // skipped without ending the save. It is asked before stillShown, a method of this object
        // that must not be called once the page is gone.
        const auto aindaAqui = [&step] {
            try {
                step.check();
                return true;
            } catch (const OperationEnded &) {
                return false;
            }
        };
        // With no connectivity check available, the save goes on as if online.
        bool online = true;
        if (s && s->checkConnectivity) {
            auto consulta = s->checkConnectivity();
            online = co_await consulta;
        }
        std::optional<QString> foto = anterior;
        // With no new file the shown address is kept, unless the photo was removed. A removal
        // clears the address even offline, but the stored file is deleted only when online.
        if (imagem.isEmpty()) {
            if (removida) {
                foto.reset();
                if (online && armazenada && !armazenada->isEmpty() && s && s->deletarImagem) {
                    auto apagar = s->deletarImagem(*armazenada);
                    co_await apagar;
                }
            }
        } else if (online) {
            // Differs only when the stored photo was removed before another was picked: with X
            // stored, removed, and Y picked, anterior is empty and X is deleted here.
            if (armazenada && armazenada != anterior && s && s->deletarImagem) {
                auto apagar = s->deletarImagem(*armazenada);
                co_await apagar;
            }
            QString falha;
            try {
                // A missing upload service takes the same path as a failed upload, so the user
                // sees a message and the record is still saved.
                if (!s || !s->uploadPhotoOfKind)
                    throw std::runtime_error("Falha no upload: indisponível");
                // A file that is no picture would be sent as it is and shown broken on the card.
                if (!PictureDecoder::isPictureFile(imagem))
                    throw std::runtime_error(textos->rdoErrNotImage().toStdString());
                auto envio = s->uploadPhotoOfKind(imagem, pasta, TipoUpload::perfil);
                const FotoEnviada r = co_await envio;
                // The thumbnail is preferred, and the original stands in when no thumbnail came
                // back.
                foto = r.urlThumb.isEmpty() ? r.urlOriginal : r.urlThumb;
            } catch (const std::exception &e) {
                // foto still holds the earlier address at this point, so a failed upload costs the
                // new picture but not the other edits.
                falha = errorMessage(e);
                qCWarning(lcCadastroColaborador).noquote() << QStringLiteral("Erro upload: ") + falha;
            }
            if (!falha.isEmpty() && aindaAqui() && stillShown() && s && s->messages)
                s->messages->showColored(MessageBarService::Error, 0xFFFF5252, textos->teamMemberErrUploadPhoto(falha));
        } else if (aindaAqui() && stillShown() && s && s->messages) {
            s->messages->showColored(MessageBarService::Orange, MessageBarService::OrangeColor, textos->teamMemberOfflinePhotoIgnored());
        }
        c.fotoUrl = foto;

        if (acaoSalvar)
            acaoSalvar(c); // not waited for: the team screen's live list shows the outcome
        // What follows touches the form, so a closed page ends the operation here, after the
        // record has been handed over.
        step.check();
        if (!stillShown())
            co_return;
        m_salvando = false;
        Q_EMIT changed();
        if (s && s->navigator)
            s->navigator->pop();
    });
    co_await operacao;
}

QCoro::Task<> CadastroColaboradorState::executarExclusao()
{
    // A new member has nothing to delete, and without the right to edit the question is not even
    // asked.
    if (!m_editado || !m_podeEditar)
        co_return;
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        auto pergunta = step(askToConfirm(catalogue().teamMemberDeleteTitle(), catalogue().teamMemberDeleteDesc(),
                                          catalogue().hubBtnDeleteDefinitive()));
        // The member is checked again because the form may have been reloaded while the question
        // was open.
        if (!co_await pergunta || !m_editado)
            co_return;
        // The deletion is started but not awaited, so the page closes without waiting for its
        // outcome.
        if (m_excluir)
            m_excluir(*m_editado);
        if (stillShown() && services() && services()->navigator)
            services()->navigator->pop();
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_CadastroColaboradorState.cpp"
