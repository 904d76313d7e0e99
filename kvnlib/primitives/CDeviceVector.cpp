/*
 * Turns the page content of an EPS picture into a queue of drawing commands. The loaders for files
 * and for resources both end in the overload that takes raw bytes, which reads line by line, picks
 * an operator by the text in the line and appends the matching commands. They answer 0 for success
 * and -1 for failure. At program start a pair of reader functions is handed to CGDocList, so the
 * document model can load pictures through a temporary CDeviceVector and receive a copy of its
 * queue.
 */
#include "kvnlib/primitives/CDeviceVector.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/foundation/ByteStream.h"
#include "kvnlib/foundation/ByteStreamLineReader.h"
#include "kvnlib/model/CGDocList.h"
#include "platform/win/ResourceModule.h"

namespace {

// Reads count numbers from the start of the line, separated by blanks; false
// unless all of them read and are finite and within the coordinate limit.
bool ReadNumbers(const char* line, double* out, int count) {
  const char* p = line;
  const char* end = line + std::strlen(line);
  for (int i = 0; i < count; ++i) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    // from_chars accepts a minus sign but no leading plus, so the plus is stepped over here.
    if (p < end && *p == '+') ++p;
    double value = 0;
    const auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc() || next == p) return false;
    // from_chars also parses "inf" and "nan", which must not reach the drawing's coordinates.
    if (!std::isfinite(value) || std::fabs(value) > CDeviceVector::kMaxCoordinate) return false;
    // A later failure leaves the earlier numbers in out, so callers may use the array only after
    // true.
    out[i] = value;
    p = next;
  }
  return true;
}

// The operator ends the line: its first occurrence is followed only by the
// line's own line feed.
bool EndsLine(const char* line, const char* op) {
  const char* at = std::strstr(line, op);
  // "10 20 mo\n" passes; "10 20 mo 5\n" does not, nor does a last line without its line feed.
  return at && std::strcmp(at + std::strlen(op), "\n") == 0;
}

bool Contains(const char* line, const char* text) { return std::strstr(line, text) != nullptr; }

bool ReadPicture(CDeviceVector& picture, int status, Penrune::VectorQueue& out) {
  if (status != 0) return false;
  out = picture.queue();
  out.clearCaches();
  out.bounds();
  return true;
}

// The attachment icons of the document model are EPS pictures read here.
const bool registered = [] {
  CGDocList::PictureReaders readers;
  readers.fromFile = [](const char* path, Penrune::VectorQueue& out) {
    CDeviceVector picture;
    return ReadPicture(picture, picture.CreateFromEPS(path), out);
  };
  readers.fromResource = [](const kvn::ResourceModule* module, unsigned id, Penrune::VectorQueue& out) {
    CDeviceVector picture;
    return ReadPicture(picture, picture.CreateFromEPS(module, static_cast<int>(id & 0xFFFF)), out);
  };
  CGDocList::SetPictureReaders(readers);
  return true;
}();

}  // namespace

CDeviceVector::CDeviceVector() : m_queue(std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f)) {}

CDeviceVector::CDeviceVector(const CDeviceVector& other)
    : m_queue(std::make_shared<Penrune::VectorQueue>(*other.m_queue)) {}

CDeviceVector& CDeviceVector::operator=(const CDeviceVector& other) {
  if (&other != this) *m_queue = *other.m_queue;
  return *this;
}

CDeviceVector::~CDeviceVector() { Clear(); }

void CDeviceVector::Clear() {
  m_queue->clear();
  m_queue->clearCaches();
}

bool CDeviceVector::isVisible() const { return m_queue->numPoints() > 0; }

// Hands out a separate queue, so the Clear in the destructor cannot empty a drawing the caller
// still holds.
std::shared_ptr<Penrune::VectorQueue> CDeviceVector::asVector() const {
  return std::make_shared<Penrune::VectorQueue>(*m_queue);
}

