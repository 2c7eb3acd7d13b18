#pragma once
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <functional>

// exiftool as the metadata tests' oracle: the runner and the readings the tests
// compare (maker notes, validation warnings, one tag's value, embedded bytes).
// A test that needs it skips when haveExiftool() is false.
namespace picbasket::test {

inline bool haveExiftool() {
    return !QStandardPaths::findExecutable("exiftool").isEmpty();
}

// exiftool's standard output for the arguments, byte for byte. The wait is long
// enough for a file of tens of thousands of keywords.
inline QByteArray exiftoolBytes(const QStringList& args) {
    QProcess p;
    p.start("exiftool", args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

// exiftool's standard output as text, without white space at either end.
inline QString exiftool(const QStringList& args) {
    return QString::fromUtf8(exiftoolBytes(args)).trimmed();
}

// Every maker-note tag exiftool reads, with its value, one per line (the group
// name is the note's, so a note read as another layout shows).
inline QString makerNotes(const QString& path) {
    return exiftool({"-a", "-G1", "-s", "-MakerNotes:all", path});
}

// exiftool's validation warnings about a file, without the file's name.
inline QSet<QString> warnings(const QString& path) {
    static const QRegularExpression count("^\\d+ Warnings?");
    QSet<QString> out;
    for (const QString& line :
         exiftool({"-validate", "-warning", "-a", "-s", "-s", "-s", path}).split('\n'))
        // Not the count of warnings ("5 Warnings (1 minor)"): that follows from the rest.
        if (!line.trimmed().isEmpty() && !line.contains(count) && line.trimmed() != "OK")
            out.insert(line.trimmed());
    return out;
}

// One tag's value as a number where it is one ("-n"), e.g. "Orientation" or
// "XMP-dc:Format"; empty when the file has no such tag.
inline QString tag(const QString& path, const QString& name) {
    return exiftool({"-s", "-s", "-s", "-n", "-" + name, path});
}

// The bytes a binary tag holds ("ThumbnailImage", "ICC_Profile"), as stored.
inline QByteArray binaryTag(const QString& path, const QString& name) {
    return exiftoolBytes({"-b", "-" + name, path});
}

// exiftool is the oracle throughout: "Group:Name" to value for every tag of
// -a -G1 -s -n, but the file system's and exiftool's own; a tag read twice
// gets "#2".
inline QMap<QString, QString> tagsOf(const QString& path) {
    QMap<QString, QString> out;
    static const QRegularExpression line(QStringLiteral("^\\[([^\\]]+)\\]\\s+(\\S+)\\s*: ?(.*)$"));
    for (const QString& l :
         QString::fromUtf8(exiftoolBytes({"-a", "-G1", "-s", "-n", path})).split('\n')) {
        const auto m = line.match(l.trimmed());
        if (!m.hasMatch() || m.captured(1) == "System" || m.captured(1) == "ExifTool")
            continue;
        QString key = m.captured(1) + ":" + m.captured(2);
        for (int n = 2; out.contains(key); ++n)
            key = m.captured(1) + ":" + m.captured(2) + "#" + QString::number(n);
        out.insert(key, m.captured(3));
    }
    return out;
}

// The tags that differ between two readings, each with both values.
inline QStringList differences(const QMap<QString, QString>& before,
                               const QMap<QString, QString>& after,
                               const std::function<bool(const QString&)>& allowed) {
    QStringList out;
    QSet<QString> keys(before.keyBegin(), before.keyEnd());
    keys.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
    QStringList sorted(keys.values());
    sorted.sort();
    for (const QString& k : sorted) {
        if (allowed(k) || before.value(k, "<none>") == after.value(k, "<none>"))
            continue;
        out << k + ": " + before.value(k, "<none>") + " -> " + after.value(k, "<none>");
    }
    return out;
}

// The thumbnail (or the first directory's preview) as it lies in the file,
// found where exiftool says it is (its offsets count from the file's start).
inline QByteArray thumbnailBytes(const QString& path) {
    const QMap<QString, QString> t = tagsOf(path);
    QString offset, length;
    for (const auto& [o, l] : {std::pair{"IFD1:ThumbnailOffset", "IFD1:ThumbnailLength"},
                               std::pair{"IFD1:StripOffsets", "IFD1:StripByteCounts"},
                               std::pair{"IFD0:OtherImageStart", "IFD0:OtherImageLength"}}) {
        if (t.contains(o) && t.contains(l)) {
            offset = t.value(o);
            length = t.value(l);
            break;
        }
    }
    if (offset.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().mid(offset.toLongLong(), length.toLongLong());
}

} // namespace picbasket::test
