#pragma once
// A font file face that text is drawn in, as the document embeds it: where
// its file is, and the metrics its descriptor needs (font units).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Folarium {

struct EmbeddedFace {
  std::string path;  // the font file
  int index = 0;     // the face within the file
  std::string postscriptName;
  int unitsPerEm = 1000;
  std::array<int, 4> bbox{0, 0, 0, 0};  // x min, y min, x max, y max
  int ascent = 0, descent = 0, capHeight = 0, stemV = 80;
  float italicAngle = 0;
  bool fixedPitch = false, serif = false, italic = false, bold = false;
  bool outlinesInCff = false;  // OpenType with CFF outlines rather than TrueType glyphs
  // The advance of every glyph (font units), indexed by glyph id.
  std::vector<std::uint16_t> advances;

  // Reads a face from its file; null when the file is no outline font.
  static std::shared_ptr<const EmbeddedFace> Load(const std::string& path, int index);
};

// The bytes of a subset of the face holding the glyphs (glyph 0 always
// kept), with glyph ids unchanged; empty when subsetting fails.
std::string SubsetFontFile(const EmbeddedFace& face, const std::vector<std::uint32_t>& glyphs);

}  // namespace Folarium
