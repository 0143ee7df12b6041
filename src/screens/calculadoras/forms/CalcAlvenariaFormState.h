#pragma once
// The masonry calculator (CalcAlvenariaForm.qml), for a wall of ceramic bricks ("tijolo") or
// concrete blocks ("bloco"): the units to buy, the cement bags of the laying mortar and its sand,
// from the wall's area, the unit's face, the wall's thickness, the joint, the mortar's sand
// proportion and the loss.

#include "screens/calculadoras/forms/CalcFormState.h"

namespace vindral {

class AppLocalizations;

struct AlvenariaEntrada : CalcEntrada
{
    QString material = QStringLiteral("tijolo"); // or "bloco"
    QString comprimentoBloco;
    QString alturaBloco;
    QString espessuraParede;
    QString junta;
    QString areia = QStringLiteral("3"); // parts of sand to one of cement

    // The fields of a new form for the material and system.
    static AlvenariaEntrada padrao(const QString &material, bool imperial);
};

// The result lines of the inputs as typed.
QStringList calcularAlvenaria(const AlvenariaEntrada &e, const AppLocalizations &t);
// The area one bag of cement lays, in square metres (0 when the sizes or the sand allow none).
double rendimentoAlvenariaM2Saco(const AlvenariaEntrada &e);
// The live caption under the mortar panel: that area, in square feet in the imperial system.
QString legendaRendimentoAlvenaria(const AlvenariaEntrada &e, const AppLocalizations &t);

class CalcAlvenariaFormState : public vindral::CalcFormState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString material READ material WRITE setMaterial NOTIFY entradaChanged)
    Q_PROPERTY(QString comprimentoBloco READ comprimentoBloco WRITE setComprimentoBloco NOTIFY entradaChanged)
    Q_PROPERTY(QString alturaBloco READ alturaBloco WRITE setAlturaBloco NOTIFY entradaChanged)
    Q_PROPERTY(QString espessuraParede READ espessuraParede WRITE setEspessuraParede NOTIFY entradaChanged)
    Q_PROPERTY(QString junta READ junta WRITE setJunta NOTIFY entradaChanged)
    Q_PROPERTY(QString areia READ areia WRITE setAreia NOTIFY entradaChanged)
    Q_PROPERTY(bool painelArgamassa READ painelArgamassa WRITE setPainelArgamassa NOTIFY painelArgamassaChanged)
    Q_PROPERTY(QString legendaRendimento READ legendaRendimento NOTIFY entradaChanged)

public:
    explicit CalcAlvenariaFormState(QObject *parent = nullptr);

    const AlvenariaEntrada &valores() const { return m_e; }
    QString material() const { return m_e.material; }
    void setMaterial(const QString &v) { fixar(m_e.material, v == QLatin1String("bloco") ? v : QStringLiteral("tijolo")); }
    QString comprimentoBloco() const { return m_e.comprimentoBloco; }
    void setComprimentoBloco(const QString &v) { editar(m_e.comprimentoBloco, v); }
    QString alturaBloco() const { return m_e.alturaBloco; }
    void setAlturaBloco(const QString &v) { editar(m_e.alturaBloco, v); }
    QString espessuraParede() const { return m_e.espessuraParede; }
    void setEspessuraParede(const QString &v) { editar(m_e.espessuraParede, v); }
    QString junta() const { return m_e.junta; }
    void setJunta(const QString &v) { editar(m_e.junta, v); }
    QString areia() const { return m_e.areia; }
    void setAreia(const QString &v) { editar(m_e.areia, v); }
    // The link only shows or hides the panel.
    bool painelArgamassa() const { return m_painel; }
    void setPainelArgamassa(bool v);
    QString legendaRendimento() const;

    QStringList linhas() const override;

Q_SIGNALS:
    void painelArgamassaChanged();

protected:
    void aplicarPadroes() override;

private:
    AlvenariaEntrada m_e;
    bool m_painel = false;
};

} // namespace vindral
