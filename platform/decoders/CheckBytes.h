#pragma once
#include "core/AppError.h"
#include "core/ImageLimits.h"

#include <QByteArray>
#include <QString>
#include <cstring>

// The reading every structure check shares: the file's bytes with each read
// bounds-checked, and the one refusal a damaged file gets.
namespace picbasket::imagebox {

[[noreturn]] inline void damaged(const char* format, const char* why) {
    raiseError(err::Unexpected, QString("The %1 file is damaged: %2").arg(format, why));
}

// A sound file of a kind of the format the program does not read ("2 bits a
// pixel"): said as such, never as damage.
[[noreturn]] inline void unreadKind(const char* format, const char* kind) {
    raiseError(err::Unexpected,
               QString("The file is a kind of %1 this program does not read (%2).").arg(format, kind));
}

// Bounds-checked reading of the file's bytes; a read past the end raises.
class Bytes {
public:
    Bytes(const QByteArray& data, const char* format) : data_(data), format_(format) {}

    const QByteArray& data() const { return data_; }
    qint64 size() const { return data_.size(); }
    void need(qint64 offset, qint64 count, const char* what) const {
        if (offset < 0 || count < 0 || offset > size() || count > size() - offset)
            damaged(format_, what);
    }
    int u8(qint64 at) const {
        need(at, 1, "it ends too early");
        return uchar(data_[at]);
    }
    int le16(qint64 at) const { return u8(at) | (u8(at + 1) << 8); }
    qint64 le32(qint64 at) const { return qint64(le16(at)) | (qint64(le16(at + 2)) << 16); }
    int be16(qint64 at) const { return (u8(at) << 8) | u8(at + 1); }
    qint64 be32(qint64 at) const { return (qint64(be16(at)) << 16) | be16(at + 2); }
    bool startsWith(const char* magic) const { return data_.startsWith(magic); }
    bool matches(qint64 at, const char* text) const {
        const qint64 n = qint64(std::strlen(text));
        return at >= 0 && n <= size() - at &&
               std::memcmp(data_.constData() + at, text, size_t(n)) == 0;
    }
    qint64 find(const char* pattern, qint64 from) const { return data_.indexOf(pattern, from); }
    [[noreturn]] void fail(const char* why) const { damaged(format_, why); }
    [[noreturn]] void unread(const char* kind) const { unreadKind(format_, kind); }
    void require(bool condition, const char* why) const {
        if (!condition)
            fail(why);
    }
    void checkSize(qint64 w, qint64 h) const {
        require(w > 0 && h > 0 && w <= MaxImageSide && h <= MaxImageSide && w * h <= MaxImagePixels,
                "its dimensions are impossible");
    }

private:
    const QByteArray& data_;
    const char* format_;
};

} // namespace picbasket::imagebox
