#pragma once
// The state of the client's gallery (GaleriaMasterScreen.qml): the project document followed live
// (photo-download permission, progress, the members' grace periods), the album read 30 photos at
// a time, newest first, grouped by month; the selection (one photo at a time until the full
// download is released), the single download through the system's handler, the full-screen pager
// and the full-album order.

#include "domain/DocumentRepository.h"
#include "domain/album/AlbumPager.h"
#include "domain/album/FotoAlbum.h"
#include "domain/obras/Obra.h"
#include "widgets/MesesDaGaleria.h"
#include "widgets/ScreenState.h"

#include <QStringList>
#include <QUrl>

namespace vindral {

class GaleriaMasterState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // The first snapshot of the project arrived.
    Q_PROPERTY(bool obraCarregada READ obraCarregada NOTIFY obraChanged)
    Q_PROPERTY(bool downloadPermitido READ downloadPermitido NOTIFY obraChanged)
    // The month groups (GrupoMensal), each with the model of its photos (FotoGaleria).
    Q_PROPERTY(vindral::RecordListModel *grupos READ grupos CONSTANT)
    Q_PROPERTY(int quantidade READ quantidade NOTIFY fotosChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY fotosChanged)
    Q_PROPERTY(QStringList selecao READ selecao NOTIFY selecaoChanged)
    Q_PROPERTY(bool modoSelecao READ modoSelecao NOTIFY selecaoChanged)

public:
    static constexpr double MargemFim = 200;

    static QUrl pagerUrl();
    static QUrl avisoVidroUrl();

    explicit GaleriaMasterState(QObject *parent = nullptr);
    ~GaleriaMasterState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool obraCarregada() const { return m_obra.has_value(); }
    // The project as last read (an empty record before the first snapshot).
    Obra obra() const { return m_obra.value_or(Obra()); }
    bool downloadPermitido() const;
    RecordListModel *grupos() const { return m_grupos.modelo(); }
    int quantidade() const { return int(m_entradas.size()); }
    const QList<FotoGaleria> &entradas() const { return m_entradas; }
    bool carregando() const { return m_album.loading(); }
    bool temMais() const { return m_album.hasMore(); }
    QStringList selecao() const { return m_selecao; }
    bool modoSelecao() const { return !m_selecao.isEmpty() || m_manual; }
    // The release rule of the full download for the signed-in user on the latest project data.
    bool downloadMassaLiberado() const;

    // The list scrolled to `posicao` of `maximo`: within 200 pixels of the end, the next page.
    Q_INVOKABLE void aoRolar(double posicao, double maximo);
    Q_INVOKABLE void atualizar() { refresh(); }
    Q_INVOKABLE void clique(const QString &docId, int indice);
    Q_INVOKABLE void toqueLongo(const QString &docId);
    Q_INVOKABLE void cancelarSelecao();
    Q_INVOKABLE void ativarModoSelecaoManual();
    Q_INVOKABLE void baixarFotoSelecionada();
    Q_INVOKABLE void baixarTudo() { tentarBaixarTudo(); }
    // The pager's download button, for the photo's full-size address: the permission is checked
    // again now.
    Q_INVOKABLE void baixarDoPager(const QString &url);
    Q_INVOKABLE void mostrarAvisoPermissao();

    QCoro::Task<> carregarProximaPagina();
    QCoro::Task<> refresh();
    QCoro::Task<> tentarBaixarTudo();
    QCoro::Task<> executarDownloadSimples(QString url);
    // The selection rule for one photo (toggle, or the multiple-selection notice).
    void tentarSelecionar(const QString &docId);

Q_SIGNALS:
    void obraIdChanged();
    void obraChanged();
    void fotosChanged();
    void selecaoChanged();

protected:
    void adoptApp() override;

private:
    void iniciar();
    void processarListaVisualizacao();
    void agrupar();
    void abrirGaleriaCheia(int indice);
    void avisoVidro(const QString &icone, const QString &titulo, const QString &mensagem, bool azul);
    QString emailUsuario() const;

    QString m_obraId;
    bool m_iniciado = false;
    std::optional<Obra> m_obra;
    QList<FotoAlbum> m_fotos;
    AlbumPager m_album;
    QList<FotoGaleria> m_entradas;
    MesesDaGaleria m_grupos{this};
    QStringList m_selecao;
    bool m_manual = false;
    Subscription m_listener;
};

} // namespace vindral
