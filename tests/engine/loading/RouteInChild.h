#pragma once
#include <QString>

// One route on one file in a child process of its own (the test executable run
// again for DataProofChild.RunsOneRoute), under an address-space limit of what the
// child has mapped at its start and 512 MiB more.
namespace picbasket::test {

struct RouteOutcome {
    bool ran = false;      // the child finished and reported
    qint64 rise = -1;      // its peak resident memory above its start, in bytes
    bool loaded = false;   // the route gave a picture
    QString words;         // the route's refusal, when it raised
};

// `route`: "box" (ImageBox::LoadFromFile), "loadpic" (the load entry at full
// size), "thumbnail" (the load entry fitting 96 x 96), "split" (the page split's
// reduced decode of a TIFF's first page) or "reason" (the words a failed load
// gives the user, as `words`).
RouteOutcome runRouteInChild(const QString& route, const QString& path);

} // namespace picbasket::test
