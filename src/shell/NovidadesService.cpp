#include "shell/NovidadesService.h"

#include "backend/Backend.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "device/Device.h"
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

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

ConfigNovidade ConfigNovidade::doDocumento(const QVariantMap &entrada)
{
    ConfigNovidade c;
    const QVariant ativo = entrada.value(QStringLiteral("ativo"));
    c.ativo = ativo.typeId() == QMetaType::Bool && ativo.toBool();
    const QVariant fim = entrada.value(QStringLiteral("fim"));
    if (fim.typeId() == QMetaType::QDateTime)
        c.fim = fim.toDateTime();
    const QVariant dias = entrada.value(QStringLiteral("dias_por_usuario"));
    if (isNumber(dias))
        c.diasPorUsuario = int(dias.toDouble());
    return c;
}

ConfigNovidade ConfigNovidade::daCopia(const QJsonObject &entrada)
{
    ConfigNovidade c;
    c.ativo = entrada.value(QStringLiteral("ativo")).toBool(false);
    const QJsonValue fim = entrada.value(QStringLiteral("fim"));
    if (fim.isDouble() && std::trunc(fim.toDouble()) == fim.toDouble())
        c.fim = QDateTime::fromMSecsSinceEpoch(qint64(fim.toDouble()));
    const QJsonValue dias = entrada.value(QStringLiteral("dias_por_usuario"));
    if (dias.isDouble())
        c.diasPorUsuario = int(dias.toDouble());
    return c;
}

QJsonObject ConfigNovidade::paraCopia() const
{
    return {
        {QStringLiteral("ativo"), ativo},
        {QStringLiteral("fim"), fim ? QJsonValue(double(fim->toMSecsSinceEpoch())) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("dias_por_usuario"), diasPorUsuario},
    };
}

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
    QPointer<NovidadesService> self(this);
    Preferences &prefs = *m_app.device().preferences;

    const QString copia = prefs.getString(ChaveCopia);
    if (!copia.isEmpty()) {
        QJsonParseError erro;
        const QJsonDocument doc = QJsonDocument::fromJson(copia.toUtf8(), &erro);
        if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
            const QString motivo = erro.error != QJsonParseError::NoError ? erro.errorString()
                                                                          : QStringLiteral("não é um objeto JSON");
            qCWarning(lcNovidades).noquote() << QStringLiteral("📢 Novidades: cache local corrompido, ignorando. ") + motivo;
        } else {
            m_configs.clear();
            const QJsonObject objeto = doc.object();
            for (auto it = objeto.begin(); it != objeto.end(); ++it) {
                if (it.value().isObject())
                    m_configs.insert(it.key(), ConfigNovidade::daCopia(it.value().toObject()));
            }
            Q_EMIT changed();
        }
    }

    try {
        Backend *backend = m_app.backend();
        if (!backend)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("Backend indisponível."));
        auto leitura = backend->db().doc(QStringLiteral("app_settings/novidades")).get();
        const docdb::DocumentSnapshot snapshot = co_await leitura;
        if (!self || !snapshot.exists())
            co_return;
        m_configs.clear();
        QJsonObject novaCopia;
        const QVariantMap dados = snapshot.data();
        for (auto it = dados.begin(); it != dados.end(); ++it) {
            if (it.value().typeId() != QMetaType::QVariantMap)
                continue;
            const ConfigNovidade c = ConfigNovidade::doDocumento(it.value().toMap());
            m_configs.insert(it.key(), c);
            novaCopia.insert(it.key(), c.paraCopia());
        }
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
    if (it->fim && agora > *it->fim)
        return false;
    Preferences &prefs = *m_app.device().preferences;
    qint64 inicio = agora.toMSecsSinceEpoch();
    if (prefs.contains(ChaveInicioLembretes))
        inicio = prefs.getInt(ChaveInicioLembretes);
    else
        prefs.setValue(ChaveInicioLembretes, inicio);
    return agora.toMSecsSinceEpoch() < inicio + qint64(it->diasPorUsuario) * MsPorDia;
}

bool NovidadesService::cardVisivel()
{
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
    if (escolha.value(QStringLiteral("naoMostrarNovamente")).toBool())
        marcarCardComoVisto();
    if (escolha.value(QStringLiteral("explorar")).toBool())
        m_app.navigator()->push(telaLembretes());
}

} // namespace vindral

#include "moc_NovidadesService.cpp"
