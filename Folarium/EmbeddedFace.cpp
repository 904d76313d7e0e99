/*
 * Reads a font's metrics through FreeType and cuts the font down to the used glyphs through
 * HarfBuzz. Load copies what a document needs into an EmbeddedFace and closes the FreeType face
 * again, so the result holds no library handle. SubsetFontFile later opens the file anew from the
 * stored path and index, so the file must still be there unchanged.
 */
#include "Folarium/EmbeddedFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_CID_H
#include <hb-subset.h>
#include <hb.h>

#include <mutex>

namespace Folarium {

namespace {

// One FT_Library serves all threads, and FreeType needs opening and closing faces on a shared
// library to be serialized; Load holds the lock from start to end.
std::mutex g_freetypeLock;

FT_Library freetype() {
  // Initialized once, on first use; a failure is kept too, so every later Load returns null.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return library;
}

}  // namespace

std::shared_ptr<const EmbeddedFace> EmbeddedFace::Load(const std::string& path, int index) {
  std::lock_guard<std::mutex> lock(g_freetypeLock);
  FT_Library lib = freetype();
  if (!lib) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), index, &face) != 0) return nullptr;
  std::shared_ptr<EmbeddedFace> out;
  // A face that fails this test leaves out null but still reaches FT_Done_Face below. The glyph
  // limit lets glyph ids fit 16 bits.
  if (FT_IS_SCALABLE(face) && face->units_per_EM > 0 && face->num_glyphs > 0 && face->num_glyphs <= 65535) {
    out = std::make_shared<EmbeddedFace>();
    out->path = path;
    out->index = index;
    const char* ps = FT_Get_Postscript_Name(face);
    // The name belongs to the face, so it is copied before the face is closed.
    out->postscriptName = ps && *ps ? ps : (face->family_name ? face->family_name : "Font");
    out->unitsPerEm = face->units_per_EM;
    out->bbox = {int(face->bbox.xMin), int(face->bbox.yMin), int(face->bbox.xMax), int(face->bbox.yMax)};
    out->ascent = face->ascender;
    out->descent = face->descender;
    out->capHeight = face->ascender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
      // The cap height exists only from version 2 of the OS/2 table on; otherwise the ascender set
      // above stands in. For the stem width below, weight 400 gives 50 + 24 = 74 and weight 700
      // gives 50 + 75 = 125.
      if (os2->version >= 2 && os2->sCapHeight > 0) out->capHeight = os2->sCapHeight;
      // Rough stem width from the weight class, as readers expect some value.
      out->stemV = 50 + int(os2->usWeightClass) * int(os2->usWeightClass) / 6500;
      // The class is the high byte: 0x0802 gives 8, sans serif, which lies outside the serif
      // range.
      const int family = os2->sFamilyClass >> 8;
      out->serif = family >= 1 && family <= 7;
    }
    // The angle is 16.16 fixed point, so -786432 becomes -12 degrees.
    if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
      out->italicAngle = float(post->italicAngle) / 65536.0f;
    out->fixedPitch = FT_IS_FIXED_WIDTH(face);
    out->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    out->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    FT_ULong length = 0;
    // With a null buffer and zero length this only asks for the table's size; an error is taken to
    // mean that there are no TrueType outlines.
    out->outlinesInCff = FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &length) != 0;
    if (out->outlinesInCff) {
      FT_Bool keyed = 0;
      if (FT_Get_CID_Is_Internally_CID_Keyed(face, &keyed) == 0 && keyed) {
        out->cidKeyed = true;
        out->cids.resize(std::size_t(face->num_glyphs));
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
          FT_UInt cid = 0;
          // A glyph whose CID can't be read or doesn't fit 16 bits falls back to CID 0.
          if (FT_Get_CID_From_Glyph_Index(face, FT_UInt(g), &cid) != 0 || cid > 65535) cid = 0;
          out->cids[std::size_t(g)] = std::uint16_t(cid);
        }
      }
    }
    out->advances.resize(std::size_t(face->num_glyphs));
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      FT_Fixed advance = 0;
      // FT_LOAD_NO_SCALE gives the advance in font units; a glyph that fails keeps 0.
      if (FT_Get_Advance(face, FT_UInt(g), FT_LOAD_NO_SCALE, &advance) == 0)
        out->advances[std::size_t(g)] = std::uint16_t(advance < 0 ? 0 : advance > 65535 ? 65535 : advance);
    }
  }
  FT_Done_Face(face);
  return out;
}

FontSubset SubsetFontFile(const EmbeddedFace& face, const std::vector<std::uint32_t>& glyphs, bool keepGlyphIds) {
  FontSubset out;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(face.path.c_str());
  if (!blob) return out;
  hb_face_t* source = hb_face_create(blob, unsigned(face.index));
  // The face holds its own reference to the blob, so this one can go at once.
  hb_blob_destroy(blob);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (input) {
    hb_set_t* set = hb_subset_input_glyph_set(input);
    hb_set_add(set, 0);
    for (const std::uint32_t g : glyphs) hb_set_add(set, g);
    // Glyphs are placed one by one from the page's layout: substitutions,
    // positioning and justification tables would only bring in glyphs that
    // are never shown.
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                               HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
                               HB_TAG('k', 'e', 'r', 'n')})
      hb_set_add(drop, tag);
    // Hinting is of no use in a document.
    unsigned flags = HB_SUBSET_FLAGS_NO_HINTING;
    // Without this flag the kept glyphs close up: 0, 5 and 9 become 0, 1 and 2 when they pull in
    // no component glyphs.
    if (keepGlyphIds) flags |= HB_SUBSET_FLAGS_RETAIN_GIDS;
    hb_subset_input_set_flags(input, flags);
    if (hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(source, input)) {
      // The mapping belongs to the plan and must be read before the plan is destroyed.
      const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan);
      if (hb_face_t* subset = hb_subset_plan_execute_or_fail(plan)) {
        hb_blob_t* bytes = hb_face_reference_blob(subset);
        unsigned length = 0;
        const char* data = hb_blob_get_data(bytes, &length);
        if (data && length) {
          out.bytes.assign(data, length);
          for (const std::uint32_t g : glyphs) {
            // A glyph that the subset doesn't hold gets no entry in newGlyph, so callers must
            // expect lookups to miss.
            const hb_codepoint_t n = hb_map_get(mapping, g);
            if (n != HB_MAP_VALUE_INVALID) out.newGlyph[g] = n;
          }
          out.newGlyph[0] = 0;
          if (face.cidKeyed) {
            hb_blob_t* table = hb_face_reference_table(subset, HB_TAG('C', 'F', 'F', ' '));
            unsigned size = 0;
            const char* cff = hb_blob_get_data(table, &size);
            // The bytes are copied into the string before the blob is released.
            if (cff && size) out.cff.assign(cff, size);
            hb_blob_destroy(table);
          }
        }
        hb_blob_destroy(bytes);
        hb_face_destroy(subset);
      }
      hb_subset_plan_destroy(plan);
    }
    hb_subset_input_destroy(input);
  }
  hb_face_destroy(source);
  return out;
}

}  // namespace Folarium
