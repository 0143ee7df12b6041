// With the settings a fresh profile gets, nothing leaves the machine: every network connection
// the application asks for (images, services, sockets) goes through the proxy lookup, which a
// recorder answers here, and every host it names is this machine.

#include "support/Scene.h"

#include "app_router/Application.h"
#include "backend/Backend.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "l10n/L10n.h"
#include "shell/AppContext.h"
#include "shell/AuditoriaService.h"
#include "shell/Navigator.h"
#include "support/BackendTest.h"

#include <QHostAddress>
#include <QMutex>
#include <QNetworkProxyFactory>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VindralPlugin)

using namespace vindral;
using namespace vindral::test;

namespace {

// Answers every proxy lookup with "no proxy" and keeps the addresses asked for.
class Recorder : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        QMutexLocker lock(&m_mutex);
        m_queries << query;
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    }

    // The addresses asked for whose host is not this machine.
    QStringList outside() const
    {
        QMutexLocker lock(&m_mutex);
        QStringList out;
        for (const QNetworkProxyQuery &q : m_queries) {
            const QString host = q.peerHostName().isEmpty() ? q.url().host() : q.peerHostName();
            const QHostAddress address(host);
            if (host.isEmpty() || host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback()))
                continue;
            out << (q.url().isEmpty() ? host + u':' + QString::number(q.peerPort()) : q.url().toString());
        }
        return out;
    }

    qsizetype count() const
    {
        QMutexLocker lock(&m_mutex);
        return m_queries.size();
    }

private:
    mutable QMutex m_mutex;
    QList<QNetworkProxyQuery> m_queries;
};

} // namespace

class TestOutsideRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void defaultSettingsStayOnThisMachine()
    {
        auto *recorder = new Recorder; // owned by Qt from here on
        QNetworkProxyFactory::setApplicationProxyFactory(recorder);

        RunningApp run;
        QVERIFY(run.started());
        Scene &s = run.scene();
        const AppLocalizations &l = L10n::of(&run.application().engine())->catalogue();
        Backend &b = *run.context().backend();
        const QString email = QStringLiteral("gestor@example.com");
        await(b.authBackend().createUser(email, QStringLiteral("Forte!1")));
        await(b.auth().signInWithEmailAndPassword(email, QStringLiteral("Forte!1")));

        // The screens with flags: sign-up (countries, dialling codes), the language menu, and
        // the profile's country selector.
        run.context().navigator()->pushAndRemoveAll(moduleUrl(u"screens/login/CadastroUsuarioTela.qml"));
        QVERIFY(s.click(QStringLiteral("countryBox")));
        QVERIFY(s.waitForText(l.countryAngola()));
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitTextGone(l.countryAngola()));
        QVERIFY(s.click(QStringLiteral("ddiButton")));
        QVERIFY(s.waitForText(l.registerDdiPickerTitle()));
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitTextGone(l.registerDdiPickerTitle()));
        QVERIFY(s.click(QStringLiteral("languageSelector")));
        QVERIFY(s.waitForText(QStringLiteral("English (US)")));
        s.key(Qt::Key_Escape);
        QVERIFY(s.waitTextGone(QStringLiteral("English (US)")));
        run.context().navigator()->pushAndRemoveAll(
            moduleUrl(u"screens/perfil_gestor/PerfilGestorScreen.qml"));
        QVERIFY(s.click(QStringLiteral("countryRow")));
        QVERIFY(s.waitForText(l.countryModalTitle()));
        QVERIFY(s.waitImagesLoaded());

        // An audit record asks for the public address only where a service is configured.
        await(run.context().auditoria().registrarAcao(QStringLiteral("teste"), QStringLiteral("Sistema Global"),
                                                                      QStringLiteral("DOWNLOAD_PDF")));
        const auto registros = await(b.adminDb().collection(QStringLiteral("logs_consumo_digital")).get());
        QCOMPARE(registros.size(), 1);

        QVERIFY2(recorder->outside().isEmpty(), qPrintable(recorder->outside().join(u'\n')));
        VERIFY_SCENE_QUIET(s);
    }
};

QTEST_MAIN(TestOutsideRequests)
#include "tst_outside_requests.moc"
