#pragma once
// The client's project choice: the projects shared with the signed-in address where the user is
// the client, each opening the client home for that project.

#include "widgets/ScreenState.h"

#include <QVariantList>

namespace vindral {

class SelecaoObraClienteState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // [{id, nome}], by name.
    Q_PROPERTY(QVariantList obras READ obras NOTIFY obrasChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY carregandoChanged)

public:
    explicit SelecaoObraClienteState(QObject *parent = nullptr);

    QVariantList obras() const { return m_obras; }
    bool carregando() const { return m_carregando; }

    // The projects of a read ({id, dados} each) where this user is the client, as {id, nome};
    // a project without a name gets `semNome`.
    static QVariantList obrasDoCliente(const QVariantList &lidas, const QString &uid, const QString &email,
                                       const QString &semNome);

    Q_INVOKABLE void abrir(const QString &obraId, const QString &nome);
    static QUrl homeUrl();

Q_SIGNALS:
    void obrasChanged();
    void carregandoChanged();

protected:
    void onStart() override;

private:
    QCoro::Task<> carregar();
    void setCarregando(bool v);

    QVariantList m_obras;
    bool m_carregando = false;
};

} // namespace vindral
