/*
 * Moves a complete set of chart styles between memory, theme files and the undo journal. The
 * stream reader takes pictures, colours and pools in file order, points the fills at the extracted
 * pictures, runs the upgrades and last looks from the end of the file for category fills. The path
 * forms wrap the stream forms: reading goes through a scratch theme that is copied over on
 * success, and writing goes to a file beside the target that is then committed. A theme
 * application is journalled as the file form held in memory, while a style edit journals the
 * pools' own sections.
 */
#include "kvnlib/themes/CTheme.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/records/RecordStream.h"
#include "kvnlib/foundation/SaveBeside.h"
#include "kvnlib/base/TextCompare.h"
#include "kvnlib/styles/ValueRecord.h"
#include "kvnlib/themes/StyleClasses.h"
#include "platform/gdiplus/ImageDecoder.h"

using namespace kvn::styles;

namespace {

// Buffer size handed to the stream functions, 1 MiB; it does not limit the size of a theme.
constexpr std::int32_t kBufferSize = 0x100000;
constexpr std::int32_t kFillSection = 2;
// The last 36 bytes of a file with category fills: a 4-byte table offset and the 32-byte
// signature.
constexpr std::int64_t kTrailerSize = 36;
// Counts the terminating zero, so the writer cuts names to 32767 bytes and the reader accepts
// counted lengths of 1 to 32768.
constexpr std::int32_t kMaxCategoryName = 32768;
// An honest theme extracts its pictures once; a few times its size allows
// for repeats without letting a crafted file copy the same bytes forever.
constexpr std::uint64_t kExtractionFactor = 4;

// The pool whose section ends the list for a format version; ReadPools stops on meeting this
// index, not after a number of sections. Version 7 ends at 9, version 8 and version 11 at 12,
// version 12 at 14.
int LastPoolIndex(int version) {
  if (version < 8) return 9;
  if (version < 12) return 12;
  return 14;
}

std::string Signature() { return std::string(CTheme::kSignature, 32); }

// The one order for picture paths. Sorting, binary search and the equality test after a search
// must all use it, or lookups would miss entries that are present.
int CompareImagePaths(const std::string& a, const std::string& b) {
  return kvn::styles::CompareNoCase(a, b);
}

// The bytes of a file that may go into a theme: a regular file of bounded
// size that decodes as a picture. Anything else (a missing file, a device,
// a key file a fill was pointed at) is stored empty.
std::vector<std::uint8_t> EmbeddablePicture(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (path.empty()) return bytes;
  // O_NONBLOCK keeps the open from hanging on a pipe without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The type is checked afterwards on the open
  // descriptor, so the check concerns the very file that is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return bytes;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= CTheme::kMaxEmbeddedImage) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      // An interrupted read is retried; any other error or an early end of file leaves the loop
      // with what was read so far.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Drops the zero-filled tail when fewer bytes arrived than the size promised, for instance
    // because the file shrank meanwhile.
    bytes.resize(got);
  }
  ::close(fd);
  // The format check on the leading bytes comes first, so the full decode runs only for data of a
  // known picture format.
  if (bytes.empty() || kvn::gdi::SniffImageFormat(bytes.data(), bytes.size()) == kvn::gdi::ImageFormat::Unknown ||
      !kvn::gdi::DecodeImage(bytes.data(), bytes.size()))
    bytes.clear();
  return bytes;
}

// Measures by seeking to the end and then goes back, so the caller's read position is kept.
std::int64_t StreamSize(BUFF_FILE* stream) {
  const std::int64_t here = StreamTell(stream);
  StreamSeek(stream, 0, 2);
  const std::int64_t end = StreamTell(stream);
  StreamSeek(stream, here, 0);
  return end;
}

}  // namespace

// Each pool gets its index as its type before anything is added, because a pool turns away styles
// of another type. Clear then sets the colours to -1, the empty slot.
CTheme::CTheme() : cKVNobject(KvnTypes::KVN_THEME, true) {
  for (unsigned t = 0; t < m_pools.size(); ++t) m_pools[t].SetType(static_cast<int>(t));
  Clear();
}

// Starts from the default constructor so that the pools and colours are in a valid state before
// the assignment replaces them.
CTheme::CTheme(const CTheme& other) : CTheme() { *this = other; }

CTheme& CTheme::operator=(const CTheme& other) {
  if (&other == this) return *this;
  cKVNobject::operator=(other);
  AssignContent(other);
  return *this;
}

