#include "tests/common/conformance/ConformanceReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cstdlib>
#include <utility>

namespace picbasket::test::conformance {

namespace {

// ImageMagick's own program, not a wrapper that may stand in front of it.
const QString ImageMagick = QStringLiteral("/usr/bin/convert");
const QString Grok = QStringLiteral("/usr/bin/grk_decompress");
const QString OpenJpeg = QStringLiteral("/usr/bin/opj_decompress");
const QString GrokDump = QStringLiteral("/usr/bin/grk_dump");

bool runQuietly(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QByteArray runForOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

struct PamHeader {
    int width = 0, height = 0, depth = 0, maxval = 0;
    qsizetype dataStart = -1;
};

PamHeader pamHeaderOf(const QByteArray& bytes) {
    PamHeader header;
    const qsizetype end = bytes.indexOf("\nENDHDR\n");
    if (!bytes.startsWith("P7\n") || end < 0)
        return header;
    for (const QByteArray& line : bytes.left(end).split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 2)
            continue;
        const int value = words[1].toInt();
        if (words[0] == "WIDTH")
            header.width = value;
        else if (words[0] == "HEIGHT")
            header.height = value;
        else if (words[0] == "DEPTH")
            header.depth = value;
        else if (words[0] == "MAXVAL")
            header.maxval = value;
    }
    header.dataStart = end + 8;
    return header;
}

// Sample i of a row of the map, brought to 16 bits.
quint16 sampleAt(const uchar* row, int i, int maxval) {
    const int value = maxval > 255 ? (row[2 * i] << 8 | row[2 * i + 1]) : row[i];
    return quint16((qint64(value) * 65535 + maxval / 2) / maxval);
}

QRgba64 pixelOf(const uchar* row, int x, const PamHeader& h) {
    quint16 s[4] = {0, 0, 0, 65535};
    for (int c = 0; c < h.depth; ++c)
        s[c] = sampleAt(row, x * h.depth + c, h.maxval);
    switch (h.depth) {
    case 1:
        return qRgba64(s[0], s[0], s[0], 65535);
    case 2:
        return qRgba64(s[0], s[0], s[0], s[1]);
    default:
        return qRgba64(s[0], s[1], s[2], s[3]);
    }
}

QImage eightBitStraight(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

QString suiteFolder(QStringList& looked) {
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("PICBASKET_CONFORMANCE");
    if (!fromEnvironment.isEmpty())
        candidates << fromEnvironment;
    QDir up(QStringLiteral(PICBASKET_SOURCE_DIR));
    for (int level = 0; level < 2 && up.cdUp(); ++level)
        candidates << up.filePath(QStringLiteral("shared/conformance"));
    looked = candidates;
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate + "/png").isDir() && QFileInfo(candidate + "/bmp/g").isDir())
            return QDir(candidate).absolutePath();
    return {};
}

QString missingTools() {
    QStringList missing;
    for (const QString& tool : {ImageMagick, Grok, GrokDump, OpenJpeg})
        if (!QFileInfo(tool).isExecutable())
            missing << tool;
    return missing.join(", ");
}

QImage pictureOfPam(const QByteArray& bytes) {
    const PamHeader h = pamHeaderOf(bytes);
    if (h.width <= 0 || h.height <= 0 || h.depth < 1 || h.depth > 4 || h.maxval <= 0 ||
        h.maxval > 65535)
        return {};
    const qsizetype rowBytes = qsizetype(h.width) * h.depth * (h.maxval > 255 ? 2 : 1);
    if (h.dataStart + rowBytes * h.height > bytes.size())
        return {};
    QImage image(h.width, h.height, QImage::Format_RGBA64);
    for (int y = 0; y < h.height; ++y) {
        const auto* row =
            reinterpret_cast<const uchar*>(bytes.constData() + h.dataStart) + rowBytes * y;
        auto* out = reinterpret_cast<QRgba64*>(image.scanLine(y));
        for (int x = 0; x < h.width; ++x)
            out[x] = pixelOf(row, x, h);
    }
    return image;
}

QImage referenceByImageMagick(const QString& path) {
    return pictureOfPam(runForOutput(ImageMagick, {path + "[0]", "-depth", "16", "PAM:-"}));
}

QImage referenceByGrok(const QString& path, const QString& workFolder, int reduce) {
    const QString decoded =
        QDir(workFolder)
            .filePath(
                QStringLiteral("%1.r%2.reference.png").arg(QFileInfo(path).fileName()).arg(reduce));
    const QStringList reduction{"-r", QString::number(reduce)};
    // grk_decompress writes no PNG of subsampled components; opj_decompress
    // brings them to full size first.
    if (!runQuietly(Grok, QStringList{"-i", path, "-o", decoded, "-H", "1"} + reduction) &&
        !runQuietly(OpenJpeg, QStringList{"-i", path, "-o", decoded, "-upsample"} + reduction))
        return {};
    const QImage picture = referenceByImageMagick(decoded);
    QFile::remove(decoded);
    return picture;
}

bool hasSubsampledComponent(const QString& path) {
    static const QRegularExpression coarse(QStringLiteral("\\bd[xy]=([2-9]|\\d\\d)"));
    const QString dump = QString::fromUtf8(runForOutput(GrokDump, {"-i", path}));
    return coarse.match(dump).hasMatch();
}

namespace {

// The contents [first, second) of the box of `type` among the boxes in bytes
// [from, to), read by their lengths; {-1, -1} when there is none.
std::pair<qsizetype, qsizetype> boxContents(const QByteArray& bytes, qsizetype from, qsizetype to,
                                            const char* type) {
    while (to - from >= 8) {
        const auto byte = [&](qsizetype i) { return quint64(uchar(bytes[from + i])); };
        quint64 length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        qsizetype header = 8;
        if (length == 1 && to - from >= 16) {
            length = 0;
            for (int i = 8; i < 16; ++i)
                length = length << 8 | byte(i);
            header = 16;
        } else if (length == 0) {
            length = quint64(to - from);
        }
        if (length < quint64(header) || length > quint64(to - from))
            break;
        if (bytes.mid(from + 4, 4) == type)
            return {from + header, from + qsizetype(length)};
        from += qsizetype(length);
    }
    return {-1, -1};
}

} // namespace

bool hasPalette(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto [first, end] = boxContents(bytes, 0, bytes.size(), "jp2h");
    return first >= 0 && boxContents(bytes, first, end, "pclr").first >= 0;
}

QImage onBackColour(const QImage& reference, QRgb back) {
    const QImage straight = reference.convertToFormat(QImage::Format_RGBA64);
    QImage out(straight.size(), QImage::Format_RGB888);
    const quint32 backChannel[3] = {quint32(qRed(back)) * 257, quint32(qGreen(back)) * 257,
                                    quint32(qBlue(back)) * 257};
    for (int y = 0; y < straight.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgba64*>(straight.constScanLine(y));
        uchar* row = out.scanLine(y);
        for (int x = 0; x < straight.width(); ++x) {
            const quint64 a = in[x].alpha();
            const quint64 channel[3] = {in[x].red(), in[x].green(), in[x].blue()};
            for (int c = 0; c < 3; ++c) {
                const quint64 mixed = (channel[c] * a + backChannel[c] * (65535 - a)) / 65535;
                row[3 * x + c] = uchar((mixed * 255 + 32767) / 65535);
            }
        }
    }
    return out;
}

QString firstDifference(const QImage& got, const QImage& want, int tolerance) {
    if (got.size() != want.size())
        return QStringLiteral("size %1x%2, want %3x%4")
            .arg(got.width())
            .arg(got.height())
            .arg(want.width())
            .arg(want.height());
    const QImage a = eightBitStraight(got), b = eightBitStraight(want);
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x, p += 4, q += 4) {
            const bool bothClear = p[3] == 0 && q[3] == 0;
            for (int c = bothClear ? 3 : 0; c < 4; ++c) {
                if (std::abs(int(p[c]) - int(q[c])) <= tolerance)
                    continue;
                return QStringLiteral("%1,%2: got (%3,%4,%5,%6) want (%7,%8,%9,%10)")
                    .arg(x)
                    .arg(y)
                    .arg(p[0])
                    .arg(p[1])
                    .arg(p[2])
                    .arg(p[3])
                    .arg(q[0])
                    .arg(q[1])
                    .arg(q[2])
                    .arg(q[3]);
            }
        }
    }
    return {};
}

} // namespace picbasket::test::conformance
