#include "engine/batch/UnreadableRows.h"

#include "core/MessageBox.h"

namespace picbasket {

namespace {

// One part of the closing message: its heading, then its rows.
QStringList part(const QString& one, const QString& many, const QStringList& lines) {
    if (lines.isEmpty())
        return {};
    QStringList text{lines.size() == 1 ? one : many};
    text << lines.mid(0, UnreadableRows::MaxListed);
    if (lines.size() > UnreadableRows::MaxListed)
        text << QStringLiteral("and %1 more").arg(lines.size() - UnreadableRows::MaxListed);
    return text;
}

} // namespace

void UnreadableRows::add(const QString& name, const QString& reason) {
    lines_ << name + QStringLiteral(": ") + reason;
}

void UnreadableRows::addRefused(const QString& name, const QString& reason) {
    refused_ << name + QStringLiteral(": ") + reason;
}

void UnreadableRows::addNameTaken(const QString& name, const QString& reason) {
    taken_ << name + QStringLiteral(": ") + reason;
}

void UnreadableRows::addWithoutTask(const QString& name, const QString& taskAndReason) {
    withoutTask_ << name + QStringLiteral(": converted without ") + taskAndReason;
}

QString UnreadableRows::message() const {
    QStringList text;
    const QStringList parts[] = {
        part(headingOne_, headingMany_, lines_),
        part(QStringLiteral("This file was read but could not be written:"),
             QStringLiteral("These files were read but could not be written:"), refused_),
        part(QStringLiteral("This file was converted but not saved: its name was taken, and "
                            "files are not overwritten:"),
             QStringLiteral("These files were converted but not saved: their names were taken, "
                            "and files are not overwritten:"),
             taken_),
        part(QStringLiteral("This file was converted without a task that could not be applied:"),
             QStringLiteral("These were converted without tasks that could not be applied:"),
             withoutTask_)};
    for (const QStringList& lines : parts) {
        if (!text.isEmpty() && !lines.isEmpty())
            text << QString();
        text << lines;
    }
    return text.isEmpty() ? QString() : joinLines(text);
}

void UnreadableRows::report() const {
    if (count() > 0)
        msgBox(message(), mb::OKOnly | mb::Exclamation);
}

} // namespace picbasket
