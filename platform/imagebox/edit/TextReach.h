#pragma once
#include <QRect>
#include <QString>

namespace picbasket {

class ImageBox;

// Every pixel box.DrawText(x, y, text) may touch with the box's current font and
// text settings, in image pixels: a text whose reach misses the image draws
// nothing.
QRect fncTextReach(const ImageBox& box, int x, int y, const QString& text);

} // namespace picbasket
