#include "tests/common/TestSupport.h"
#include "core/AppPaths.h"

#include <QFile>

namespace picbasket::test {

MessageRecorder::MessageRecorder() {
    previous_ = setMessagePresenter([this](const MessageRequest& request) {
        shown_.push_back(request);
        if (!answers_.empty()) {
            const int answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        }
        return (request.style & 7) == mb::YesNo || (request.style & 7) == mb::YesNoCancel ? mb::Yes
               : (request.style & 7) == mb::RetryCancel                                 ? mb::Retry
               : (request.style & 7) == mb::AbortRetryIgnore                            ? mb::Abort
                                                                                        : mb::OK;
    });
}

MessageRecorder::~MessageRecorder() { setMessagePresenter(previous_); }

ErrorRecorder::ErrorRecorder() {
    previous_ = setErrorPresenter([this](const ErrorReport& report) { reports_.push_back(report); });
}

ErrorRecorder::~ErrorRecorder() { setErrorPresenter(previous_); }

TempAppFolder::TempAppFolder() {
    AppPaths::overrideProgramFolder(dir_.path());
    AppPaths::overrideDataRoot(dir_.path());
    AppPaths::overrideExecutableName(QStringLiteral("picbasket"));
}

TempAppFolder::~TempAppFolder() { AppPaths::resetOverrides(); }

QString testDataFolder() {
    const QString env = qEnvironmentVariable("PICBASKET_TEST_DATA");
    return env.isEmpty() ? QStringLiteral(PICBASKET_TEST_DATA_DIR) : env;
}

namespace {

// A "Name:  1234 kB" line of /proc/self/status, in bytes; -1 when missing.
qint64 statusBytes(const QByteArray& name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).simplified().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

} // namespace

qint64 residentRiseOf(const std::function<void()>& body) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // 5 resets the high-water mark of the resident size to the size now.
    const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const qint64 before = statusBytes("VmRSS");
    body();
    const qint64 peak = statusBytes("VmHWM");
    return !reset || before < 0 || peak < 0 ? -1 : peak - before;
}

} // namespace picbasket::test
