// What other users wrote, with markup in it, on the screens that show it to someone else: a
// ticket on the support desk, a user in the console's list and dialogs, a notification in the
// manager's and in the client's bell, a finance entry and its stage in the client's area, a
// stage in the finance entry form, a project in the payroll's closing. Each text is shown as
// written (no text item reads it as markup) and nothing is fetched from the address of the image
// in it: a local web server stands at that address and records what it is asked for.

#include "admin/AdminTestSupport.h"

#include "core/ModuleFiles.h"
#include "shell/DialogHost.h"
#include "shell/Navigator.h"
#include "support/Scene.h"

#include <QQuickStyle>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace vindral;
using namespace vindral::test;

namespace {

// A web server on loopback that records the path of every request and answers 404.
class Espiao
{
public:
    Espiao()
    {
        m_servidor.listen(QHostAddress::LocalHost);
        QObject::connect(&m_servidor, &QTcpServer::newConnection, &m_servidor, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->canReadLine())
                        return;
                    pedidos << QString::fromLatin1(s->readLine()).section(QLatin1Char(' '), 1, 1);
                    s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 porta() const { return m_servidor.serverPort(); }

    QStringList pedidos;

private:
    QTcpServer m_servidor;
};

// A reader's window: the page stack, the dialogs and the message bar, and a text that reads
// markup on purpose (the control: a picture it shows is asked for after whatever the screen
// asked for before).
struct Leitor
{
    explicit Leitor(const QString &email)
        : c(email)
        , f(c.f)
        , usuario(c.user)
    {
        cena = Scene::loadQml("import QtQuick\nimport Vindral\n"
                              "Item { width: 1366; height: 768\n"
                              "  NavigatorView { anchors.fill: parent; navigator: App.navigator }\n"
                              "  DialogLayer { host: App.dialogs }\n"
                              "  MessageBar { service: App.messages }\n"
                              "  Text { objectName: \"controle\"; textFormat: Text.StyledText }\n}\n",
                              {}, QSize(1366, 768));
    }

    // Text as another user may write it: an image of the spy's, a colour and bold.
    QString marcado(const QString &campo) const
    {
        return QStringLiteral("<img src=\"http://127.0.0.1:%1/%2.png\"><font color=\"red\">%2</font> <b>negrito</b>")
            .arg(espiao.porta())
            .arg(campo);
    }

    // "" when at least `minimo` text items show the markup, each as written, and the window asked
    // the spy for nothing but the control's picture; else what went wrong.
    QString comoEscrito(int minimo)
    {
        cena->settle();
        int mostrados = 0;
        QStringList lidos;
        const std::function<void(QQuickItem *)> visitar = [&](QQuickItem *item) {
            const bool texto = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
            if (texto && item->objectName() != QLatin1String("controle")) {
                const QString t = item->property("text").toString();
                // A text item's format: 0 is plain text, for Text and TextEdit alike.
                if (t.contains(QLatin1String("<img "), Qt::CaseInsensitive)) {
                    ++mostrados;
                    if (item->property("textFormat").toInt() != 0)
                        lidos << QStringLiteral("%1 reads \"%2\" as markup").arg(QLatin1String(item->metaObject()->className()), t.left(48));
                }
            }
            const QList<QQuickItem *> filhos = item->childItems();
            for (QQuickItem *filho : filhos)
                visitar(filho);
        };
        visitar(cena->window()->contentItem());
        auto *controle = cena->root()->findChild<QQuickItem *>(QStringLiteral("controle"));
        const QString foto = QStringLiteral("/controle-%1.png").arg(++m_controles);
        controle->setProperty("text", QStringLiteral("<img src=\"http://127.0.0.1:%1%2\">").arg(espiao.porta()).arg(foto));
        if (!QTest::qWaitFor([&] { return espiao.pedidos.contains(foto); }, 20000))
            return QStringLiteral("the control's picture was never asked for");
        QStringList alheios;
        for (const QString &p : std::as_const(espiao.pedidos))
            if (!p.startsWith(QLatin1String("/controle-")))
                alheios << p;
        if (!alheios.isEmpty())
            return QStringLiteral("the window fetched ") + alheios.join(QStringLiteral(", "));
        if (!lidos.isEmpty())
            return lidos.join(QLatin1Char('\n'));
        return mostrados >= minimo ? QString() : QStringLiteral("%1 texts with markup shown, %2 expected").arg(mostrados).arg(minimo);
    }

    QString gravar(const QString &colecao, const QVariantMap &dados, const QString &id = {}) { return c.gravar(colecao, dados, id); }

