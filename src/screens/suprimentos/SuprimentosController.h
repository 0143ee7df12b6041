#pragma once
// The purchases of a project (the hub's supplies section and the purchase form): pages of 30,
// newest first, the current tab and a multi-selection, saving a purchase with its invoices
// (optionally converted to one-page PDFs) and material photos, exporting the selected vouchers
// as a ZIP archive, and deleting purchases with their expense and stored files.
//
// A purchase and the expense it posts are written in one batch, and deleted in one batch: a
// failed save writes neither, so another try never posts the expense twice. A page with a
// document that cannot be read skips that document only. An export names the files it could not
// fetch, and refuses to save an archive with nothing in it.

#include "domain/DocumentRepository.h"
#include "domain/suprimentos/SuprimentoModel.h"
#include "models/RecordListModel.h"
#include "widgets/ScreenState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class QNetworkAccessManager;

namespace vindral {

// A purchase's card in the history: its description, date and value as shown, and whether it
// posted its expense.
struct LinhaSuprimento
{
    Q_GADGET
    Q_PROPERTY(QString docId MEMBER docId)
    Q_PROPERTY(QString descricao MEMBER descricao)
    Q_PROPERTY(QString dataTexto MEMBER dataTexto)
    Q_PROPERTY(QString valorTexto MEMBER valorTexto)
    Q_PROPERTY(bool lancado_no_financeiro MEMBER lancadoNoFinanceiro)

public:
    QString docId;
    QString descricao;
    QString dataTexto;
    QString valorTexto;
    bool lancadoNoFinanceiro = false;
};

// A month of the history: its title, its purchases' ids and the model of their cards (`itens`).
struct MesSuprimentos
{
    Q_GADGET
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QStringList ids MEMBER ids)
    Q_PROPERTY(QObject *itens MEMBER modelo)

public:
    QString titulo;
    QStringList ids;
    QList<LinhaSuprimento> itens;
    QObject *modelo = nullptr;
};

// A file of a gallery (an invoice or a material photo) with its purchase's description and
// files; `indice` is its position in the whole gallery, `data` its short date.
struct EntradaSuprimento
{
    Q_GADGET
    QML_VALUE_TYPE(entradaSuprimento)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString docId MEMBER docId)
    Q_PROPERTY(QString tipo MEMBER tipo)
    Q_PROPERTY(int indice MEMBER indice)
    Q_PROPERTY(bool pdf MEMBER pdf)
    Q_PROPERTY(QString data MEMBER data)
    Q_PROPERTY(QString descricao MEMBER descricao)
    Q_PROPERTY(QStringList notas MEMBER notas)
    Q_PROPERTY(QStringList materiais MEMBER materiais)

public:
    QString url;
    QString docId;
    QString tipo;
    int indice = 0;
    bool pdf = false;
    QString data;
    QString descricao;
    QStringList notas;
    QStringList materiais;
};

// A month of a gallery: its title, the ids of its purchases and the model of its files
// (`entradas`).
struct MesGaleriaSuprimentos
{
    Q_GADGET
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QStringList compras MEMBER compras)
    Q_PROPERTY(QObject *entradas MEMBER modelo)

public:
    QString titulo;
    QStringList compras;
    QList<EntradaSuprimento> entradas;
    QObject *modelo = nullptr;
};

class SuprimentosController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY dadosChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY dadosChanged)
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY dadosChanged)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY dadosChanged)
    Q_PROPERTY(QStringList selecionados READ selecionados NOTIFY dadosChanged)
    Q_PROPERTY(bool incluirMateriais READ incluirMateriais NOTIFY dadosChanged)
    Q_PROPERTY(bool paginaCarregando READ paginaCarregando NOTIFY dadosChanged)
    Q_PROPERTY(bool temMais READ temMais NOTIFY dadosChanged)
    Q_PROPERTY(int quantidade READ quantidade NOTIFY dadosChanged)
    // The history by month (MesSuprimentos), each with the model of its cards (LinhaSuprimento).
    Q_PROPERTY(vindral::RecordListModel *grupos READ grupos CONSTANT)
    // The galleries by month (MesGaleriaSuprimentos), each with the model of its files
    // (EntradaSuprimento).
    Q_PROPERTY(vindral::RecordListModel *galeriaNotas READ galeriaNotas CONSTANT)
    Q_PROPERTY(vindral::RecordListModel *galeriaMateriais READ galeriaMateriais CONSTANT)

