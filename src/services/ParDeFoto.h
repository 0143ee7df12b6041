#pragma once
// A stored picture and its thumbnail, and the naming that ties them:
//   picture    <folder>/<name>
//   thumbnail  <folder>/thumbs/thumb_<name>
// The upload service stores pairs under these names; the garbage collector deletes both halves.

#include "backend/storage/FileStore.h"

namespace vindral {

struct ParDeFoto
{
    StorageRef original;
    StorageRef thumb;

    // The folder of the thumbnails beside the pictures, and the prefix of a thumbnail's name.
    static const QString PastaThumbs;
    static const QString PrefixoThumb;

    // The pair a stored file belongs to, from either of the two: a path
    // "<folder>/thumbs/thumb_<name>" is a thumbnail, anything else a picture.
    static ParDeFoto de(const StorageRef &ref);
    static bool ehThumb(const StorageRef &ref);
};

} // namespace vindral
