/*
 * Keeps one picture per attachment kind for the whole process, while each row holds only its shown
 * flags and icon rectangles. A picture reader has to be registered before loading can succeed, and
 * a kind appears only when its flag is on and its picture has points. Drawing lays the row out
 * first and then places scaled copies of the pictures; hit testing uses whatever the last layout
 * left. The journal record carries flags and rectangles, not the pictures.
 */
#include "kvnlib/model/CGDocList.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"

namespace {
// Indexed by DOC_TYPE value, like the file list below, so the order of both must follow the enum.
constexpr const char* kNames[CGDocList::kKinds] = {"Document", "Mail", "Movie", "Picture", "Sound", "URL"};
// The files of the library's own icons, kinds 0 to 5.
constexpr const char* kIconFiles[CGDocList::kKinds] = {"document.eps", "mail.eps",  "movie.eps",
                                                       "picture.eps",  "sound.eps", "url.eps"};

// Created on first use, so a reader can register during static initialisation. Until then both
// pointers are null and loading returns false.
CGDocList::PictureReaders& Readers() {
  static CGDocList::PictureReaders readers;
  return readers;
}

// The index is not checked here; callers must pass 0 to 5.
Penrune::VectorQueue& Image(int kind) {
  static Penrune::VectorQueue* images = [] {
    // Never destroyed: rows in static objects may draw until the very end.
    auto* all = new Penrune::VectorQueue[CGDocList::kKinds];
    return all;
  }();
  return images[kind];
}

bool IsKind(int kind) { return kind >= 0 && kind < CGDocList::kKinds; }

}  // namespace

void CGDocList::SetPictureReaders(const PictureReaders& readers) { Readers() = readers; }

bool CGDocList::LoadImage(DOC_TYPE kind, const char* path) {
  if (!IsKind(kind)) return false;
  Penrune::VectorQueue& picture = Image(kind);
  // Emptied before the path is checked, so a null path or a missing reader also removes the
  // earlier picture and the kind stops being visible.
  picture.clear();
  picture.clearCaches();
  if (!path || !Readers().fromFile) return false;
  return Readers().fromFile(path, picture);
}

bool CGDocList::LoadImage(DOC_TYPE kind, const kvn::ResourceModule* module, unsigned id) {
  if (!IsKind(kind)) return false;
  Penrune::VectorQueue& picture = Image(kind);
  picture.clear();
  picture.clearCaches();
  if (!module || !Readers().fromResource) return false;
  return Readers().fromResource(module, id, picture);
}

int CGDocList::LoadImages(const std::vector<std::string>& paths) {
  int loaded = 0;
  // Surplus paths are ignored, and kinds without a path keep their picture: two paths reload kinds
  // 0 and 1 and leave 2 to 5 alone.
  const int n = std::min<int>(static_cast<int>(paths.size()), kKinds);
  for (int i = 0; i < n; ++i)
    if (LoadImage(static_cast<DOC_TYPE>(i), paths[static_cast<std::size_t>(i)].c_str())) ++loaded;
  return loaded;
}

int CGDocList::LoadImages(const kvn::ResourceModule* module, const std::vector<unsigned>& ids) {
  int loaded = 0;
  const int n = std::min<int>(static_cast<int>(ids.size()), kKinds);
  for (int i = 0; i < n; ++i)
    if (LoadImage(static_cast<DOC_TYPE>(i), module, ids[static_cast<std::size_t>(i)])) ++loaded;
  return loaded;
}

// The names come in kind order, so the result can go straight to LoadImages. Nothing checks that
// the files exist.
std::vector<std::string> CGDocList::StandardIconFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const char* name : kIconFiles) files.push_back(folder + "/" + name);
  return files;
}

std::string CGDocList::InstalledIconFolder() {
  Dl_info self{};
  // Looks up the loaded module that contains this very function. A module at /opt/app/lib/core.so
  // gives /opt/app/lib/res/icons; a name without a slash gives an empty string.
  if (::dladdr(reinterpret_cast<void*>(&CGDocList::InstalledIconFolder), &self) == 0 || !self.dli_fname) return {};
  const std::string library = self.dli_fname;
  const std::size_t slash = library.rfind('/');
  if (slash == std::string::npos) return {};
  return library.substr(0, slash) + "/res/icons";
}

void CGDocList::UnloadImages() {
  for (int i = 0; i < kKinds; ++i) {
    Image(i).clear();
    Image(i).clearCaches();
  }
}