// Copies the saved colours too, so a caller that wants other saved colours must set them after
// this call, as both the path reader and apply_jread do.
void CTheme::AssignContent(const CTheme& other) {
  m_images = other.m_images;
  for (std::size_t t = 0; t < m_pools.size(); ++t) m_pools[t] = other.m_pools[t];
  m_colors = other.m_colors;
  m_savedColors = other.m_savedColors;
  m_bottomAxis = other.m_bottomAxis;
}

CTheme::~CTheme() { Clear(); }

void CTheme::Clear() {
  for (CStylePool& pool : m_pools) pool.Clear();
  m_colors.fill(-1);
  m_savedColors.fill(-1);
  m_images.clear();
  m_bottomAxis = 1;
}

CGBaseObjectStyle* CTheme::TypeToStyle(unsigned type) { return NewStyleOfType(type); }

// Types 13 and 14 are refused before the kind is looked at, so even the kinds of the default
// branch do not take them. The type is not checked for range: any other number that a case does
// not exclude passes.
bool CTheme::IsValidReportStyle(KvnTypes::KVN_REPORT_TYPES kind, int type) {
  if (type == 13 || type == 14) return false;
  switch (kind) {
    case KvnTypes::KVN_RT_TIMELINE: return type != 0 && type != 10;
    case KvnTypes::KVN_RT_FLAG_CHART:
    case KvnTypes::KVN_RT_VERTICAL_CHART: return type != 1 && type != 10;
    case KvnTypes::KVN_RT_PROJECT_CHART: return type != 0 && type != 1;
    default: return true;
  }
}

// ---------------------------------------------------------------- reading

void CTheme::ReadImages(RecordReader& in, BUFF_FILE* stream) {
  m_images.clear();
  const std::int32_t count = in.I32();
  // Every entry has at least its 4-byte size, so a count of 1000 needs 4000 bytes still in the
  // file. The count is widened first so that the product cannot overflow.
  in.Require(static_cast<std::int64_t>(count) * 4, "picture count out of range");
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t size = in.I32();
    // An empty entry is kept in the list; UpdateFills passes over it because it has no local copy.
    if (size < 0) {
      m_images.push_back({});
      continue;
    }
    in.Require(size, "picture runs past the end of the file");
    const std::int64_t start = StreamTell(stream);
    // The stored name is only a label: the bytes go to a new file with a
    // generated name inside the private extraction folder.
    CEmbedFileField value;
    // The value must end exactly at start + size. The next size is read from wherever the stream
    // stands, so a value that stopped short or ran over would shift everything after it.
    if (value.Read(stream, static_cast<std::uint32_t>(size), 0) != 0 || StreamTell(stream) != start + size)
      throw CReadWriteException("An embedded picture of the theme file could not be read.");
    m_images.push_back({value.m_storedName, value.m_sourcePath});
  }
}

// Reads sections until the last pool of the version has been read. Sections name their own pool,
// so their order matters only in that the last one must come at the end.
void CTheme::ReadPools(RecordReader& in, int version) {
  const int last = LastPoolIndex(version);
  for (;;) {
    const std::int32_t index = in.I32();
    const std::int32_t count = in.I32();
    if (index < 0 || index > 14) {
      char text[96];
      std::snprintf(text, sizeof text, "The theme file holds a style list of unknown type %d.", index);
      throw CReadWriteException(text);
    }
    // A style record is at least its 8-byte head.
    in.Require(static_cast<std::int64_t>(count) * 8, "style count out of range");
    // One scratch style serves the whole section: each record overwrites it and Add puts a copy
    // into the pool.
    std::unique_ptr<CGBaseObjectStyle> scratch(TypeToStyle(static_cast<unsigned>(index)));
    for (std::int32_t i = 0; i < count; ++i) {
      unsigned type = 0;
      // ReadBase takes the record's head and yields its type. The type must match the section
      // before Read is called, since the scratch style can only interpret class data of its own
      // type.
      scratch->ReadBase(in, type);
      if (type != static_cast<unsigned>(index)) {
        char text[96];
        std::snprintf(text, sizeof text, "The theme file holds a style of type %u among styles of type %d.", type,
                      index);
        throw CReadWriteException(text);
      }
      scratch->Read(in, version);
      // Equal styles collapse here, so the pool may end up shorter than the section's count.
      m_pools[static_cast<std::size_t>(index)].Add(scratch.get());
    }
    if (index == last) break;
  }
}

