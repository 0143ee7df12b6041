#pragma once
// The text of an error for logs and messages: the sentence of a BackendError or an UploadError,
// what() of anything else.

#include "backend/BackendError.h"

#include <QString>

#include <exception>

namespace vindral {

inline QString errorMessage(const std::exception &e)
{
    if (const auto *b = dynamic_cast<const BackendError *>(&e))
        return b->message();
    return QString::fromUtf8(e.what());
}

} // namespace vindral
