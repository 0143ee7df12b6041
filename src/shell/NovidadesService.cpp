/*
 * Decides whether the reminders announcement is shown, from switches held in m_configs and a few
 * values in the preferences. carregar() fills the switches from the local copy first and then from
 * the remote settings, which also rewrite the copy. badgeVisivel() checks the switch, its end date
 * and this installation's own window of days; cardVisivel() adds the dismissal flag that
 * marcarCardComoVisto() sets. changed() tells views to ask again after a load or a dismissal.
 */
#include "shell/NovidadesService.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "device/Device.h"
#include "domain/configuracoes/ConfiguracoesRepository.h"
#include "shell/AppContext.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "services/ErrorMessage.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>

#include <cmath>

namespace vindral {

Q_LOGGING_CATEGORY(lcNovidades, "vindral.novidades")

namespace {

constexpr qint64 MsPorDia = 24LL * 60 * 60 * 1000;

// An announcement from the local copy: `fim` only as a whole number of milliseconds since the
// epoch.
ConfigNovidade daCopia(const QJsonObject &entrada)
{
    ConfigNovidade c;
    c.ativo = entrada.value(QStringLiteral("ativo")).toBool(false);
    const QJsonValue fim = entrada.value(QStringLiteral("fim"));
    // A fractional or non-numeric value, the null written by paraCopia() included, leaves `fim`
    // unset, which badgeVisivel() takes as no end date.
    if (fim.isDouble() && std::trunc(fim.toDouble()) == fim.toDouble())
        c.fim = QDateTime::fromMSecsSinceEpoch(qint64(fim.toDouble()));
    const QJsonValue dias = entrada.value(QStringLiteral("dias_por_usuario"));
    if (dias.isDouble())
        c.diasPorUsuario = int(dias.toDouble());
    return c;
}

// The inverse of daCopia(): both must agree on the keys and on `fim` being milliseconds, or the
// copy loses its values on the next start.
QJsonObject paraCopia(const ConfigNovidade &c)
{
    return {
        {QStringLiteral("ativo"), c.ativo},
        {QStringLiteral("fim"), c.fim ? QJsonValue(double(c.fim->toMSecsSinceEpoch())) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("dias_por_usuario"), c.diasPorUsuario},
    };
}

} // namespace

NovidadesService::NovidadesService(AppContext &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
}

QUrl NovidadesService::telaLembretes()
{
    return moduleUrl(u"screens/lembretes/LembretesMasterScreen.qml");
}

QUrl NovidadesService::modalLembretes()
{
    return moduleUrl(u"widgets/ModalNovidadeLembretes.qml");
}

QCoro::Task<> NovidadesService::carregar()
{
    // The service may be destroyed while the remote read is awaited, so this is checked before any
    // member is touched again.
    QPointer<NovidadesService> self(this);
    Preferences &prefs = *m_app.device().preferences;

    const QString copia = prefs.getString(ChaveCopia);
    if (!copia.isEmpty()) {
        QJsonParseError erro;
        const QJsonDocument doc = QJsonDocument::fromJson(copia.toUtf8(), &erro);
        // A copy that cannot be used is only logged: m_configs stays as it was and the remote read
        // still follows.
        if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
            const QString motivo = erro.error != QJsonParseError::NoError ? erro.errorString()
                                                                          : QStringLiteral("não é um objeto JSON");
            qCWarning(lcNovidades).noquote() << QStringLiteral("📢 Novidades: cache local corrompido, ignorando. ") + motivo;
        } else {
            m_configs.clear();
            const QJsonObject objeto = doc.object();
            for (auto it = objeto.begin(); it != objeto.end(); ++it) {
                if (it.value().isObject())
                    m_configs.insert(it.key(), daCopia(it.value().toObject()));
            }
            // Sent before the remote read, so views can show the cached switches while it is under
            // way or when it fails.
            Q_EMIT changed();
        }
    }

    try {
        auto leitura = ConfiguracoesRepository(m_app.dataContext()).novidades();
        const std::optional<Novidades> remotas = co_await leitura;
        // No remote value keeps both the switches in memory and the stored copy.
        if (!self || !remotas)
            co_return;
        // Replaced as a whole: a feature no longer in the remote settings also disappears from the
        // copy written below.
        m_configs = remotas->porRecurso;
        QJsonObject novaCopia;
        for (auto it = m_configs.cbegin(); it != m_configs.cend(); ++it)
            novaCopia.insert(it.key(), paraCopia(it.value()));
        prefs.setValue(ChaveCopia, QString::fromUtf8(QJsonDocument(novaCopia).toJson(QJsonDocument::Compact)));
        Q_EMIT changed();
    } catch (const std::exception &e) {
        qCWarning(lcNovidades).noquote() << QStringLiteral("📢 Novidades: config remota indisponível, usando cache. ")
                + errorMessage(e);
    }
}

bool NovidadesService::badgeVisivel()
{
    const auto it = m_configs.constFind(Lembretes);
    if (it == m_configs.constEnd() || !it->ativo)
        return false;
    const QDateTime agora = m_app.clock().now();
    // The end moment itself still counts as inside; only a later time hides the badge.
    if (it->fim && agora > *it->fim)
        return false;
    Preferences &prefs = *m_app.device().preferences;
    qint64 inicio = agora.toMSecsSinceEpoch();
    // The start is stored once, on the first question that gets this far. Asking while the switch
    // is off or past its end does not use up the installation's days.
    if (prefs.contains(ChaveInicioLembretes))
        inicio = prefs.getInt(ChaveInicioLembretes);
    else
        prefs.setValue(ChaveInicioLembretes, inicio);
    // The day count is widened before multiplying, since 30 days are 2,592,000,000 ms, more than a
    // 32-bit int holds. The comparison is strict, so 0 days never shows the badge when the
    // question also starts the window.
    return agora.toMSecsSinceEpoch() < inicio + qint64(it->diasPorUsuario) * MsPorDia;
}

bool NovidadesService::cardVisivel()
{
    // badgeVisivel() runs first, so asking for the card can start the window too.
    return badgeVisivel() && !m_app.device().preferences->getBool(ChaveCardVistoLembretes);
}

void NovidadesService::marcarCardComoVisto()
{
    m_app.device().preferences->setValue(ChaveCardVistoLembretes, true);
    Q_EMIT changed();
}

QCoro::Task<> NovidadesService::mostrarModalLembretes()
{
    QPointer<NovidadesService> vivo(this);
    auto dialogo = m_app.dialogs()->open(modalLembretes());
    const QVariantMap escolha = (co_await dialogo).toMap();
    if (!vivo || escolha.isEmpty())
        co_return; // closed by a tap outside: nothing is marked
    // The two choices are independent: one answer can both hide the card for good and open the
    // reminders screen.
    if (escolha.value(QStringLiteral("naoMostrarNovamente")).toBool())
        marcarCardComoVisto();
    if (escolha.value(QStringLiteral("explorar")).toBool())
        m_app.navigator()->push(telaLembretes());
}

} // namespace vindral

#include "moc_NovidadesService.cpp"
