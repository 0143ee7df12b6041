#pragma once
// The video tutorials, `tutoriais` (read only): the tutorials of one module by ascending `ordem`,
// a page at a time.

#include "domain/DocumentRepository.h"
#include "domain/conta/TutorialModel.h"

namespace vindral {

class TutoriaisRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // A page of `size` tutorials of the module after the cursor.
    QCoro::Task<RecordPage<TutorialModel>> page(QString modulo, int size, PageCursor after = {}) const;
};

} // namespace vindral
