#include "tests/common/conformance/ConformanceCases.h"
#include "tests/common/conformance/ConformanceReference.h"

#include <QDir>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace picbasket::test::conformance {

namespace {

const QStringList ImageNames = {"*.bmp", "*.png", "*.j2c", "*.j2k", "*.jp2"};

} // namespace

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Right:
        return "right";
    case Outcome::Wrong:
        return "wrong";
    case Outcome::Refused:
        return "refused";
    case Outcome::Unjudged:
        return "shown";
    case Outcome::NotApplicable:
        return "-";
    }
    return "?";
}

bool isJpeg2000(const QString& file) {
    return file.startsWith("jpeg2000/");
}

void inParallel(int count, const std::function<void(int)>& work) {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
                work(i);
        });
    for (std::thread& thread : threads)
        thread.join();
}

std::vector<Case> casesIn(const QString& suites) {
    std::vector<Case> cases;
    for (const char* folder : SuiteFolders) {
        const QDir dir(QDir(suites).filePath(folder));
        for (const QString& name : dir.entryList(ImageNames, QDir::Files, QDir::Name)) {
            Case c;
            c.file = QString(folder) + "/" + name;
            c.path = dir.filePath(name);
            c.row = expectationOf(c.file);
            cases.push_back(c);
        }
    }
    return cases;
}

void findReferences(std::vector<Case>& cases, const QString& suites, const QString& work) {
    inParallel(int(cases.size()), [&](int i) {
        Case& c = cases[size_t(i)];
        if (c.row.expect == Expect::Refused && !c.file.startsWith("bmp/"))
            return;
        if (c.file.startsWith("bmp/")) {
            for (const QString& reference : bmpReferencesOf(c.file))
                c.references.push_back(referenceByImageMagick(QDir(suites).filePath(reference)));
        } else if (isJpeg2000(c.file)) {
            c.references.push_back(referenceByGrok(c.path, work));
        } else {
            c.references.push_back(referenceByImageMagick(c.path));
        }
        std::erase_if(c.references, [](const QImage& image) { return image.isNull(); });
    });
}

Result compareWithReferences(const Case& c, const std::function<QImage(const QImage&)>& shown,
                             const QImage& got, int tolerance) {
    if (c.references.empty())
        return {Outcome::Unjudged, {}};
    QString detail;
    for (const QImage& reference : c.references) {
        const QString difference = firstDifference(got, shown(reference), tolerance);
        if (difference.isEmpty())
            return {Outcome::Right, {}};
        if (detail.isEmpty())
            detail = difference;
    }
    return {Outcome::Wrong, detail};
}

bool meets(const Case& c, Route route, const Result& r) {
    switch (r.outcome) {
    case Outcome::NotApplicable:
        return true;
    case Outcome::Right:
        // The header reader reads only the header: a file damaged further in
        // may still give its size.
        return c.row.expect != Expect::Refused || route == Header;
    case Outcome::Refused:
        return c.row.expect == Expect::Refused;
    case Outcome::Unjudged:
        return c.row.expect == Expect::Shown || route == Header;
    case Outcome::Wrong:
        return false;
    }
    return false;
}

void expectAsTheTableSays(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        for (const auto& [route, result] : c.results) {
            const bool ok = meets(c, route, result);
            if (c.row.knownWrong & route)
                EXPECT_FALSE(ok) << qPrintable(c.file) << " on the " << routeName(route) << " is "
                                 << outcomeName(result.outcome)
                                 << " now: take the route off its known-wrong list";
            else
                EXPECT_TRUE(ok) << qPrintable(c.file) << " on the " << routeName(route) << ": "
                                << outcomeName(result.outcome) << " " << qPrintable(result.detail);
        }
}

void printTable(const std::vector<Case>& cases, std::span<const Route> routes) {
    // Every file's outcome on every route, for bringing the table's rows up to date.
    if (qEnvironmentVariableIsSet("PICBASKET_PRINT_CONFORMANCE"))
        for (const Case& c : cases)
            for (const auto& [route, result] : c.results)
                std::printf("%-34s %-18s %-7s %s\n", qPrintable(c.file), routeName(route),
                            outcomeName(result.outcome), qPrintable(result.detail.left(100)));
    std::cout << "suite       route              right wrong refused shown\n";
    for (const char* folder : SuiteFolders)
        for (Route route : routes) {
            std::map<Outcome, int> counts;
            for (const Case& c : cases)
                if (c.file.startsWith(QString(folder) + "/") && c.results.count(route))
                    ++counts[c.results.at(route).outcome];
            std::printf("%-11s %-18s %5d %5d %7d %5d\n", folder, routeName(route),
                        counts[Outcome::Right], counts[Outcome::Wrong], counts[Outcome::Refused],
                        counts[Outcome::Unjudged]);
        }
    std::fflush(stdout);
}

} // namespace picbasket::test::conformance
