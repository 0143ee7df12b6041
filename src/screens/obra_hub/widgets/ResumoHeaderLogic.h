#pragma once
// What the project summary header (ResumoHeaderWidget.qml) derives from its inputs: the status
// label, the contracted scope in the user's language (stored keys and the older Portuguese texts
// both understood), the scope count, the area texts and tooltip, the money texts and the length
// of the progress bar. Pure functions of their arguments and the catalogue of `locale` (a
// catalogue name such as "pt_BR"; empty counts as pt_BR).

#include "domain/obras/Obra.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

// A section of the scope dialog: the category in capitals and its items, in the user's language.
struct SecaoEscopo
{
    Q_GADGET
    Q_PROPERTY(QString categoria MEMBER categoria)
    Q_PROPERTY(QStringList itens MEMBER itens)
public:
    QString categoria;
    QStringList itens;
    bool operator==(const SecaoEscopo &) const = default;
};

class ResumoHeaderLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int larguraLarga READ larguraLarga CONSTANT)

public:
    using QObject::QObject;

    // The header's wide layout from this width on, the narrow one below it.
    static constexpr int LarguraLarga = 650;
    static int larguraLarga() { return LarguraLarga; }

    // The status label in capitals (the fallback label for an unknown key).
    Q_INVOKABLE static QString rotuloStatus(const QString &status, const QString &locale);
    // The number of chosen items over all categories.
    static int contagemEscopo(const QMap<QString, QStringList> &escopo);
    // A category or an item as the user's language names it; an unknown value as stored.
    Q_INVOKABLE static QString traduzirCategoria(const QString &valor, const QString &locale);
    Q_INVOKABLE static QString traduzirItem(const QString &valor, const QString &locale);
    // The scope dialog's sections in the categories' stored order; a category without items is
    // left out.
    static QList<SecaoEscopo> secoesEscopo(const QMap<QString, QStringList> &escopo, const QString &locale);
    // One "- name: 0.00m²" line per part of the area breakdown.
    static QStringList linhasArea(const QList<Obra::ParteArea> &partes);
    // The area breakdown tooltip: the no-area text, or the heading and the lines.
    Q_INVOKABLE static QString tooltipArea(const QStringList &linhas, const QString &locale);
    // An area with a decimal point whatever the locale, followed by "m²".
    Q_INVOKABLE static QString textoArea(double area, int casas, const QString &locale);
    // The percent with the given decimals in the locale's number format followed by "%", unclamped.
    Q_INVOKABLE static QString textoPercentual(double percentual, int casas, const QString &locale);
    // The bar's length: percent / 100, from 0 to 1.
    Q_INVOKABLE static double fracaoProgresso(double percentual);
    // Money in the catalogue's currency format.
    Q_INVOKABLE static QString moeda(double valor, const QString &locale);
    // The available line shows only above one cent.
    Q_INVOKABLE static bool mostraSaldo(double saldo) { return saldo > 0.01; }
};

} // namespace vindral
