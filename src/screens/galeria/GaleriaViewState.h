#pragma once
// The state of the hub's gallery section (GaleriaView.qml): the technical tab (the photos of the
// project's 50 newest daily reports, live) and the album tab (the album read 30 photos at a time,
// newest first), both grouped by month; the selection of album photos with Shift, Control, long
// presses, the manual mode and select-all; the batch delete; the full-screen viewer; and the
// upload screen, after which the album is read again from its first page. With the team-mode
// flag nothing can be selected.

#include "domain/DocumentRepository.h"
#include "domain/album/AlbumPager.h"
#include "domain/album/FotoAlbum.h"
#include "widgets/MesesDaGaleria.h"
#include "widgets/ScreenState.h"

#include <QStringList>
#include <QUrl>

namespace vindral {

class Rdo;

class GaleriaViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(bool isEquipe READ isEquipe WRITE setIsEquipe NOTIFY selecaoChanged)
    // 0 technical, 1 album.
    Q_PROPERTY(int aba READ aba NOTIFY abaChanged)
    // The month groups of each tab (GrupoMensal), each with the model of its photos
    // (FotoGaleria, with its `indice` and `dataCurta`).
    Q_PROPERTY(vindral::RecordListModel *gruposTecnicos READ gruposTecnicos CONSTANT)
    Q_PROPERTY(bool tecnicoCarregado READ tecnicoCarregado NOTIFY tecnicoChanged)
    Q_PROPERTY(vindral::RecordListModel *gruposAlbum READ gruposAlbum CONSTANT)
    Q_PROPERTY(int fotosAlbum READ fotosAlbum NOTIFY albumChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY albumChanged)
    Q_PROPERTY(bool temMais READ temMais NOTIFY albumChanged)
    // The selected album photos' ids, in the order they were selected.
    Q_PROPERTY(QStringList selecao READ selecao NOTIFY selecaoChanged)
    Q_PROPERTY(bool modoSelecao READ modoSelecao NOTIFY selecaoChanged)
    // The select-all box: the selection is not empty and as long as the current list.
    Q_PROPERTY(bool todosSelecionados READ todosSelecionados NOTIFY selecaoChanged)
    // The "Selecionar Fotos" button of the album tab.
    Q_PROPERTY(bool mostraBotaoSelecionar READ mostraBotaoSelecionar NOTIFY selecaoChanged)

public:
    static constexpr int LimiteRelatorios = 50;
    static constexpr double MargemFim = 200;

    static QUrl viewerUrl();
    static QUrl uploadUrl();
    static QUrl confirmacaoUrl();
    static QUrl progressoUrl();

    explicit GaleriaViewState(QObject *parent = nullptr);
    ~GaleriaViewState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool isEquipe() const { return m_isEquipe; }
    void setIsEquipe(bool v);
    int aba() const { return m_aba; }
    RecordListModel *gruposTecnicos() const { return m_gruposTecnicos.modelo(); }
    bool tecnicoCarregado() const { return m_tecnicoCarregado; }
    RecordListModel *gruposAlbum() const { return m_gruposAlbum.modelo(); }
    int fotosAlbum() const { return int(m_entradasAlbum.size()); }
    bool carregando() const { return m_album.loading(); }
    bool temMais() const { return m_album.hasMore(); }
    QStringList selecao() const { return m_selecao; }
    bool modoSelecao() const { return !m_selecao.isEmpty() || m_manual; }
    bool todosSelecionados() const;
    bool mostraBotaoSelecionar() const { return m_selecao.isEmpty() && !m_manual && !m_isEquipe; }

    const QList<FotoGaleria> &entradasAlbum() const { return m_entradasAlbum; }
    const QList<FotoGaleria> &entradasTecnicas() const { return m_entradasTecnicas; }
    // The list the selection works on: the album's on the album tab, else the reports'.
    const QList<FotoGaleria> &listaAtual() const { return m_aba == 1 ? m_entradasAlbum : m_entradasTecnicas; }

    // A tab chosen on the tab bar: a change cancels the selection.
    Q_INVOKABLE void selecionarAba(int aba);
    // A scroll of the album list ended at `posicao` of `maximo`: near the end, the next page.
    Q_INVOKABLE void aoFimDaRolagem(double posicao, double maximo);
    // A tap on a photo of the current list, with the keys held.
    Q_INVOKABLE void clique(const QString &docId, bool shift, bool control);
    Q_INVOKABLE void toqueLongo(const QString &docId);
    Q_INVOKABLE void selecionarTudo();
    Q_INVOKABLE void cancelarSelecao();
    Q_INVOKABLE void ativarModoSelecaoManual();
    Q_INVOKABLE void excluir() { excluirSelecionados(); }
    Q_INVOKABLE void novoUpload() { navegarParaNovoUpload(); }
    // The viewer over the current list at the photo's position (0 when it is not there).
    Q_INVOKABLE void abrirFoto(const QString &docId);

    QCoro::Task<> carregarProximaPaginaMkt();
    QCoro::Task<> atualizarGaleria();
    QCoro::Task<> excluirSelecionados();
    QCoro::Task<> navegarParaNovoUpload();

Q_SIGNALS:
    void obraIdChanged();
    void abaChanged();
    void tecnicoChanged();
    void albumChanged();
    void selecaoChanged();

protected:
    void adoptApp() override;

private:
    void iniciar();
    void ouvirRelatorios(const QList<Rdo> &relatorios);
    void alternar(const QString &docId);
    void selecionarIntervalo(const QString &docId);
    bool selecionavel(const QString &docId) const;
    void agruparTecnicas();
    void agruparAlbum();

    QString m_obraId;
    bool m_isEquipe = false;
    int m_aba = 0;
    bool m_iniciado = false;
    QList<FotoGaleria> m_entradasTecnicas;
    bool m_tecnicoCarregado = false;
    // The album's pages; a page read across a reload from the first page is dropped.
    AlbumPager m_album;
    QList<FotoGaleria> m_entradasAlbum;
    MesesDaGaleria m_gruposTecnicos{this};
    MesesDaGaleria m_gruposAlbum{this};
    QStringList m_selecao;
    bool m_manual = false;
    QString m_ancora;
    Subscription m_relatorios;
};

} // namespace vindral
