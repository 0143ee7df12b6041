#pragma once
// The contracted scope of the project registration form: the items offered per category (the
// standard ones, then the user's own), the items selected in the order selected, and the rows of
// the scope selector in the interface language. It works on the form's CadastroObraController:
// its catalogue and its dialogs; each change is a change of the form.

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class CadastroObraController;
class DocumentListModel;

class EscopoObraState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the project registration's CadastroObraController")
    // The scope selector's content: a row per category in order (its key), {categoria, rotulo,
    // rotuloMaiusculo, itens: [{chave, rotulo, selecionado}]}.
    Q_PROPERTY(vindral::DocumentListModel *categorias READ modeloCategorias CONSTANT)

public:
    explicit EscopoObraState(CadastroObraController &cadastro);

    // Category key to the selected item keys and custom texts, in the order selected.
    const QMap<QString, QStringList> &servicosContratados() const { return m_servicosContratados; }
    // The items offered per category, in display order (custom items appended).
    const QList<QPair<QString, QStringList>> &opcoesEscopo() const { return m_opcoesEscopo; }
    // The rows of `categorias`.
    QVariantList escopo() const;
    DocumentListModel *modeloCategorias() const { return m_modelo; }

    // The selection of a new project (empty), of a proposal registered as a project (the
    // administration and execution it implies) or of a stored project; the form that fills it
    // tells the change.
    void preencher(const QMap<QString, QStringList> &selecionados);
    static QMap<QString, QStringList> escopoDaProposta();

    Q_INVOKABLE void toggleEscopo(const QString &categoria, const QString &item);
    Q_INVOKABLE void adicionarItemCustomizado(const QString &categoria, const QString &texto);
    // The dashed add button of a category: the custom item dialog.
    Q_INVOKABLE void abrirItemCustomizado(const QString &categoria);
    // The custom item dialog's add button: adds and answers true unless the text is empty.
    Q_INVOKABLE bool confirmarItemCustomizado(const QString &categoria, const QString &texto);

    // Brings the rows to the selection and the language (the smallest change).
    void atualizar();

Q_SIGNALS:
    void changed();

private:
    CadastroObraController &m_cadastro;
    QMap<QString, QStringList> m_servicosContratados;
    QList<QPair<QString, QStringList>> m_opcoesEscopo;
    DocumentListModel *m_modelo;
};

} // namespace vindral
