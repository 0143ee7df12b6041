#pragma once
// The state of the material calculator screen (CalculadoraMateriaisScreen.qml): the estimate
// disclaimer, the choice of the measurement system, the stage and material selected, the form
// that serves the material and the result card with the lines the form hands over. Nothing is
// stored: closing the screen discards it all.

#include "widgets/ScreenState.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QList>
#include <QStringList>
#include <QUrl>

namespace vindral {

class CalcFormState;

// One line of the result card: the text before the tip marker, the tip after it, and how the
// text is drawn.
struct LinhaResultado
{
    QString texto;
    QString dica;
    bool negrito = false;  // a line to buy, or of cement or sand
    bool destaque = false; // a line to buy, in the accent blue

    // `rotuloComprar` is the catalogue's buy label ("Comprar:").
    static LinhaResultado de(const QString &linha, const QString &rotuloComprar);
};

// The result lines, one row each: roles texto, dica, negrito, destaque.
class CalcLinhasListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { TextoRole = Qt::UserRole + 1, DicaRole, NegritoRole, DestaqueRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<LinhaResultado> &linhas() const { return m_linhas; }
    void substituir(QList<LinhaResultado> linhas);

Q_SIGNALS:
    void countChanged();

private:
    QList<LinhaResultado> m_linhas;
};

class CalculadoraMateriaisScreenState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // 0: the disclaimer; 1: the system choice; 2: the calculator.
    Q_PROPERTY(int vista READ vista NOTIFY vistaChanged)
    Q_PROPERTY(bool avisoAceito READ avisoAceito NOTIFY vistaChanged)
    Q_PROPERTY(bool sistemaEscolhido READ sistemaEscolhido NOTIFY vistaChanged)
    Q_PROPERTY(bool imperial READ imperial NOTIFY vistaChanged)
    // The header's change-system button: English interface, system chosen.
    Q_PROPERTY(bool mostraTrocaSistema READ mostraTrocaSistema NOTIFY trocaSistemaChanged)
    Q_PROPERTY(QString categoria READ categoria NOTIFY selecaoChanged)
    Q_PROPERTY(QString material READ material NOTIFY selecaoChanged)
    Q_PROPERTY(QStringList categorias READ categorias CONSTANT)
    Q_PROPERTY(QStringList rotulosCategorias READ rotulosCategorias NOTIFY rotulosChanged)
    Q_PROPERTY(QStringList materiais READ materiais NOTIFY selecaoChanged)
    Q_PROPERTY(QStringList rotulosMateriais READ rotulosMateriais NOTIFY rotulosMateriaisChanged)
    // The form of the selected material (empty before one is chosen). Every selection asks for a
    // fresh one (formularioNovo); so does the calculator view, made anew on every system chosen.
    Q_PROPERTY(QUrl formulario READ formulario NOTIFY selecaoChanged)
    // The material the form is given when it serves several ("tijolo" or "bloco", "massa",
    // "tinta" or "textura"); empty for the forms of one material.
    Q_PROPERTY(QString materialDoFormulario READ materialDoFormulario NOTIFY selecaoChanged)
    Q_PROPERTY(QAbstractItemModel *linhas READ linhasModel CONSTANT)
    Q_PROPERTY(bool temLinhas READ temLinhas NOTIFY linhasChanged)
    Q_PROPERTY(bool cardRecolhido READ cardRecolhido NOTIFY cardRecolhidoChanged)
    // The form's word on a typed text it cannot read (CalcFormState::aviso), shown by the card in
    // place of the waiting text; empty otherwise.
    Q_PROPERTY(QString aviso READ aviso NOTIFY avisoChanged)

public:
    explicit CalculadoraMateriaisScreenState(QObject *parent = nullptr);

    int vista() const;
    bool avisoAceito() const { return m_avisoAceito; }
    bool sistemaEscolhido() const { return m_sistemaEscolhido; }
    bool imperial() const { return m_imperial; }
    bool mostraTrocaSistema() const;
    QString categoria() const { return m_categoria; }
    QString material() const { return m_material; }
    static QStringList categorias();
    QStringList rotulosCategorias() const;
    // The materials of the selected category, in order (none before a category is chosen).
    QStringList materiais() const { return materiaisDe(m_categoria); }
    QStringList rotulosMateriais() const;
    static QStringList materiaisDe(const QString &categoria);
    // The names shown for a category and a material; a key outside the tables shows as itself.
    static QString nomePai(const QString &categoria, const AppLocalizations &t);
    static QString nomeFilho(const QString &material, const AppLocalizations &t);
    // The form that serves a material; empty for a key outside the table.
    static QUrl formularioDe(const QString &material);
    QUrl formulario() const { return formularioDe(m_material); }
    QString materialDoFormulario() const;
    QAbstractItemModel *linhasModel() const;
    const QList<LinhaResultado> &linhas() const { return m_linhas->linhas(); }
    bool temLinhas() const { return !linhas().isEmpty(); }
    bool cardRecolhido() const { return m_recolhido; }
    QString aviso() const;

    Q_INVOKABLE void aceitarAviso();
    // Cancel on the disclaimer, and the header's back button: the screen closes.
    Q_INVOKABLE void voltar();
    Q_INVOKABLE void escolherSistema(bool imperial);
    // The change-system button: the system choice again; the selection stays.
    Q_INVOKABLE void trocarSistema();
    Q_INVOKABLE void selecionarCategoria(const QString &categoria);
    Q_INVOKABLE void selecionarMaterial(const QString &material);
    // Every form's results: the new lines replace the old; a non-empty list expands the card.
    Q_INVOKABLE void atualizarResultados(const QStringList &linhas);
    Q_INVOKABLE void alternarCard();
    // Hands the results of a newly made form (the item whose `estado` is its CalcFormState) to
    // atualizarResultados.
    Q_INVOKABLE void acompanhar(QObject *formulario);

Q_SIGNALS:
    void vistaChanged();
    void trocaSistemaChanged();
    void selecaoChanged();
    void rotulosChanged();
    void rotulosMateriaisChanged();
    void linhasChanged();
    void cardRecolhidoChanged();
    void avisoChanged();
    // A fresh form of the selected material is to be made, with the system's defaults.
    void formularioNovo();

private:
    void limparLinhas();

    bool m_avisoAceito = false;
    bool m_imperial = false;
    bool m_sistemaEscolhido = false;
    bool m_recolhido = false;
    QString m_categoria;
    QString m_material;
    CalcLinhasListModel *m_linhas;
    QPointer<CalcFormState> m_formulario;
};

} // namespace vindral
