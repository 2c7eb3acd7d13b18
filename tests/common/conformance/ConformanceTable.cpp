#include "tests/common/conformance/ConformanceTable.h"

#include <QFileInfo>
#include <QHash>
#include <initializer_list>

namespace picbasket::test::conformance {

namespace {

// Files whose outcome differs from their folder's rule (bmp/g right, bmp/q sane,
// bmp/b refused, png x* refused, other PNGs and JPEG 2000 right), and files known
// to be wrong on some routes today.
struct Row {
    const char* file;
    Expect expect;
    unsigned knownWrong;
    const char* reason;
};

// clang-format off
const Row Rows[] = {
    // Bad BMPs whose bad field a reader may ignore: refused, or the intended picture.
    {"bmp/b/badbitssize.bmp", Expect::Sane, 0, "image size field wrong; the pixels are whole"},
    {"bmp/b/baddens1.bmp", Expect::Sane, 0, "absurd density only"},
    {"bmp/b/baddens2.bmp", Expect::Sane, 0, "absurd density only"},
    {"bmp/b/badfilesize.bmp", Expect::Sane, 0, "file size field wrong; the pixels are whole"},
    {"bmp/b/badpalettesize.bmp", Expect::Sane, 0, "a colour count past 256; the palette is whole"},
    {"bmp/b/pal8badindex.bmp", Expect::Sane, 0, "indices past the palette"},
    {"bmp/b/rletopdown.bmp", Expect::Sane, 0, "a top-down RLE, which some writers make"},
    {"bmp/b/rgb16-880.bmp", Expect::Sane, 0, "a mask of no blue bits"},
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
    if (file.startsWith("bmp/q/"))
        return Expect::Sane;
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
