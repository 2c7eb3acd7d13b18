#pragma once
#include <QByteArray>
#include <QtGlobal>

namespace picbasket::test {

// Counts the lines the decoders log with a library's words (the log
// "picbasket.decoder" and its sub-categories) while it lives: one a decode. The
// lines still go on to the handler that was installed before.
class DecoderLogCounter {
public:
    DecoderLogCounter() {
        count_ = 0;
        previous_ = qInstallMessageHandler(&DecoderLogCounter::handle);
    }
    ~DecoderLogCounter() { qInstallMessageHandler(previous_); }
    DecoderLogCounter(const DecoderLogCounter&) = delete;
    DecoderLogCounter& operator=(const DecoderLogCounter&) = delete;

    int count() const { return count_; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (context.category && QByteArray(context.category).startsWith("picbasket.decoder"))
            ++count_;
        if (previous_)
            previous_(type, context, text);
    }
    static inline int count_ = 0;
    static inline QtMessageHandler previous_ = nullptr;
};

} // namespace picbasket::test
