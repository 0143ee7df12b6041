/*
 * Completes decoded notes and derives the fixed colour keys and the reminder number.
 */
#include "domain/notas/NotaModel.h"


namespace vindral {

NotaModel NotaModel::fromDocument(const QString &id, const docdb::Fields &dados, const QDateTime &agora)
{
    NotaModel n = records::decode<NotaModel>(id, dados);
    if (!n.dataCriacao.isValid())
        n.dataCriacao = agora;
    return n;
}

QStringList NotaModel::chavesCores()
{
    return {QStringLiteral("blue"), QStringLiteral("orange"), QStringLiteral("green"), QStringLiteral("pink"),
            QStringLiteral("grey")};
}

int NotaModel::idLembrete(const QString &id)
{
    // Hashes UTF-16 units, not bytes; another scheme would give existing notes different reminder
    // numbers.
    quint32 h = 2166136261u;
    for (const QChar c : id) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    // Clearing the top bit keeps the int from turning negative.
    return int(h & 0x7FFFFFFF);
}

} // namespace vindral
