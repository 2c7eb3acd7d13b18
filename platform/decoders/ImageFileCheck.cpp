#include "platform/decoders/ImageFileCheck.h"
#include "core/AppError.h"
#include "platform/decoders/FormatChecks.h"
#include "platform/decoders/PnmCheck.h"

#include <FreeImage.h>

namespace picbasket::imagebox {

bool hasImageCheck(int fif) {
    switch (fif) {
    case FIF_BMP:
    case FIF_GIF:
    case FIF_JPEG:
    case FIF_PNG:
    case FIF_PCX:
    case FIF_PSD:
    case FIF_WBMP:
    case FIF_TIFF:
    case FIF_TARGA:
    case FIF_ICO:
    case FIF_SGI:
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
    case FIF_MNG:
    case FIF_JNG:
    case FIF_WEBP:
        return true;
    default:
        return false;
    }
}

void checkImageBytes(const QByteArray& bytes, int fif) {
    if (bytes.isEmpty())
        raiseError(err::Unexpected, "The file is empty");
    switch (fif) {
    case FIF_BMP:
        return checkBmp(Bytes(bytes, "BMP"));
    case FIF_GIF:
        return checkGif(Bytes(bytes, "GIF"));
    case FIF_JPEG:
        return checkJpeg(Bytes(bytes, "JPEG"));
    case FIF_PNG:
        return checkPng(Bytes(bytes, "PNG"));
    case FIF_PCX:
        return checkPcx(Bytes(bytes, "PCX"));
    case FIF_PSD:
        return checkPsd(Bytes(bytes, "PSD"));
    case FIF_WBMP:
        return checkWbmp(Bytes(bytes, "WBMP"));
    case FIF_TIFF:
        return checkTiff(bytes);
    case FIF_TARGA:
        return checkTga(Bytes(bytes, "TGA"));
    case FIF_ICO:
        return checkIco(bytes, Bytes(bytes, "icon"));
    case FIF_SGI:
        return checkSgi(Bytes(bytes, "SGI"));
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PGM:
    case FIF_PGMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
        if (!isCompletePnm(bytes))
            damaged("portable map", "its header or samples are incomplete");
        return;
    case FIF_MNG:
        return checkMng(Bytes(bytes, "MNG"), false);
    case FIF_JNG:
        return checkMng(Bytes(bytes, "JNG"), true);
    case FIF_WEBP:
        return checkWebp(Bytes(bytes, "WebP"));
    default:
        raiseError(err::Unexpected, "The file is in no format the box reads");
    }
}

} // namespace picbasket::imagebox
