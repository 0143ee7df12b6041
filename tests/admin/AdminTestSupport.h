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
                     const QString &superAdmin = kSuperAdmin, QVariantMap ajustes = {})
    {
        ajustes.insert(QStringLiteral("super_admin_email"), superAdmin);
        b = &backendDeServicos(f, ajustes);
        if (!email.isEmpty())
            user = verificado ? entrarVerificado(*b, email) : entrarComo(*b, email);
    }

    // Another user's account (its address verified unless told), made without signing in as
    // it; answers its uid.
    QString conta(const QString &email, bool verificada = true)
    {
        const QString uid = await(b->authBackend().createUser(email, SenhaTeste)).user.uid;
        if (verificada) {
            const QUrl link(await(b->authBackend().generateEmailVerificationLink(email)));
            await(b->authBackend().applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
        }
        return uid;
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
