#pragma once
// The state of the home's quick actions (QuickActions.qml): the shortcuts shown, in order, and
// what each one opens. The cost estimate is offered to users whose country of origin
// (`pais_origem` of their user document, read live; "Brasil" when absent) is exactly "Brasil",
// and always to the super administrator.

#include "domain/DocumentRepository.h"
#include "widgets/ScreenState.h"

#include <QAbstractItemModel>
#include <QUrl>

#include <optional>

namespace vindral {

class PerfilUsuario;
class RecordListModel;

// One of the home's shortcuts: its key ("calc", "materiais", "ocorrencias", "lembretes",
// "checklists"), its text in the user's language and its icon's name.
struct Atalho
{
    Q_GADGET
    Q_PROPERTY(QString chave MEMBER chave)
    Q_PROPERTY(QString rotulo MEMBER rotulo)
    Q_PROPERTY(QString icone MEMBER icone)
public:
    QString chave;
    QString rotulo;
    QString icone;
};

class QuickActionsState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isAdmin READ isAdmin WRITE setIsAdmin NOTIFY atalhosChanged)
    Q_PROPERTY(QString paisOrigem READ paisOrigem NOTIFY atalhosChanged)
    // The shortcuts (chave, rotulo, icone): "calc", "materiais", "ocorrencias", "lembretes",
    // "checklists".
    Q_PROPERTY(QAbstractItemModel *atalhos READ atalhos CONSTANT)

public:
    static QUrl estimativaUrl();
    static QUrl ocorrenciasUrl();
    static QUrl lembretesUrl();

    explicit QuickActionsState(QObject *parent = nullptr);
    ~QuickActionsState() override;

    bool isAdmin() const { return m_isAdmin; }
    void setIsAdmin(bool v);
    QString paisOrigem() const { return m_paisOrigem; }
    QAbstractItemModel *atalhos() const;

    // The shortcut keys for a country of origin and the administrator flag.
    static QStringList chaves(const QString &paisOrigem, bool isAdmin);
    // The country from the user document (none: not read yet or missing).
    void aplicarUsuario(const std::optional<PerfilUsuario> &perfil);

    Q_INVOKABLE void acionar(const QString &chave);

Q_SIGNALS:
    void atalhosChanged();

protected:
    void adoptApp() override;

private:
    // The shortcuts' rows again from the country, the flag and the catalogue.
    void atualizarAtalhos();

    RecordListModel *m_atalhos;
    bool m_isAdmin = false;
    QString m_paisOrigem = QStringLiteral("Brasil");
    Subscription m_listener;
};

} // namespace vindral