public:
    static constexpr int TamanhoPagina = 30;
    static constexpr int PausaEnvioMs = 500;

    explicit SuprimentosController(QObject *parent = nullptr);
    ~SuprimentosController() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool busy() const { return m_busy; }
    int tabIndex() const { return m_tab; }
    bool selectionMode() const { return m_selectionMode; }
    QStringList selecionados() const { return m_selecionados; }
    bool incluirMateriais() const { return m_incluirMateriais; }
    bool paginaCarregando() const { return m_paginaCarregando; }
    bool temMais() const { return m_temMais; }
    int quantidade() const { return int(m_suprimentos.size()); }
    const QList<SuprimentoModel> &suprimentos() const { return m_suprimentos; }
    RecordListModel *grupos() const { return m_grupos; }
    RecordListModel *galeriaNotas() const { return m_galeriaNotas.modelo; }
    RecordListModel *galeriaMateriais() const { return m_galeriaMateriais.modelo; }
    const QList<MesSuprimentos> &historico() const { return m_historico; }
    // All the entries of each gallery in order, handed to the viewer.
    const QList<EntradaSuprimento> &entradasNotas() const { return m_galeriaNotas.todas; }
    const QList<EntradaSuprimento> &entradasMateriais() const { return m_galeriaMateriais.todas; }

    Q_INVOKABLE void carregarPagina() { executarCarregarPagina(); }
    QCoro::Task<> executarCarregarPagina();
    QCoro::Task<> atualizarListaCompleta();
    // The hub's scroll ended: within 200 pixels of the end, the next page.
    Q_INVOKABLE void aoFimDaRolagem(qreal posicao, qreal extensaoMaxima);

    Q_INVOKABLE void setTabIndex(int indice);
    Q_INVOKABLE void toggleSelectionMode();
    Q_INVOKABLE void toggleItemSelection(const QString &id);
    Q_INVOKABLE void selecionarTodosDoMes(const QStringList &ids);
    Q_INVOKABLE void toggleIncluirMateriais(bool valor);

    // Pickers: several images from the file picker (none when cancelled or failed); one photo
    // from the camera source (none when cancelled or failed).
    QCoro::Task<QStringList> escanearNota();
    QCoro::Task<std::optional<QString>> tirarFotoCamera();

    // Saves a purchase; true when written. A failure shows the save error and writes nothing.
    QCoro::Task<bool> salvarSuprimento(QString descricao, QStringList materiais, QStringList notas, bool lancar,
                                       double valor, bool converterPdf);

    // An invoice image as a one-page A4 PDF, the image centred and fitted; throws when the file
    // cannot be read or decoded.
    static QByteArray notaEmPdf(const QString &arquivo);

    Q_INVOKABLE void downloadSelecionados() { executarDownload(); }
    QCoro::Task<> executarDownload();
    // Asks first (the deletion dialog), then deletes.
    Q_INVOKABLE void confirmarExclusao() { executarConfirmacao(); }
    QCoro::Task<> executarConfirmacao();
    Q_INVOKABLE void excluirSelecionados() { executarExclusao(); }
    QCoro::Task<> executarExclusao();

    // Opens the purchase form, the viewer on a gallery's entries, the related photos of one.
    Q_INVOKABLE void abrirNovoSuprimento(bool isEquipe);
    Q_INVOKABLE void abrirVisualizador(const QString &tipo, int indice);
    Q_INVOKABLE void abrirRelacionadas(const QString &titulo, const QStringList &urls);
    Q_INVOKABLE void abrirPdf(const QString &url);

Q_SIGNALS:
    void dadosChanged();

protected:
    void adoptApp() override;

private:
    QCoro::Task<bool> salvarCore(QString descricao, QStringList materiais, QStringList notas, bool lancar, double valor,
                                 bool converterPdf);
    QCoro::Task<std::optional<QByteArray>> baixar(QString url);
    void setBusy(bool v);
    void recalcular();
    // A gallery: its months' model, the months, their files' models and all its files in order.
    struct Galeria
    {
        RecordListModel *modelo = nullptr;
        QList<MesGaleriaSuprimentos> meses;
        QList<RecordListModel *> modelosEntradas;
        QList<EntradaSuprimento> todas;
    };
    // Fills a gallery's months and its entries in order.
    void galeria(const QString &tipo, Galeria &g);
    const SuprimentoModel *porId(const QString &id) const;

    QString m_obraId;
    bool m_iniciado = false;
    bool m_busy = false;
    int m_tab = 0;
    bool m_selectionMode = false;
    QStringList m_selecionados;
    bool m_incluirMateriais = false;
    QList<SuprimentoModel> m_suprimentos;
    bool m_paginaCarregando = false;
    bool m_temMais = true;
    PageCursor m_cursor;
    RecordListModel *m_grupos;
    QList<MesSuprimentos> m_historico;
    QList<RecordListModel *> m_modelosItens;
    Galeria m_galeriaNotas;
    Galeria m_galeriaMateriais;
    QNetworkAccessManager *m_rede = nullptr;
};

} // namespace vindral
