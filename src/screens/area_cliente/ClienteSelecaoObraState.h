#pragma once
// The client's project choice: the projects shared with the signed-in address where the user is
// the client, each opening the client home for that project.

#include "widgets/ScreenState.h"

#include <QList>

namespace vindral {

class Obra;
class RecordListModel;

// A project of the choice: its id and the name shown.
struct ObraDoCliente
{
    Q_GADGET
    Q_PROPERTY(QString obraId MEMBER obraId)
    Q_PROPERTY(QString nome MEMBER nome)

public:
    QString obraId;
    QString nome;
    bool operator==(const ObraDoCliente &) const = default;
};

class SelecaoObraClienteState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // One ObraDoCliente a row, by name.
    Q_PROPERTY(vindral::RecordListModel *obras READ obras CONSTANT)
    Q_PROPERTY(bool carregando READ carregando NOTIFY carregandoChanged)

public:
    explicit SelecaoObraClienteState(QObject *parent = nullptr);

    RecordListModel *obras() const { return m_obras; }
    bool carregando() const { return m_carregando; }

    // The projects of a read where this user is the client, by name; a project without a name
    // gets `semNome`.
    static QList<ObraDoCliente> obrasDoCliente(const QList<Obra> &lidas, const QString &uid, const QString &email,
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

    RecordListModel *m_obras;
    bool m_carregando = false;
};

} // namespace vindral