int CDeviceVector::CreateFromEPS(const unsigned char* data, std::size_t size) {
  // Emptied before the checks: oversized data leaves an empty picture, and null or empty data
  // counts as a successful empty one. The other overloads fail before this point and then keep the
  // old picture.
  Clear();
  if (size > kMaxTextBytes) return -1;
  if (!data || size == 0) return 0;
  ByteStream stream(const_cast<char*>(reinterpret_cast<const char*>(data)), static_cast<int>(size));
  ByteStreamLineReader reader(stream);
  Penrune::VectorQueue& q = *m_queue;
  auto add = [&q](Penrune::VectorCommandPtr command) { q.insert(command, -1); };
  bool started = false, ended = false;
  double v[6];
  for (const char* line = reader.ReadFirstLine(); line; line = reader.ReadLine()) {
    if (std::strlen(line) > kMaxLineBytes) continue;
    if (Contains(line, "%%EndPageSetup")) {
      started = true;
      continue;
    }
    if (Contains(line, "EndPageContent")) {
      // Never reset, so the content of a second page is ignored.
      ended = true;
      continue;
    }
    if (!started || ended) continue;
    // Tested once per line, while a line may add two commands, so the queue can end one above the
    // limit. The picture is then cut short but still reported as read.
    if (q.num_commands() >= kMaxCommands) break;
    // The first operator text found decides, even if its branch then rejects the line. "1
    // setlinewidth" contains "li", fails EndsLine there and is dropped without trying the later
    // branches.
    if (Contains(line, "mo")) {
      if (EndsLine(line, "mo") && ReadNumbers(line, v, 2)) add(std::make_shared<Penrune::MoveTo>(v[0], v[1]));
    } else if (Contains(line, "li")) {
      if (EndsLine(line, "li") && ReadNumbers(line, v, 2)) add(std::make_shared<Penrune::LineTo>(v[0], v[1]));
    } else if (Contains(line, "cv")) {
      if (ReadNumbers(line, v, 6)) add(std::make_shared<Penrune::CurveTo>(v[0], v[1], v[2], v[3], v[4], v[5]));
    } else if (Contains(line, "rgb")) {
      if (ReadNumbers(line, v, 3)) add(std::make_shared<Penrune::SetRGB>(v[0], v[1], v[2]));
    } else if (Contains(line, "cmyk")) {
      if (ReadNumbers(line, v, 4)) add(std::make_shared<Penrune::SetCMYK>(v[0], v[1], v[2], v[3]));
    } else if (Contains(line, "lw")) {
      if (ReadNumbers(line, v, 1)) {
        add(std::make_shared<Penrune::SetLineWidth>(v[0]));
        add(std::make_shared<Penrune::SetLineStyle>(0.0));
      }
    } else if (Contains(line, "lc")) {
      if (ReadNumbers(line, v, 1)) add(std::make_shared<Penrune::SetLineCap>(v[0]));
    } else if (Contains(line, "lj")) {
      if (ReadNumbers(line, v, 1)) add(std::make_shared<Penrune::SetLineJoin>(v[0]));
    } else if (std::strcmp(line, "cp\n") == 0) {
      add(std::make_shared<Penrune::ClosePath>());
    } else if (std::strcmp(line, "f\n") == 0) {
      add(std::make_shared<Penrune::Fill>());
      // Painting ends the path, so the next shape does not include this one's segments.
      add(std::make_shared<Penrune::ClearPath>());
    } else if (std::strcmp(line, "@\n") == 0) {
      add(std::make_shared<Penrune::Stroke>());
      add(std::make_shared<Penrune::ClearPath>());
    } else if (std::strcmp(line, "clp\n") == 0) {
      add(std::make_shared<Penrune::Clip>());
    }
  }
  // Bounds recomputed where the drawing stands (refreshBounds would move it).
  q.clearCaches();
  q.bounds();
  // Lines that were not understood are skipped silently, so 0 does not mean that anything was
  // drawn.
  return 0;
}

int CDeviceVector::CreateFromEPS(const kvn::ResourceModule* module, const char* name) {
  if (!module || !name) return -1;
  const std::vector<unsigned char>* bytes = module->Find(kvn::RT_RCDATA, name);
  if (!bytes || bytes->empty()) return -1;
  return CreateFromEPS(bytes->data(), bytes->size());
}

int CDeviceVector::CreateFromEPS(const kvn::ResourceModule* module, int id) {
  return CreateFromEPS(module, kvn::ResourceIdName(id).c_str());
}

int CDeviceVector::CreateFromEPS(const char* path) {
  if (!path || !*path) return -1;
  // Only a regular file within the limit: a FIFO or device would block the
  // read or never end.
  struct stat st {};
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<std::uint64_t>(st.st_size) > kMaxTextBytes)
    return -1;
  ByteStream stream;
  // The size is checked again because the file may have changed since stat; the byte overload
  // repeats the upper limit.
  if (!stream.LoadFromFile(path) || stream.GetSize() <= 0) return -1;
  return CreateFromEPS(reinterpret_cast<const unsigned char*>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}
