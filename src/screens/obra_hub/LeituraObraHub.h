#pragma once
// The project hub's project: the document the hub was opened with, re-read every 5 seconds, with
// the latest successful read put over it (the merged record the hub shows). Values the hub has just
// written stand for the stored ones until a read brings them. A refusal of a read (the user lost
// the project) stops the reading and is announced once.

#include "domain/obras/Obra.h"

#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace vindral {

struct AppServices;
class SafeStreamBuilder;

class LeituraObraHub : public QObject
{
    Q_OBJECT

public:
    explicit LeituraObraHub(QObject *parent = nullptr);

    // The project as the opener had it; until the reading starts it is also the merged record.
    void setAbertura(const Obra &obra);
    const Obra &abertura() const { return m_abertura; }
    const Obra &obra() const { return m_obra; }
    // The hub opens: the record starts from the opening data, which no longer replaces it.
    void iniciar();
    // Reads the project at once and every 5 seconds (nothing without a clock or data).
    void lerPeriodicamente(const std::shared_ptr<const AppServices> &s, const QString &obraId);
    // Nothing of the project is read again.
    void parar();
    // Values just written stand for the stored ones until the next read brings them.
    void anotarGravacao(const QString &chave, const QVariant &valor);
    // The merged record again from the opening data and the last read.
    void montar();
    // A failure of a read of the project (this one's or another part's): a refusal stops the
    // reading and announces acessoPerdido, once.
    void verificarAcesso(const std::exception &erro);
    bool perdido() const { return m_perdido; }
    // A read of the project has answered (the merged record holds more than the opening data).
    bool lida() const { return m_ultimaLeitura.has_value(); }
    SafeStreamBuilder *leitura() const { return m_leitura; }

Q_SIGNALS:
    // The merged record was built again.
    void obraChanged();
    // The server no longer lets this user read the project (removed from it, or it was deleted).
    void acessoPerdido();

private:
    void aplicarLeitura();

    Obra m_abertura;
    std::optional<Obra> m_ultimaLeitura;
    Obra m_obra;
    bool m_iniciada = false;
    bool m_perdido = false;
    SafeStreamBuilder *m_leitura = nullptr;
};

} // namespace vindral
