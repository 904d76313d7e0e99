#pragma once
// The placement of a chart object: its rectangle in inches on the chart
// page (y grows downward), whether it is shown, and whether automatic
// layout may move it. Journaled inside its owner's record; stored in the
// data file as a 42-byte field (115 bytes from file version 286).
#include <cstdint>
#include <cstdio>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/KvnTypes.h"
#include "platform/win/WinTypes.h"

struct BUFF_FILE;
class cKVNobject;

class BINDING_OBJ : public CTRect<double> {
 public:
  // The value Input returns when no binding object starts at the stream's
  // position.
  static constexpr int kNoBindingObject = 2147483647;
  // First file version whose field carries the 73 reserved bytes.
  static constexpr std::uint32_t kLongFieldVersion = 286;

  BINDING_OBJ() = default;
  BINDING_OBJ(const CTRect<double>& r) : CTRect<double>(r) {}
  BINDING_OBJ(int left, int top, int right, int bottom);
  BINDING_OBJ(const BINDING_OBJ&) = default;
  BINDING_OBJ& operator=(const BINDING_OBJ&) = default;
  // Replaces the rectangle only; the flags stay.
  const CTRect<double>& operator=(const CTRect<double>& r);
  virtual ~BINDING_OBJ() = default;

  // Both flags set.
  void init();

  // True when this rectangle and r do not overlap by more than a corner.
  virtual bool CanMove(const CTRect<double>& r);
  // The stream record: "BO" and a zero byte, then left, top, right, bottom.
  // Returns 0 on success, else the stream's error (or -1 when it ended).
  virtual int Output(FILE* stream);
  // Reads a stream record; kNoBindingObject (stream put back) when no
  // record starts here. The rectangle changes only when all of it was read.
  virtual int Input(FILE* stream);
  virtual bool IsVisible() const { return m_bVisible; }

  void Show(bool show) { m_bVisible = show; }
  void SetAutoArrange(bool on) { m_bAutoArrange = on; }
  bool CanAutoArrange() const { return m_bAutoArrange; }

  void Move(int dx, int dy);
  // Adds a to top, b to bottom, c to left and d to right.
  void Resize(double a, double b, double c, double d);
  void AbsSize(double left, double top, double right, double bottom) { SetRect(left, top, right, bottom); }
  void AbsSize(const CTRect<double>& r) { SetRect(r.left, r.top, r.right, r.bottom); }
  // Keeps left and top; takes the size of r (or s).
  void MakeSameSize(const CTRect<double>& r);
  void MakeSameSize(const SIZE& s);
  CTRect<double> Union(const BINDING_OBJ& other) const;
  // This rectangle grown to hold every element of the array.
  CTRect<double> Union(ARRAY<BINDING_OBJ>& others) const;
  CTRect<double> Intersect(const BINDING_OBJ& other) const;

  // Journal image inside the owner's record (34 bytes: left, right, top,
  // bottom, shown, auto-arrange). Nothing is written or read while no
  // journal is open. jread changes nothing unless all of it was read.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

  // The data file field: fixed-position flag, shown flag, two reserved
  // 32-bit values, left, right, top, bottom, and from version 286 a
  // reserved byte and 72 reserved bytes. 0 on success, -1 on an input or
  // output failure; a field cut short fails and changes nothing.
  static std::int64_t StoredSize(std::uint32_t version);
  // The field's StoredSize(version) bytes, as WriteStored writes them.
  void EncodeStored(unsigned char* out, std::uint32_t version) const;
  int WriteStored(BUFF_FILE* stream, std::uint32_t version) const;
  int ReadStored(BUFF_FILE* stream, std::uint32_t version);
  // Takes the value from the StoredSize(version) bytes ReadStored reads.
  void DecodeStored(const unsigned char* in);

 protected:
  // The shift that centres this rectangle in r, when dir holds the centre
  // bit: only dx for a top or bottom edge, only dy for a left or right edge,
  // else both.
  void CenterOffset(const CTRect<double>& r, int dir, double* dx, double* dy) const;

 private:
  bool m_bVisible = true;
  bool m_bAutoArrange = true;
};