// Replaces the picture paths stored in the file with the paths of the extracted copies. Must run
// after both ReadImages and ReadPools, and sorts m_images first because the lookup below is a
// binary search.
void CTheme::UpdateFills() {
  std::sort(m_images.begin(), m_images.end(),
            [](const ImageMap& a, const ImageMap& b) { return CompareImagePaths(a.stored, b.stored) < 0; });
  for (CStylePool& pool : m_pools) {
    for (int i = 0; i < pool.Length(); ++i) {
      CGBaseObjectStyle* style = pool.At(i);
      ARRAY<CFillStyle> fills;
      style->GetFills(fills);
      bool changed = false;
      for (int f = 0; f < fills.Length(); ++f) {
        const std::string path = fills[f].GetImagePath().file_path();
        auto found = std::lower_bound(m_images.begin(), m_images.end(), path, [](const ImageMap& m, const std::string& p) {
          return CompareImagePaths(m.stored, p) < 0;
        });
        // lower_bound gives the first entry not before the path, which may be a different picture
        // or the end. A fill without a match or without an extracted copy keeps its stored path.
        if (found == m_images.end() || CompareImagePaths(found->stored, path) != 0 || found->local.empty()) continue;
        ImagePath local;
        local.set_file_path(found->local);
        fills[f].SetImagePath(local);
        changed = true;
      }
      // GetFills filled a separate list, so the changes reach the style only through SetFills.
      if (changed) style->SetFills(fills);
    }
  }
}

// Fills in styles that older or incomplete files lack. Pool 10 is built only when empty, from pool
// 0 if that has styles and otherwise from pool 1; with both empty it stays empty.
void CTheme::RunUpgrades(int version) {
  if (m_pools[10].Length() == 0) {
    if (m_pools[0].Length() > 0)
      BuildProjectStylesFromFlagStyles();
    else if (m_pools[1].Length() > 0)
      BuildProjectStylesFromBarStyles();
  }
  if (version < 12 && m_pools[1].Length() > 0) {
    BuildMilestoneStylesFromBarStyles();
    BuildPrjMilestoneStylesFromBarStyles();
  }
  // A lone incomplete style in pool 12 is treated like an empty pool.
  if (m_pools[12].Length() == 0 || (m_pools[12].Length() == 1 && !m_pools[12].At(0)->IsComplete())) FixGTableStyles();
  if (version >= 10 && m_pools[9].Length() == 0) FixConnectorStyles();
}

void CTheme::ReadCategoryFills(BUFF_FILE* stream, CategoryFills& fills, int version) const {
  // The trailer is optional: anything missing or odd simply ends the read.
  try {
    const std::int64_t size = StreamSize(stream);
    if (size < kTrailerSize) return;
    // Works backwards: the trailer gives the table, the table gives the section. If the file is
    // 5252 bytes long, the trailer is read at 5216; a table offset of 5200 and a section offset of
    // 5000 then lead to the fills.
    StreamSeek(stream, size - kTrailerSize, 0);
    BuffRecordReader in(stream);
    const std::int32_t tableOffset = in.I32();
    std::string signature(32, '\0');
    in.Bytes(signature.data(), 32);
    // A file written without category fills does not end in the signature, so it leaves here with
    // the map untouched.
    if (signature != Signature() || tableOffset <= 0 || tableOffset >= size) return;
    StreamSeek(stream, tableOffset, 0);
    const std::int32_t subVersion = in.I32();
    const std::int32_t entries = in.I32();
    if (entries <= 0) return;
    std::int32_t sectionOffset = -1;
    // The entry count comes from the file, so the loop also stops when fewer than the 8 bytes of
    // an entry remain. The first entry of the wanted kind wins.
    for (std::int32_t i = 0; i < entries && in.Remaining() >= 8; ++i) {
      const std::int32_t kind = in.I32();
      const std::int32_t offset = in.I32();
      if (kind == kFillSection) {
        sectionOffset = offset;
        break;
      }
    }
    if (sectionOffset <= 0 || sectionOffset >= size) return;
    if (version == 13 && subVersion < 2) return;
    StreamSeek(stream, sectionOffset, 0);
    const std::int32_t count = in.I32();
    for (std::int32_t i = 0; i < count && in.Remaining() > 0; ++i) {
      const std::int32_t length = in.I32();
      // The length is checked before the string is allocated, so a bad value ends the read without
      // a large allocation.
      if (length < 1 || length > kMaxCategoryName || length > in.Remaining()) return;
      std::string name(static_cast<std::size_t>(length), '\0');
      in.Bytes(name.data(), name.size());
      // The stored length includes the terminating zero; the name is cut at the first zero so that
      // it compares equal to the name that was written.
      name.resize(std::strlen(name.c_str()));
      CFillStyle fill;
      // The fill is read in full before it enters the map, so an exception here adds no half-read
      // entry. A repeated name takes the later fill.
      fill.Read(in);
      fills[name] = fill;
    }
  } catch (const CReadWriteException&) {
    // What was read so far stays.
  }
}

