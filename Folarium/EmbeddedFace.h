#pragma once
// A font file face that text is drawn in, as the document embeds it: where
// its file is, and the metrics its descriptor needs (font units).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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
  // CFF outlines keyed by CID: the CID of every glyph, indexed by glyph id
  // (a subset keeps the CIDs, so a document shows these glyphs by CID).
  bool cidKeyed = false;
  std::vector<std::uint16_t> cids;
  // The advance of every glyph (font units), indexed by glyph id.
  std::vector<std::uint16_t> advances;

  // Reads a face from its file; null when the file is no outline font.
  static std::shared_ptr<const EmbeddedFace> Load(const std::string& path, int index);
};

// A subset of a face: the font file's bytes (empty when subsetting
// failed) and the subset's glyph id of every glyph asked for.
struct FontSubset {
  std::string bytes;
  std::unordered_map<std::uint32_t, std::uint32_t> newGlyph;
  // CFF outlines keyed by CID: the subset's bare CFF table, which a
  // document embeds on its own so that every reader finds the glyphs by
  // their CIDs.
  std::string cff;
};

// The subset of the face holding the glyphs (glyph 0 always kept), its
// glyphs numbered anew from 0 so that it holds only what is used, and
// without the layout tables a document has no use for. keepGlyphIds keeps
// the face's own numbering instead (for CFF outlines that are not keyed by
// CID, which a document can only show by glyph id).
FontSubset SubsetFontFile(const EmbeddedFace& face, const std::vector<std::uint32_t>& glyphs, bool keepGlyphIds);

}  // namespace Folarium
