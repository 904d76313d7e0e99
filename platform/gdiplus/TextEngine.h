#pragma once
// The text engine each thread shapes with: a Pango context over its own
// cairo font map, set up once so that measuring and drawing agree on every
// device: no hinting of outlines or metrics, glyph positions kept
// fractional, grey anti-aliasing. Sizes are absolute (one unit is one pixel
// of the device measured for).
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontMap PangoFontMap;

namespace kvn::gdi::text_engine {

PangoFontMap* FontMap();
PangoContext* Context();
// A layout set up for one line of text (no wrapping, line breaks shown as
// ordinary characters). The caller owns the reference.
PangoLayout* NewLayout();

}  // namespace kvn::gdi::text_engine