// Expects an empty theme: the pools are not cleared, so the styles read would join those already
// there. An exception leaves the theme partly filled, which is why both callers in this code pass
// a scratch theme.
int CTheme::Read(BUFF_FILE* stream, CategoryFills* fills, std::string& error, bool upgrades) {
  if (fills) fills->clear();
  BuffRecordReader in(stream);
  std::string signature(32, '\0');
  if (in.Remaining() < 32) {
    error = "The file is not a theme file.";
    return kBadSignature;
  }
  in.Bytes(signature.data(), 32);
  if (signature != Signature()) {
    error = "The file is not a theme file.";
    return kBadSignature;
  }
  const std::int32_t version = in.I32();
  if (version > CURR_VER) {
    error = "The theme file was made by a newer version of the program (format " + std::to_string(version) + ").";
    return kTooNew;
  }
  if (version < kOldestVersion) {
    error = "The theme file is of an old format (" + std::to_string(version) + ") that can no longer be read.";
    return kTooOld;
  }

  // The allowance is four times what is left of the file: 1,000,000 bytes allow 4,000,000 bytes of
  // extracted pictures. A negative remainder is raised to 0 first, as it would turn into a huge
  // unsigned number. The variable must outlive the guard that holds its address.
  std::uint64_t budget = static_cast<std::uint64_t>(std::max<std::int64_t>(0, in.Remaining())) * kExtractionFactor;
  kvn::records::ExtractionBudget extraction(&budget);
  ReadImages(in, stream);
  for (std::int32_t& color : m_colors) color = in.I32();
  m_bottomAxis = version >= 13 ? in.I32() : -1;
  ReadPools(in, version);
  // Taken before the category fills are read, because that step seeks around the file. The result
  // therefore covers the theme up to its last pool, not the fills or trailer.
  const int bytes = static_cast<int>(StreamTell(stream));
  UpdateFills();
  // Runs after UpdateFills, so the upgrades start from styles whose fills already name the
  // extracted pictures.
  if (upgrades) RunUpgrades(version);
  if (version > 12 && fills) ReadCategoryFills(stream, *fills, version);
  return bytes;
}

int CTheme::Read(const std::string& path, CategoryFills* fills, std::string& error) {
  CTheme scratch;
  CategoryFills readFills;
  int result = 0;
  BUFF_FILE* stream = nullptr;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // Devices and pipes are not read: they may never end.
    error = "The theme file " + path + " does not exist or is not a file.";
    return 0;
  }
  try {
    stream = StreamOpenFile(path.c_str(), "rb", 0, kBufferSize);
    if (!stream) throw CReadWriteException("The theme file could not be opened.");
    result = scratch.Read(stream, fills ? &readFills : nullptr, error);
    FILE* file = StreamClose(stream);
    stream = nullptr;
    std::fclose(file);
  } catch (const CReadWriteException& e) {
    if (stream) BuffFileCloser()(stream);
    error = e.what();
    if (error.empty()) error = "The theme file could not be read.";
    return 0;
  }
  // The negative results of the stream form become 0 here; the reason is already in error.
  if (result < 0) return 0;
  AssignContent(scratch);
  // The stream form leaves the scratch theme's saved colours empty, so they are set here to the
  // colours just read.
  m_savedColors = m_colors;
  if (fills) *fills = std::move(readFills);
  return result;
}

// ---------------------------------------------------------------- writing

std::vector<std::string> CTheme::BuildImageList() const {
  std::vector<std::string> paths;
  for (const CStylePool& pool : m_pools) {
    for (int i = 0; i < pool.Length(); ++i) {
      ARRAY<CFillStyle> fills;
      pool.At(i)->GetFills(fills);
      for (int f = 0; f < fills.Length(); ++f) {
        const std::string path = fills[f].GetImagePath().file_path();
        // Keeps the list sorted while it grows, so each path is stored once however many fills use
        // it.
        auto at = std::lower_bound(paths.begin(), paths.end(), path,
                                   [](const std::string& a, const std::string& b) { return CompareImagePaths(a, b) < 0; });
        if (at == paths.end() || CompareImagePaths(*at, path) != 0) paths.insert(at, path);
      }
    }
  }
  return paths;
}

