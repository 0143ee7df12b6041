#pragma once
// What the incident screens derive from a record, as pure functions: the badge a description may
// carry ("[Alta] text"), the colours of a status and of a badge, a category's and a priority's
// display text, the stored description the form writes, and what the full-screen photo viewer
// shows at a width.

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppLocalizations;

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

    // {badge, descLimpa}: a single-line description "[word] text" gives the word and the text;
    // anything else no badge and the whole description.
    Q_INVOKABLE static QVariantMap parseDescricao(const QString &descricao);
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
    // What the viewer shows on photo `indice` of `total` at `largura`: {contador, anterior, proxima}.
    Q_INVOKABLE static QVariantMap visaoGaleria(int indice, int total, qreal largura);
    // "dd/MM/yyyy HH:mm" in local time.
    Q_INVOKABLE static QString dataHora(const QDateTime &quando);

    // The stored description: the priority label, ": ", the priority word, a blank line and the
    // text trimmed, in the catalogue's language.
    static QString descricaoArmazenada(const AppLocalizations &l, const QString &prioridade, const QString &texto);
    static QString rotuloPrioridade(const AppLocalizations &l, const QString &prioridade);
};

} // namespace vindral
