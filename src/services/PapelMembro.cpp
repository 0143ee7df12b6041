#include "services/PapelMembro.h"

#include <QStringList>

namespace vindral {

namespace {

bool contemAlguma(const QString &texto, const QStringList &palavras)
{
    const QString baixo = texto.toLower();
    for (const QString &p : palavras) {
        if (baixo.contains(p))
            return true;
    }
    return false;
}

} // namespace

bool PapelMembro::rotuloDeCliente(const QString &funcao)
{
    static const QStringList palavras{
        QStringLiteral("cliente"), QStringLiteral("proprietário"), QStringLiteral("dono"),
        QStringLiteral("client"),  QStringLiteral("owner"),        QStringLiteral("propietario"),
    };
    return contemAlguma(funcao, palavras);
}

bool PapelMembro::rotuloDeGestao(const QString &funcao)
{
    static const QStringList palavras{
        QStringLiteral("engenheiro"), QStringLiteral("engineer"), QStringLiteral("ingeniero"), QStringLiteral("admin"),
        QStringLiteral("sócio"),      QStringLiteral("socio"),    QStringLiteral("partner"),
    };
    return contemAlguma(funcao, palavras);
}

QString PapelMembro::derivar(const QString &funcao)
{
    if (rotuloDeCliente(funcao))
        return Cliente;
    if (rotuloDeGestao(funcao))
        return Gestor;
    return Colaborador;
}

} // namespace vindral
