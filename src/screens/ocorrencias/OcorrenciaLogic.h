#pragma once
// What the incident screens derive from a record, as pure functions: the badge a description may
// carry ("[Alta] text"), the colours of a status and of a badge, a category's and a priority's
// display text, the stored description the form writes, and what the full-screen photo viewer
// shows at a width.

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppLocalizations;

// A description split into the badge it may carry and the rest.
struct DescricaoOcorrencia
{
    Q_GADGET
    QML_VALUE_TYPE(descricaoOcorrencia)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString descLimpa MEMBER descLimpa)
public:
    QString badge;
    QString descLimpa;
};

// What the full-screen photo viewer shows: the counter (empty for one photo) and its arrows.
struct VisaoGaleria
{
    Q_GADGET
    QML_VALUE_TYPE(visaoGaleria)
    Q_PROPERTY(QString contador MEMBER contador)
    Q_PROPERTY(bool anterior MEMBER anterior)
    Q_PROPERTY(bool proxima MEMBER proxima)
public:
    QString contador;
    bool anterior = false;
    bool proxima = false;
};

class OcorrenciaLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The viewer's arrows appear from this width on (wider than it).
    static constexpr int LarguraSetas = 600;
    // The longest resolution text.
    static constexpr int MaxResolucao = 500;

    // A single-line description "[word] text" gives the word as its badge and the text; anything
    // else no badge and the whole description.
    Q_INVOKABLE static vindral::DescricaoOcorrencia parseDescricao(const QString &descricao);
    // By exact match: "Aberta" red, "Em Análise" orange, "Resolvida" and "Fechada" green (lighter
    // in the dark theme), anything else blue.
    Q_INVOKABLE static QColor corStatus(const QString &status, bool escuro);
    // By the words of the badge in small letters: high red, medium orange, low green, else grey.
    Q_INVOKABLE static QColor corBadge(const QString &badge);
    // A stored category as the user's language shows it (any unknown value as "Others").
    Q_INVOKABLE static QString rotuloCategoria(const QString &categoria, const QString &locale);
    // A priority value ("Baixa", "Média", "Alta") as shown, and its colour; anything else as "Média".
    Q_INVOKABLE static QString rotuloPrioridade(const QString &prioridade, const QString &locale);
    Q_INVOKABLE static QColor corPrioridade(const QString &prioridade);
    // What the viewer shows on photo `indice` of `total` at `largura`.
    Q_INVOKABLE static vindral::VisaoGaleria visaoGaleria(int indice, int total, qreal largura);
    // "dd/MM/yyyy HH:mm" in local time.
    Q_INVOKABLE static QString dataHora(const QDateTime &quando);

    // The stored description: the priority label, ": ", the priority word, a blank line and the
    // text trimmed, in the catalogue's language.
    static QString descricaoArmazenada(const AppLocalizations &l, const QString &prioridade, const QString &texto);
    static QString rotuloPrioridade(const AppLocalizations &l, const QString &prioridade);
};

} // namespace vindral
