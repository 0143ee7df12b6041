#include "screens/ocorrencias/OcorrenciaDetalhesState.h"

#include "l10n/AppLocalizations.h"
#include "screens/ocorrencias/EscolhaDeFotos.h"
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
    : ScreenState(parent)
{
}

void OcorrenciaDetalhesState::setOcorrencia(const QVariantMap &o)
{
    if (o == m_ocorrencia)
        return;
    m_ocorrencia = o;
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

bool OcorrenciaDetalhesState::aberta() const
{
    const QVariant s = m_ocorrencia.value(QStringLiteral("status"));
    // An absent status reads as "Aberta".
    return s.isNull() || s.toString().compare(QStringLiteral("Aberta"), Qt::CaseInsensitive) == 0;
}

QString OcorrenciaDetalhesState::descricaoExibida() const
{
    const QVariantMap p = OcorrenciaLogic::parseDescricao(m_ocorrencia.value(QStringLiteral("descricao")).toString());
    const QString badge = p.value(QStringLiteral("badge")).toString();
    const QString limpa = p.value(QStringLiteral("descLimpa")).toString();
    return badge.isEmpty() ? limpa : badge + QStringLiteral("\n\n") + limpa;
}

QString OcorrenciaDetalhesState::dataAbertura() const
{
    const QVariant v = m_ocorrencia.value(QStringLiteral("data_abertura"));
    return v.isValid() && !v.isNull() ? OcorrenciaLogic::dataHora(v.toDateTime()) : QString();
}

QString OcorrenciaDetalhesState::resolvidoPor() const
{
    const QVariant v = m_ocorrencia.value(QStringLiteral("resolvido_por_nome"));
    return v.isNull() ? catalogue().occDefaultTeam() : v.toString();
}

QString OcorrenciaDetalhesState::solucao() const
{
    const QVariant v = m_ocorrencia.value(QStringLiteral("resolucao_descricao"));
    return v.isNull() ? catalogue().occDetailNoDescription() : v.toString();
}

QStringList OcorrenciaDetalhesState::fotosProblema() const
{
    return m_ocorrencia.value(QStringLiteral("fotos_problema")).toStringList();
}

QStringList OcorrenciaDetalhesState::fotosSolucao() const
{
    const QVariant v = m_ocorrencia.value(QStringLiteral("fotos_resolucao"));
    return v.isNull() ? QStringList() : v.toStringList();
}

void OcorrenciaDetalhesState::removerFoto(int indice)
{
    if (indice < 0 || indice >= m_fotos.size())
        return;
    m_fotos.removeAt(indice);
    Q_EMIT changed();
}

QCoro::Task<> OcorrenciaDetalhesState::executarEscolha(bool camera)
{
    auto operacao = guarded([this, camera](Guard step) -> QCoro::Task<> {
        auto escolha = step(escolherFotosDeOcorrencia(services(), camera, &lcDetalhesOcorrencia));
        const FotosEscolhidas novas = co_await escolha;
        if (novas.recusadas > 0)
            mostrarErro(catalogue().rdoErrNotImage());
        if (novas.fotos.isEmpty())
            co_return;
        m_fotos.append(novas.fotos);
        Q_EMIT changed();
    });
    co_await operacao;
}

QCoro::Task<bool> OcorrenciaDetalhesState::executarResolver(QString texto)
{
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
    const bool iniciado = c && c->enviarResolucao(texto.trimmed().left(OcorrenciaLogic::MaxResolucao), m_fotos,
                                                  m_ocorrencia.value(QStringLiteral("obra_id")).toString(),
                                                  m_ocorrencia.value(QStringLiteral("id")).toString(), l);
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
