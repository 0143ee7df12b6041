#pragma once
// The purchase form (NovoSuprimentoScreen.qml): invoice images, material photos, description,
// total value in the cents mask and the finance switch, handed to the supplies controller's save.
// A team member's form has the finance switch off and inert.

#include "widgets/ScreenState.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vindral {

class SuprimentosController;

// An option of the file sheet (ModalOpcoesArquivo.qml): what it answers, its icon and its label.
struct OpcaoArquivo
{
    Q_GADGET
    QML_VALUE_TYPE(opcaoArquivo)
    Q_PROPERTY(QString valor MEMBER valor)
    Q_PROPERTY(QString icone MEMBER icone)
    Q_PROPERTY(QString rotulo MEMBER rotulo)

public:
    QString valor;
    QString icone;
    QString rotulo;
};

class NovoSuprimentoState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *controller READ controller WRITE setController NOTIFY camposChanged)
    Q_PROPERTY(bool isEquipe READ isEquipe WRITE setIsEquipe NOTIFY camposChanged)
    Q_PROPERTY(QString descricao MEMBER m_descricao NOTIFY camposChanged)
    Q_PROPERTY(QString valorTexto READ valorTexto NOTIFY camposChanged)
    Q_PROPERTY(QStringList notas READ notas NOTIFY camposChanged)
    Q_PROPERTY(QStringList materiais READ materiais NOTIFY camposChanged)
    Q_PROPERTY(QStringList notasUrls READ notasUrls NOTIFY camposChanged)
    Q_PROPERTY(QStringList materiaisUrls READ materiaisUrls NOTIFY camposChanged)
    Q_PROPERTY(bool lancar READ lancar WRITE setLancar NOTIFY camposChanged)
    Q_PROPERTY(bool converter MEMBER m_converter NOTIFY camposChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY camposChanged)
    // The value field's prefix: "R$ " for a catalogue named exactly "pt", else "$ ".
    Q_PROPERTY(QString prefixoValor READ prefixoValor NOTIFY camposChanged)

public:
    static constexpr int PausaOpcaoMs = 500;

    explicit NovoSuprimentoState(QObject *parent = nullptr);

    QObject *controller() const;
    void setController(QObject *c);
    bool isEquipe() const { return m_isEquipe; }
    void setIsEquipe(bool v);
    QString valorTexto() const { return m_valorTexto; }
    QStringList notas() const { return m_notas; }
    QStringList materiais() const { return m_materiais; }
    QStringList notasUrls() const;
    QStringList materiaisUrls() const;
    bool lancar() const { return m_lancar; }
    void setLancar(bool v);
    bool busy() const;
    QString prefixoValor() const;

    // Applies the cents mask to what the field holds now and returns the text to show.
    Q_INVOKABLE QString digitarValor(const QString &texto);
    // The cents mask of a locale: digits only, the last two the cents, "R$ " and the amount as
    // the locale writes money; at most 12 digits (a longer input keeps `anterior`); only zeros
    // leave it empty.
    static QString mascaraCentavos(const QString &locale, const QString &digitado, const QString &anterior);
    // The value the mask shows, read back in its locale; empty is 0, unreadable none.
    static std::optional<double> lerValor(const QString &locale, const QString &texto);
    Q_INVOKABLE void removerNota(int indice);
    Q_INVOKABLE void removerMaterial(int indice);

    // The option sheets: a choice closes the sheet and acts 500 ms later, while the form is shown.
    Q_INVOKABLE void adicionarNota() { executarOpcoes(true); }
    Q_INVOKABLE void adicionarMaterial() { executarOpcoes(false); }
    QCoro::Task<> executarOpcoes(bool nota);
    // What a choice adds: "scanner" and "galeria" the multi-image picker, "camera" one photo.
    QCoro::Task<> executarEscolha(bool nota, QString escolha);

    Q_INVOKABLE void salvar() { executarSalvar(); }
    // True when saved (the page closes). Refusals and failures keep the form as it is.
    QCoro::Task<bool> executarSalvar();

Q_SIGNALS:
    void camposChanged();

private:
    SuprimentosController *ctrl() const;

    QPointer<QObject> m_controller;
    bool m_isEquipe = false;
    QString m_descricao;
    QString m_valorTexto;
    QStringList m_notas;
    QStringList m_materiais;
    bool m_lancar = true;
    bool m_converter = false;
};

} // namespace vindral
