#pragma once
// The layout of a category: its panels side by side, and in each panel its
// elements from left to right. A large element (a large button, a gallery
// shown in the ribbon) takes the panel's height; small elements stack in
// columns of up to three rows; a separator ends a column. In a panel with
// justified columns the elements of a column take the column's width.
#include <QFontMetrics>
#include <QStringList>

namespace afx {

class RibbonCategory;
struct RibbonMetrics;

// Places every panel and element of the category (panel-area coordinates,
// the first panel at x = left) and answers the width taken.
int LayOutCategory(RibbonCategory& category, const RibbonMetrics& m, int left = 2);

// The text of a large element in at most two lines: split at the space
// that makes the wider line narrowest, when that is narrower than one line
// (with the menu arrow after the last line).
QStringList LargeTextLines(const QString& text, const QFontMetrics& fm, bool withArrow);

}  // namespace afx
