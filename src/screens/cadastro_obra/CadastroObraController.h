#pragma once
// CadastroObraController, in its first form: the two required fields of a new project (name and
// client) and the save that creates the project document (models/Obra) with today as its start
// and no stages, then opens the new project's hub. The registration form with every field, the
// cover, the scope, the area parts and the standard stages replaces it.

#include "screens/ControladorTela.h"

#include <QtQml/qqmlregistration.h>

namespace vindral {

class CadastroObraController : public ControladorTela
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY formularioChanged)
    Q_PROPERTY(QString cliente READ cliente WRITE setCliente NOTIFY formularioChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    explicit CadastroObraController(QObject *parent = nullptr);

    QString nome() const { return m_nome; }
    void setNome(const QString &v);
    QString cliente() const { return m_cliente; }
    void setCliente(const QString &v);
    bool isLoading() const { return m_loading; }

    // Checks the form; none when it may be saved, else the message to show.
    std::optional<QString> validar() const;

    Q_INVOKABLE void salvarObra() { executarSalvar(); }
    // Creates the project; its id, or none when it was not saved (the message shown).
    QCoro::Task<std::optional<QString>> executarSalvar();

Q_SIGNALS:
    void formularioChanged();
    void isLoadingChanged();

private:
    void setLoading(bool value);

    QString m_nome;
    QString m_cliente;
    bool m_loading = false;
};

} // namespace vindral
