#pragma once
// Small hostile picture files, made byte by byte: what an attacker stores as a photo or a logo to
// make a decoder read another file, allocate gigabytes or run for seconds. Each is a few hundred
// bytes to a few dozen kilobytes.

#include <QByteArray>
#include <QSize>
#include <QString>

namespace vindral::test::hostile {

// An SVG drawing one image that names `href` (a local path, /proc/self/fd/N, another SVG).
QByteArray svgNaming(const QString &href);

// A progressive JPEG of `size` (1 or 3 components) whose only scan holds a few bytes and then
// ends: a decoder keeps every coefficient of the whole picture before it reads them (2 bytes per
// coefficient, 64 per 8x8 block): 16000x16000 greyscale in 158 bytes asks for 500 MiB.
QByteArray progressiveHeader(QSize size, int components = 1);

// A well-formed progressive JPEG of `size` (greyscale, or 3 components) with `scans` scans in a
// valid order (successive approximation of every coefficient one at a time: up to 896 per
// component), every block zero: each scan is a pass over the whole picture.
QByteArray manyScans(int scans, QSize size = {1024, 1024}, int components = 1);

// A progressive JPEG whose second scan refines a coefficient no scan has sent yet: the decoder
// only warns and goes on.
QByteArray refinementBeforeFirstScan(QSize size = {64, 64});

// A PNG whose header says `width` x `height`, with one small data chunk.
QByteArray pngHeader(quint32 width, quint32 height);

// The PNG with a text chunk whose checksum is wrong inserted after its header.
QByteArray withBadChunk(const QByteArray &png);

} // namespace vindral::test::hostile
