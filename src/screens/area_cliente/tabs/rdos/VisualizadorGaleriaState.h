#pragma once
// The full-screen pager of a report's photos (VisualizadorGaleria.qml): the photo shown, its
// title "n / N", and the previous and next buttons, each shown only where there is a photo to
// move to.

#include "widgets/ScreenState.h"

#include <QStringList>

namespace vindral {

class VisualizadorGaleriaState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList urls READ urls WRITE setUrls NOTIFY changed)
    Q_PROPERTY(int indice READ indice WRITE setIndice NOTIFY changed)
    Q_PROPERTY(QString titulo READ titulo NOTIFY changed)
    Q_PROPERTY(bool temAnterior READ temAnterior NOTIFY changed)
    Q_PROPERTY(bool temProximo READ temProximo NOTIFY changed)

public:
    using ScreenState::ScreenState;

    QStringList urls() const { return m_urls; }
    void setUrls(const QStringList &urls);
    // The position asked for, brought inside the list (the two may arrive in any order).
    int indice() const;
    void setIndice(int i);
    QString titulo() const;
    bool temAnterior() const { return indice() > 0; }
    bool temProximo() const { return indice() < m_urls.size() - 1; }

    Q_INVOKABLE void proximaPagina();
    Q_INVOKABLE void paginaAnterior();
    Q_INVOKABLE void fechar();

Q_SIGNALS:
    void changed();

private:
    QStringList m_urls;
    int m_indice = 0;
};

} // namespace vindral
