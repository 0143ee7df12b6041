/*
 * Works out both paths of a picture and its thumbnail from either one, by names alone.
 */
#include "services/ParDeFoto.h"

namespace vindral {

const QString ParDeFoto::PastaThumbs = QStringLiteral("thumbs");
const QString ParDeFoto::PrefixoThumb = QStringLiteral("thumb_");

bool ParDeFoto::ehThumb(const StorageRef &ref)
{
    // A file named just "thumb_" leaves no picture name, so it counts as a picture.
    return ref.parent().name() == PastaThumbs && ref.name().startsWith(PrefixoThumb)
           && ref.name().size() > PrefixoThumb.size();
}

ParDeFoto ParDeFoto::de(const StorageRef &ref)
{
    if (ehThumb(ref)) {
        // "obra/thumbs/thumb_a.jpg" gives "obra/a.jpg".
        const StorageRef pasta = ref.parent().parent();
        return {pasta.child(ref.name().mid(PrefixoThumb.size())), ref};
    }
    return {ref, ref.parent().child(PastaThumbs + QLatin1Char('/') + PrefixoThumb + ref.name())};
}

} // namespace vindral
