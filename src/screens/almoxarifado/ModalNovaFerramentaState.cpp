/*
 * Keeps the fields of the tool form and turns them into one stored tool. The fields start with the
 * values of a new tool; setFerramentaId and then setCarregada replace them when a tool is edited.
 * Saving goes from executarSalvar through the photo upload to paraSalvar, which builds the tool
 * from the fields, and ends in an add or an edit. Whether it is an edit depends on the id alone,
 * not on the loaded tool. The setters here and the photo choice announce their changes through the
 * one signal camposChanged.
 */
#include "screens/almoxarifado/ModalNovaFerramentaState.h"

#include "backend/BackendError.h"
#include "domain/almoxarifado/FerramentasRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcNovaFerramenta, "vindral.toolstore.form")

ModalNovaFerramentaState::ModalNovaFerramentaState(QObject *parent)
    : ScreenState(parent)
{
}

// The check makes the order of this call and setCarregada irrelevant: a loaded tool's status is
// kept if it came first, and replaces this text if it comes later.
void ModalNovaFerramentaState::adoptApp()
{
    // A new tool is stored with the available text of its creator's language.
    if (!m_carregada.ferramenta)
        m_status = catalogue().toolStatusAvailable();
}

void ModalNovaFerramentaState::setFerramentaId(const QString &id)
{
    m_id = id;
    Q_EMIT camposChanged();
}

void ModalNovaFerramentaState::setCarregada(const FerramentaCarregada &carregada)
{
    // Kept whole besides the copied fields, because saveEdit needs the tool as it was loaded next
    // to the tool as the form has it.
    m_carregada = carregada;
    // Without a tool the fields keep their starting values, so an empty value is harmless for a
    // new tool.
    if (carregada.ferramenta) {
        const Ferramenta &f = *carregada.ferramenta;
        m_nome = f.nome.value_or(QString());
        m_descricao = f.descricao;
        m_status = f.status.value_or(Ferramenta::DisponivelPt);
        m_local = f.localAtual.value_or(Ferramenta::Central);
        m_fotoUrl = f.fotoUrl;
        m_tipo = f.tipoControle;
        m_quantidadeTexto = QString::number(f.quantidadeTotal);
    }
    Q_EMIT camposChanged();
}

void ModalNovaFerramentaState::escolherTipo(const QString &tipo)
{
    // Going back to batch control does not bring the typed number back: "12" becomes "1" under
    // unit control and stays "1" until it is typed again.
    m_tipo = tipo;
    if (tipo == Ferramenta::Rigoroso)
        m_quantidadeTexto = QStringLiteral("1");
    Q_EMIT camposChanged();
}

QCoro::Task<> ModalNovaFerramentaState::executarEscolhaFoto()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->pickImage)
        co_return;
    auto operacao = guarded([this, s](Guard step) -> QCoro::Task<> {
        try {
            auto escolha = step(s->pickImage(false, 95));
            // Closing the picker without a choice gives no value, so an image picked before stays.
            if (const std::optional<QString> arquivo = co_await escolha) {
                m_fotoLocal = *arquivo;
                Q_EMIT camposChanged();
            }
        } catch (const std::exception &e) {
            qCWarning(lcNovaFerramenta).noquote() << "Erro ao abrir image picker: " << errorMessage(e);
        }
    });
    co_await operacao;
}

qint64 ModalNovaFerramentaState::quantidade() const
{
    if (m_tipo == Ferramenta::Rigoroso)
        return 1;
    // Blanks around the number are dropped, so " 12 " gives 12. Empty text, "abc", "2,5" or a
    // number too large for 64 bits fails to parse and gives 1.
    bool ok = false;
    const qint64 n = m_quantidadeTexto.trimmed().toLongLong(&ok);
    return ok ? n : 1;
}

// The photo comes as an argument because the picked image is only a local path; the caller passes
// the address it has after the upload.
Ferramenta ModalNovaFerramentaState::paraSalvar(const QString &foto) const
{
    Ferramenta f;
    f.id = m_id;
    f.nome = m_nome.trimmed();
    f.descricao = m_descricao.trimmed();
    f.tipoControle = m_tipo;
    f.quantidadeTotal = quantidade();
    f.fotoUrl = foto;
    f.status = m_status;
    f.localAtual = m_local;
    return f;
}

void ModalNovaFerramentaState::setSalvando(bool v)
{
    m_salvando = v;
    Q_EMIT camposChanged();
}

QCoro::Task<bool> ModalNovaFerramentaState::executarSalvar()
{
    const std::shared_ptr<const AppServices> s = services();
    // The m_salvando check keeps a second tap from writing a new tool twice. That flag changes
    // only in setSalvando, which is handed to guarded below.
    if (!s || !s->data || m_salvando || m_nome.isEmpty())
        co_return false;
    // Set only after the write was awaited, so a failure at an earlier step leaves it false and
    // the form stays open. The lambda may hold it by reference because this coroutine awaits the
    // operation before it ends.
    bool gravado = false;
    auto operacao = guarded(&ModalNovaFerramentaState::setSalvando, [&, this](Guard step) -> QCoro::Task<> {
        const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
        if (!user)
            throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Usuário não logado"));
        // Starts as the stored address, so saving without a picked image, or after a failed
        // upload, keeps the photo the tool had.
        QString foto = m_fotoUrl;
        if (!m_fotoLocal.isEmpty()) {
            // A failed upload saves the tool without the new photo.
            try {
                auto envio = step(s->uploadPhotoOfKind(m_fotoLocal, QStringLiteral("almoxarifado/") + user->uid, TipoUpload::perfil));
                foto = (co_await envio).urlOriginal;
            } catch (const OperationEnded &) {
                // Must stand before the general handler, which would otherwise take the end of the
                // operation for a failed upload and go on to write the tool.
                throw;
            } catch (const std::exception &e) {
                qCWarning(lcNovaFerramenta).noquote() << "Erro no upload da foto da ferramenta: " << errorMessage(e);
            }
        }
        const FerramentasRepository ferramentas(s->data);
        if (edicao()) {
            // The movements own the state and the place: written only where the tool had none.
            auto escrita = step(ferramentas.saveEdit(user->uid, paraSalvar(foto), m_carregada.ferramenta.value_or(Ferramenta())));
            co_await escrita;
        } else {
            auto escrita = step(ferramentas.add(user->uid, paraSalvar(foto)));
            co_await escrita;
        }
        gravado = true;
    });
    co_await operacao;
    if (gravado) {
        showSuccess(catalogue().saveSuccess());
        Q_EMIT fechar();
    }
    co_return gravado;
}

} // namespace vindral

#include "moc_ModalNovaFerramentaState.cpp"