    // The reader signed in, on a backend whose super administrator is kSuperAdmin.
    Console c;
    Fixture &f;
    const AuthUser &usuario;
    Espiao espiao;
    std::unique_ptr<Scene> cena;

private:
    int m_controles = 0;
};

} // namespace

// Fails the test unless the reader's window shows at least `minimo` texts with markup, each as
// written, and fetched nothing for them.
#define VERIFY_AS_WRITTEN(leitor, minimo)                                                                \
    do {                                                                                                 \
        const QString problema_ = (leitor).comoEscrito(minimo);                                          \
        QVERIFY2(problema_.isEmpty(), qPrintable(problema_));                                            \
    } while (false)

class TestTextAsWritten : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // A ticket and a suggestion on the support desk: their author, subject and text in the
    // lists, the details and the direct message's dialog.
    void supportDesk()
    {
        Leitor l(kSuperAdmin);
        const QDateTime agora = l.f.clock.now();
        const QString ticket = l.gravar(QStringLiteral("tickets_suporte"),
                                        {{"tipo", "tecnico"}, {"status", "aberto"}, {"data_criacao", agora}, {"id_usuario", "autor"},
                                         {"nome", l.marcado("nome")}, {"email", l.marcado("email")}, {"assunto", l.marcado("assunto")},
                                         {"descricao", l.marcado("descricao")}});
        l.gravar(QStringLiteral("tickets_suporte"), {{"tipo", "sugestao"}, {"status", "aberto"}, {"data_criacao", agora},
                                                      {"id_usuario", "autor"}, {"nome", l.marcado("sugestor")},
                                                      {"email", l.marcado("email-sugestor")}, {"descricao", l.marcado("ideia")}});
        l.f.app->navigator()->push(kConsole);
        QVERIFY(l.cena->click(QStringLiteral("adminMenuItem3")));
        QVERIFY(l.cena->waitFor(QStringLiteral("supportCard_") + ticket));
        VERIFY_AS_WRITTEN(l, 2);
        QVERIFY(l.cena->click(QStringLiteral("supportTab2")));
        QTRY_VERIFY(l.cena->findAll([](QQuickItem *i) { return i->property("text").toString().contains(u"ideia.png"); }).size() > 0);
        VERIFY_AS_WRITTEN(l, 3);
        QVERIFY(l.cena->click(QStringLiteral("supportTab0")));
        QVERIFY(l.cena->click(QStringLiteral("supportCard_") + ticket));
        QVERIFY(l.cena->waitFor(QStringLiteral("ticketDescription")));
        VERIFY_AS_WRITTEN(l, 4);
        QVERIFY(l.cena->click(QStringLiteral("ticketPushButton")));
        QTRY_VERIFY(l.cena->findAll([](QQuickItem *i) { return i->property("text").toString().startsWith(u"Enviar Notificação para <img"); }).size() == 1);
        VERIFY_AS_WRITTEN(l, 1);
    }

    // A user in the console's list (name and e-mail), in the direct message's dialog and in the
    // audit dialog with an audit record the user wrote.
    void consoleUsers()
    {
        Leitor l(kSuperAdmin);
        l.gravar(QStringLiteral("usuarios"), {{"nome", l.marcado("nome")}, {"email", l.marcado("email")}, {"data_criacao", l.f.clock.now()}},
                 QStringLiteral("u1"));
        l.gravar(QStringLiteral("logs_consumo_digital"), {{"usuario_uid", "u1"}, {"tipo_acao", l.marcado("acao")}, {"arquivo", l.marcado("arquivo")},
                                                          {"detalhe", l.marcado("detalhe")}, {"data_hora", l.f.clock.now()}});
        l.f.app->navigator()->push(kConsole);
        QVERIFY(l.cena->click(QStringLiteral("adminMenuItem1")));
        QVERIFY(l.cena->waitFor(QStringLiteral("userRow_u1")));
        VERIFY_AS_WRITTEN(l, 2);
        QVERIFY(l.cena->click(QStringLiteral("userMenu_u1")));
        QVERIFY(l.cena->click(QStringLiteral("userPush_u1")));
        QTRY_VERIFY(l.cena->findAll([](QQuickItem *i) { return i->property("text").toString().startsWith(u"Enviar Notificação para <img"); }).size() == 1);
        VERIFY_AS_WRITTEN(l, 3);
        l.f.app->dialogs()->close(l.f.app->dialogs()->topId(), QVariant());
        QVERIFY(l.cena->click(QStringLiteral("userMenu_u1")));
        QVERIFY(l.cena->click(QStringLiteral("userAudit_u1")));
        QTRY_VERIFY(l.cena->findAll([](QQuickItem *i) { return i->property("text").toString().contains(u"detalhe.png"); }).size() > 0);
        VERIFY_AS_WRITTEN(l, 5);
    }

    // A client's notification in the manager's bell: its title and message.
    void managersBell()
    {
        Leitor l(QStringLiteral("gestor@obra.com"));
        l.gravar(QStringLiteral("notificacoes"), {{"usuario_id", l.usuario.uid}, {"enviado_por", "cliente"}, {"titulo", l.marcado("titulo")},
                                                  {"mensagem", l.marcado("mensagem")}, {"lida", false}, {"data", l.f.clock.now()}});
        l.f.app->navigator()->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        QVERIFY(l.cena->click(QStringLiteral("notificationBell")));
        QVERIFY(l.cena->waitFor(QStringLiteral("notificationList")));
        QTRY_VERIFY(l.cena->findAll([](QQuickItem *i) { return i->property("text").toString().contains(u"mensagem.png"); }).size() > 0);
        VERIFY_AS_WRITTEN(l, 2);
    }

