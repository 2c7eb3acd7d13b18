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

// Big-endian numbers of a JPEG 2000 file's box headers.
quint64 be(const QByteArray& bytes, qint64 at, int size) {
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Whether a JPEG 2000 codestream ends with its end-of-codestream marker.
bool codestreamEnds(const QByteArray& bytes, qint64 end) {
    return end >= 2 && quint8(bytes[end - 2]) == 0xFF && quint8(bytes[end - 1]) == 0xD9;
}

// Whether a JP2 file's boxes run past its end, or its codestream (the last box,
// running to the end of the file) lacks its end marker: the file was cut short.
bool jp2BoxesCut(const QByteArray& bytes) {
    qint64 at = 0;
    const qint64 size = bytes.size();
    while (at < size) {
        if (size - at < 8)
            return true;
        quint64 length = be(bytes, at, 4);
        const bool codestream = bytes.mid(at + 4, 4) == "jp2c";
        if (length == 1) {
            if (size - at < 16)
                return true;
            length = be(bytes, at + 8, 8);
        }
        if (length == 0)
            return codestream && !codestreamEnds(bytes, size);
        if (length < 8 || length > quint64(size - at))
            return true;
        if (codestream && !codestreamEnds(bytes, at + qint64(length)))
            return true;
        at += qint64(length);
    }
    return false;
}

// A JPEG 2000 file has no structure check of ours; whether it was cut short is
// told from its boxes and its codestream's end marker.
QString cutJpeg2000Reason(const QString& path, int32_t content) {
    if (content != FIF_JP2 && content != FIF_J2K)
        return {};
    QFile file(path);
    if (!openRegularFile(file))
        return {};
    const QByteArray bytes = file.readAll();
    const bool cut = content == FIF_J2K ? !codestreamEnds(bytes, bytes.size()) : jp2BoxesCut(bytes);
    return cut ? QStringLiteral("The file is damaged: it is cut short.") : QString();
}

// A sound JPEG 2000 file may be refused for the memory its decode would take: the
// decoder's words say how much, and against what (no decode is made to tell).
QString jpeg2000BudgetReason(const QString& path, int32_t content) {
    if (content != FIF_JP2 && content != FIF_J2K)
        return {};
    try {
        jp2::checkDecodeFits(path);
    } catch (const AppError& error) {
        if (error.number() == err::OutOfMemory)
            return error.description();
    }
    return {};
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
    QString damaged = damagedReason(path, content);
    if (damaged.isEmpty())
        damaged = cutJpeg2000Reason(path, content);
    if (!damaged.isEmpty())
        return damaged;
    if (fallback.trimmed().isEmpty())
        if (QString tooLarge = jpeg2000BudgetReason(path, content); !tooLarge.isEmpty())
            return tooLarge;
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
