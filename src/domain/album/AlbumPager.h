#pragma once
// A project's album read a page after another for a gallery that scrolls: one read at a time,
// none after the last page (or an empty one), and a restart that drops the read on its way (its
// page is not taken and it leaves the loading flag alone). The pager is a member of the screen's
// state: a read that ends after the state is gone touches nothing.

#include "domain/DocumentRepository.h"
#include "domain/album/FotoAlbum.h"

#include <exception>
#include <functional>
#include <memory>

namespace vindral {

class DataContext;

class AlbumPager
{
public:
    AlbumPager();
    ~AlbumPager();
    AlbumPager(const AlbumPager &) = delete;
    AlbumPager &operator=(const AlbumPager &) = delete;

    bool loading() const { return m_state->loading; }
    bool hasMore() const { return m_state->hasMore; }

    // Marks the read of the next page begun: false, and nothing done, while a read runs or after
    // the last page.
    bool begin();
    // The read begin() began. `receive` gets the photos of a page that is not empty, unless a
    // restart came first; `fail` gets a failed read's error, while the pager lives. True when
    // the read ended for the pager as it is (the loading flag is then cleared); false when a
    // restart or the pager's end came first.
    QCoro::Task<bool> read(std::shared_ptr<const DataContext> data, QString obraId,
                           std::function<void(const QList<FotoAlbum> &)> receive,
                           std::function<void(const std::exception &)> fail);
    // Back to the first page, nothing loading; the read on its way is dropped.
    void restart();

private:
    struct State
    {
        PageCursor cursor;
        bool loading = false;
        bool hasMore = true;
        quint64 generation = 0;
        bool alive = true;
    };
    std::shared_ptr<State> m_state;
};

} // namespace vindral
