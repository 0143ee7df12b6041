#pragma once
// Moved to domain/album/FotoAlbum.h; this forwarding header goes when the hub's gallery includes
// that one.
#include "domain/album/FotoAlbum.h"
