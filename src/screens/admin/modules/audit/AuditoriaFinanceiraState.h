#pragma once
// The state of a user's financial audit dialog (AdminAuditoriaFinanceiraModal.qml): the user's
// purchase records followed live, newest first, each as its card shows it. The dialog reads only.

#include "domain/compras/RegistroCompra.h"
#include "theme/CoresDeEstado.h"
#include "widgets/ScreenState.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QList>
#include <QUrl>

namespace vindral {

class DialogHost;
class RecordListModel;

struct LinhaCompra
{
    Q_GADGET
    QML_VALUE_TYPE(linhaCompra)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString produto MEMBER produto)
    Q_PROPERTY(QString linhaValor MEMBER linhaValor)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString canalTexto MEMBER canalTexto)
    Q_PROPERTY(QString canalIcone MEMBER canalIcone)
    Q_PROPERTY(int canal MEMBER canal)
public:
    QString id;
    // In capitals, or "PRODUTO".
    QString produto;
    // The currency symbol, the stored amount as it is, " • " and the date (or "Data N/D").
    QString linhaValor;
    // In capitals.
    QString status;
    QString canalTexto;
    QString canalIcone;
    int canal = 0;

    // The card of a record, with the interface's locale (its currency symbol and date format).
    static LinhaCompra de(const RegistroCompra &r, const AppLocalizations &l);
    bool operator==(const LinhaCompra &) const = default;
};

class AuditoriaFinanceiraState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uid READ uid WRITE setUid NOTIFY uidChanged)
    Q_PROPERTY(QAbstractItemModel *compras READ compras CONSTANT)
    Q_PROPERTY(bool carregando READ carregando NOTIFY estadoChanged)
    Q_PROPERTY(bool falhou READ falhou NOTIFY estadoChanged)

public:
    explicit AuditoriaFinanceiraState(QObject *parent = nullptr);
    ~AuditoriaFinanceiraState() override;

    QString uid() const { return m_uid; }
    void setUid(const QString &uid);
    QAbstractItemModel *compras() const;
    bool carregando() const { return m_carregando; }
    bool falhou() const { return m_falhou; }

    static QUrl modalUrl();
    // Shows the dialog of the user over the screen and returns at once.
    static void mostrar(DialogHost *dialogs, const QString &uid, const QString &nome, int pageId);

    // Newest first; records without a time keep no particular place.
    static QList<RegistroCompra> ordenados(QList<RegistroCompra> registros);
    // Side by side above 600 of width, else in two tabs.
    Q_INVOKABLE static bool ladoALado(qreal largura) { return largura > 600; }
    Q_INVOKABLE static QColor corStatus(const QString &status, bool dark) { return cores::statusCompra(status, dark); }
    Q_INVOKABLE static QColor corCanal(int canal, bool dark) { return cores::canalCompra(RegistroCompra::Canal(canal), dark); }
    Q_INVOKABLE static QColor corDestaque(bool dark) { return QColor::fromRgba(dark ? 0xFF00E5FF : 0xFF1565C0); }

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
    bool m_falhou = false;
    RecordListModel *m_modelo = nullptr;
};

} // namespace vindral
