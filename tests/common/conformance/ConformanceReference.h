#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

// The independent side of the conformance test: where the suites are, the outside
// decoders that give each file's reference picture, and the comparisons of a
// route's picture with it.
namespace picbasket::test::conformance {

// The suites' folder: $PICBASKET_CONFORMANCE, else shared/conformance beside the
// checkout (or beside the folder holding it, for a worktree). Empty when none
// exists; `looked` gets every place tried.
QString suiteFolder(QStringList& looked);

// The outside tools the references need; empty when all are there, else what is
// missing.
QString missingTools();

// A picture of an outside decoder as 16-bit straight RGBA (Format_RGBA64), or a
// null image when the decoder refused it. ImageMagick decodes BMP suite
// references and PNG files (its samples as stored, no gamma conversion);
// grk_decompress (opj_decompress where it cannot) decodes JPEG 2000, through ImageMagick's reading
// of its PNG.
QImage referenceByImageMagick(const QString& path);
// `reduce` resolution levels dropped (-r), as a thumbnail is decoded.
QImage referenceByGrok(const QString& path, const QString& workFolder, int reduce = 0);

// Whether grk_dump reads a component of the JPEG 2000 stream sampled more coarsely
// than the image grid (dx or dy above 1). Such streams are decoded whole for a
// thumbnail too, so their thumbnail is drawn from the full reference.
bool hasSubsampledComponent(const QString& path);

// Whether the JP2 file's header holds a palette (its samples are indexes into it),
// read from its boxes by hand. Such streams are decoded whole for a thumbnail too:
// a reduced decode averages indexes, which grk_decompress -r shows as noise.
bool hasPalette(const QString& path);

// A portable arbitrary map (P7) of any depth and tuple type as 16-bit straight RGBA.
QImage pictureOfPam(const QByteArray& bytes);

// The reference as the load entry shows it: composited on `back` (0xRRGGBB) and
// brought to 8 bits.
QImage onBackColour(const QImage& reference, QRgb back);

// The first difference of more than `tolerance` levels between two pictures
// brought to 8-bit straight RGBA, as "x,y: got (r,g,b,a) want (...)"; empty when
// they agree. Colour under a pixel both give fully transparent does not count.
QString firstDifference(const QImage& got, const QImage& want, int tolerance = 1);

} // namespace picbasket::test::conformance
