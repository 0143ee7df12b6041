#pragma once
// The new daily report in its least form (NovoRdoScreen.qml): the date and time of now, the
// weather, the activities and the observations, added to the project's `diarios`; the screen
// closes with true once the report is stored (or after 2 seconds, stored locally).

#include "screens/ControladorTela.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class NovoRdoState : public ControladorTela
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId MEMBER m_obraId NOTIFY camposChanged)
    Q_PROPERTY(QString clima MEMBER m_clima NOTIFY camposChanged)
    Q_PROPERTY(QString atividades MEMBER m_atividades NOTIFY camposChanged)
    Q_PROPERTY(QString observacoes MEMBER m_observacoes NOTIFY camposChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)

public:
    static constexpr qint64 LimiteGravacaoMs = 2000;

    using ControladorTela::ControladorTela;

    bool salvando() const { return m_salvando; }
    // The report's document (the author is the signed-in user's address).
    QVariantMap documento() const;

    Q_INVOKABLE void salvar() { executarSalvamento(); }
    QCoro::Task<> executarSalvamento();
    Q_INVOKABLE void cancelar();

Q_SIGNALS:
    void camposChanged();
    void salvandoChanged();

private:
    void setSalvando(bool v);

    QString m_obraId;
    QString m_clima;
    QString m_atividades;
    QString m_observacoes;
    bool m_salvando = false;
};

} // namespace vindral
