#pragma once
// Lighter and darker shades for the grid's stripes, hints and markers: the
// colour's lightness moved by delta (a fraction of the whole scale), or the
// other way when that would pass either end of the scale (so black moved by
// -0.5 becomes a mid grey).
#include <QColor>

namespace kvn::editing {

QColor ShadeColour(const QColor& colour, float delta);

}  // namespace kvn::editing
