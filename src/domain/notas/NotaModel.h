#pragma once
// NotaModel: a project note with its optional reminder, the document obras/{obraId}/notas/{id}.
// Exactly ten keys are stored; the document id is the note's id and is not stored in it.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include "backend/docdb/Fields.h"

#include <optional>

namespace vindral {

struct NotaModel
{
    static inline const QString Colecao = QStringLiteral("notas");

    struct Chave
    {
        static inline const QString obraId = QStringLiteral("obraId");
        static inline const QString titulo = QStringLiteral("titulo");
        static inline const QString descricao = QStringLiteral("descricao");
        static inline const QString dataCriacao = QStringLiteral("dataCriacao");
        static inline const QString dataLembrete = QStringLiteral("dataLembrete");
        static inline const QString cor = QStringLiteral("cor");
        static inline const QString resolvido = QStringLiteral("resolvido");
        static inline const QString repetirDiariamente = QStringLiteral("repetirDiariamente");
        static inline const QString diasSemana = QStringLiteral("diasSemana");
        static inline const QString emailsPermitidos = QStringLiteral("emails_permitidos");
    };

    static inline const QString CorPadrao = QStringLiteral("blue");

    QString id;
    QString obraId;
    QString titulo;
    QString descricao;
    QDateTime dataCriacao;
    std::optional<QDateTime> dataLembrete;
    QString cor = CorPadrao;
    bool resolvido = false;
    bool repetirDiariamente = false;
    QList<int> diasSemana;
    QStringList emailsPermitidos;

    // A stored note with the readers' defaults; a missing creation time reads as `agora`.
    static NotaModel fromDocument(const QString &id, const docdb::Fields &dados, const QDateTime &agora);
    // The ten stored keys; `dataLembrete` is null when the note has no reminder.
    docdb::Fields toDocument() const;

    // The note is for the whole project team.
    bool publica() const { return emailsPermitidos.isEmpty(); }

    // The colour keys in the order the form offers them.
    static QStringList chavesCores();

    // The integer that names the note's reminder towards the notification service: the same for
    // the same note id in every run (FNV-1a, kept positive).
    static int idLembrete(const QString &id);
};

} // namespace vindral
