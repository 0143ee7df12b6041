#pragma once
// Shared by the home's tests: a signed-in user with the home's controller over the embedded
// backend in virtual time, projects written as the backend, and counts of what the home asks.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "domain/obras/Obra.h"
#include "screens/dashboard/DashboardController.h"
#include "screens/dashboard/ProjectListModel.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"
#include "widgets/SafeStreamBuilder.h"

#include <QDateTime>

namespace vindral::test {

inline const QString kAdmin = QStringLiteral("chefe@vindral.app");
inline const QString kAna = QStringLiteral("ana@obra.com");

inline QDateTime inicio(int ano, int mes, int dia)
{
    return QDateTime(QDate(ano, mes, dia), QTime(0, 0), Qt::LocalTime).toUTC();
}

// A project of `dono` named `nome`, started on `quando`.
inline QVariantMap obra(const QString &dono, const QString &nome, const QDateTime &quando, const QVariantMap &extra = {})
{
    QVariantMap d{{Obra::Chave::usuarioId, dono}, {Obra::Chave::nome, nome}, {Obra::Chave::dataInicio, quando},
                  {Obra::Chave::progresso, 0.0}};
    d.insert(extra);
    return d;
}

struct Home
{
    explicit Home(const QString &email = kAna, const QVariantMap &settings = {})
    {
        QVariantMap s{{QStringLiteral("super_admin_email"), kAdmin}};
        s.insert(settings);
        b = &backendDeServicos(f, s);
        user = entrarVerificado(*b, email);
        pageId = f.app->navigator()->push(moduleUrl(u"screens/dashboard/DashboardScreen.qml"));
        abrir();
    }

    void abrir()
    {
        c = std::make_unique<DashboardController>();
        c->setServices(AppServices::fromApp(*f.app));
        // The home's own count of each project's reports, recorded.
        c->projetos()->setContador([this, contar = c->projetos()->contador()](QString obraId) {
            contagens << obraId;
            return contar(obraId);
        });
        c->setApp(f.app.get());
        c->setPageId(pageId);
        QCoreApplication::processEvents();
    }

    QString criar(const QVariantMap &dados, const QString &id = {})
    {
        auto colecao = b->adminDb().collection(Obra::Colecao);
        const docdb::DocumentReference ref = id.isEmpty() ? colecao.doc() : colecao.doc(id);
        await(ref.set(dados));
        return ref.id();
    }

    // Starts the list's reads (as its view does when shown) and lets the first one arrive.
    void lerLista()
    {
        c->leituraProjetos()->start();
        QTRY_VERIFY(c->leituraProjetos()->hasData());
    }

    QStringList nomesListados() const
    {
        QStringList nomes;
        for (const ProjetoListado &p : c->projetos()->records())
            nomes << p.obra.nome();
        return nomes;
    }

    void passar(qint64 ms)
    {
        f.clock.advance(ms);
        QCoreApplication::processEvents();
    }

    Fixture f;
    Backend *b = nullptr;
    AuthUser user;
    int pageId = 0;
    std::unique_ptr<DashboardController> c;
    QStringList contagens;
};

} // namespace vindral::test
