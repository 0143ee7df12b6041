#pragma once
// NotaModel: a project note with its optional reminder, the document obras/{obraId}/notas/{id}.
// Exactly ten keys are stored; the document id is the note's id and is not stored in it.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include "domain/RecordCodec.h"

#include <optional>

namespace vindral {

struct NotaModel
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QString obraId MEMBER obraId)
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString descricao MEMBER descricao)
    Q_PROPERTY(QDateTime dataCriacao MEMBER dataCriacao)
    Q_PROPERTY(std::optional<QDateTime> dataLembrete MEMBER dataLembrete)
    Q_PROPERTY(QString cor MEMBER cor)
    Q_PROPERTY(bool resolvido MEMBER resolvido)
    Q_PROPERTY(bool repetirDiariamente MEMBER repetirDiariamente)
    Q_PROPERTY(QList<int> diasSemana MEMBER diasSemana)
    Q_PROPERTY(QStringList emails_permitidos MEMBER emailsPermitidos)

public:
    static inline const QString Colecao = QStringLiteral("notas");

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

    // A stored note (records::decode) whose missing creation time reads as `agora`. The ten keys
    // are written by records::encode, `dataLembrete` null when the note has no reminder.
    static NotaModel fromDocument(const QString &id, const docdb::Fields &dados, const QDateTime &agora);

    // The note is for the whole project team.
    bool publica() const { return emailsPermitidos.isEmpty(); }

    // The colour keys in the order the form offers them.
    static QStringList chavesCores();

    // The integer that names the note's reminder towards the notification service: the same for
    // the same note id in every run (FNV-1a, kept positive).
    static int idLembrete(const QString &id);
};

} // namespace vindral