void CTheme::WriteImages(BUFF_FILE*, RecordWriter& out) const {
  const std::vector<std::string> paths = BuildImageList();
  out.I32(static_cast<std::int32_t>(paths.size()));
  for (const std::string& path : paths) {
    const std::vector<std::uint8_t> bytes = EmbeddablePicture(path);
    const std::string name = path.substr(0, std::min<std::size_t>(path.size(), kMaxCategoryName - 1));
    // Must equal the bytes written after the size field: a 5-byte name and 10 bytes of picture
    // give 4 + 5 + 1 + 4 + 10 = 24. ReadImages rejects an entry whose value does not end there.
    const std::int64_t size = 4 + static_cast<std::int64_t>(name.size()) + 1 + 4 + static_cast<std::int64_t>(bytes.size());
    out.I32(static_cast<std::int32_t>(size));
    out.I32(static_cast<std::int32_t>(name.size() + 1));
    out.Raw(name.c_str(), name.size() + 1);
    out.U32(static_cast<std::uint32_t>(bytes.size()));
    out.Raw(bytes.data(), bytes.size());
  }
}

int CTheme::Write(BUFF_FILE* stream, const CategoryFills* fills, int version, int subVersion) const {
  // Version -1 selects the current sub-version as well, replacing one the caller passed.
  if (version == -1) {
    version = CURR_VER;
    subVersion = SUB_VER;
  }
  if (subVersion == -1) subVersion = 0;
  const std::int64_t start = StreamTell(stream);
  BuffRecordWriter out(stream);
  out.Raw(kSignature, 32);
  out.I32(version);
  WriteImages(stream, out);
  for (std::int32_t color : m_colors) out.I32(color);
  out.I32(m_bottomAxis);
  for (unsigned t = 0; t < m_pools.size(); ++t) {
    const CStylePool& pool = m_pools[t];
    out.I32(static_cast<std::int32_t>(t));
    out.I32(pool.Length());
    const CGBaseObjectStyle* defaultStyle = pool.GetDefaultStyle();
    for (int i = 0; i < pool.Length(); ++i) {
      // The style is written from a copy, so the default flag can be set for the file without
      // changing the pool.
      std::unique_ptr<CGBaseObjectStyle> copy(pool.At(i)->Copy());
      // Text boxes and pictures always store their default explicitly.
      if ((t == 2 || t == 3) && pool.At(i) == defaultStyle) copy->SetDefault(true);
      copy->WriteBase(out);
      copy->Write(out, version);
    }
  }
  if (fills) {
    // Fills of kind NONE are dropped before the count is written, since the count must match the
    // entries that follow.
    CategoryFills kept;
    for (const auto& [name, fill] : *fills)
      if (fill.GetKind() != CFillStyle::NONE) kept.emplace(name, fill);
    const std::int64_t section = StreamTell(stream);
    out.I32(static_cast<std::int32_t>(kept.size()));
    for (const auto& [name, fill] : kept) {
      const std::string cut = name.substr(0, std::min<std::size_t>(name.size(), kMaxCategoryName - 1));
      out.I32(static_cast<std::int32_t>(cut.size() + 1));
      out.Raw(cut.c_str(), cut.size() + 1);
      fill.Write(out);
    }
    // The table is 16 bytes (sub-version, one entry, its kind and its offset) and the trailer
    // follows directly. Nothing may be written after the signature, because the reader finds the
    // trailer by its distance from the end. The offsets are positions in the stream, not distances
    // from start.
    const std::int64_t table = StreamTell(stream);
    out.I32(subVersion);
    out.I32(1);
    out.I32(kFillSection);
    out.I32(static_cast<std::int32_t>(section));
    out.I32(static_cast<std::int32_t>(table));
    out.Raw(kSignature, 32);
  }
  return static_cast<int>(StreamTell(stream) - start);
}

