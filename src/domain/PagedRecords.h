#pragma once
// The records of a list read a page after another: those read so far, the cursor of the next
// page, and whether one may follow. A screen's state holds one and feeds it the pages its
// repository answers.

#include "domain/DocumentRepository.h"

#include <QList>

namespace vindral {

template<typename R>
struct PagedRecords
{
    QList<R> items;
    PageCursor cursor;
    bool hasMore = true;

    // No records, and a first page to read.
    void reset()
    {
        items.clear();
        cursor = {};
        hasMore = true;
    }
    // The first page (again): it replaces the records.
    void replace(const RecordPage<R> &page)
    {
        items = page.items;
        cursor = page.next;
        if (page.last)
            hasMore = false;
    }
    // The next page, after the records; an empty one leaves the cursor where it was.
    void append(const RecordPage<R> &page)
    {
        items += page.items;
        if (!page.items.isEmpty())
            cursor = page.next;
        if (page.last)
            hasMore = false;
    }
};

} // namespace vindral
