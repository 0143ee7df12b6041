#include "services/FolhaPagamentoService.h"

#include "backend/docdb/Database.h"
#include "domain/DataContext.h"
#include "models/Obra.h"
#include "models/TextoDe.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

namespace vindral {

Q_LOGGING_CATEGORY(lcFolha, "vindral.payroll")

QList<QVariantMap> FolhaPagamentoService::filtrarAtivas(const QList<QPair<QString, QVariantMap>> &documentos)
{
    // The stored status of a completed project is "concluida"; "concluido" is left out as well,
    // the word an older reader compared with.
    static const QSet<QString> inativas{QStringLiteral("arquivado"), QStringLiteral("concluida"),
                                        QStringLiteral("concluido")};
    QList<QVariantMap> obras;
    QSet<QString> vistos;
    for (const auto &[id, dados] : documentos) {
        if (vistos.contains(id))
            continue;
        vistos.insert(id);
        if (inativas.contains(textoDe(dados.value(Obra::Chave::status))))
            continue;
        const QString nome = textoDe(dados.value(Obra::Chave::nome));
        if (nome.isEmpty() || nome == QLatin1String("Obra Sem Nome"))
            continue;
        obras << QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("nome"), nome}};
    }
    std::stable_sort(obras.begin(), obras.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("nome")).toString() < b.value(QStringLiteral("nome")).toString();
    });
    return obras;
}

QCoro::Task<QList<QVariantMap>> FolhaPagamentoService::listarObrasAtivas(std::shared_ptr<const DataContext> data,
                                                                         std::optional<AuthUser> user)
{
    if (!user)
        co_return QList<QVariantMap>{};
    QList<QPair<QString, QVariantMap>> documentos;
    try {
        if (!data)
            throw std::runtime_error("no documents");
        const docdb::CollectionReference obras = data->database().collection(Obra::Colecao);
        QList<docdb::Query> consultas{obras.where(Obra::Chave::uid, docdb::Op::Equal, user->uid),
                                      obras.where(Obra::Chave::usuarioId, docdb::Op::Equal, user->uid),
                                      obras.where(Obra::Chave::uidProprietario, docdb::Op::Equal, user->uid)};
        if (!user->email.isEmpty())
            consultas << obras.where(Obra::Chave::membrosEmails, docdb::Op::ArrayContains, user->email);
        for (const docdb::Query &q : consultas) {
            auto leitura = q.get();
            const docdb::QuerySnapshot snap = co_await leitura;
            for (const docdb::DocumentSnapshot &doc : snap.docs())
                documentos << qMakePair(doc.id(), doc.data());
        }
    } catch (const std::exception &e) {
        qCDebug(lcFolha).noquote() << QStringLiteral("Erro ao listar obras (permissões ou rede): ") + QString::fromUtf8(e.what());
        co_return QList<QVariantMap>{};
    }
    co_return filtrarAtivas(documentos);
}

} // namespace vindral
