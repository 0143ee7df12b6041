/*
 * Feeds a scrolling gallery from AlbumRepository::page. The caller takes the turn with begin() and
 * starts read() only when that answers true; read() goes on from the shared cursor, hands the
 * photos over and frees the loading flag. The pager and its running reads share one State, whose
 * generation and alive flag tell a resumed read whether its result still counts.
 */
#include "domain/album/AlbumPager.h"

#include "domain/album/AlbumRepository.h"

namespace vindral {

AlbumPager::AlbumPager()
    : m_state(std::make_shared<State>())
{
}

AlbumPager::~AlbumPager()
{
    m_state->alive = false;
}

bool AlbumPager::begin()
{
    if (m_state->loading || !m_state->hasMore)
        return false;
    m_state->loading = true;
    return true;
}

QCoro::Task<bool> AlbumPager::read(std::shared_ptr<const DataContext> data, QString obraId,
                                   std::function<void(const QList<FotoAlbum> &)> receive,
                                   std::function<void(const std::exception &)> fail)
{
    // The frame keeps the state, not the pager: the pager may be gone when the read ends.
    const std::shared_ptr<State> state = m_state;
    const quint64 generation = state->generation;
    const auto current = [&state, generation] { return state->alive && state->generation == generation; };
    try {
        const AlbumRepository album(data);
        auto leitura = album.page(obraId, state->cursor);
        const RecordPage<FotoAlbum> pagina = co_await leitura;
        if (!current())
            co_return false;
        if (pagina.items.isEmpty()) {
            state->hasMore = false;
        } else {
            state->cursor = pagina.next;
            receive(pagina.items);
            if (pagina.last)
                state->hasMore = false;
        }
    } catch (const std::exception &e) {
        if (state->alive)
            fail(e);
    }
    // Checked again because a failed read arrives here unchecked and a callback may have restarted
    // the pager: clearing the flag then would let a second read run beside the new one.
    if (!current())
        co_return false;
    state->loading = false;
    co_return true;
}

void AlbumPager::restart()
{
    ++m_state->generation;
    m_state->cursor = PageCursor();
    m_state->hasMore = true;
    m_state->loading = false;
}

} // namespace vindral
