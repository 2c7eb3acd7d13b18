#pragma once
#include "core/AppError.h"

#include <QString>
#include <utility>

// The words a user reads when a file gives no picture. The structure checks
// speak plainly already ("The BMP file is damaged: its pixel data ends too
// early"); the libraries beneath the decoders do not ("IHDR: CRC error",
// "TIFFFetchNormalTag: IO error", "Bogus Huffman table definition"). Every
// decoder's refusal passes through plainRefusal once, where it is raised, so the
// preview, the thumbnails, the basket and the batch say one sentence per cause;
// the library's own words go to the log ("picbasket.decoder") only.
namespace picbasket::decoders {

// The sentence for a refusal's words: our own sentences as they are, a library's
// report as the cause it names (cut short, a checksum that does not match, a
// header that states an impossible picture, garbled data), never the library's
// words, function names or the file's path. Empty words stay empty.
QString plainRefusal(const QString& words);

// This thread's last refusal raised through refusingPlainly, taken: the load
// entry, whose routes end in an empty picture, keeps it as its load's reason.
QString takeLastRefusal();
// The same, left in place.
const QString& lastRefusal();
void noteRefusal(const QString& sentence);

// Runs `body`; an AppError it raises is raised again with the same number in
// plainRefusal's words, which are also noted as this thread's last refusal.
template <class Body> auto refusingPlainly(Body&& body) -> decltype(body()) {
    try {
        return std::forward<Body>(body)();
    } catch (const AppError& error) {
        const QString sentence = plainRefusal(error.description());
        noteRefusal(sentence);
        if (sentence == error.description())
            throw;
        raiseError(error.number(), sentence);
    }
}

} // namespace picbasket::decoders