// A kind out of range, DOC_UNKNOWN included, gets the picture of kind 0, so the reference is
// always valid.
const Penrune::VectorQueue& CGDocList::Picture(DOC_TYPE kind) { return Image(IsKind(kind) ? kind : 0); }

CGDocList::CGDocList() : BINDING_OBJ(), cKVNobject(KvnTypes::KVN_DOC_LIST, true) { Clear(); }

CGDocList::CGDocList(const CGDocList& other) : BINDING_OBJ(other), cKVNobject(other) {
  for (int i = 0; i < kKinds; ++i) m_shown[i] = other.m_shown[i];
  if (other.m_icons) m_icons = std::make_unique<IconRects>(*other.m_icons);
}

CGDocList& CGDocList::operator=(const CGDocList& other) {
  if (&other == this) return *this;
  BINDING_OBJ::operator=(other);
  cKVNobject::operator=(other);
  for (int i = 0; i < kKinds; ++i) m_shown[i] = other.m_shown[i];
  // Each row owns its rectangles, so they are copied, not shared. A source without them makes this
  // row drop its own.
  m_icons = other.m_icons ? std::make_unique<IconRects>(*other.m_icons) : nullptr;
  return *this;
}

CGDocList::~CGDocList() = default;

const char* CGDocList::DocTypeToString(DOC_TYPE type) {
  // As unsigned, a negative value becomes very large, so one comparison rejects both ends of the
  // range.
  auto index = static_cast<unsigned>(type);
  return index < static_cast<unsigned>(kKinds) ? kNames[index] : "";
}

CGDocList::DOC_TYPE CGDocList::StringToDocType(const char* name) {
  if (name == nullptr) return DOC_UNKNOWN;
  for (int i = 0; i < kKinds; ++i)
    if (strcasecmp(name, kNames[i]) == 0) return static_cast<DOC_TYPE>(i);
  return DOC_UNKNOWN;
}

bool CGDocList::IsShown(int kind) const { return kind >= 0 && kind < kKinds && m_shown[kind]; }

void CGDocList::SetVisible(int kind, bool show) {
  if (kind >= 0 && kind < kKinds) m_shown[kind] = show;
}

// IsShown must come first: it also checks the range before Image is indexed.
bool CGDocList::IsVisible(int kind) const { return IsShown(kind) && Image(kind).numPoints() > 0; }

int CGDocList::NumVisible() const {
  int n = 0;
  for (int i = 0; i < kKinds; ++i)
    if (IsVisible(i)) ++n;
  return n;
}

double CGDocList::GetWidth(int, double) const { return kIconWidth; }

double CGDocList::GetMinWidth(double) const {
  const int n = NumVisible();
  // Two visible icons need 2 × (1/4 + 1/48) + 1/48 = 0.5625 inches.
  return n == 0 ? 0.0 : n * (kIconWidth + kGap) + kGap;
}

double CGDocList::GetMinHeight(double) const { return IsAnyVisible() ? kIconWidth + kVerticalAllowance : kVerticalAllowance; }

// Do not keep the reference across a layout, Clear or assignment, which may free or overwrite the
// rectangles behind it.
const CTRect<double>& CGDocList::IconRect(int kind) const {
  static const CTRect<double> none;
  return IsKind(kind) && m_icons ? (*m_icons)[kind] : none;
}

void CGDocList::SetIcons(const IconRects& icons) {
  // Bit for bit zero (a negative zero is kept, to be stored as it came).
  const bool zero = std::all_of(icons.begin(), icons.end(), [](const CTRect<double>& r) {
    const CTRect<double> z{};
    return std::memcmp(&r, &z, sizeof r) == 0;
  });
  if (zero)
    m_icons.reset();
  else if (m_icons)
    *m_icons = icons;
  else
    m_icons = std::make_unique<IconRects>(icons);
}

// Places icons from the right edge inwards, highest kind first, so they read in kind order from
// left to right. With right = 2 and kinds 0 and 5 visible, kind 5 spans about 1.729 to 1.979 and
// kind 0 about 1.458 to 1.708. Hidden kinds keep a zero rectangle.
void CGDocList::LayoutImages(DIRECTION direction) {
  double x = right;
  int first = -1;
  IconRects icons{};
  for (int kind = kKinds - 1; kind >= 0; --kind) {
    CTRect<double>& icon = icons[kind];
    if (!IsVisible(kind)) continue;
    x -= kGap;
    icon.right = x;
    x -= GetWidth(kind, Height() - kVerticalAllowance);
    icon.left = x;
    icon.top = top + kGap;
    icon.bottom = bottom - kGap;
    first = kind;
  }
  if (direction == DIR_LEFT && first >= 0) {
    // first is now the lowest visible kind, the leftmost icon. Shifting all icons by the same
    // distance keeps their gaps; with left = 0 the example above moves by -1.4375, and kind 0
    // starts at 1/48.
    const double dx = left + kGap - icons[first].left;
    for (int kind = 0; kind < kKinds; ++kind)
      if (IsVisible(kind)) {
        icons[kind].left += dx;
        icons[kind].right += dx;
      }
  }
  SetIcons(icons);
}

