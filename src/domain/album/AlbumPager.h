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

    bool carregando() const { return m_estado->carregando; }
    bool temMais() const { return m_estado->temMais; }

    // Marks the read of the next page begun: false, and nothing done, while a read runs or after
    // the last page.
    bool comecar();
    // The read comecar() began. `recebe` gets the photos of a page that is not empty, unless a
    // restart came first; `falha` gets a failed read's error, while the pager lives. True when
    // the read ended for the pager as it is (the loading flag is then cleared); false when a
    // restart or the pager's end came first.
    QCoro::Task<bool> ler(std::shared_ptr<const DataContext> data, QString obraId,
                          std::function<void(const QList<FotoAlbum> &)> recebe,
                          std::function<void(const std::exception &)> falha);
    // Back to the first page, nothing loading; the read on its way is dropped.
    void reiniciar();

private:
    struct Estado
    {
        PageCursor cursor;
        bool carregando = false;
        bool temMais = true;
        quint64 geracao = 0;
        bool vivo = true;
    };
    std::shared_ptr<Estado> m_estado;
};

} // namespace vindral
