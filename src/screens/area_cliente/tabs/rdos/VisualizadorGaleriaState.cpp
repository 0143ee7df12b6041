/*
 * Keeps the requested photo index as given and clamps it on each read, so the title, the buttons
 * and the page moves all work from a valid position.
 */
#include "screens/area_cliente/tabs/rdos/VisualizadorGaleriaState.h"

#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <algorithm>

namespace vindral {

void VisualizadorGaleriaState::setUrls(const QStringList &urls)
{
    m_urls = urls;
    Q_EMIT changed();
}

int VisualizadorGaleriaState::indice() const
{
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp is undefined when it
    // falls below the lower.
    return std::clamp(m_indice, 0, std::max(0, int(m_urls.size()) - 1));
}

void VisualizadorGaleriaState::setIndice(int i)
{
    if (i == m_indice)
        return;
    m_indice = i;
    Q_EMIT changed();
}

QString VisualizadorGaleriaState::titulo() const
{
    if (m_urls.isEmpty())
        return {};
    return QString::number(indice() + 1) + QStringLiteral(" / ") + QString::number(m_urls.size());
}

void VisualizadorGaleriaState::proximaPagina()
{
    if (temProximo())
        setIndice(indice() + 1);
}

void VisualizadorGaleriaState::paginaAnterior()
{
    // Moves from the clamped position: with 3 photos and 10 requested, this goes from 2 to 1.
    if (temAnterior())
        setIndice(indice() - 1);
}

void VisualizadorGaleriaState::fechar()
{
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_VisualizadorGaleriaState.cpp"
