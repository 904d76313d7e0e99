#pragma once
// Painting a queue's picture, or some of its rows, into a bitmap: what the
// bitmap painter does for the whole picture and for each band.
#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"

namespace Penrune {

// How the rows are painted.
enum class RowPainting {
  // The target is the whole picture.
  Whole,
  // The target's row 0 is the picture's row top: only what reaches the
  // rows is played, each fill over the rows it is painted in.
  Rows,
  // As Rows, for a band that is painted again from the whole picture as
  // soon as a fill whose pixels depend on the painted area meets it: such
  // fills are noted (BandPlayback) and not painted.
  TrialRows,
};

// Paints the queue's picture of rect (pixels) into the target, whose pixels
// must be white: all of it, or its rows [top, top + rows) into the target's
// rows [0, rows).
void PaintPictureRows(kvn::gdi::Bitmap& target, VectorQueue& queue, const CRect& rect, int top, int rows,
                      RowPainting how);

}  // namespace Penrune
