#pragma once
#include <QString>
#include <QStringList>

// What each file of the conformance suites must give on each route a user reaches.
namespace picbasket::test::conformance {

enum class Expect {
    Right,   // loads, equal to its reference
    Refused, // refused with a message
    Shown,   // loads; no reference is known to judge its picture by
};

// The routes, as bits of a mask.
enum Route : unsigned {
    LoadFull = 1,  // the load entry at the file's own size
    Thumbnail = 2, // the load entry as a thumbnail
    Box = 4,       // the preview's image box
    Header = 8,    // the details view's header reader
    Batch = 16,    // the lossless batch, read back by grk_decompress
    // The preview pane a click on a folder row fills, at its two fits.
    PaneFitted = 32,
    PaneActualSize = 64,
};
// The routes below the window, which the engine's test takes.
inline constexpr Route AllRoutes[] = {LoadFull, Thumbnail, Box, Header, Batch};
inline constexpr Route PaneRoutes[] = {PaneFitted, PaneActualSize};
const char* routeName(Route route);

// A file's row: its expected outcome and the routes where it is known to be wrong
// today, with why. A known-wrong route that comes out right fails the test, so that
// the row is brought up to date with the fix.
struct Expectation {
    Expect expect = Expect::Right;
    unsigned knownWrong = 0;
    QString reason;
};

// The row of a file named by its path under the suites' folder ("png/basn0g01.png").
Expectation expectationOf(const QString& file);
// True for files whose header itself is damaged, which the header reader must
// refuse; a file damaged further in, or in a header field other than the size,
// may still give its size there.
bool headerIsDamaged(const QString& file);
// The files the table names one by one (each must exist in the suites).
QStringList filesNamedInTable();
// The BMP suite's reference pictures for a file ("bmp/reference/pal8.png"); more
// than one where the suite accepts either; none where it has none.
QStringList bmpReferencesOf(const QString& file);

} // namespace picbasket::test::conformance
