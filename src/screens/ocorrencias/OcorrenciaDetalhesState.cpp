/*
 * Holds a copy of one incident for the detail page and derives the page's texts and photos from it
 * at each read, so a change in the controller's list does not reach an open page unless
 * setOcorrencia() runs again. The setters ignore an equal value and otherwise emit the one shared
 * signal, at which bound properties are read again. Resolving hands text, photos and ids to the
 * controller, whose answer decides whether the page closes or stays with an error.
 */
#include "screens/ocorrencias/OcorrenciaDetalhesState.h"

#include "l10n/AppLocalizations.h"
#include "screens/ocorrencias/OcorrenciaController.h"
#include "screens/ocorrencias/OcorrenciaLogic.h"
#include "services/ErrorMessage.h"
#include "shell/AppServices.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcDetalhesOcorrencia, "vindral.incidents.detail")

OcorrenciaDetalhesState::OcorrenciaDetalhesState(QObject *parent)
    : OcorrenciaComFotosState(&lcDetalhesOcorrencia, parent)
{
}

void OcorrenciaDetalhesState::setOcorrencia(const OcorrenciaVista &o)
{
    if (o.ocorrencia == m_ocorrencia)
        return;
    m_ocorrencia = o.ocorrencia;
    Q_EMIT changed();
}

void OcorrenciaDetalhesState::setIsCliente(bool v)
{
    if (v == m_isCliente)
        return;
    m_isCliente = v;
    Q_EMIT changed();
}

OcorrenciaController *OcorrenciaDetalhesState::controller() const
{
    // Null when no controller was set or when it has been destroyed, since the QPointer then
    // clears itself; callers have to check.
    return qobject_cast<OcorrenciaController *>(m_controller.data());
}

void OcorrenciaDetalhesState::setController(OcorrenciaController *c)
{
    if (c == m_controller)
        return;
    m_controller = c;
    Q_EMIT changed();
}

int OcorrenciaDetalhesState::maxResolucao()
{
    return OcorrenciaLogic::MaxResolucao;
}

QString OcorrenciaDetalhesState::descricaoExibida() const
{
    const DescricaoOcorrencia p = OcorrenciaLogic::parseDescricao(m_ocorrencia.descricao);
    // "[Alta] Fio solto" shows as "Alta", a blank line and "Fio solto".
    return p.badge.isEmpty() ? p.descLimpa : p.badge + QStringLiteral("\n\n") + p.descLimpa;
}

QString OcorrenciaDetalhesState::dataAbertura() const
{
    return m_ocorrencia.dataAbertura.isValid() ? OcorrenciaLogic::dataHora(m_ocorrencia.dataAbertura) : QString();
}

QString OcorrenciaDetalhesState::resolvidoPor() const
{
    // The fallback stands in only for an absent name; a stored empty one shows as empty.
    return m_ocorrencia.resolvidoPorNome.value_or(catalogue().occDefaultTeam());
}

QString OcorrenciaDetalhesState::solucao() const
{
    return m_ocorrencia.resolucaoDescricao.value_or(catalogue().occDetailNoDescription());
}

QStringList OcorrenciaDetalhesState::fotosProblema() const
{
    return m_ocorrencia.fotosProblema;
}

QStringList OcorrenciaDetalhesState::fotosSolucao() const
{
    return m_ocorrencia.fotosResolucao.value_or(QStringList());
}

QCoro::Task<bool> OcorrenciaDetalhesState::executarResolver(QString texto)
{
    // Nothing in this coroutine awaits, so it runs to its end within the call and resolver() can
    // drop the task. An await added here would have to check afterwards that this object still
    // exists.
    const AppLocalizations &l = catalogue();
    if (texto.isEmpty()) {
        m_erroResolucao = l.occDetailResolutionError();
        Q_EMIT changed();
        co_return false;
    }
    m_erroResolucao.clear();
    Q_EMIT changed();
    const std::shared_ptr<const AppServices> s = services();
    MessageBarService *mensagens = s ? s->messages : nullptr;
    OcorrenciaController *c = controller();
    // Trimming comes before the cut, so outer spaces do not use up the 500 characters. Without a
    // controller the `&&` gives false, handled like a job that could not start.
    const bool iniciado = c && c->enviarResolucao(texto.trimmed().left(OcorrenciaLogic::MaxResolucao), fotos(),
                                                  m_ocorrencia.obraId, m_ocorrencia.id, l);
    if (!iniciado) {
        if (mensagens && stillShown())
            mensagens->showColored(MessageBarService::Error, 0xFFD32F2F,
                                   l.occErrSave(QStringLiteral("Exception: ") + l.occMsgErrorServer()));
        co_return false;
    }
    if (s && s->navigator && stillShown())
        s->navigator->pop();
    if (mensagens)
        mensagens->showColored(MessageBarService::Progress, 0xFF0056D2, l.occBackgroundUploadStart());
    co_return true;
}

} // namespace vindral

#include "moc_OcorrenciaDetalhesState.cpp"
