#pragma once
// The incident detail (OcorrenciaDetalhesScreen.qml): the incident as the list had it when it was
// tapped, and, for a viewer who is not the client while it is open, its resolution (a text of at
// most 500 characters and photos) handed to the incident controller's background job.

#include "domain/ocorrencias/OcorrenciaModel.h"
#include "screens/ocorrencias/EscolhaDeFotos.h"

#include <QStringList>

namespace vindral {

class OcorrenciaController;

// The incident a detail page shows, as the list had it when it was tapped.
struct OcorrenciaVista
{
    Q_GADGET
    QML_VALUE_TYPE(ocorrenciaVista)
public:
    OcorrenciaModel ocorrencia;
    bool operator==(const OcorrenciaVista &) const = default;
};

class OcorrenciaDetalhesState : public vindral::OcorrenciaComFotosState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::OcorrenciaVista ocorrencia READ ocorrencia WRITE setOcorrencia NOTIFY changed)
    Q_PROPERTY(bool isCliente READ isCliente WRITE setIsCliente NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(QString autorNome READ autorNome NOTIFY changed)
    Q_PROPERTY(QString tipo READ tipo NOTIFY changed)
    // When it was opened, in the reader's time; empty when the incident does not say.
    Q_PROPERTY(QString dataAbertura READ dataAbertura NOTIFY changed)
    Q_PROPERTY(vindral::OcorrenciaController *controller READ controller WRITE setController NOTIFY changed)
    // "Aberta" in any letter case; anything else shows the resolution record.
    Q_PROPERTY(bool aberta READ aberta NOTIFY changed)
    Q_PROPERTY(bool mostraPainel READ mostraPainel NOTIFY changed)
    Q_PROPERTY(QString descricaoExibida READ descricaoExibida NOTIFY changed)
    Q_PROPERTY(QString resolvidoPor READ resolvidoPor NOTIFY changed)
    Q_PROPERTY(QString solucao READ solucao NOTIFY changed)
    Q_PROPERTY(QStringList fotosProblema READ fotosProblema NOTIFY changed)
    Q_PROPERTY(QStringList fotosSolucao READ fotosSolucao NOTIFY changed)
    Q_PROPERTY(QString erroResolucao READ erroResolucao NOTIFY changed)
    Q_PROPERTY(int maxResolucao READ maxResolucao CONSTANT)

public:
    explicit OcorrenciaDetalhesState(QObject *parent = nullptr);

    OcorrenciaVista ocorrencia() const { return {m_ocorrencia}; }
    void setOcorrencia(const OcorrenciaVista &o);
    bool isCliente() const { return m_isCliente; }
    void setIsCliente(bool v);
    OcorrenciaController *controller() const;
    void setController(OcorrenciaController *c);
    QString titulo() const { return m_ocorrencia.titulo; }
    QString autorNome() const { return m_ocorrencia.autorNome; }
    QString tipo() const { return m_ocorrencia.tipo; }
    QString dataAbertura() const;
    bool aberta() const { return m_ocorrencia.aberta(); }
    bool mostraPainel() const { return aberta() && !m_isCliente; }
    // "[word] text" shows as the word, a blank line and the text; anything else as stored.
    QString descricaoExibida() const;
    QString resolvidoPor() const;
    QString solucao() const;
    QStringList fotosProblema() const;
    QStringList fotosSolucao() const;
    QString erroResolucao() const { return m_erroResolucao; }
    static int maxResolucao();

    Q_INVOKABLE void resolver(const QString &texto) { executarResolver(texto); }
    // True when the job started: the screen closes and the page below shows the saving note.
    QCoro::Task<bool> executarResolver(QString texto);

Q_SIGNALS:
    void changed();

private:
    OcorrenciaModel m_ocorrencia;
    bool m_isCliente = false;
    QPointer<QObject> m_controller;
    QString m_erroResolucao;
};

} // namespace vindral
