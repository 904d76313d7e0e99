#pragma once
// Painting a queue's picture, or some of its rows, into a bitmap as large
// as the whole picture: what the bitmap painter does for each band.
#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"

namespace Penrune {

// Paints the queue's picture of rect (pixels) into the target, whose
// pixels must be white: all of it, or only its rows [top, top + rows) when
// band is set.
void PaintPictureRows(kvn::gdi::Bitmap& target, VectorQueue& queue, const CRect& rect, int top, int rows, bool band);

}  // namespace Penrune
