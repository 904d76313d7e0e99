// The fill pool (record type 21) and the picture files its picture fills
// use, stored whole inside the data file (record type 33). A fill names its
// picture by the position of the picture's record among the type-33
// records.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <map>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/PoolChains.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/records/CImageField.h"
#include "platform/gdiplus/ImageDecoder.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kFillType = 21;
constexpr std::uint16_t kImageType = 33;
constexpr std::uint32_t kFillHead = 201;
constexpr std::uint32_t kImageHead = 241;
constexpr std::uint32_t kImageFile = 242;

// A regular file that starts like a picture. Only such files are carried
// into a saved timeline: a fill's path may come from an old file, and the
// file it names now may be anything. Opened without blocking, so that a
// pipe or device under that name is turned away unread.
bool IsEmbeddablePicture(const std::string& path) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  std::array<std::uint8_t, 64> head{};
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, head.data(), head.size());
  ::close(fd);
  return got > 0 &&
         kvn::gdi::SniffImageFormat(head.data(), static_cast<std::size_t>(got)) != kvn::gdi::ImageFormat::Unknown;
}

}  // namespace

int CKVNDataFile::WriteEmbeddedImages(const std::vector<std::string>& paths) {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kImageType);
  if (!header || !record) return -1;
  SetNumber<std::uint32_t>(*header, kImageHead, 0);
  return WriteChain(*m_pool, *header, *record, kImageHead, static_cast<int>(paths.size()), [&](CDataRecord& r, int i) {
    // A missing file, one that is not a picture, or the empty text stores
    // a picture without bytes.
    const std::string& path = paths[static_cast<std::size_t>(i)];
    return r.SetFieldValue(kImageFile, CEmbedFileField(IsEmbeddablePicture(path) ? path : std::string(), path));
  });
}

int CKVNDataFile::WriteFills() {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kFillType);
  if (!header || !record) return -1;
  SetNumber<std::uint32_t>(*header, kFillHead, 0);
  const auto& fills = m_numbering.fills;

  // The pictures, each once, in text order; fills of other kinds name the
  // empty text.
  std::map<std::string, std::int32_t> pictures;
  std::vector<std::string> byFill;
  byFill.reserve(static_cast<std::size_t>(fills.Count()));
  for (int i = 0; i < fills.Count(); ++i) {
    const CFillStyle& fill = fills.Value(i);
    byFill.emplace_back(fill.GetKind() == CFillStyle::IMAGE ? fill.GetImagePath().file_path() : "");
    pictures.emplace(byFill.back(), 0);
  }
  std::vector<std::string> paths;
  for (auto& [path, position] : pictures) {
    position = static_cast<std::int32_t>(paths.size());
    paths.push_back(path);
  }
  if (int result = WriteEmbeddedImages(paths); result != 0) return result;

  return WriteChain(*m_pool, *header, *record, kFillHead, fills.Count(), [&](CDataRecord& r, int i) {
    const CFillStyle& fill = fills.Value(i);
    SetNumber<std::uint32_t>(r, 193, fill.GetColor1());
    SetNumber<std::uint32_t>(r, 194, fill.GetColor2());
    SetNumber<std::int32_t>(r, 195, fill.GetGradientDirection());
    SetNumber<std::int32_t>(r, 196, fill.GetTileMode());
    SetNumber<std::int32_t>(r, 243, pictures.at(byFill[static_cast<std::size_t>(i)]));
    SetNumber<std::int32_t>(r, 217, fill.GetKind());
    SetNumber<std::uint8_t>(r, 237, fill.GetWhiteLevel());
    SetNumber<bool>(r, 310, fill.GetBevel() != 0);
  });
}

int CKVNDataFile::ReadFills(CAttributePool<CFillStyle>& pool) {
  CDataRecord* header = GetHeaderRecord();
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || !header || version < 306) return 0;

  // The pictures by record position: one entry per record, so that a
  // picture that could not be stored (an empty entry) does not move the
  // positions of the pictures after it.
  std::vector<std::string> pictures;
  if (version >= 327) {
    const std::uint32_t head = GetNumber<std::uint32_t>(*header, kImageHead, kNoChain);
    if (head != 0 && head != kNoChain)
      m_pool->ForEachInChain(head, kImageType, [&](CDataRecord& record) {
        const auto* file = record.GetValue<CEmbedFileField>(kImageFile);
        pictures.push_back(file ? file->m_sourcePath : std::string());
        return true;
      });
  }

  const std::uint32_t head = GetNumber<std::uint32_t>(*header, kFillHead, kNoChain);
  if (head == 0 || head == kNoChain) return 0;
  PoolInterner<CFillStyle> interner(pool);
  m_pool->ForEachInChain(head, kFillType, [&](CDataRecord& record) {
    CFillStyle fill;
    fill.SetColor1(GetNumber<std::uint32_t>(record, 193, CFillStyle::kNoColor));
    fill.SetColor2(GetNumber<std::uint32_t>(record, 194, CFillStyle::kNoColor));
    fill.SetGradientDirection(GetNumber<std::int32_t>(record, 195, 0));
    fill.SetTileMode(GetNumber<std::int32_t>(record, 196, CFillStyle::kDefaultTileMode));
    ImagePath image;
    if (version < 326) {
      image.set_file_path(GetText(record, 198));
      image.offset = GetNumber<std::uint32_t>(record, 199, 0);
      image.size = GetNumber<std::uint32_t>(record, 200, 0);
    } else if (version == 326) {
      if (const auto* file = record.GetValue<CEmbedFileField>(239)) image.set_file_path(file->m_sourcePath);
    } else {
      const std::int32_t position = GetNumber<std::int32_t>(record, 243, -1);
      if (position >= 0 && static_cast<std::size_t>(position) < pictures.size())
        image.set_file_path(pictures[static_cast<std::size_t>(position)]);
    }
    fill.SetImagePath(image);
    fill.SetKind(version >= 320 ? GetNumber<std::int32_t>(record, 217, 0) : 0);
    fill.SetWhiteLevel(version >= 325 ? GetNumber<std::uint8_t>(record, 237, 0) : 0);
    fill.SetBevel(version >= 340 && GetNumber<bool>(record, 310, false) ? 1 : 0);
    m_paths.emplace_back(image.file_path());
    CAttributeID<CFillStyle> id = interner.Add(fill);
    m_fillMap.Append(id);
    return true;
  });
  return 0;
}
