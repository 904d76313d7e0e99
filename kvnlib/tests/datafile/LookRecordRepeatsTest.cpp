// The graphic events of a document come back the same whether the records
// of a look that repeats the one read before keep that one's values or are
// read again: documents whose events come in runs of equal looks (bars,
// flags with their connectors and cells, chronology entries), some runs of
// changed looks, some looks made or shown, are read with and without the
// repeats, whole and with bytes changed or cut off, and each read gives the
// same result and reason and saves again to the same bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;

namespace {

// Charts after the working chart.
constexpr int kRepeatBar = 1, kRepeatFlag = 2, kRepeatVertical = 3, kRepeatChronology = 4;

std::string RepeatFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void RepeatPutBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One way of changing an event's look; a run of events takes the same one.
void ChangeLook(cEVENT& event, std::uint32_t change, double amount) {
  static const unsigned long colours[] = {RGB(200, 0, 0), RGB(0, 90, 0)};
  CGraphicEvs& bar = *event.GetGraphicEventSet(kRepeatBar);
  CGraphicEvs& flag = *event.GetGraphicEventSet(kRepeatFlag);
  CGraphicEvs& up = *event.GetGraphicEventSet(kRepeatVertical);
  CGraphicEvs& chronology = *event.GetGraphicEventSet(kRepeatChronology);
  switch (change) {
    case 0:
      bar.BarEv()->Node().SetRect(1, 2, 3 + amount, 2.25);
      break;
    case 1:
      flag.FlagEv()->GetConnector().SetOuterPenColor(&colours[amount > 0.5]);
      break;
    case 2:
      up.FlagEv()->Body().Node().SetRect(0.5, 1, 2 + amount, 1.5);
      break;
    case 3:
      flag.FlagEv()->Head().Node().SetRect(0.25, 1, 1 + amount, 1.5);
      break;
    case 4:
      chronology.ChronEv()->SetCaptionParts({FieldPart(" ", KvnTypes::EVENT_PROP_START, 1)});
      break;
    case 5:
      flag.FlagEv()->Show(true);
      break;
    case 6:
      bar.BarEv()->Show(true);
      break;
    case 7:
      flag.FlagEv()->SetBodyCaption({FieldPart("-", KvnTypes::EVENT_PROP_START, 1)});
      break;
    default:
      // The graphic events made, each as it stands.
      for (int c = 1; c < event.GraphicEventSetCount(); ++c) (void)event.GetGraphicEventSet(c)->Gev();
      break;
  }
}

// What a read of the file gave, and the bytes of the document saved again.
std::string RepeatTranscript(const std::string& path, const std::string& again, bool plain) {
  kvn::records::SetPlainRecordReadsForTesting(plain);
  Document d;
  const int result = d.Read(path);
  std::string out = std::to_string(result) + ' ' + (result != 0 ? LastError() : "") + '\n';
  kvn::records::SetPlainRecordReadsForTesting(false);
  if (result != 0) return out;
  out += std::to_string(d.events.Length()) + '\n';
  const int saved = d.Write(again);
  out += std::to_string(saved) + '\n';
  if (saved == 0) out += RepeatFileBytes(again);
  return out;
}

class LookRecordRepeatsTest : public kvn::test::LibraryFixture {};

TEST_F(LookRecordRepeatsTest, LooksReadTheSameWithAndWithoutRepeats) {
  const std::string path = Scratch().file("looks.kvn4"), damaged = Scratch().file("damaged.kvn4"),
                    again = Scratch().file("again.kvn4");
  std::mt19937 random(20261226);
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  int cases = 0, failed = 0;
  for (int doc = 0; doc < 12; ++doc) {
    SCOPED_TRACE("document " + std::to_string(doc));
    Document d;
    AddLookCharts(d);
    const int events = 20 + static_cast<int>(pick(60));
    for (int i = 0; i < events; ++i) {
      cEVENT event(&d.events.Schema());
      event.set_start_date(Dates(BIGDATE(1900 + i, 3, 1)), true);
      event.Set(4, ("Event " + std::to_string(i)).c_str());
      d.events.Insert(event, -1);
    }
    // Runs of events: most keep the new look, some runs share a changed
    // one, now and then a single event differs.
    std::uint32_t change = 99;
    double amount = 0;
    for (int i = 0; i < events; ++i) {
      if (pick(8) == 0) {
        change = pick(3) == 0 ? 99 : pick(9);
        amount = pick(4) * 0.25;
      }
      if (change != 99) ChangeLook(d.events[i], change, amount);
      if (pick(15) == 0) ChangeLook(d.events[i], pick(9), pick(4) * 0.25);
    }
    ASSERT_EQ(d.Write(path), 0) << LastError();
    const std::string bytes = RepeatFileBytes(path);
    for (int k = 0; k < 22; ++k) {
      SCOPED_TRACE("damage " + std::to_string(k));
      std::string copy = bytes;
      // The whole file, bytes changed, or the file cut short.
      if (k > 0 && k % 7 == 0) {
        copy.resize(44 + pick(static_cast<std::uint32_t>(copy.size() - 44)));
      } else if (k > 0) {
        for (std::uint32_t n = 1 + pick(3); n > 0; --n)
          copy[44 + pick(static_cast<std::uint32_t>(copy.size() - 44))] ^= static_cast<char>(1u << pick(8));
      }
      RepeatPutBytes(damaged, copy);
      const std::string plain = RepeatTranscript(damaged, again, true);
      const std::string repeated = RepeatTranscript(damaged, again, false);
      EXPECT_TRUE(plain == repeated) << plain.substr(0, 200) << "\n" << repeated.substr(0, 200);
      ++cases;
      failed += plain[0] != '0';
    }
  }
  EXPECT_EQ(cases, 264);
  // Some damage fails the read; most reads succeed.
  EXPECT_GT(failed, 10);
  EXPECT_LT(failed, 200);
}

}  // namespace
