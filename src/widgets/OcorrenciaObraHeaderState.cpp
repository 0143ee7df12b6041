/*
 * Follows one project document live and derives a banner's texts, colour and ownership mark from
 * the latest snapshot. A new id or application leads to ouvir(), which drops the old listener and
 * resets to the loading state; snapshots and failures then meet in aplicar(). The getters compute
 * their answer on each read, and obraChanged is emitted whenever the record or the theme behind
 * them changes.
 */
#include "widgets/OcorrenciaObraHeaderState.h"

#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObraStatusManager.h"
#include "theme/CoresDeEstado.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcObraHeader, "vindral.projects.banner")

OcorrenciaObraHeaderState::OcorrenciaObraHeaderState(QObject *parent)
    : ScreenState(parent)
{
}

OcorrenciaObraHeaderState::~OcorrenciaObraHeaderState()
{
    m_listener.remove();
}

void OcorrenciaObraHeaderState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    ouvir();
}

void OcorrenciaObraHeaderState::setDark(bool d)
{
    if (d == m_dark)
        return;
    // The theme only enters statusCor(), so the listener and the record stay as they are.
    m_dark = d;
    Q_EMIT obraChanged();
}

void OcorrenciaObraHeaderState::adoptApp()
{
    // An id set before the services exist makes ouvir() return early; this call then opens the
    // listener.
    ouvir();
}

void OcorrenciaObraHeaderState::ouvir()
{
    // The reset comes before the check, so nothing of the previous project stays visible when the
    // id is empty or the data is unavailable.
    m_listener.remove();
    m_carregando = true;
    m_existe = false;
    m_obra = Obra();
    Q_EMIT obraChanged();
    if (m_obraId.isEmpty() || !services() || !services()->data || !services()->data->available())
        return;
    // The live read ends with this object (its context): its callbacks never outlive it.
    m_listener = ObrasRepository(services()->data).listen(
        m_obraId, this,
        [this](const std::optional<Obra> &obra, ReadInfo) { aplicar(obra); },
        [this](const BackendError &e) {
            qCDebug(lcObraHeader).noquote() << "banner listener ended:" << e.message();
            // A failed read ends in the same state as a document that does not exist: no longer
            // loading, and not found.
            aplicar(std::nullopt);
        });
}

void OcorrenciaObraHeaderState::aplicar(const std::optional<Obra> &obra)
{
    m_carregando = false;
    m_existe = obra.has_value();
    // An empty record takes the place of a missing one, so the getters read m_obra without a
    // check.
    m_obra = obra.value_or(Obra());
    Q_EMIT obraChanged();
}

QString OcorrenciaObraHeaderState::nome() const
{
    const QString nome = m_obra.texto(Obra::Chave::nome);
    return (nome.isEmpty() ? catalogue().projectCardNoName() : nome).toUpper();
}

QString OcorrenciaObraHeaderState::cliente() const
{
    const QString cliente = m_obra.texto(Obra::Chave::cliente);
    return cliente.isEmpty() ? catalogue().projectCardNoClient() : cliente;
}

QString OcorrenciaObraHeaderState::capa() const
{
    return m_obra.texto(Obra::Chave::imagemCapa);
}

QString OcorrenciaObraHeaderState::status() const
{
    const QString s = m_obra.texto(Obra::Chave::status);
    // Only an empty stored status is replaced; progress plays no part here.
    return s.isEmpty() ? ObraStatusManager::emAndamento : s;
}

QString OcorrenciaObraHeaderState::statusRotulo() const
{
    const AppLocalizations &l = catalogue();
    return ObraStatusManager::getLabel(status(), [&l](const QString &chave) {
               const int i = AppLocalizations::keyIndex(chave);
               // A negative index is never looked up; the label function gets an empty text
               // instead.
               return i < 0 ? QString() : l.keyText(i);
           })
        .toUpper();
}

QColor OcorrenciaObraHeaderState::statusCor() const
{
    return cores::statusObra(status(), m_dark);
}

bool OcorrenciaObraHeaderState::coGestao() const
{
    const QString dono = m_obra.dono();
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    // With nobody signed in, a named owner counts as someone else.
    return !dono.isEmpty() && (!user || user->uid != dono);
}

} // namespace vindral

#include "moc_OcorrenciaObraHeaderState.cpp"
