#include "engine/loading/LoadFailure.h"
#include "core/AppError.h"
#include "core/RegularFile.h"
#include "core/modFileSystem.h"
#include "engine/loading/LoadRoutes.h"
#include "platform/decoders/ImageFileCheck.h"
#include "platform/decoders/RefusalWords.h"
#include "platform/jp2/Jp2Decoder.h"

#include <FreeImage.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <new>

namespace picbasket {

namespace {

// The refusal of the last LoadPic on this thread that gave no picture, with what
// the file was then: a file changed since is asked again.
struct KeptRefusal {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    QString sentence;
};
thread_local KeptRefusal keptRefusal;

QString keptRefusalOf(const QString& path) {
    const KeptRefusal& kept = keptRefusal;
    if (kept.path != path || kept.sentence.isEmpty())
        return {};
    const QFileInfo info(path);
    if (info.size() != kept.size || info.lastModified() != kept.modified)
        return {};
    return kept.sentence;
}

// What the structure check says of the file: its words, which are ours (a
// library's report inside them goes to the log).
QString damagedReason(const QString& path, int32_t content) {
    if (!imagebox::hasImageCheck(content))
        return {};
    QFile file(path);
    QString why;
    if (!openRegularFile(file, &why))
        return why;
    try {
        imagebox::checkImageBytes(file.readAll(), content);
        return {};
    } catch (const AppError& error) {
        return decoders::plainRefusal(error.description());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("The file is too large to be read.");
    }
}

// What the JPEG 2000 decoder's own checks say of a file they refuse before any
// decode: its structure (a file that ends too early is cut short), its size, or
// the memory its decode would take. Empty for a file they pass.
QString jpeg2000Reason(const QString& path, int32_t content) {
    if (content != FIF_JP2 && content != FIF_J2K)
        return {};
    try {
        jp2::checkDecodeFits(path);
        return {};
    } catch (const AppError& error) {
        return decoders::plainRefusal(error.description());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("The file is too large to be read.");
    }
}

} // namespace

void keepLoadRefusal(const QString& path, const QString& sentence) {
    const QFileInfo info(path);
    keptRefusal = {path, info.size(), info.lastModified(), sentence};
}

QString fncLoadFailureReason(const QString& path, const QString& decoderWords) {
    const QString kept = keptRefusalOf(path);
    QFile file(path);
    QString why;
    if (!openRegularFile(file, &why))
        return why;
    const qint64 size = file.size();
    file.close();
    if (size == 0)
        return QStringLiteral("The file is empty.");
    const int32_t content = fncContentFormatOfFile(path);
    if (chooseLoadRoute(content, fncGetFileExtension(path).toLower()) == LoadRoute::Nothing)
        return QStringLiteral("Its content is no image format this program reads.");
    // The words of the load that failed: its decoder ran the structure check
    // first, so they are the check's words where the check refused the file.
    QString reason = decoders::plainRefusal(decoderWords);
    if (reason.isEmpty())
        reason = kept;
    if (reason.isEmpty())
        reason = damagedReason(path, content);
    if (reason.isEmpty())
        reason = jpeg2000Reason(path, content);
    if (!reason.isEmpty())
        return reason;
    return QStringLiteral("No decoder could read it: the file is damaged or of a kind this "
                          "program does not read.");
}

} // namespace picbasket
