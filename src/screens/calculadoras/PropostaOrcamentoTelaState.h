#pragma once
// The state of the proposal screen (PropostaOrcamentoTela.qml): the estimate's figures it was
// opened with, the project name, owner and address typed on it, the nineteen stage rows of the
// total (split once, when the screen opens), the PDF export, the start of a project's
// registration pre-filled with the figures, and the public bank's two addresses.

#include "services/PropostaCadastro.h"
#include "widgets/ScreenState.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QUrl>

namespace vindral {

class EtapasPciListModel;

class PropostaOrcamentoTelaState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The figures the estimate gives, fixed while the screen is open.
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY argumentosChanged)
    Q_PROPERTY(double area READ area WRITE setArea NOTIFY argumentosChanged)
    Q_PROPERTY(QString nomePadrao READ nomePadrao WRITE setNomePadrao NOTIFY argumentosChanged)
    Q_PROPERTY(QString uf READ uf WRITE setUf NOTIFY argumentosChanged)
    Q_PROPERTY(double custoUnitario READ custoUnitario WRITE setCustoUnitario NOTIFY argumentosChanged)
    // When the unit-cost table last changed; invalid: not known.
    Q_PROPERTY(QDateTime dataReferencia READ dataReferencia WRITE setDataReferencia NOTIFY argumentosChanged)
    Q_PROPERTY(QString nomeSugerido READ nomeSugerido WRITE setNomeSugerido NOTIFY argumentosChanged)
    // The three fields.
    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY camposChanged)
    Q_PROPERTY(QString proprietario READ proprietario WRITE setProprietario NOTIFY camposChanged)
    Q_PROPERTY(QString endereco READ endereco WRITE setEndereco NOTIFY camposChanged)
    Q_PROPERTY(QAbstractItemModel *etapas READ etapas CONSTANT)
    Q_PROPERTY(bool exportando READ exportando NOTIFY exportandoChanged)
    // The bank's site as the step-by-step guide names it ("www.banco.example").
    Q_PROPERTY(QString siteBanco READ siteBanco NOTIFY appChanged)

public:
    explicit PropostaOrcamentoTelaState(QObject *parent = nullptr);
    ~PropostaOrcamentoTelaState() override;

    double total() const { return m_total; }
    void setTotal(double v);
    double area() const { return m_area; }
    void setArea(double v);
    QString nomePadrao() const { return m_nomePadrao; }
    void setNomePadrao(const QString &v);
    QString uf() const { return m_uf; }
    void setUf(const QString &v);
    double custoUnitario() const { return m_custoUnitario; }
    void setCustoUnitario(double v);
    QDateTime dataReferencia() const { return m_dataReferencia; }
    void setDataReferencia(const QDateTime &v);
    QString nomeSugerido() const { return m_nomeSugerido; }
    void setNomeSugerido(const QString &v);

    QString nome() const { return m_nome; }
    void setNome(const QString &v);
    QString proprietario() const { return m_proprietario; }
    void setProprietario(const QString &v);
    QString endereco() const { return m_endereco; }
    void setEndereco(const QString &v);
    QAbstractItemModel *etapas() const;
    bool exportando() const { return m_exportando; }
    QString siteBanco() const;

    // The bank's official spreadsheet and its downloads page; invalid without the setting.
    QUrl enderecoPlanilha() const;
    QUrl enderecoDownloads() const;

    // The registration's pre-fill: the name as suggested, the area, the estimated cost, the
    // standard's name, the owner and the address (the state code + ", Brasil" when empty).
    PropostaCadastro dadosCadastro() const;

    // With an empty name: back to the top and the orange notice. Otherwise builds the PDF; the
    // green note only when a file was written.
    Q_INVOKABLE void exportarDocumento() { exportar(); }
    QCoro::Task<> exportar();
    // With an empty name: back to the top and the orange notice. Otherwise asks in the
    // confirmation dialog and, confirmed, opens the registration pre-filled.
    Q_INVOKABLE void tentarCriarObra() { criarObra(); }
    QCoro::Task<> criarObra();
    Q_INVOKABLE void abrirPlanilhaOficial() { abrirLink(enderecoPlanilha()); }
    Q_INVOKABLE void abrirPaginaDownloads() { abrirLink(enderecoDownloads()); }
    QCoro::Task<> abrirLink(QUrl endereco);

Q_SIGNALS:
    void argumentosChanged();
    void camposChanged();
    void exportandoChanged();
    // The screen scrolls back to its top (over 600 ms)...
    void rolarParaTopo();
    // ...and, 600 ms after that began, puts the input focus in the name field.
    void focarNome();

protected:
    void onStart() override;

private:
    void setExportando(bool v);
    // Back to the top, the name field focused after 600 ms, and the orange notice.
    QCoro::Task<> pedirNome(QString aviso);
    void executarNavegacaoCadastro();

    double m_total = 0;
    double m_area = 0;
    QString m_nomePadrao;
    QString m_uf;
    double m_custoUnitario = 0;
    QDateTime m_dataReferencia;
    QString m_nomeSugerido;
    QString m_nome;
    QString m_proprietario;
    QString m_endereco;
    EtapasPciListModel *m_etapas;
    bool m_exportando = false;
};

} // namespace vindral
