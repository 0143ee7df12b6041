#pragma once
// The state of the cost estimate screen (EstimativaCustosTela.qml): the estimate's name, the
// built area and unit cost, the state code and the construction standard, the total they give,
// and the PDF export of the estimate split into the 19 standard stages.

#include "widgets/ScreenState.h"

#include <QDateTime>
#include <QStringList>

namespace vindral {

class EstimativaCustosState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nome READ nome WRITE setNome NOTIFY camposChanged)
    Q_PROPERTY(QString area READ area WRITE setArea NOTIFY camposChanged)
    Q_PROPERTY(QString custoM2 READ custoM2 WRITE setCustoM2 NOTIFY camposChanged)
    Q_PROPERTY(QString estado READ estado WRITE setEstado NOTIFY camposChanged)
    Q_PROPERTY(int padrao READ padrao WRITE setPadrao NOTIFY camposChanged)
    Q_PROPERTY(QStringList estados READ estados CONSTANT)
    Q_PROPERTY(QStringList padroes READ padroes NOTIFY catalogueChanged)
    Q_PROPERTY(QString totalTexto READ totalTexto NOTIFY camposChanged)
    Q_PROPERTY(bool exportando READ exportando NOTIFY exportandoChanged)

public:
    explicit EstimativaCustosState(QObject *parent = nullptr);

    QString nome() const { return m_nome; }
    void setNome(const QString &v);
    QString area() const { return m_area; }
    void setArea(const QString &v);
    QString custoM2() const { return m_custo; }
    void setCustoM2(const QString &v);
    QString estado() const { return m_estado; }
    void setEstado(const QString &v);
    int padrao() const { return m_padrao; }
    void setPadrao(int v);
    // The date of the unit-cost value; unset: the moment of the export.
    void setDataBase(const QDateTime &d) { m_dataBase = d; }

    // The 27 state codes, in the order offered.
    static QStringList estados();
    // The names of the construction standards offered, in the user's language.
    QStringList padroes() const;
    // A typed amount ("120,5" or "120.5"); 0 when it is not a number.
    static double numero(const QString &texto);
    double total() const;
    QString totalTexto() const;
    bool exportando() const { return m_exportando; }

    // With an empty name: asks the screen to scroll to the top, says the name is missing (orange)
    // and stops. Otherwise exports the estimate; the green note only when a file was written.
    Q_INVOKABLE void exportarDocumento() { exportar(); }
    QCoro::Task<> exportar();

Q_SIGNALS:
    void camposChanged();
    void exportandoChanged();
    // The screen brings its top into view and focuses the name field.
    void rolarParaTopo();

private:
    void setExportando(bool v);

    QString m_nome;
    QString m_area;
    QString m_custo;
    QString m_estado = QStringLiteral("GO");
    int m_padrao = 1; // the medium-standard house
    QDateTime m_dataBase;
    bool m_exportando = false;
};

} // namespace vindral
