#include "platform/decoders/FormatChecks.h"
#include "platform/decoders/TiffMemoryFile.h"

namespace picbasket::imagebox {

namespace {

// The page's size within the image limits, and every strip or tile it names
// within the data.
void checkPageData(const TiffHandle& handle, qint64 size) {
    TIFF* tif = handle.get();
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) ||
        w == 0 || h == 0 || w > uint32_t(MaxImageSide) || h > uint32_t(MaxImageSide) ||
        qint64(w) * h > MaxImagePixels)
        handle.fail("A TIFF page has no size the box can hold");
    const uint32_t pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (uint32_t i = 0; i < pieces; ++i) {
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &error);
        const uint64_t count = TIFFGetStrileByteCountWithErr(tif, i, &error);
        if (error || count == 0 || offset > uint64_t(size) || count > uint64_t(size) - offset)
            handle.fail("The TIFF page data ends too early");
    }
}

} // namespace

void checkTiff(const QByteArray& tiff) {
    if (tiff.size() < 8)
        raiseError(err::Unexpected, "The TIFF data is empty or too short");
    // One walk over the directories, each read once: going to page n from the
    // first for every page would cost the square of the page count.
    TiffHandle handle(tiff, "rm");
    int pages = 0;
    do {
        handle.check("A TIFF page could not be read");
        checkPageData(handle, tiff.size());
        if (++pages > 65535)
            handle.fail("The TIFF data holds too many pages");
    } while (TIFFReadDirectory(handle.get()));
    handle.check("A TIFF page could not be read");
}

int tiffPageCount(const QByteArray& tiff) {
    if (tiff.size() < 8)
        raiseError(err::Unexpected, "The TIFF data is empty or too short");
    TiffHandle handle(tiff, "rm");
    const int count = TIFFNumberOfDirectories(handle.get());
    if (count < 1 || handle.hasError())
        handle.fail("The TIFF data is damaged");
    return count;
}

} // namespace picbasket::imagebox
