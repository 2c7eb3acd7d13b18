#pragma once
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/inotify.h>
#include <unistd.h>

namespace picbasket::test {

// Watches a folder for the entries made in it and the changes of their attributes
// (mode, owner). A folder made with its final mode shows only its making; one made
// wider and narrowed afterwards shows a change of attributes too, however short
// the moment it was wide.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_ATTRIB);
    }
    ~FolderWatch() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool watching() const { return fd_ >= 0; }

    // What happened to the entry so far, in order: "made", "attributes changed".
    QStringList eventsOf(const QString& name) {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && QFile::decodeName(event->name) == name)
                    seen_ << QString::fromLatin1(event->mask & IN_CREATE ? "made"
                                                                         : "attributes changed");
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        return seen_;
    }

private:
    int fd_;
    QStringList seen_;
};

} // namespace picbasket::test
