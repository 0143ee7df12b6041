#pragma once
// The owner's switchboard of the tool-store right (ModalPermissoesAlmoxarifado.qml): the
// project's access grants followed live, clients left out, one switch per member; a switch
// merges the negated value of `permissao_almoxarifado` into that member's grant.

#include "domain/DocumentRepository.h"
#include "domain/obras/AcessoMembro.h"
#include "widgets/ScreenState.h"
#include "widgets/TypedListModel.h"

#include <QString>

namespace vindral {

// A member's switch: its uid (`id`), name, function (upper case) and whether the right is on.
struct MembroPermissao
{
    QString id;
    QString nome;
    QString funcao;
    bool permitido = false;

    bool operator==(const MembroPermissao &) const = default;
};

// The switches. Roles: docId, uid, nome, funcao, permitido.
class MembrosPermissaoModel : public TypedListModel<MembroPermissao>
{
public:
    enum Role { UidRole = FirstRole, NomeRole, FuncaoRole, PermitidoRole };

    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const MembroPermissao &m, int role) const override;
};

class ModalPermissoesAlmoxarifadoState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY estadoChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY estadoChanged)
    // Rows with the roles uid, nome, funcao (upper case) and permitido.
    Q_PROPERTY(vindral::TypedListModelBase *membros READ membros CONSTANT)

public:
    explicit ModalPermissoesAlmoxarifadoState(QObject *parent = nullptr);
    ~ModalPermissoesAlmoxarifadoState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool carregando() const { return m_carregando; }
    MembrosPermissaoModel *membros() const { return m_membros; }

    // A client's grant: `papel` "cliente", or a function with a client's or owner's word.
    static bool ehCliente(const AcessoMembro &grant);
    // For tests: the grants as the live query delivers them.
    void aplicarMembros(const QList<AcessoMembro> &grants);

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
    MembrosPermissaoModel *m_membros;
    Subscription m_sub;
};

} // namespace vindral
