#include "tests/common/conformance/ConformanceTable.h"

#include <QFileInfo>
#include <QHash>
#include <initializer_list>

namespace picbasket::test::conformance {

namespace {

// Files whose outcome differs from their folder's rule (bmp/g and bmp/q right,
// bmp/b refused, png x* refused, other PNGs and JPEG 2000 right), and files known
// to be wrong on some routes today. Each file's outcome is pinned: one that comes
// to be read, or to be refused, fails until its row says so.
struct Row {
    const char* file;
    Expect expect;
    unsigned knownWrong;
    const char* reason;
};

// clang-format off
const Row Rows[] = {
    // Questionable BMPs of kinds the program does not read.
    {"bmp/q/pal1huffmsb.bmp", Expect::Refused, 0, "Huffman-coded 1-bit pixels"},
    {"bmp/q/pal2.bmp", Expect::Refused, 0, "2-bit pixels"},
    {"bmp/q/pal2color.bmp", Expect::Refused, 0, "2-bit pixels"},
    {"bmp/q/pal8os2v2-16.bmp", Expect::Refused, 0, "a 16-byte OS/2 header"},
    {"bmp/q/rgb24jpeg.bmp", Expect::Refused, 0, "a JPEG inside"},
    {"bmp/q/rgb24png.bmp", Expect::Refused, 0, "a PNG inside"},
    {"bmp/q/rgb24rle24.bmp", Expect::Refused, 0, "24-bit runs"},
    {"bmp/q/rgba64.bmp", Expect::Refused, 0, "64-bit pixels"},
    // Its embedded profile is not the sRGB one, and the program applies none: no
    // reference shows the picture as it is drawn.
    {"bmp/q/rgb24prof2.bmp", Expect::Shown, 0, "a profile the program does not apply"},
    // Bad BMPs whose bad field a reader may ignore: the intended picture.
    {"bmp/b/badbitssize.bmp", Expect::Right, 0, "image size field wrong; the pixels are whole"},
    {"bmp/b/baddens1.bmp", Expect::Right, 0, "absurd density only"},
    {"bmp/b/baddens2.bmp", Expect::Right, 0, "absurd density only"},
    {"bmp/b/badfilesize.bmp", Expect::Right, 0, "file size field wrong; the pixels are whole"},
    {"bmp/b/badpalettesize.bmp", Expect::Right, 0, "a colour count past 256; the palette is whole"},
    {"bmp/b/rletopdown.bmp", Expect::Right, 0, "a top-down RLE, which some writers make"},
    {"bmp/b/rgb16-880.bmp", Expect::Right, 0, "a mask of no blue bits"},
    // Indices past the palette have no right colour: shown, without a reference.
    {"bmp/b/pal8badindex.bmp", Expect::Shown, 0, "indices past the palette"},
};
// clang-format on

const QHash<QString, const Row*>& rowsByFile() {
    static const QHash<QString, const Row*> rows = [] {
        QHash<QString, const Row*> byFile;
        for (const Row& row : Rows)
            byFile.insert(QString::fromLatin1(row.file), &row);
        return byFile;
    }();
    return rows;
}

Expect folderRule(const QString& file) {
    if (file.startsWith("bmp/b/"))
        return Expect::Refused;
    if (file.startsWith("png/") && QFileInfo(file).fileName().startsWith('x'))
        return Expect::Refused;
    return Expect::Right;
}

// BMP files and the suite's pictures that show them right.
const QHash<QString, QStringList>& bmpReferences() {
    static const QHash<QString, QStringList> references = {
        {"pal1", {"pal1"}},
        {"pal1bg", {"pal1bg"}},
        {"pal1wb", {"pal1"}},
        {"pal4", {"pal4"}},
        {"pal4gs", {"pal4gs"}},
        {"pal4rle", {"pal4"}},
        {"pal8-0", {"pal8"}},
        {"pal8", {"pal8"}},
        {"pal8gs", {"pal8gs"}},
        {"pal8nonsquare", {"pal8nonsquare-e"}},
        {"pal8os2", {"pal8"}},
        {"pal8rle", {"pal8"}},
        {"pal8topdown", {"pal8"}},
        {"pal8v4", {"pal8"}},
        {"pal8v5", {"pal8"}},
        {"pal8w124", {"pal8w124"}},
        {"pal8w125", {"pal8w125"}},
        {"pal8w126", {"pal8w126"}},
        {"rgb16-565", {"rgb16-565"}},
        {"rgb16-565pal", {"rgb16-565"}},
        {"rgb16", {"rgb16"}},
        {"rgb16bfdef", {"rgb16"}},
        {"rgb24", {"rgb24"}},
        {"rgb24pal", {"rgb24"}},
        {"rgb32", {"rgb24"}},
        {"rgb32bf", {"rgb24"}},
        {"rgb32bfdef", {"rgb24"}},
        {"pal1p1", {"pal1p1"}},
        {"pal2", {"pal2"}},
        {"pal2color", {"pal2color"}},
        {"pal4rlecut", {"pal4rlecut", "pal4rlecut-0", "pal4rlecut-b"}},
        {"pal4rletrns", {"pal4rletrns", "pal4rletrns-0", "pal4rletrns-b"}},
        {"pal8rlecut", {"pal8rlecut", "pal8rlecut-0", "pal8rlecut-b"}},
        {"pal8rletrns", {"pal8rletrns", "pal8rletrns-0", "pal8rletrns-b"}},
        {"pal8offs", {"pal8"}},
        {"pal8oversizepal", {"pal8"}},
        {"pal8os2-hs", {"pal8"}},
        {"pal8os2-sz", {"pal8"}},
        {"pal8os2sp", {"pal8"}},
        {"pal8os2v2", {"pal8"}},
        {"pal8os2v2-16", {"pal8"}},
        {"pal8os2v2-40sz", {"pal8"}},
        {"pal8os2v2-sz", {"pal8"}},
        {"rgb16-231", {"rgb16-231"}},
        {"rgb16-3103", {"rgb16-3103"}},
        // The unused bits are set in some pixels; without an alpha mask they are
        // no alpha, so the picture is the opaque one.
        {"rgb16faketrns", {"rgb16"}},
        {"rgb24largepal", {"rgb24"}},
        {"rgb32-7187", {"rgb32-7187"}},
        {"rgb32fakealpha", {"rgb24"}},
        {"rgba16-1924", {"rgba16-1924"}},
        {"rgba16-4444", {"rgba16-4444"}},
        {"rgba16-5551", {"rgba16-5551"}},
        {"rgba32-1010102", {"rgba32-1010102"}},
        {"rgba32-61754", {"rgba32-61754"}},
        {"rgba32-81284", {"rgba32-81284"}},
        {"rgba32-1", {"rgba32"}},
        {"rgba32-2", {"rgba32"}},
        {"rgba32abf", {"rgba32"}},
        {"rgba32h56", {"rgba32"}},
        {"rgb32h52", {"rgb24"}},
        {"rgb32-xbgr", {"rgb24"}},
        {"rgb24rle24", {"rgb24"}},
        // The sRGB profile, and one the file links to: the same colours.
        {"rgb24prof", {"rgb24"}},
        {"rgb24lprof", {"rgb24"}},
        {"rgb32-111110", {"rgb24"}},
        {"badfilesize", {"pal1"}},
        {"rletopdown", {"pal8"}},
        {"badbitssize", {"pal1"}},
        {"baddens1", {"pal1"}},
        {"baddens2", {"pal1"}},
        {"badpalettesize", {"pal8"}},
        {"rgb16-880", {"rgb16-880"}},
    };
    return references;
}

} // namespace

const char* routeName(Route route) {
    switch (route) {
    case LoadFull:
        return "load entry";
    case Thumbnail:
        return "thumbnail";
    case Box:
        return "preview box";
    case Header:
        return "header reader";
    case Batch:
        return "batch";
    case PaneFitted:
        return "pane, best fit";
    case PaneActualSize:
        return "pane, actual size";
    }
    return "?";
}

Expectation expectationOf(const QString& file) {
    const Row* row = rowsByFile().value(file);
    if (!row)
        return {folderRule(file), 0, {}};
    return {row->expect, row->knownWrong, QString::fromUtf8(row->reason)};
}

bool headerIsDamaged(const QString& file) {
    static const QStringList damaged = {
        "png/xc1n0g08.png",   "png/xc9n2c08.png", "png/xcrn0g04.png", "png/xd0n2c08.png",
        "png/xd3n2c08.png",   "png/xd9n2c08.png", "png/xhdn0g08.png", "png/xlfn0g04.png",
        "png/xs1n0g01.png",   "png/xs2n0g01.png", "png/xs4n0g01.png", "png/xs7n0g01.png",
        "bmp/b/badwidth.bmp",
    };
    return damaged.contains(file);
}

QStringList filesNamedInTable() {
    return rowsByFile().keys();
}

QStringList bmpReferencesOf(const QString& file) {
    QStringList paths;
    for (const QString& name : bmpReferences().value(QFileInfo(file).completeBaseName()))
        paths << "bmp/reference/" + name + ".png";
    return paths;
}

} // namespace picbasket::test::conformance
