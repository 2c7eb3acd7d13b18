#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace picbasket::jp2 {

// Decodes a JP2 file or a bare codestream (told apart by content, whatever the
// extension) into a QImage with every quality layer. The file's structure is
// checked against its length first, so a truncated or damaged file raises
// AppError 481 instead of giving a partial picture; a missing file raises 53.
//
// A picture that will be drawn into a box (box not empty) may be decoded with
// resolution levels dropped, as many as the stream has, while it still covers
// the size the box draws it at (the image scaled to fit the box, aspect kept);
// otherwise, for an image no larger than the box, and for a stream of sub-sampled
// components or of palette indices, at full resolution.
//
// Before Grok allocates the picture the decode's memory is estimated from the
// header and held against the decode budget (Jp2DecodeBudget): a decode that
// would pass it raises AppError 7 naming the file, its size and the memory.
//
// fullSize, when given, receives the image's own size once the header is read,
// whatever resolution the picture has.
QImage decodeFile(const QString& path, QSize box = {}, QSize* fullSize = nullptr);

// What decodeFile does before Grok allocates the picture (the checks and the
// budget), with its errors, and no decode: why a file was refused can be told
// again without decoding it.
void checkDecodeFits(const QString& path, QSize box = {});

} // namespace picbasket::jp2
