// Reads arbitrary bytes as a timeline data file and reads every theme and
// every chain of axes its chains reach, after the attribute pools, as the
// chart readers do. What was read is written to a file of its own, which
// must read again with as many axes and as many styles in each pool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/records/CChainWalker.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/themes/CTheme.h"

namespace {

constexpr std::uint16_t kAxisType = 43, kThemeType = 44;
// Enough of each to reach every reader; a file names few.
constexpr std::size_t kMostHeads = 8;

struct Heads : CChainWalker::Visitor {
  std::vector<std::uint32_t> themes, axes;
  void OnChain(std::uint16_t type, std::uint32_t head, const std::string&) override {
    if (type == kThemeType && themes.size() < kMostHeads) themes.push_back(head);
    if (type == kAxisType && axes.size() < kMostHeads) axes.push_back(head);
  }
};

void ReadPools(CKVNDataFile& in) {
  CPools& pools = *GetPools();
  in.ReadColours(pools.colors);
  in.ReadPens(pools.pens);
  in.ReadNodeTypes(pools.nodeTypes);
  in.ReadUIntValues(pools.uints);
  in.ReadFonts(pools.fonts);
  in.ReadFlagShapes(pools.flagShapes);
  in.ReadConnectorShapes(pools.connectorShapes);
  in.ReadFills(pools.fills);
  in.ReadShadowPool(pools.shadows);
}

struct Read {
  std::vector<std::unique_ptr<CTheme>> themes;
  std::vector<std::vector<std::unique_ptr<CDeviceAxis>>> axes;
};

// Reads the themes and axis chains at the heads; with discover set, the
// heads are first found by walking every chain of the file.
bool ReadFile(const std::string& path, Read& out, std::vector<std::uint32_t>& themeHeads,
              std::vector<std::uint32_t>& axisHeads, bool discover) {
  CKVNDataFile in(2);
  std::string memo, format;
  if (in.OpenRead(path.c_str(), memo, format) != 0) return false;
  ReadPools(in);
  if (discover) {
    Heads heads;
    CChainWalker(*in.GetPool()).Walk(heads);
    themeHeads = heads.themes;
    axisHeads = heads.axes;
  }
  for (std::uint32_t head : themeHeads) {
    out.themes.push_back(std::make_unique<CTheme>());
    if (in.ReadTheme(*out.themes.back(), head) != 0) std::abort();
  }
  for (std::uint32_t head : axisHeads) {
    out.axes.emplace_back();
    if (in.ReadAxes(out.axes.back(), head) != 0) std::abort();
  }
  in.Finish();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  static const bool ready = [] {
    fuzzing::FixedDateEnvironment();
    const std::string extracted = fuzzing::TempPath("charts-extracted");
    std::filesystem::create_directories(extracted);
    StartUp(extracted.c_str());
    return true;
  }();
  (void)ready;
  const std::string input = fuzzing::TempPath("charts-in.kvn4"), output = fuzzing::TempPath("charts-out.kvn4");
  if (!fuzzing::WriteFile(input, data, size)) return 0;

  std::vector<std::uint32_t> themeHeads, axisHeads;
  Read first;
  if (!ReadFile(input, first, themeHeads, axisHeads, true)) {
    DeleteExtractedFiles();
    return 0;
  }

  std::vector<std::uint32_t> writtenThemes, writtenAxes;
  {
    CKVNDataFile out(2);
    out.NumberPools(*GetPools());
    if (out.OpenWrite(output.c_str(), "", "") != 0) std::abort();
    bool ok = out.WriteColours() == 0 && out.WritePens() == 0 && out.WriteNodeTypes() == 0 && out.WriteFonts() == 0 &&
              out.WriteFills() == 0 && out.WriteShadowPool() == 0 && out.WriteConnectorShapes() == 0 &&
              out.WriteFlagShapes() == 0;
    for (const auto& theme : first.themes) {
      std::uint32_t offset = 0;
      ok = ok && out.WriteTheme(*theme, offset) == 0;
      writtenThemes.push_back(offset);
    }
    for (const auto& list : first.axes) {
      std::vector<const CDeviceAxis*> axes;
      for (const auto& axis : list) axes.push_back(axis.get());
      std::uint32_t head = 0;
      ok = ok && out.WriteAxes(axes, head) == 0;
      writtenAxes.push_back(head);
    }
    if (!ok || !out.PoolsUnchanged(*GetPools())) std::abort();
    if (out.Finish(true) != 0) std::abort();
  }
  Read again;
  if (!ReadFile(output, again, writtenThemes, writtenAxes, false)) std::abort();
  for (std::size_t i = 0; i < first.themes.size(); ++i)
    for (unsigned type = 0; type < CGBaseObjectStyle::kTypeCount; ++type)
      if (type != 11 && again.themes[i]->Pool(type).Length() != first.themes[i]->Pool(type).Length()) std::abort();
  for (std::size_t i = 0; i < first.axes.size(); ++i) {
    // An axis list read from a file of this program is whole: an empty head
    // reads as no axes.
    if (again.axes[i].size() != first.axes[i].size()) std::abort();
    for (std::size_t k = 0; k < first.axes[i].size(); ++k)
      if (again.axes[i][k]->GetNumBreakSpans() > first.axes[i][k]->GetNumBreakSpans()) std::abort();
  }
  DeleteExtractedFiles();
  return 0;
}