    // The client's area of a project named by its owner: the owner's notification in the bell,
    // the finance entries with their stages, and the stages in the filter's menu.
    void clientArea()
    {
        Leitor l(QStringLiteral("cli@obra.com"));
        const QString etapa = l.marcado("etapa");
        l.gravar(QStringLiteral("obras"), {{"usuario_id", "dono"}, {"nome", l.marcado("obra")}, {"valor_contrato", 1000.0},
                                           {"config_cliente_financeiro_completo", true}, {"membros_emails", QVariantList{"cli@obra.com"}}},
                 QStringLiteral("o1"));
        l.gravar(QStringLiteral("obras/o1/membros"), {{"uid", l.usuario.uid}, {"papel", "cliente"}, {"email", "cli@obra.com"}}, l.usuario.uid);
        l.gravar(QStringLiteral("obras/o1/financeiro"), {{"tipo", "despesa"}, {"valor", 120.0}, {"data", l.f.clock.now()},
                                                         {"etapa_vinculada", etapa}, {"descricao", l.marcado("descricao")}});
        l.gravar(QStringLiteral("notificacoes"), {{"usuario_id", l.usuario.uid}, {"enviado_por", "dono"}, {"obra_id", "o1"},
                                                  {"titulo", l.marcado("titulo")}, {"mensagem", l.marcado("mensagem")}, {"lida", false},
                                                  {"data", l.f.clock.now()}});
        l.f.app->navigator()->push(moduleUrl(u"screens/area_cliente/AreaClienteHome.qml"), {{"obraId", "o1"}, {"nomeObra", l.marcado("obra")}});
        QVERIFY(l.cena->waitFor(QStringLiteral("clienteNavegacao")));
        VERIFY_AS_WRITTEN(l, 1);

        QVERIFY(l.cena->click(QStringLiteral("clienteSino")));
        QTRY_VERIFY(l.cena->findAll([](QQuickItem *i) { return i->property("text").toString().contains(u"mensagem.png"); }).size() > 0);
        VERIFY_AS_WRITTEN(l, 3);
        l.f.app->dialogs()->close(l.f.app->dialogs()->topId(), QVariant());

        QVERIFY(l.cena->click(QStringLiteral("navFinanceiro")));
        QTRY_VERIFY(l.cena->findAll([](QQuickItem *i) { return i->property("text").toString().contains(u"descricao.png"); }).size() > 0);
        VERIFY_AS_WRITTEN(l, 3);
        QVERIFY(l.cena->click(QStringLiteral("alternarFiltrosCliente")));
        QVERIFY(l.cena->click(QStringLiteral("filtroEtapaCliente")));
        QTRY_VERIFY(l.cena->findAll([&](QQuickItem *i) { return i->property("text").toString() == etapa && l.cena->popupOpen(i); }).size() > 0);
        VERIFY_AS_WRITTEN(l, 4);
    }

    // The stages the owner named, in the finance entry form of a team member.
    void financeEntryStages()
    {
        Leitor l(QStringLiteral("equipe@obra.com"));
        l.f.app->navigator()->push(moduleUrl(u"screens/login/LoginTela.qml"));
        l.f.app->dialogs()->open(moduleUrl(u"screens/financeiro/ModalLancamento.qml"),
                                 {{"obraId", "o1"}, {"nomesEtapas", QStringList{l.marcado("fundacao"), l.marcado("telhado")}},
                                  {"pageId", l.f.app->navigator()->topId()}},
                                 DialogHost::BottomSheet);
        QVERIFY(l.cena->click(QStringLiteral("campoEtapa")));
        QTRY_VERIFY(l.cena->findAll([](QQuickItem *i) { return i->property("text").toString().contains(u"telhado.png"); }).size() > 0);
        VERIFY_AS_WRITTEN(l, 2);
    }

    // Projects with markup in their names, in the payroll's closing of all projects.
    void payrollProjects()
    {
        Leitor l(QStringLiteral("gestor@obra.com"));
        for (const char *obra : {"a", "b"})
            l.gravar(QStringLiteral("obras"), {{"usuario_id", l.usuario.uid}, {"nome", l.marcado(QLatin1String(obra))}});
        l.f.app->navigator()->push(moduleUrl(u"screens/login/LoginTela.qml"));
        l.f.app->dialogs()->open(moduleUrl(u"screens/financeiro_rh/ModalSelecaoObras.qml"), {{"pageId", l.f.app->navigator()->topId()}},
                                 DialogHost::BottomSheet);
        QVERIFY(l.cena->waitFor(QStringLiteral("selecaoLista")));
        QTRY_VERIFY(l.cena->findAll([](QQuickItem *i) { return i->property("text").toString().contains(u"b.png"); }).size() > 0);
        VERIFY_AS_WRITTEN(l, 2);
    }
};

QTEST_MAIN(TestTextAsWritten)
#include "tst_text_as_written.moc"
