#pragma once
// Shared by the console's tests: the embedded backend with the deployment's super administrator,
// a user signed in, and documents written as the backend writes them.

#include "ServicesTestSupport.h"

#include "core/ModuleFiles.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

namespace vindral::test {

inline const QString kSuperAdmin = QStringLiteral("chefe@vindral.app");
inline const QUrl kConsole = moduleUrl(u"screens/admin/layout/AdminLayout.qml");

struct Console
{
    // Signed in as `email` (verified unless told), on a backend whose super administrator is
    // `superAdmin`.
    explicit Console(const QString &email = kSuperAdmin, bool verificado = true,
                     const QString &superAdmin = kSuperAdmin)
    {
        b = &backendDeServicos(f, {{QStringLiteral("super_admin_email"), superAdmin}});
        if (!email.isEmpty())
            user = verificado ? entrarVerificado(*b, email) : entrarComo(*b, email);
    }

    // Writes a document as the backend does (rules bypassed); answers its id.
    QString gravar(const QString &colecao, const QVariantMap &dados, const QString &id = {})
    {
        auto c = b->adminDb().collection(colecao);
        const docdb::DocumentReference ref = id.isEmpty() ? c.doc() : c.doc(id);
        await(ref.set(dados));
        return ref.id();
    }

    Fixture f;
    Backend *b = nullptr;
    AuthUser user;
};

} // namespace vindral::test
