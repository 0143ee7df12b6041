#include "services/PasswordRule.h"

#include <QRegularExpression>

namespace vindral {

bool isStrongPassword(const QString &password)
{
    // \z rather than $: a final line break must not slip past the "." that refuses it.
    static const QRegularExpression regra(QStringLiteral("^(?=.*[A-Z])(?=.*[!@#\\$&*~]).{6,}\\z"));
    return regra.match(password).hasMatch();
}

} // namespace vindral
