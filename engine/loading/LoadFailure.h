#pragma once
#include <QString>

namespace picbasket {

// Why a file gave no picture, in a sentence a user can act on: gone, a link that
// leads nowhere, a name that cannot be read, a folder, not a regular file (a pipe,
// a device), not readable, empty, no image format this program reads, or the
// decoder's refusal (damaged, cut short, of a kind the program does not read, too
// large), one sentence per cause on every route (decoders::plainRefusal), the
// libraries' words going to the log ("picbasket.decoder") only.
//
// The file is never decoded again to find the words: `decoderWords` are those of
// the load that failed (the image box's refusal); without them, the refusal the
// last LoadPic of the file on this thread kept, and without that the structure
// checks', which read the file's structure and no pixels.
QString fncLoadFailureReason(const QString& path, const QString& decoderWords = {});

// Kept by LoadPic when the file gave no picture: the refusal's sentence, for
// fncLoadFailureReason on the same thread, while the file stays as it was.
void keepLoadRefusal(const QString& path, const QString& sentence);

} // namespace picbasket
