#include "engine/loading/LoadFailure.h"
#include "core/AppError.h"
#include "core/RegularFile.h"
#include "core/modFileSystem.h"
#include "engine/loading/LoadRoutes.h"
#include "platform/decoders/ImageFileCheck.h"
#include "platform/imagebox/ImageBox.h"
#include "platform/jp2/Jp2Decoder.h"

#include <FreeImage.h>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <new>

namespace picbasket {

namespace {

Q_LOGGING_CATEGORY(decoderLog, "picbasket.decoder")

// The structure check's words may end in a library's own ("The TIFF data could
// not be opened (TIFFFetchDirectory: memory: Can not read TIFF directory count)"):
// those go to the log, the user gets the sentence before them.
QString plainCheckWords(const QString& path, const QString& words) {
    static const QRegularExpression libraryWords(QStringLiteral("\\s*\\([^()]*:.*\\)\\s*$"));
    const QRegularExpressionMatch match = libraryWords.match(words);
    if (!match.hasMatch())
        return words;
    qCWarning(decoderLog).noquote() << path << ":" << words;
    QString sentence = words.left(match.capturedStart()).trimmed();
    if (sentence.isEmpty())
        return QStringLiteral("its structure cannot be read");
    if (!sentence.endsWith(QLatin1Char('.')))
        sentence += QLatin1Char('.');
    return sentence;
}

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
        // The check's own words mostly say "damaged" already.
        QString words = plainCheckWords(path, error.description().trimmed());
        if (words.contains(QStringLiteral("damaged"), Qt::CaseInsensitive))
            return words;
        if (!words.isEmpty())
            words[0] = words[0].toLower();
        return QStringLiteral("The file is damaged: ") + words;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("The file is too large to be read.");
    }
}

// A decoder that found damage says so in its library's own words ("TIFFReadRawStrip:
// Read error at scanline ..."), which tell a user nothing: the reason says what it
// means, and the library's words go to the log beside the error reports.
QString plainDecoderWords(const QString& path, const QString& words) {
    if (!words.contains(QStringLiteral("damaged"), Qt::CaseInsensitive))
        return words;
    qCWarning(decoderLog).noquote() << path << ":" << words;
    return QStringLiteral("The file is damaged: its image data is cut short or garbled.");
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
        if (error.number() == err::OutOfMemory)
            return error.description();
        QString words = error.description();
        // The decoder names the file after its words.
        if (const qsizetype named = words.lastIndexOf(QStringLiteral(" (\"")); named > 0)
            words.truncate(named);
        if (!words.contains(QStringLiteral("damaged")))
            return words.endsWith(QLatin1Char('.')) ? words : words + QLatin1Char('.');
        if (words.contains(QStringLiteral("truncated")) || words.contains(QStringLiteral("cut ")))
            return QStringLiteral("The file is damaged: it is cut short.");
        return QStringLiteral("The file is damaged: ") + words.section(QStringLiteral(": "), 1) +
               QLatin1Char('.');
    } catch (const std::bad_alloc&) {
        return QStringLiteral("The file is too large to be read.");
    }
}

// What the image box's decoder says of a file whose structure looks sound, for
// the formats the box reads, so that every route that failed on the file gives
// the reason the preview gives.
QString boxDecoderWords(const QString& path) {
    try {
        ImageBox box;
        if (!box.ReadsFile(path))
            return {};
        box.setPageIndex(1);
        box.LoadFromFile(path);
        return {};
    } catch (const AppError& error) {
        return error.description();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("The file is too large to be read.");
    }
}

} // namespace

QString fncLoadFailureReason(const QString& path, const QString& fallback) {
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
    QString refused = damagedReason(path, content);
    if (refused.isEmpty())
        refused = jpeg2000Reason(path, content);
    if (!refused.isEmpty())
        return refused;
    // The box's decoder is asked whatever the caller heard, so that one file has
    // one reason on every route; the caller's words count when the box reads it.
    QString words = boxDecoderWords(path).trimmed();
    if (words.isEmpty())
        words = fallback.trimmed();
    if (!words.isEmpty())
        return plainDecoderWords(path, words);
    return QStringLiteral("No decoder could read it: the file is damaged or of a kind this "
                          "program does not read.");
}

} // namespace picbasket
