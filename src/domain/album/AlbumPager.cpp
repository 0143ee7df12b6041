#include "domain/album/AlbumPager.h"

#include "domain/album/AlbumRepository.h"

namespace vindral {

AlbumPager::AlbumPager()
    : m_estado(std::make_shared<Estado>())
{
}

AlbumPager::~AlbumPager()
{
    m_estado->vivo = false;
}

bool AlbumPager::comecar()
{
    if (m_estado->carregando || !m_estado->temMais)
        return false;
    m_estado->carregando = true;
    return true;
}

QCoro::Task<bool> AlbumPager::ler(std::shared_ptr<const DataContext> data, QString obraId,
                                  std::function<void(const QList<FotoAlbum> &)> recebe,
                                  std::function<void(const std::exception &)> falha)
{
    // The frame keeps the state, not the pager: the pager may be gone when the read ends.
    const std::shared_ptr<Estado> estado = m_estado;
    const quint64 geracao = estado->geracao;
    const auto atual = [&estado, geracao] { return estado->vivo && estado->geracao == geracao; };
    try {
        const AlbumRepository album(data);
        auto leitura = album.page(obraId, estado->cursor);
        const RecordPage<FotoAlbum> pagina = co_await leitura;
        if (!atual())
            co_return false;
        if (pagina.items.isEmpty()) {
            estado->temMais = false;
        } else {
            estado->cursor = pagina.next;
            recebe(pagina.items);
            if (pagina.last)
                estado->temMais = false;
        }
    } catch (const std::exception &e) {
        if (estado->vivo)
            falha(e);
    }
    if (!atual())
        co_return false;
    estado->carregando = false;
    co_return true;
}

void AlbumPager::reiniciar()
{
    ++m_estado->geracao;
    m_estado->cursor = PageCursor();
    m_estado->temMais = true;
    m_estado->carregando = false;
}

} // namespace vindral
