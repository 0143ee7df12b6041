#pragma once
// The state of the report edit screen (EditarRdoTela.qml): a stored report's weather, activities
// and remarks, photos (kept, dropped, added) and signature, loaded from the report it is handed
// (or read by id when opened by its route) and saved
// as an update of nine keys, online with the new files stored, or locally (the new files kept for
// the pending-report sync) after the user agrees.

#include "domain/diarios/Rdo.h"
#include "widgets/ScreenState.h"

#include <QStringList>

namespace vindral {

class SignatureStrokes;

class EditarRdoState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY changed)
    Q_PROPERTY(QString rdoId READ rdoId WRITE setRdoId NOTIFY changed)
    // The report as the viewer holds it; none (an empty record): read by id on start.
    Q_PROPERTY(vindral::Rdo relatorio READ relatorio WRITE setRelatorio NOTIFY changed)
    Q_PROPERTY(QString atividades READ atividades WRITE setAtividades NOTIFY changed)
    Q_PROPERTY(QString observacoes READ observacoes WRITE setObservacoes NOTIFY changed)
    Q_PROPERTY(QString responsavel READ responsavel WRITE setResponsavel NOTIFY changed)
    // The kept photos, each by the address it is shown from (enderecoMiniatura).
    Q_PROPERTY(QStringList fotosExistentes READ fotosExistentes NOTIFY changed)
    Q_PROPERTY(QStringList fotosNovas READ fotosNovas NOTIFY changed)
    Q_PROPERTY(int tipoAssinatura READ tipoAssinatura WRITE setTipoAssinatura NOTIFY changed)
    Q_PROPERTY(QString assinaturaUrl READ assinaturaUrl NOTIFY changed)
    Q_PROPERTY(QString novaAssinaturaArquivo READ novaAssinaturaArquivo NOTIFY changed)
    Q_PROPERTY(QString novaAssinaturaNome READ novaAssinaturaNome NOTIFY changed)
    Q_PROPERTY(vindral::SignatureStrokes *assinaturaController READ assinaturaController CONSTANT)
    Q_PROPERTY(QString clima READ clima WRITE setClima NOTIFY changed)
    Q_PROPERTY(QStringList opcoesClima READ opcoesClima CONSTANT)
    Q_PROPERTY(bool isSalvando READ isSalvando NOTIFY changed)
    Q_PROPERTY(QString statusSalvamento READ statusSalvamento NOTIFY changed)

public:
    static constexpr int QualidadeFoto = 95;
    static constexpr qint64 LimiteEscritaMs = 2000;

    explicit EditarRdoState(QObject *parent = nullptr);

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &v);
    QString rdoId() const { return m_rdoId; }
    void setRdoId(const QString &v);
    const Rdo &relatorio() const { return m_relatorio; }
    // Loads the screen's fields from the report; an empty record loads nothing.
    void setRelatorio(const Rdo &rdo);
    QString atividades() const { return m_atividades; }
    void setAtividades(const QString &v);
    QString observacoes() const { return m_observacoes; }
    void setObservacoes(const QString &v);
    QString responsavel() const { return m_responsavel; }
    void setResponsavel(const QString &v);
    // The kept photos as stored (older forms as they are).
    QStringList fotosExistentes() const;
    QStringList fotosNovas() const { return m_fotosNovas; }
    int tipoAssinatura() const { return m_tipoAssinatura; }
    void setTipoAssinatura(int v);
    QString assinaturaUrl() const { return m_assinaturaUrl; }
    QString novaAssinaturaArquivo() const { return m_novaAssinatura; }
    QString novaAssinaturaNome() const;
    SignatureStrokes *assinaturaController() const { return m_assinatura; }
    QString clima() const { return m_clima; }
    void setClima(const QString &v);
    static QStringList opcoesClima();
    bool isSalvando() const { return m_isSalvando; }
    QString statusSalvamento() const { return m_status; }

    // The address a kept photo is shown from (a text as it is, a map's thumbnail, else its
    // full-size address); empty for a pending reference.
    static QString enderecoMiniatura(const QVariant &referencia);
    Q_INVOKABLE void removerExistente(int index);
    Q_INVOKABLE void removerNova(int index);
    // A signature image chosen in this visit: it replaces the stored address.
    void setNovaAssinatura(const QString &arquivo);

    Q_INVOKABLE void tirarFoto() { executarFoto(true); }
    Q_INVOKABLE void selecionarGaleria() { executarFoto(false); }
    Q_INVOKABLE void selecionarAssinatura() { executarAssinatura(); }
    Q_INVOKABLE void salvar() { salvarEdicao(); }

    QCoro::Task<> executarFoto(bool camera);
    QCoro::Task<> executarAssinatura();
    QCoro::Task<> salvarEdicao();

    static QUrl modalSalvarLocalUrl();

Q_SIGNALS:
    void changed();

protected:
    void onStart() override;

private:
    void setStatus(const QString &v);
    // The busy flag of the save; cleared with its status text.
    void setSalvando(bool v);
    QCoro::Task<> lerRelatorio();
    void aplicar(const Rdo &rdo);

    QString m_obraId;
    QString m_rdoId;
    Rdo m_relatorio;
    QString m_atividades;
    QString m_observacoes;
    QString m_responsavel;
    QList<FotoRdo> m_fotosExistentes;
    QStringList m_fotosNovas;
    int m_tipoAssinatura = 0;
    QString m_assinaturaUrl;
    QString m_novaAssinatura;
    SignatureStrokes *m_assinatura;
    QString m_clima;
    bool m_isSalvando = false;
    QString m_status;
    bool m_carregado = false;
};

} // namespace vindral
