#pragma once
#include "platform/decoders/FreeImageDecode.h"
#include "platform/decoders/HeaderSize.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

// The table of decoders: one row per format the program reads itself or hands to
// a library, each holding everything the program knows of that format's pixels.
// Every route reaches a row through the entries of PictureDecoder.h and
// ImageFileCheck.h, never a format's functions directly, so a format's rule lives
// in its row and the files it names. A new format is one file of its own (its
// check, its header, its decode) and one row in DecoderTable.cpp.
//
// The entries run a row's steps in one order, each once: the structure check, the
// proof of data, then the decode (the row's own picture decode where it has one,
// else its bitmap decode and the one conversion into a picture). FreeImage is the
// bitmap decode of the formats that have none of their own.
namespace picbasket::decoders {

// A picture a row decodes itself, reduced while decoding; a null image hands the
// file to the row's bitmap decode, reduced so that its longer side is at least
// `fallbackSide` (0: whole).
struct OwnPicture {
    QImage image;
    int fallbackSide = 0;
};

struct FormatDecoder {
    // The FREE_IMAGE_FORMAT of the row.
    int format;
    // The structure check: raises AppError 0x8000FFFF in the check's words where
    // the file claims more than it holds or states what no decoder can take. It
    // reads the structure only; whether the data can fill the picture is the
    // proof's to judge.
    void (*check)(const QByteArray& bytes);
    // What the header states; nullopt where it cannot be read. Empty: the format's
    // size is learnt from its decode.
    std::optional<StatedHeader> (*header)(const QByteArray& bytes);
    // The proof of data (DataProof.h), run on a checked file before page `page` is
    // decoded: raises AppError 0x8000FFFF, saying the file is cut short or its data
    // damaged, where the data cannot fill the picture the header states, so that
    // nothing of that size is allocated. Empty: the row has none, and its picture
    // is held to the image limits alone.
    void (*proof)(const QByteArray& bytes, int page);
    // The decode of page `page` into a FreeImage bitmap, handed the file without
    // its metadata blocks. `reducedSide` above 0 lets it reduce while decoding as
    // long as the longer side stays at least that long.
    imagebox::FreeImageDib (*decode)(const QByteArray& pixels, int page, int reducedSide);
    // The format's own reduced decode straight into a picture, handed the whole
    // file and the stored size its header gives. Empty where the format has none.
    OwnPicture (*reducedDecode)(const QByteArray& bytes, QSize stored, int leastSide);
    // The pages the file holds, after its check. Empty: one.
    int (*pageCount)(const QByteArray& bytes);
};

// The row of a FREE_IMAGE_FORMAT; nullptr for a format the program has no check
// for, whose files no decoder is handed.
const FormatDecoder* decoderFor(int format);

} // namespace picbasket::decoders
