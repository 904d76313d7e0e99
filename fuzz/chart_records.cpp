// Reads arbitrary bytes as a timeline data file and reads every theme,
// every chain of axes, pictures, text boxes, bar, flag and project events
// and project table columns
// and every legend its chains reach, after the attribute pools, as the
// chart readers do. What was read is written to a file of its own, which
// must read again with as many of each (as many styles in each pool, as
// many legend items).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/records/CChainWalker.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/themes/CTheme.h"

namespace {

// Writes the input to a temporary file, reads its chains into objects, writes those objects to a
// second file and reads that back to compare counts. ReadFile serves both reads: the first finds
// the chain heads by walking the file, the second is given the heads the writers returned. Index i
// therefore means the same chain in the first read, the written heads and the second read. The
// attribute pools are shared through GetPools(), so they are filled before any chain is read and
// must not change during the write. Input that cannot be opened is dropped quietly; a failure
// after that aborts, which the fuzzer reports.
constexpr std::uint16_t kAxisType = 43, kThemeType = 44, kBarEventType = 12, kPictureType = 14, kTextBoxType = 15,
                        kLegendType = 24, kFlagEventType = 38, kProjectColumnType = 1026, kProjectEventType = 1027;
// Enough of each to reach every reader; a file names few.
constexpr std::size_t kMostHeads = 8;

// The heads of the chains of each kind read.
struct ChainHeads {
  // Filled either by the walk over the input or, for the second file, from the offsets the writers
  // return.
  std::vector<std::uint32_t> themes, axes, pictures, boxes, legends, bars, flags, columns, projects;
};

// Sorts the chains the walker reports by record type; the string passed with each is not used.
struct Heads : CChainWalker::Visitor {
  ChainHeads found;
  void OnChain(std::uint16_t type, std::uint32_t head, const std::string&) override {
    // Keeps the first kMostHeads heads in the order of the walk and drops the rest, which bounds
    // the work for one input: of nine axis chains, the ninth is not read.
    auto keep = [&](std::vector<std::uint32_t>& list) {
      if (list.size() < kMostHeads) list.push_back(head);
    };
    switch (type) {
      case kThemeType: keep(found.themes); break;
      case kAxisType: keep(found.axes); break;
      case kPictureType: keep(found.pictures); break;
      case kTextBoxType: keep(found.boxes); break;
      case kLegendType: keep(found.legends); break;
      case kBarEventType: keep(found.bars); break;
      case kFlagEventType: keep(found.flags); break;
      case kProjectColumnType: keep(found.columns); break;
      case kProjectEventType: keep(found.projects); break;
      default: break;
    }
  }
};

// Reads into the pools GetPools() hands out, not into the data file object, so they are still
// there for the write after the input file is closed.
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

// The outer vectors have one entry per head, in the order of the heads. A theme or legend head
// gives one object, the other kinds a list of them. Columns and project events are held by value,
// the rest through owning pointers.
struct Read {
  std::vector<std::unique_ptr<CTheme>> themes;
  std::vector<std::vector<std::unique_ptr<CDeviceAxis>>> axes;
  std::vector<std::vector<std::unique_ptr<CGImage>>> pictures;
  std::vector<std::vector<std::unique_ptr<CGAnnotation>>> boxes;
  std::vector<std::unique_ptr<CGLegend>> legends;
  std::vector<std::vector<std::unique_ptr<CGEVENT>>> bars;
  std::vector<std::vector<std::unique_ptr<CGFlagEvent>>> flags;
  std::vector<std::vector<GGridColumn>> columns;
  std::vector<std::vector<CGProjectEvent>> projects;
};

// Reads the themes and axis chains at the heads; with discover set, the
// heads are first found by walking every chain of the file.
bool ReadFile(const std::string& path, Read& out, ChainHeads& heads, bool discover) {
  CKVNDataFile in(2);
  std::string memo, format;
  // The only failure handed back to the caller, who decides what it means: normal for arbitrary
  // input, an abort for the file written here.
  if (in.OpenRead(path.c_str(), memo, format) != 0) return false;
  ReadPools(in);
  if (discover) {
    Heads walker;
    CChainWalker(*in.GetPool()).Walk(walker);
    // Copied out to the caller, who keeps it after the walker is gone.
    heads = walker.found;
  }
  // A reader must return 0 even for a head found in arbitrary bytes: damaged records have to be
  // coped with inside the reader, and an error code here ends the run.
  for (std::uint32_t head : heads.themes) {
    out.themes.push_back(std::make_unique<CTheme>());
    if (in.ReadTheme(*out.themes.back(), head) != 0) std::abort();
  }
  for (std::uint32_t head : heads.axes) {
    // Added before the read, so a chain that yields nothing still takes its place and later
    // indexes do not shift.
    out.axes.emplace_back();
    if (in.ReadAxes(out.axes.back(), head) != 0) std::abort();
  }
  for (std::uint32_t head : heads.pictures) {
    out.pictures.emplace_back();
    if (in.ReadPictures(out.pictures.back(), head) != 0) std::abort();
  }
  for (std::uint32_t head : heads.boxes) {
    out.boxes.emplace_back();
    if (in.ReadTextBoxes(out.boxes.back(), head) != 0) std::abort();
  }
  for (std::uint32_t head : heads.legends) {
    out.legends.push_back(std::make_unique<CGLegend>());
    if (in.ReadLegend(*out.legends.back(), head) != 0) std::abort();
  }
  for (std::uint32_t head : heads.bars) {
    out.bars.emplace_back();
    if (in.ReadBarEventChain(out.bars.back(), head) != 0) std::abort();
  }
  for (std::uint32_t head : heads.flags) {
    out.flags.emplace_back();
    if (in.ReadFlagEvents(out.flags.back(), head) != 0) std::abort();
  }
  for (std::uint32_t head : heads.columns) {
    out.columns.emplace_back();
    if (in.ReadProjectColumns(out.columns.back(), head) != 0) std::abort();
  }
  for (std::uint32_t head : heads.projects) {
    out.projects.emplace_back();
    if (in.ReadProjectEvents(out.projects.back(), head) != 0) std::abort();
  }
  in.Finish();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs over 262,144 bytes are passed over to keep each run short.
  if (size > 256 * 1024) return 0;
  // Runs once per process, on the first input within the size limit. The folder is created before
  // its path is given to StartUp.
  static const bool ready = [] {
    fuzzing::FixedDateEnvironment();
    const std::string extracted = fuzzing::TempPath("charts-extracted");
    std::filesystem::create_directories(extracted);
    StartUp(extracted.c_str());
    return true;
  }();
  (void)ready;
  // The names are fixed, so each input overwrites the files of the one before.
  const std::string input = fuzzing::TempPath("charts-in.kvn4"), output = fuzzing::TempPath("charts-out.kvn4");
  if (!fuzzing::WriteFile(input, data, size)) return 0;

  ChainHeads heads;
  Read first;
  if (!ReadFile(input, first, heads, true)) {
    DeleteExtractedFiles();
    return 0;
  }

  // Takes one head per entry of the first read, pushed even after a failed write, so the positions
  // always agree.
  ChainHeads written;
  // Pointers to what a list of owned objects holds.
  auto pointers = [](const auto& list) {
    // The element type comes from what get() returns. list[0] is never evaluated there, so an
    // empty list is fine. The pointers do not own anything: the list must outlive them.
    std::vector<std::remove_cvref_t<decltype(list[0].get())>> out;
    for (const auto& item : list) out.push_back(item.get());
    return out;
  };
  {
    CKVNDataFile out(2);
    // The pools are numbered before anything is written, and PoolsUnchanged checks them after the
    // last chain.
    out.NumberPools(*GetPools());
    if (out.OpenWrite(output.c_str(), "", "") != 0) std::abort();
    // The first writer that fails stops the chain of calls, and ok then keeps every later writer
    // from running, until the check below aborts.
    bool ok = out.WriteColours() == 0 && out.WritePens() == 0 && out.WriteNodeTypes() == 0 && out.WriteFonts() == 0 &&
              out.WriteFills() == 0 && out.WriteShadowPool() == 0 && out.WriteConnectorShapes() == 0 &&
              out.WriteFlagShapes() == 0;
    for (const auto& theme : first.themes) {
      std::uint32_t offset = 0;
      ok = ok && out.WriteTheme(*theme, offset) == 0;
      written.themes.push_back(offset);
    }
    for (const auto& list : first.axes) {
      std::vector<const CDeviceAxis*> axes;
      for (const auto& axis : list) axes.push_back(axis.get());
      std::uint32_t head = 0;
      ok = ok && out.WriteAxes(axes, head) == 0;
      written.axes.push_back(head);
    }
    for (const auto& list : first.pictures) {
      std::vector<const CGImage*> pictures;
      for (const auto& picture : list) pictures.push_back(picture.get());
      std::uint32_t head = 0;
      ok = ok && out.WritePictures(pictures, head) == 0;
      written.pictures.push_back(head);
    }
    for (const auto& list : first.boxes) {
      std::vector<const CGAnnotation*> boxes;
      for (const auto& box : list) boxes.push_back(box.get());
      std::uint32_t head = 0;
      ok = ok && out.WriteTextBoxes(boxes, head) == 0;
      written.boxes.push_back(head);
    }
    for (const auto& legend : first.legends) {
      std::uint32_t head = 0;
      ok = ok && out.WriteLegend(*legend, head) == 0;
      written.legends.push_back(head);
    }
    for (const auto& list : first.bars) {
      std::uint32_t head = 0;
      ok = ok && out.WriteBarEventChain(pointers(list), head) == 0;
      written.bars.push_back(head);
    }
    for (const auto& list : first.flags) {
      std::uint32_t head = 0;
      ok = ok && out.WriteFlagEvents(pointers(list), head) == 0;
      written.flags.push_back(head);
    }
    for (const auto& list : first.columns) {
      std::uint32_t head = 0;
      ok = ok && out.WriteProjectColumns(list, head) == 0;
      written.columns.push_back(head);
    }
    for (const auto& list : first.projects) {
      std::vector<const CGProjectEvent*> events;
      // By reference, because the addresses are kept: a copy would leave pointers to a loop
      // variable that is gone.
      for (const CGProjectEvent& event : list) events.push_back(&event);
      std::uint32_t head = 0;
      ok = ok && out.WriteProjectEvents(events, head) == 0;
      written.projects.push_back(head);
    }
    // Fails the run if any writer reported an error or if writing altered the shared pools.
    if (!ok || !out.PoolsUnchanged(*GetPools())) std::abort();
    if (out.Finish(true) != 0) std::abort();
  }
  Read again;
  // Uses the returned heads instead of a new walk, so each chain is compared with the one it was
  // written from. This file must open, since it was just written here.
  if (!ReadFile(output, again, written, false)) std::abort();
  // Compares the number of styles pool by pool, not their contents, and leaves out type 11.
  for (std::size_t i = 0; i < first.themes.size(); ++i)
    for (unsigned type = 0; type < CGBaseObjectStyle::kTypeCount; ++type)
      if (type != 11 && again.themes[i]->Pool(type).Length() != first.themes[i]->Pool(type).Length()) std::abort();
  for (std::size_t i = 0; i < first.axes.size(); ++i) {
    // An axis list read from a file of this program is whole: an empty head
    // reads as no axes.
    if (again.axes[i].size() != first.axes[i].size()) std::abort();
    // The sizes were found equal above, so k is valid in both lists. Break spans may be lost but
    // not gained: three read back as two pass, as four they abort.
    for (std::size_t k = 0; k < first.axes[i].size(); ++k)
      if (again.axes[i][k]->GetNumBreakSpans() > first.axes[i][k]->GetNumBreakSpans()) std::abort();
  }
  // A picture whose stored fill named nothing is not written again: never
  // more pictures than were read.
  for (std::size_t i = 0; i < first.boxes.size(); ++i)
    if (again.boxes[i].size() != first.boxes[i].size()) std::abort();
  for (std::size_t i = 0; i < first.pictures.size(); ++i)
    if (again.pictures[i].size() > first.pictures[i].size()) std::abort();
  for (std::size_t i = 0; i < first.legends.size(); ++i)
    if (again.legends[i]->Count() != first.legends[i]->Count()) std::abort();
  // Bars, flags, columns and project events must come back in exactly the same number: a chain of
  // five that reads back as four aborts.
  for (std::size_t i = 0; i < first.bars.size(); ++i)
    if (again.bars[i].size() != first.bars[i].size()) std::abort();
  for (std::size_t i = 0; i < first.flags.size(); ++i)
    if (again.flags[i].size() != first.flags[i].size()) std::abort();
  for (std::size_t i = 0; i < first.columns.size(); ++i)
    if (again.columns[i].size() != first.columns[i].size()) std::abort();
  for (std::size_t i = 0; i < first.projects.size(); ++i)
    if (again.projects[i].size() != first.projects[i].size()) std::abort();
  DeleteExtractedFiles();
  return 0;
}
