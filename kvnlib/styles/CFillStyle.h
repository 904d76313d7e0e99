#pragma once
// How an area is filled: nothing, one colour, a two-colour gradient or a
// picture. Interned in the fill pool and held by id in the property
// mixins; written into theme files, node records and the undo journal.
//
// Fill record (little-endian, 34 + n bytes): kind i32, colour 1 u32,
// colour 2 u32, gradient direction i32, tile mode i32, the picture's offset
// and size u32 each, the picture's location text as a stored string (i32 n
// counting the terminator, n bytes), white level u8, bevel u8.
#include <cstdint>
#include <cstdio>

#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/ImagePath.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

// The plain form that generic property values and option records carry.
struct tagFILL_STYLE {
  std::int32_t kind = 0;
  std::uint32_t color1 = 0xFFFFFFFF;
  std::uint32_t color2 = 0xFFFFFFFF;
  std::int32_t direction = 0;
  IMAGE_PATH_ path;
  std::int32_t tileMode = 12;
  bool washed = false;
  std::uint8_t bevel = 0;
};

class CFillStyle {
 public:
  enum Kind : std::int32_t { NONE = 0, SOLID = 1, GRADIENT = 2, IMAGE = 3 };
  static constexpr std::uint32_t kNoColor = 0xFFFFFFFF;
  static constexpr std::int32_t kDefaultTileMode = 12;
  static constexpr std::uint8_t kWashedWhiteLevel = 224;

  CFillStyle() = default;
  // A solid fill of the colour.
  explicit CFillStyle(unsigned long rgb);
  CFillStyle(const tagFILL_STYLE& plain) { *this = plain; }
  CFillStyle(const CFillStyle&) = default;
  CFillStyle& operator=(const CFillStyle&) = default;
  CFillStyle& operator=(const tagFILL_STYLE& plain);
  virtual ~CFillStyle() = default;

  // No fill, no colours, no picture, tile mode 12.
  void Clear() { *this = CFillStyle(); }
  // The plain form; washed when the white level is not 0.
  tagFILL_STYLE Indirect() const;

  std::int32_t GetKind() const { return m_kind; }
  void SetKind(std::int32_t kind) { m_kind = kind; }
  std::uint32_t GetColor1() const { return m_color1; }
  void SetColor1(std::uint32_t c) { m_color1 = c; }
  std::uint32_t GetColor2() const { return m_color2; }
  void SetColor2(std::uint32_t c) { m_color2 = c; }
  // A DIRECTION value: 0 none, 1, 2, 4, 8 the sides, 5, 6, 9, 10 the
  // corners, 16 centre, 32 centre reversed.
  std::int32_t GetGradientDirection() const { return m_direction; }
  void SetGradientDirection(std::int32_t d) { m_direction = d; }
  const ImagePath& GetImagePath() const { return m_image; }
  ImagePath& GetImagePath() { return m_image; }
  void SetImagePath(const ImagePath& path) { m_image = path; }
  std::int32_t GetTileMode() const { return m_tileMode; }
  void SetTileMode(std::int32_t mode) { m_tileMode = mode; }
  std::uint8_t GetWhiteLevel() const { return m_whiteLevel; }
  void SetWhiteLevel(std::uint8_t level) { m_whiteLevel = level; }
  std::uint8_t GetBevel() const { return m_bevel; }
  void SetBevel(std::uint8_t bevel) { m_bevel = bevel; }

  // A copy whose mirrored direction (2, 8, 9, 10) is turned into its
  // partner (1, 4, 6, 5) with the colours exchanged: the same picture.
  static CFillStyle NormalizeGradient(const CFillStyle& fill);
  // By kind, then the normalised colour 1, colour 2 and direction.
  int CompareGradient(const CFillStyle& other) const;

  // Kind and bevel, then what the kind uses: the colour of a solid fill,
  // the normalised gradient, the picture, tile mode and white level.
  bool operator==(const CFillStyle& other) const;
  bool operator!=(const CFillStyle& other) const { return !(*this == other); }
  // The total order of the pool: kind, bevel, then by kind (solid: colour;
  // gradient: CompareGradient; picture: tile mode, path, white level).
  // Returns -1, 0 or 1; two fills of kind none are never apart.
  int Order(const CFillStyle& other) const;
  bool operator<(const CFillStyle& other) const { return Order(other) < 0; }
  bool operator>(const CFillStyle& other) const { return Order(other) > 0; }
  bool operator<=(const CFillStyle& other) const { return Order(other) <= 0; }
  bool operator>=(const CFillStyle& other) const { return Order(other) >= 0; }

  // How far apart the colours of two solid or gradient fills are: the
  // distance of their first colours, or of their last ones when closer.
  // The largest double when other is null or either is another kind.
  double GetColorProximity(const CFillStyle* other) const;
  // The distance of two colours in hue (degrees, taken round the circle),
  // saturation and value; a grey is half a circle from every hue.
  static double ColorDistance(std::uint32_t a, std::uint32_t b);

  // Return the bytes processed; a short transfer or a malformed text raises
  // CReadWriteException and a failed Read leaves the fill unchanged. The
  // picture's wanted width and height are not stored: Read keeps them.
  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;

 private:
  std::int32_t m_kind = NONE;
  std::uint32_t m_color1 = kNoColor;
  std::uint32_t m_color2 = kNoColor;
  std::int32_t m_direction = 0;
  ImagePath m_image;
  std::int32_t m_tileMode = kDefaultTileMode;
  std::uint8_t m_whiteLevel = 0;
  std::uint8_t m_bevel = 0;
};
