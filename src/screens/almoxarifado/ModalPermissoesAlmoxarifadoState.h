#pragma once
// The owner's switchboard of the tool-store right (ModalPermissoesAlmoxarifado.qml): the
// project's access grants followed live, clients left out, one switch per member; a switch
// merges the negated value of `permissao_almoxarifado` into that member's grant.

#include "domain/DocumentRepository.h"
#include "widgets/ScreenState.h"

#include <QString>
#include <QVariantMap>

namespace vindral {

class FieldListModel;

class ModalPermissoesAlmoxarifadoState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY estadoChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY estadoChanged)
    // Rows with the roles uid, nome, funcao (upper case) and permitido.
    Q_PROPERTY(vindral::FieldListModel *membros READ membros CONSTANT)

public:
    explicit ModalPermissoesAlmoxarifadoState(QObject *parent = nullptr);
    ~ModalPermissoesAlmoxarifadoState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool carregando() const { return m_carregando; }
    FieldListModel *membros() const { return m_membros; }

    // A client's grant: `papel` "cliente", or a function with a client's or owner's word.
    static bool ehCliente(const QVariantMap &grant);
    // For tests: the grants as the live query delivers them (id, data).
    void aplicarMembros(const QList<StoredDocument> &grants);

    Q_INVOKABLE void alternar(const QString &uid, bool atual) { executarAlternar(uid, atual); }
    QCoro::Task<bool> executarAlternar(QString uid, bool atual);

Q_SIGNALS:
    void estadoChanged();

protected:
    void adoptApp() override;

private:
    QString m_obraId;
    bool m_iniciado = false;
    bool m_carregando = true;
    FieldListModel *m_membros;
    Subscription m_sub;
};

} // namespace vindral
