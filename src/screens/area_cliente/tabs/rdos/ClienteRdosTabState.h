#pragma once
// The client's report list (ClienteRdosTab.qml): the project's reports, newest first, read in
// pages of 20 (once, not followed live): the first page as soon as the client home opens, the
// next one near the end of the scroll, all again on pull-to-refresh. The cards show the workforce
// only while the project lets its client see it, followed live on the project document. A failed
// first read shows the error with pull-to-refresh instead of the empty state.

#include "domain/PagedRecords.h"
#include "domain/diarios/Rdo.h"
#include "screens/area_cliente/tabs/rdos/RdoClienteRegras.h"
#include "widgets/ScreenState.h"

#include <QPointer>
#include <QString>

namespace vindral {

class DataContext;
class ClienteController;
class RecordListModel;

// A report of the list: its id and its card.
struct RdoDoCliente
{
    Q_GADGET
    Q_PROPERTY(QString rdoId MEMBER rdoId)
    Q_PROPERTY(vindral::CartaoRdo cartao MEMBER cartao)

public:
    QString rdoId;
    CartaoRdo cartao;
    bool operator==(const RdoDoCliente &) const = default;
};

class ClienteRdosTabState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::ClienteController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY relatoriosChanged)
    // One RdoDoCliente a row, newest first.
    Q_PROPERTY(vindral::RecordListModel *relatorios READ relatorios CONSTANT)
    Q_PROPERTY(bool carregando READ carregando NOTIFY relatoriosChanged)
    Q_PROPERTY(bool temMais READ temMais NOTIFY relatoriosChanged)
    // The first read since the tab was made has not ended: the spinner.
    Q_PROPERTY(bool carregamentoInicial READ carregamentoInicial NOTIFY relatoriosChanged)
    // The last first-page read failed: its message instead of the empty state.
    Q_PROPERTY(QString erro READ erro NOTIFY relatoriosChanged)
    Q_PROPERTY(bool exibirEfetivo READ exibirEfetivo NOTIFY exibirEfetivoChanged)

public:
    explicit ClienteRdosTabState(QObject *parent = nullptr);
    ~ClienteRdosTabState() override;

    ClienteController *controller() const;
    void setController(ClienteController *c);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &nome);
    RecordListModel *relatorios() const { return m_relatorios; }
    bool carregando() const { return m_carregando; }
    bool temMais() const { return m_lista.hasMore; }
    bool carregamentoInicial() const { return m_inicial; }
    QString erro() const { return m_erro; }
    bool exibirEfetivo() const { return m_exibirEfetivo; }
    QString obraId() const;

    // The first page, replacing what was loaded; nothing while another read runs (a refresh
    // during a next-page read does nothing).
    QCoro::Task<> carregarRdosIniciais();
    // The page after the last report loaded.
    QCoro::Task<> carregarProximosRdos();

    Q_INVOKABLE void refresh() { carregarRdosIniciais(); }
    // The list scrolled to `posicao` of `maximo`: within 200 pixels of the end, the next page.
    Q_INVOKABLE void aoRolar(double posicao, double maximo);
    // Opens the report of the row in the client's viewer, with the map loaded here.
    Q_INVOKABLE void abrir(int row);

Q_SIGNALS:
    void controllerChanged();
    void relatoriosChanged();
    void exibirEfetivoChanged();

protected:
    void adoptApp() override;

private:
    void iniciar();
    void atualizar();
    // The stored data while the application has a backend; null otherwise.
    std::shared_ptr<const DataContext> dados() const;

    QPointer<ClienteController> m_controller;
    QString m_localeName;
    QString m_obraIniciada;
    mutable std::shared_ptr<const DataContext> m_dados;
    PagedRecords<Rdo> m_lista;
    RecordListModel *m_relatorios;
    bool m_carregando = false;
    bool m_inicial = true;
    QString m_erro;
    bool m_exibirEfetivo = true;
    Subscription m_obraListener;
};

} // namespace vindral
