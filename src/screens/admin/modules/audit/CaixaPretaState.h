#pragma once
// The state of a user's audit black box (AdminCaixaPretaWidget.qml): the user's whole audit trail
// followed live, newest first, each entry as its card shows it, and an entry copied to the
// clipboard as proof.

#include "domain/conta/RegistroAuditoria.h"
#include "widgets/ScreenState.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QList>

namespace vindral {

class RecordListModel;

struct LinhaAuditoria
{
    Q_GADGET
    QML_VALUE_TYPE(linhaAuditoria)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString dataTexto MEMBER dataTexto)
    Q_PROPERTY(QString linhaAcao MEMBER linhaAcao)
    Q_PROPERTY(QString detalhe MEMBER detalhe)
    Q_PROPERTY(QString ip MEMBER ip)
    Q_PROPERTY(QString dispositivo MEMBER dispositivo)
    Q_PROPERTY(bool doAdmin MEMBER doAdmin)
    Q_PROPERTY(bool mostrarIp MEMBER mostrarIp)
public:
    QString id;
    QString dataTexto;
    QString linhaAcao;
    QString detalhe;
    QString ip;
    QString dispositivo;
    // An administrator's own action: orange, without device or address.
    bool doAdmin = false;
    bool mostrarIp = false;

    static LinhaAuditoria de(const RegistroAuditoria &r);
    bool operator==(const LinhaAuditoria &) const = default;
};

class CaixaPretaState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uid READ uid WRITE setUid NOTIFY uidChanged)
    Q_PROPERTY(QAbstractItemModel *registros READ registros CONSTANT)
    Q_PROPERTY(bool carregando READ carregando NOTIFY estadoChanged)
    // The failure of the live query ("Erro: " and the error), empty while none.
    Q_PROPERTY(QString erro READ erro NOTIFY estadoChanged)

public:
    explicit CaixaPretaState(QObject *parent = nullptr);
    ~CaixaPretaState() override;

    QString uid() const { return m_uid; }
    void setUid(const QString &uid);
    QAbstractItemModel *registros() const;
    bool carregando() const { return m_carregando; }
    QString erro() const { return m_erro; }
    const QList<RegistroAuditoria> &lista() const { return m_lista; }

    // Newest first; entries without a time keep no particular place.
    static QList<RegistroAuditoria> ordenados(QList<RegistroAuditoria> registros);
    // The console's accent colour, by theme.
    Q_INVOKABLE static QColor corDestaque(bool dark) { return QColor::fromRgba(dark ? 0xFF00E5FF : 0xFF1565C0); }

    // Copies the proof of the entry shown at `indice`, with a green bar for 2 seconds.
    Q_INVOKABLE void copiar(int indice);

Q_SIGNALS:
    void uidChanged();
    void estadoChanged();

protected:
    void onStart() override;

private:
    void seguir();

    QString m_uid;
    bool m_iniciado = false;
    bool m_carregando = true;
    QString m_erro;
    QList<RegistroAuditoria> m_lista;
    RecordListModel *m_modelo = nullptr;
};

} // namespace vindral
