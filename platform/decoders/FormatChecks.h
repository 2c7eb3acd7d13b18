#pragma once
#include "platform/decoders/CheckBytes.h"

#include <QByteArray>
#include <QList>

// The structure check of each format, a file each (BmpCheck.cpp, GifCheck.cpp,
// ...), each the check slot of its format's row in the table of decoders
// (DecoderTable.h). Each raises through Bytes where the file claims more than it
// holds; TIFF's, through libtiff, where a page's header does not read or its strips
// or tiles lie past the data. The portable maps' check is isCompletePnm (PnmCheck.h).
namespace picbasket::imagebox {

void checkBmp(const Bytes& b);
void checkGif(const Bytes& b);
// The GIF up to the end of its first image, closed by a trailer: the one frame the
// program shows, without the later ones, whose damage (a frame cut short, junk
// after the last, no trailer) does not spoil it. `gif` must have passed checkGif.
QByteArray gifFirstImage(const QByteArray& gif);
void checkJpeg(const Bytes& b);
void checkPng(const Bytes& b);
void checkPcx(const Bytes& b);
void checkPsd(const Bytes& b);
void checkWbmp(const Bytes& b);
void checkTga(const Bytes& b);
// `data` is the whole file: a PNG inside an icon is checked as a file of its own.
void checkIco(const QByteArray& data, const Bytes& b);
// The PNGs inside an icon that passed checkIco, each as a file of its own.
QList<QByteArray> iconPngImages(const QByteArray& data);
void checkSgi(const Bytes& b);
// MNG, or with `jng` a JNG.
void checkMng(const Bytes& b, bool jng);
void checkWebp(const Bytes& b);
void checkTiff(const QByteArray& tiff);
// The pages of a TIFF held in memory as libtiff counts them; damaged data raises.
int tiffPageCount(const QByteArray& tiff);

} // namespace picbasket::imagebox
