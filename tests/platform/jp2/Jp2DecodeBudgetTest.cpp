// The JPEG 2000 decode budget: a stream whose decode would pass it is refused
// from its header, before Grok allocates the picture; one just under it decodes
// as the reference decoder does, and within the memory its estimate promised.
#include "Jp2TestImages.h"

#include "core/AppError.h"
#include "core/UsableMemory.h"
#include "platform/jp2/AxImage.h"
#include "platform/jp2/Jp2DecodeBudget.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <gtest/gtest.h>

using namespace picbasket;
using namespace picbasket::test::jp2;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

// Sets the process's decode budget for a test and gives the machine's back.
class DecodeBudgetOf {
public:
    explicit DecodeBudgetOf(qint64 bytes) : before_(jp2::setDecodeBudget(bytes)) {}
    ~DecodeBudgetOf() { jp2::setDecodeBudget(before_); }

private:
    qint64 before_;
};

// A "Name:  1234 kB" line of a /proc file, in bytes; -1 when missing.
qint64 procKilobytes(const QString& file, const QByteArray& name) {
    QFile proc(file);
    if (!proc.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : proc.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).simplified().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

} // namespace

// Without a set budget the decode may take three quarters of what the machine has
// free (as /proc/meminfo says now); a set one holds for the whole process.
TEST(Jp2DecodeBudget, TheMachinesShareOrTheOneSet) {
    const DecodeBudgetOf machine(0);
    const qint64 available = procKilobytes(QStringLiteral("/proc/meminfo"), "MemAvailable");
    ASSERT_GT(available, 0);
    const jp2::DecodeBudget budget = jp2::currentDecodeBudget();
    // What the process may take: the machine's free memory unless its control
    // group or its address-space limit leaves less.
    const qint64 room = currentMemoryRoom().usable();
    const qint64 usable = room > 0 ? std::min(available, room) : available;
    EXPECT_NEAR(double(budget.freeBytes), double(usable), 0.2 * double(usable));
    EXPECT_NEAR(double(budget.bytes), 0.75 * double(budget.freeBytes), 4096.0);
    EXPECT_EQ(jp2::setDecodeBudget(qint64(300) << 20), 0);
    EXPECT_EQ(jp2::currentDecodeBudget().bytes, qint64(300) << 20);
    EXPECT_EQ(jp2::currentDecodeBudget().freeBytes, 0);
    EXPECT_EQ(jp2::setDecodeBudget(0), qint64(300) << 20);
}

// Under an address-space limit the budget is three quarters of the room the limit
// leaves, however much the machine has free.
TEST(Jp2DecodeBudget, AnAddressLimitBoundsTheBudget) {
    if (underAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's own mappings fill the address space";
    const DecodeBudgetOf machine(0);
    const pid_t child = fork();
    if (child == 0) {
        const qint64 mapped = procKilobytes(QStringLiteral("/proc/self/status"), "VmSize");
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(mapped + (qint64(400) << 20));
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        const qint64 bytes = jp2::currentDecodeBudget().bytes;
        _exit(bytes > (qint64(250) << 20) && bytes <= (qint64(300) << 20) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Streams of one tile and of many, 8 and 16 bits: with the budget just above what
// the decode is estimated to take (9 bytes a sample in one tile, 12 in several,
// the picture's own bytes, 32 MiB besides) the picture is opj_decompress's and the
// process never held more than the budget; just below, the file is refused with
// its size, its components and the memory named.
TEST(Jp2DecodeBudget, AStreamJustUnderTheBudgetDecodesAndOneOverIsRefused) {
    if (!haveTool(QStringLiteral("grk_compress")) || !haveTool(QStringLiteral("opj_decompress")))
        GTEST_SKIP() << "grk_compress or opj_decompress is not installed";
    QTemporaryDir dir;
    const struct {
        const char* name;
        QImage image;
        QStringList tiles; // grk_compress's tile option; empty: one tile
        qint64 samplesPerPixel, bytesPerSample, pictureBytesPerPixel;
    } rows[] = {
        {"rgb8", patternImage(1536, 1024, QImage::Format_RGB888, 3), {}, 3, 9, 4},
        {"rgb8-tiled",
         patternImage(1536, 1024, QImage::Format_RGB888, 4),
         {"-t", "256,256"},
         3,
         12,
         4},
        {"grey16", patternImage(1024, 1024, QImage::Format_Grayscale16, 5), {}, 1, 9, 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString pnm = dir.filePath(QStringLiteral("%1.%2").arg(
            row.name, row.samplesPerPixel == 1 ? QStringLiteral("pgm") : QStringLiteral("ppm")));
        writePnm(row.image, pnm);
        const QString path = dir.filePath(QStringLiteral("%1.jp2").arg(row.name));
        ASSERT_TRUE(runTool(QStringLiteral("grk_compress"),
                            QStringList{"-i", pnm, "-o", path} + row.tiles));
        const QString decoded =
            dir.filePath(QStringLiteral("%1.out.%2").arg(row.name, QFileInfo(pnm).suffix()));
        // grk_decompress writes a single component's picture with rows of other
        // code-blocks now and then when it runs on several threads.
        ASSERT_TRUE(runTool(QStringLiteral("opj_decompress"), {"-i", path, "-o", decoded}));
        const qint64 pixels = qint64(row.image.width()) * row.image.height();
        const qint64 estimate = pixels * row.samplesPerPixel * row.bytesPerSample +
                                pixels * row.pictureBytesPerPixel + (qint64(32) << 20);
        {
            const DecodeBudgetOf budget(estimate + (qint64(1) << 20));
            AxImage control;
            const qint64 rise =
                test::residentRiseOf([&] { control.LoadFile(path, AxImage::FormatJp2); });
            EXPECT_TRUE(samePixels(readPnm(decoded), control.GetBitmapHandle(0)));
            EXPECT_GE(rise, 0) << "/proc tells no peak";
            // AddressSanitizer's shadow, redzones and quarantine are not the decode's.
            if (!underAddressSanitizer) {
                EXPECT_LT(rise, estimate) << "the decode took more than its estimate";
            }
            std::printf("%s: decode peak %.1f MiB, estimate %.1f MiB\n", row.name,
                        double(rise) / (1 << 20), double(estimate) / (1 << 20));
        }
        const DecodeBudgetOf budget(estimate - (qint64(1) << 20));
        AxImage control;
        try {
            control.LoadFile(path, AxImage::FormatJp2);
            ADD_FAILURE() << "decoded past the budget";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), err::OutOfMemory);
            const QString expected =
                QStringLiteral("The picture is %1 x %2 pixels in %3 component")
                    .arg(row.image.width())
                    .arg(row.image.height())
                    .arg(row.samplesPerPixel);
            EXPECT_TRUE(error.description().startsWith(expected))
                << qPrintable(error.description());
            EXPECT_TRUE(error.description().contains(
                QStringLiteral("decoding it would take about %1 MB, more than the %2 MB")
                    .arg((estimate + 500000) / 1000000)
                    .arg((estimate - (1 << 20) + 500000) / 1000000)))
                << qPrintable(error.description());
        }
        EXPECT_TRUE(control.GetBitmapHandle(0).isNull());
    }
}
