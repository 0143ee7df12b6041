#pragma once
// The state of the album upload screen (NovoUploadScreen.qml): the photos picked from the gallery
// (several at once) or the camera, in order, the same image possibly twice; and the upload loop
// that sends them one after the other through the upload service into the project's album folder
// and records each as an album photo. The first failure stops the loop; the photos already sent
// leave the list, so that sending again sends only the others.

#include "widgets/ScreenState.h"

#include <QStringList>

namespace vindral {

class NovoUploadState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(QStringList fotos READ fotos NOTIFY fotosChanged)
    Q_PROPERTY(bool enviando READ enviando NOTIFY progressoChanged)
    Q_PROPERTY(QString status READ status NOTIFY progressoChanged)
    Q_PROPERTY(double progresso READ progresso NOTIFY progressoChanged)

public:
    static constexpr int QualidadeImagem = 85;

    explicit NovoUploadState(QObject *parent = nullptr);

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QStringList fotos() const { return m_fotos; }
    bool enviando() const { return m_enviando; }
    QString status() const { return m_status; }
    double progresso() const { return m_progresso; }

    Q_INVOKABLE void abrirGaleria() { abrirGaleriaMultipla(); }
    Q_INVOKABLE void tirarFoto() { abrirCamera(); }
    Q_INVOKABLE void removerImagem(int indice);
    Q_INVOKABLE void limpar();
    Q_INVOKABLE void enviar() { iniciarUploadEmLote(); }
    // The back button: closes the screen unless an upload runs.
    Q_INVOKABLE void voltar();

    QCoro::Task<> abrirGaleriaMultipla();
    QCoro::Task<> abrirCamera();
    QCoro::Task<> iniciarUploadEmLote();

Q_SIGNALS:
    void obraIdChanged();
    void fotosChanged();
    void progressoChanged();

private:
    QCoro::Task<> processarUpload();

    QString m_obraId;
    QStringList m_fotos;
    bool m_enviando = false;
    QString m_status;
    double m_progresso = 0.0;
};

} // namespace vindral