CGDocList::DOC_TYPE CGDocList::PointToDocType(const CTPoint<double>& point) const {
  for (int kind = kKinds - 1; kind >= 0; --kind) {
    if (!IsVisible(kind)) continue;
    const CTRect<double>& r = IconRect(kind);
    // The right and bottom edges are excluded, so a visible kind not yet laid out, whose rectangle
    // is zero, matches no point.
    if (r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom)
      return static_cast<DOC_TYPE>(kind);
  }
  return DOC_UNKNOWN;
}

bool CGDocList::asVector(DIRECTION direction, Penrune::VectorQueue& queue) {
  LayoutImages(direction);
  bool drawn = false;
  for (int kind = kKinds - 1; kind >= 0; --kind) {
    if (!IsVisible(kind)) continue;
    // A copy, because the scaling below would otherwise change the picture shared by every row.
    auto icon = std::make_shared<Penrune::VectorQueue>(Image(kind));
    icon->insert(std::make_shared<Penrune::ClearPath>(), -1);
    icon->clearCaches();
    const CTRect<double> b = icon->bounds();
    const CTRect<double>& r = IconRect(kind);
    // A flat picture (no height or no width) scales by its other extent; a
    // picture of a single point has no size to scale and is left out.
    const double inf = std::numeric_limits<double>::infinity();
    const double sx = b.Width() > 0 ? r.Width() / b.Width() : inf;
    const double sy = b.Height() > 0 ? r.Height() / b.Height() : inf;
    // The smaller factor fits both ways: a 100 by 50 picture in a 0.25 by 0.5 rectangle gets
    // min(0.0025, 0.01) and becomes 0.25 by 0.125.
    const double s = std::min(sx, sy);
    if (!std::isfinite(s)) continue;
    // The picture's corner goes to the origin before scaling, so the final move puts it exactly at
    // the rectangle's top left. Spare room stays at the right or bottom.
    icon->translate(-b.left, -b.top);
    icon->scale(s, s);
    icon->translate(r.left, r.top);
    icon->clearCaches();
    if (queue.insert(icon, -1) >= 0) drawn = true;
  }
  return drawn;
}

std::shared_ptr<Penrune::VectorQueue> CGDocList::asVector(DIRECTION direction) {
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  if (!asVector(direction, *queue)) return nullptr;
  queue->clearCaches();
  return queue;
}

void CGDocList::Clear() {
  for (bool& shown : m_shown) shown = false;
  m_icons.reset();
}

bool CGDocList::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = BINDING_OBJ::jwrite(*this, op);
  for (int i = 0; ok && i < kKinds; ++i) ok = writeBool(m_shown[i]);
  for (int i = 0; ok && i < kKinds; ++i) {
    // IconRect supplies a zero rectangle when none are held, so the record has six rectangles
    // either way. jread must take the fields in this same order.
    const CTRect<double>& r = IconRect(i);
    ok = writeF64(r.top) && writeF64(r.left) && writeF64(r.bottom) && writeF64(r.right);
  }
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGDocList::jread(JOURNAL_OPERATIONS& op) {
  BINDING_OBJ binding;
  if (!binding.jread(*this, op)) return false;
  bool shown[kKinds];
  IconRects icons{};
  for (bool& flag : shown)
    if (!readBool(flag)) return false;
  for (CTRect<double>& r : icons)
    if (!readF64(r.top) || !readF64(r.left) || !readF64(r.bottom) || !readF64(r.right)) return false;
  // The trailer is checked before anything is assigned; every earlier failure leaves the row
  // untouched.
  if (!endRead()) return false;
  BINDING_OBJ::operator=(binding);
  for (int i = 0; i < kKinds; ++i) m_shown[i] = shown[i];
  // Going through SetIcons frees the storage again when all recorded rectangles are zero.
  SetIcons(icons);
  return true;
}
