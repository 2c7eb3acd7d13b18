#pragma once
#include "tests/common/conformance/ConformanceTable.h"

#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <span>
#include <vector>

// The files of the suites as cases of a test, each with its references and what
// every route gave for it, and the judging of those results against the table.
namespace picbasket::test::conformance {

// The suite folders under the suites' folder, in the order the tables list them.
inline constexpr const char* SuiteFolders[] = {"bmp/g", "bmp/q", "bmp/b", "png", "jpeg2000"};

enum class Outcome { Right, Wrong, Refused, Unjudged, NotApplicable };
const char* outcomeName(Outcome outcome);

struct Result {
    Outcome outcome = Outcome::NotApplicable;
    QString detail;
};

struct Case {
    QString file; // under the suites' folder
    QString path; // absolute
    Expectation row;
    std::vector<QImage> references; // empty: none known or refused by the references
    // A JPEG 2000 thumbnail's reference: the stream decoded with as many resolution
    // levels dropped as still cover the box's drawn size (none: `references`,
    // which is also what a stream of sub-sampled components is drawn from).
    std::vector<QImage> thumbnailReferences;
    std::map<Route, Result> results;
};

bool isJpeg2000(const QString& file);

// Runs `work` on every index below `count` on a few threads.
void inParallel(int count, const std::function<void(int)>& work);

// Every image file of the suite folders, with its row of the table.
std::vector<Case> casesIn(const QString& suites);
// Each case's reference pictures (none for a file the table wants refused, but for
// the BMP suite, whose bad files may still show their intended picture).
void findReferences(std::vector<Case>& cases, const QString& suites, const QString& work);

// A route's picture against the case's references as `shown` puts them: the
// reference with the least difference decides; the first difference of the
// nearest is the detail. Samples may differ by `tolerance` levels.
Result compareWithReferences(const Case& c, const std::function<QImage(const QImage&)>& shown,
                             const QImage& got, int tolerance = 1);

// Whether a route's result is what the case's row allows.
bool meets(const Case& c, Route route, const Result& r);
// Expects every result of every case to meet its row, and every route a row has
// on its known-wrong list still to fail it.
void expectAsTheTableSays(const std::vector<Case>& cases);

// One line per suite folder and route: how many files came out right, wrong,
// refused, shown without a reference to judge by; with PICBASKET_PRINT_CONFORMANCE
// set, every file's outcome on every route before them.
void printTable(const std::vector<Case>& cases, std::span<const Route> routes);

} // namespace picbasket::test::conformance
