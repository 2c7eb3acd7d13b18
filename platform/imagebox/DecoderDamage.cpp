#include "platform/imagebox/DecoderDamage.h"

#include <FreeImage.h>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <tiffio.h>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace picbasket::imagebox {

namespace {

thread_local DamageWatch* currentWatch = nullptr;

// Qt's JPEG reader passes libjpeg's warnings ("Corrupt JPEG data: ...", "Premature
// end of JPEG file") to this logging category and goes on decoding.
constexpr const char* JpegCategory = "qt.gui.imageio.jpeg";

QString tiffText(const char* module, const char* format, va_list args) {
    return QString::fromUtf8(module ? module : "") + ": " + QString::vasprintf(format, args);
}

// libtiff's notes while it reads a directory describe tags, not pixels: unknown
// or private tags, trimmed counts, text without its terminating zero. A strip or
// tile that lies past the data is found by our own structure check.
bool isDirectoryModule(const char* module) {
    static const char* const prefixes[] = {"TIFFReadDir",
                                           "TIFFFetch",
                                           "TIFFReadCustomDir",
                                           "TIFFReadEXIFDir",
                                           "TIFFReadGPSDir",
                                           "_TIFFVSetField",
                                           "_TIFFVGetField",
                                           "TIFFAdvanceDirectory",
                                           "TIFFNumberOfDirectories",
                                           "TIFFFieldWithTag"};
    if (!module)
        return false;
    for (const char* prefix : prefixes)
        if (std::strncmp(module, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

void onTiffError(const char* module, const char* format, va_list args) {
    const QString text = tiffText(module, format, args);
    // FreeImage's tag table asks libtiff about EXIF tags libtiff does not list.
    if (!text.contains("unknown tag"))
        DamageWatch::report(text);
}

// libtiff's advice that a coding is deprecated (old-style JPEG) is said of every
// such file, sound or not.
bool isCodingAdvice(const QString& text) {
    return text.contains(QLatin1String("deprecated"), Qt::CaseInsensitive);
}

void onTiffWarning(const char* module, const char* format, va_list args) {
    const QString text = tiffText(module, format, args);
    if (text.contains("IO error") || (!isDirectoryModule(module) && !isCodingAdvice(text)))
        DamageWatch::report(text);
}

QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && context.category &&
        std::strcmp(context.category, JpegCategory) == 0 && isJpegDamageText(message))
        DamageWatch::report(message);
    if (previousHandler) {
        previousHandler(type, context, message);
        return;
    }
    const QString line = qFormatLogMessage(type, context, message);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

// The JPEG category's warnings must be emitted for the watch to hear them,
// whatever the logging rules say about printing them.
void keepJpegWarnings(QLoggingCategory* category) {
    if (previousFilter)
        previousFilter(category);
    if (std::strcmp(category->categoryName(), JpegCategory) == 0)
        category->setEnabled(QtWarningMsg, true);
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(onTiffError);
        TIFFSetWarningHandler(onTiffWarning);
        previousHandler = qInstallMessageHandler(onQtMessage);
        previousFilter = QLoggingCategory::installFilter(keepJpegWarnings);
    });
}

} // namespace

DamageWatch::DamageWatch() : outer_(currentWatch) {
    installHandlers();
    currentWatch = this;
}

DamageWatch::~DamageWatch() {
    currentWatch = outer_;
    if (outer_ && outer_->first_.isEmpty())
        outer_->first_ = first_;
}

void DamageWatch::report(const QString& text) {
    if (currentWatch && currentWatch->first_.isEmpty())
        currentWatch->first_ =
            text.isEmpty() ? QStringLiteral("the decoder reported damage") : text;
}

bool isDamageMessage(int freeImageFormat, const QString& message) {
    // libpng names the chunk a warning is about; a lower-case first letter marks
    // an ancillary chunk (text, colour profile, time), which never holds pixels.
    static const QRegularExpression ancillary(QStringLiteral("^[a-z][A-Za-z]{3}: "));
    if (freeImageFormat == FIF_PNG && ancillary.match(message).hasMatch())
        return false;
    if (freeImageFormat == FIF_JPEG)
        return isJpegDamageText(message);
    return true;
}

namespace {

// libjpeg's warnings about markers it does not know or cannot use: the pixels
// around them decode whole.
constexpr int JpegMarkerWarnings[] = {JWRN_JFIF_MAJOR, JWRN_ADOBE_XFORM, JWRN_BOGUS_ICC};

// Their texts as libjpeg words them, up to the first value it fills in, and
// FreeImage's own note about a JFXX extension segment it does not read.
const QStringList& jpegMarkerWarningTexts() {
    static const QStringList texts = [] {
        jpeg_error_mgr manager{};
        jpeg_std_error(&manager);
        QStringList list{QStringLiteral("Warning: non-standard JFXX segment")};
        for (const int code : JpegMarkerWarnings)
            list << QString::fromLatin1(manager.jpeg_message_table[code]).section('%', 0, 0);
        return list;
    }();
    return texts;
}

} // namespace

bool isJpegDamageWarning(int libjpegMessageCode) {
    for (const int code : JpegMarkerWarnings)
        if (libjpegMessageCode == code)
            return false;
    return true;
}

bool isJpegDamageText(const QString& message) {
    for (const QString& text : jpegMarkerWarningTexts())
        if (message.startsWith(text))
            return false;
    return true;
}

} // namespace picbasket::imagebox
