#include "platform/decoders/RefusalWords.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

namespace picbasket::decoders {

namespace {

Q_LOGGING_CATEGORY(decoderLog, "picbasket.decoder")

thread_local QString lastRefusal_;

const QString CutShort = QStringLiteral("The file is damaged: it is cut short.");
const QString Checksum =
    QStringLiteral("The file is damaged: its contents do not match their checksum.");
const QString ImpossibleHeader =
    QStringLiteral("The file is damaged: its header describes an impossible picture.");
const QString GarbledHeader = QStringLiteral("The file is damaged: its header is garbled.");
const QString GarbledData = QStringLiteral("The file is damaged: its image data is garbled.");
// A sound file whose coding the libraries do not take (samples deeper than they
// hold, a coding they were built without) is no damage.
const QString UnreadKind = QStringLiteral("The file is of a kind this program does not read.");
// A library that could not take the memory a picture needs says nothing of the
// file's data.
const QString TooLargeForMemory =
    QStringLiteral("The picture is too large for the memory this program may use.");

bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// The cause a library's report names, in one sentence per cause.
QString causeOf(const QString& library) {
    if (containsAny(library, {"out of memory", "cannot allocate", "can not allocate",
                              "not enough memory", "memory allocation failed"}))
        return TooLargeForMemory;
    if (containsAny(library, {"unsupported", "not supported", "only supports", "not configured"}))
        return UnreadKind;
    if (containsAny(library, {"premature end", "not enough", "read error", "io error",
                              "unexpected end", "truncat", "end of file", "end of data",
                              "eof", "too short", "short read", "incomplete", "past the end",
                              "can not read", "cannot read", "insufficient data",
                              "ended too early", "ends too early", "cut short"}))
        return CutShort;
    if (containsAny(library, {"crc", "checksum", "adler"}))
        return Checksum;
    // libpng names the header chunk of a picture it cannot have: a zero or vast
    // size, a depth its colour type does not allow, an unknown method.
    if (containsAny(library, {"ihdr", "image width", "image height", "bit depth", "color type",
                              "colour type", "invalid image", "dimension", "exceeds",
                              "interlace method", "filter method", "compression method"}))
        return ImpossibleHeader;
    if (containsAny(library, {"header", "marker", "main", "signature", "segment"}))
        return GarbledHeader;
    return GarbledData;
}

// The JPEG 2000 stream check names the part of the stream at fault ("a
// tile-part runs past the codestream (truncated)"), which is the decoder's
// vocabulary: the user hears the cause.
QString jpeg2000Cause(const QString& what) {
    if (containsAny(what, {"truncated", "cut short", "cut off", "runs past", "missing",
                           "lacks"}))
        return CutShort;
    if (containsAny(what, {"no pixels", "no components", "sample spacing", "cover no part",
                           "shorter than its components", "impossible"}))
        return ImpossibleHeader;
    if (containsAny(what, {"header", "segment", "start", "box", "codestream"}))
        return GarbledHeader;
    return GarbledData;
}

// Words a developer would use for a cause a user knows by another name.
struct Rewording {
    const char* developer;
    const char* plain;
};
const Rewording Rewordings[] = {
    {"The file is in a format the program cannot check",
     "Its content is no image format this program reads."},
    {"The BMP file is damaged: its layout is not direct colour",
     "The file is a kind of BMP this program does not read."},
    {"The TIFF data is too short for the page it describes",
     "The file is damaged: it is cut short."},
    {"The BMP file is damaged: a colour mask is not one run of bits",
     "The BMP file is damaged: its colour masks are garbled."},
    {"The BMP file is damaged: a colour mask lies outside the pixel",
     "The BMP file is damaged: its colour masks are garbled."},
};

void logLibraryWords(const QString& words) {
    qCWarning(decoderLog).noquote() << words;
}

} // namespace

QString plainRefusal(const QString& words) {
    QString text = words.trimmed();
    if (text.isEmpty())
        return text;
    // The JPEG 2000 decoder named the file after its words, and inside them; the
    // line the reason is said in names the file already.
    static const QRegularExpression namedAfter(QStringLiteral("\\s*\\(\"[^\"]*\"\\)\\s*$"));
    text.remove(namedAfter);
    // The whole-file reader names the file too ("The file /a/b.tif is too large").
    static const QRegularExpression wholeFile(
        QStringLiteral("^The file .+ (is too large|could not be read)$"));
    if (const QRegularExpressionMatch read = wholeFile.match(text); read.hasMatch())
        return read.captured(1) == QLatin1String("is too large")
                   ? QStringLiteral("The file is too large to be read.")
                   : QStringLiteral("The file could not be read whole.");
    for (const Rewording& r : Rewordings)
        if (text.startsWith(QLatin1String(r.developer)))
            return QLatin1String(r.plain);

    // Our own sentence followed by a library's report: in brackets (libtiff's,
    // "The TIFF data is damaged (TIFFFetchNormalTag: IO error)") or after a colon
    // (libjpeg's, libpng's, FreeImage's, the JPEG 2000 decoder's).
    static const QRegularExpression bracketed(
        QStringLiteral("^(The TIFF [a-z ]+?)\\s*\\(([^()]*(?:\\([^()]*\\)[^()]*)*)\\)\\.?$"));
    static const QRegularExpression afterColon(QStringLiteral(
        "^(The image data is damaged|The image could not be read|The image could not be "
        "converted|The image has no size the box can hold|The JPEG 2000 file(?: \"[^\"]*\")? "
        "cannot be decoded)(?::\\s*(.*))?$"));
    static const QRegularExpression tiffAlone(
        QStringLiteral("^The TIFF (data is damaged|page could not be read)\\.?$"));
    static const QRegularExpression jpeg2000Check(
        QStringLiteral("^The JPEG 2000 file is damaged: (.*)$"));
    if (const QRegularExpressionMatch check = jpeg2000Check.match(text); check.hasMatch()) {
        logLibraryWords(words);
        return jpeg2000Cause(check.captured(1));
    }
    QRegularExpressionMatch match = bracketed.match(text);
    if (!match.hasMatch())
        match = afterColon.match(text);
    if (match.hasMatch()) {
        const QString library = match.captured(2).trimmed();
        logLibraryWords(words);
        if (match.captured(1) == QLatin1String("The image has no size the box can hold"))
            return ImpossibleHeader;
        if (library.isEmpty())
            return GarbledData;
        return causeOf(library);
    }
    if (tiffAlone.match(text).hasMatch())
        return GarbledData;
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('?')) &&
        !text.endsWith(QLatin1Char('!')))
        text += QLatin1Char('.');
    return text;
}

QString takeLastRefusal() {
    return std::exchange(lastRefusal_, QString());
}

const QString& lastRefusal() {
    return lastRefusal_;
}

void noteRefusal(const QString& sentence) {
    lastRefusal_ = sentence;
}

} // namespace picbasket::decoders