int CTheme::Write(const std::string& path, const CategoryFills* fills, std::string& error, int version,
                  int subVersion) {
  std::string tempPath, target;
  FILE* file = nullptr;
  BUFF_FILE* stream = nullptr;
  try {
    const int fd = kvn::CreateFileBeside(path, tempPath, target);
    file = ::fdopen(fd, "w+b");
    if (!file) {
      // The error code is saved first because close may overwrite errno.
      const int code = errno;
      ::close(fd);
      throw CReadWriteException(code);
    }
    stream = StreamOpen(file, kBufferSize);
    if (!stream) throw CReadWriteException("The theme file could not be written.");
    const int bytes = Write(stream, fills, version, subVersion);
    // A close that fails to flush leaves the stream open for the handler.
    FILE* done = StreamClose(stream);
    // From here the file belongs to CommitFileBeside; both pointers are cleared so that the
    // handler does not close it again.
    stream = nullptr;
    file = nullptr;
    kvn::CommitFileBeside(done, tempPath, target);
    // Only a committed file counts as saved, so a failed write leaves the saved colours as they
    // were.
    m_savedColors = m_colors;
    return bytes;
  } catch (const CReadWriteException& e) {
    // Closing the stream closes the file under it too, so the file is closed directly only when no
    // stream was opened on it.
    if (stream) BuffFileCloser()(stream);
    else if (file) std::fclose(file);
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    error = e.what();
    if (error.empty()) error = "The theme file could not be written.";
    return 0;
  }
}

// ---------------------------------------------------------------- journal

bool CTheme::jwrite(JOURNAL_OPERATIONS op, std::vector<std::int32_t> positions) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = writeU8(0) && writeI32(static_cast<std::int32_t>(positions.size()));
  for (std::size_t i = 0; ok && i < positions.size(); ++i) ok = writeI32(positions[i]);
  // The sections carry no pool number; jread depends on every pool writing one, in this order.
  for (std::size_t t = 0; ok && t < m_pools.size(); ++t) ok = m_pools[t].jwrite(*this, op);
  if (!ok) {
    // A half-written record must not stay open.
    abandonWrite();
    return false;
  }
  return endWrite();
}

// Stops at the first pool that fails; the pools replayed before it stay changed.
bool CTheme::jread(JOURNAL_OPERATIONS op, std::vector<CGBaseObjectStyle*>& before,
                   std::vector<const CGBaseObjectStyle*>& after) {
  for (CStylePool& pool : m_pools)
    if (!pool.jread(*this, op, before, after)) return false;
  return endRead();
}

bool CTheme::apply_jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  char* data = nullptr;
  std::size_t size = 0;
  bool ok = false;
  if (FILE* memory = ::open_memstream(&data, &size)) {
    BUFF_FILE* stream = StreamOpen(memory, kBufferSize);
    try {
      if (stream) {
        // Written without category fills, so the journalled theme has no trailer.
        Write(stream, nullptr, CURR_VER, SUB_VER);
        memory = StreamClose(stream);
        stream = nullptr;
        ok = true;
      }
    } catch (const CReadWriteException&) {
      if (stream) {
        BuffFileCloser()(stream);  // closes the memory stream too
        memory = nullptr;
      }
    }
    if (memory) std::fclose(memory);
  }
  // The buffer and its size are final only once the memory stream has been closed, so they are
  // used after that and freed afterwards.
  ok = ok && writeU8(1) && writeU64(size) && writeBytes(data, size);
  std::free(data);
  for (std::size_t i = 0; ok && i < m_savedColors.size(); ++i) ok = writeI32(m_savedColors[i]);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CTheme::apply_jread(JOURNAL_OPERATIONS) {
  std::uint64_t size = 0;
  // The size is compared with what the record still holds before that much memory is allocated.
  if (!readU64(size) || size > RemainingPayload()) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!readBytes(bytes.data(), bytes.size())) return false;
  Colors saved{};
  for (std::int32_t& color : saved)
    if (!readI32(color)) return false;
  CTheme scratch;
  int result = -1;
  if (FILE* memory = ::fmemopen(bytes.data(), bytes.size(), "rb")) {
    BUFF_FILE* stream = StreamOpen(memory, kBufferSize);
    std::string error;
    try {
      // Upgrades are off, as they could add styles that the theme did not have when it was
      // recorded.
      if (stream) result = scratch.Read(stream, nullptr, error, false);
    } catch (const CReadWriteException&) {
      result = -1;
    }
    if (stream) memory = StreamClose(stream);
    std::fclose(memory);
  }
  // The scratch theme is taken over only when both the theme and the end of the record were read
  // well.
  if (result < 0 || !endRead()) return false;
  // The theme keeps its own journal identity.
  AssignContent(scratch);
  // Must follow AssignContent, which has just overwritten the saved colours with the empty ones of
  // the scratch theme.
  m_savedColors = saved;
  return true;
}
