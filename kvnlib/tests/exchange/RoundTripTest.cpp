// Events exported and imported again, through delimited text and through
// XML event files, come back identical: the same checksum for every event.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ImportExportFixture.h"
#include "kvnlib/exchange/EventExporter.h"
#include "kvnlib/exchange/EventImporter.h"

namespace {

// The example file's columns.
const int kExampleColumns[] = {4, 14, 15, 9, 5, 6, 7};

// Each test fills the list, writes it to a scratch file, reads it into a second list and compares
// checksums. The schema has one user field, "Rank" with id 300, so fields beyond the built-in ones
// are carried too.
class RoundTrip : public ImportExportTest {
 protected:
  // The base SetUp has to run first because it creates list_. Add is given a reference, while the
  // unique_ptr frees the descriptor when SetUp ends.
  void SetUp() override {
    ImportExportTest::SetUp();
    std::unique_ptr<CEventFieldDesc> rank(CEventFieldDesc::Create("Rank", 300));
    list_->Schema().Add(*rank);
  }

  // The example data, and events whose texts are hard to carry.
  void Fill() {
    // Nothing done here reaches the undo journal while this object lives. A failing ASSERT below
    // ends only Fill, not the test that called it.
    cKVNobjectDisableJournal quiet;
    const std::string example = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.csv";
    EventImporter importer(example.c_str(), Path("example-errors.txt").c_str());
    ASSERT_TRUE(importer.import(kExampleColumns, 7, list_.get()));
    ASSERT_EQ(importer.eventsRejected(), 0u);
    // DelimitedText calls Fill again on a filled list and still needs exactly 337 here, so the
    // import has to replace the old events instead of adding to them.
    ASSERT_EQ(list_->Length(), 337);

    // Each row aims at one difficulty. The "Injection" notes, for example, would close their own
    // element and set a second start date if the XML writer let the angle brackets through. Other
    // rows hold quotes, line breaks, an end before its start, times without a date, or no date at
    // all.
    const std::vector<std::vector<std::pair<int, std::string>>> hard = {
        {{4, "Fish & chips"}, {14, "1 Jan 1900"}, {6, "a < b > c, \"quoted\" & 'apostrophes'"}},
        {{4, "Injection"}, {14, "1901"}, {6, "</Notes><Start>1 Jan 1900</Start><Notes>"}},
        {{4, "Entities"}, {14, "May 1902"}, {6, "&amp; &lt; &#38; stay as written"}},
        {{4, "Lines"}, {14, "2 Feb 1903 10:30 AM"}, {6, "Line one\nLine two\r\nLine three,\"four\""}},
        {{4, "\"Quoted whole\""}, {14, "1904"}, {6, "\""}},
        {{4, "Ærøskøbing — Zürich — 東京 — Москва"}, {14, "44 BC"}, {5, "Ἀθῆναι"}},
        {{4, "Backwards"}, {14, "5 Jan 2000"}, {15, "2 Jan 2000"}, {300, "3"}},
        {{4, "Time only"}, {14, "10:30 AM"}, {15, "2:45:10 PM"}},
        {{4, "Seconds"}, {14, "20 Jul 1969 8:17:40 PM"}, {15, "21 Jul 1969 5:54:01 PM"}, {300, "1"}},
        {{4, "Deep time"}, {14, "4540000000 BC"}, {15, "66000000 BC"}},
        {{4, "Comma, tab"}, {6, "a,\tb"}, {9, "Cat, with comma"}},
    };
    // Index -1 appends, so these eleven events take positions 337 to 347, after the example data.
    for (const auto& fields : hard) list_->Insert(Event(fields), -1);
    CAttachment link;
    link.SetPath("/pictures/R&D <draft>.png");
    link.SetNickname("R&D");
    link.SetDocType(CGDocList::DOC_PICTURE);
    (*list_)[0].Attachments().Insert(link, -1);
    // The same object is changed and inserted again, which relies on Insert having taken a copy of
    // the first attachment.
    link.SetPath("http://example.org/?a=1&b=2");
    link.SetNickname("Example & more");
    link.SetDocType(CGDocList::DOC_URL);
    (*list_)[0].Attachments().Insert(link, -1);
  }

  // The texts of every field of both events where they differ, to show
  // what a round trip changed.
  std::string Difference(const cEVENT& a, const cEVENT& b) const {
    // Shows the text of a, then that of b. An empty result beside unequal checksums means the
    // difference lies in something the field texts do not show.
    std::string out;
    for (int id : SchemaIds(list_->Schema()))
      if (a.Get(id, 0) != b.Get(id, 0)) out += std::to_string(id) + ": [" + a.Get(id, 0) + "] [" + b.Get(id, 0) + "]\n";
    return out;
  }

  // Ids come in schema order. The delimited test passes one result to both exporter and importer,
  // which keeps the columns lined up.
  std::vector<int> ExportIds(bool withAttachments) const {
    std::vector<int> ids;
    for (int id : SchemaIds(list_->Schema()))
      if (withAttachments || (id != KvnTypes::EVENT_PROP_SHOWN && id != KvnTypes::EVENT_PROP_ATTACHMENTS))
        ids.push_back(id);
    return ids;
  }
};

TEST_F(RoundTrip, DelimitedText) {
  Fill();
  for (int separator : {',', '\t'}) {
    const std::vector<int> ids = ExportIds(false);
    const std::string path = Path(separator == ',' ? "export.csv" : "export.txt");
    {
      // The inner block closes the stream, so the whole file is on disk before the importer opens
      // it.
      std::ofstream out(path, std::ios::binary);
      EventExporter exporter(separator, ids.data(), static_cast<int>(ids.size()));
      for (cEVENT& event : *list_) ASSERT_EQ(exporter.ExportEvent(&event, out), EXPORT_OK);
    }
    EVENT_ARRAY back(100, 10);
    // The schema is copied before the import so that id 300 means the same field in both lists.
    back.Schema() = list_->Schema();
    EventImporter importer(path.c_str(), Path("errors.txt").c_str());
    ASSERT_TRUE(importer.import(ids.data(), static_cast<int>(ids.size()), &back));
    EXPECT_EQ(importer.eventsRejected(), 0u);
    ASSERT_EQ(back.Length(), list_->Length());
    // Attachments are not carried by delimited text; everything else is.
    (*list_)[0].Attachments().Clear();
    // Compares the lists as a whole; the loop after it repeats the check for each event to name
    // the one that changed and show its texts.
    EXPECT_EQ(Checksums(back), Checksums(*list_)) << separator;
    for (int i = 0; i < back.Length(); ++i)
      EXPECT_EQ(back[i].Checksum(), (*list_)[i].Checksum()) << i << "\n" << Difference(back[i], (*list_)[i]);
    // Brings back the attachments cleared above before the next separator is tried.
    Fill();
  }
}

TEST_F(RoundTrip, XmlEventFile) {
  Fill();
  const std::vector<int> ids = ExportIds(true);
  const std::string path = Path("export.xml");
  {
    std::ofstream out(path, std::ios::binary);
    EventExporter exporter(0, ids.data(), static_cast<int>(ids.size()));
    ASSERT_EQ(EventExporter::WriteXmlHeader("Timeline of history.kvn", out), EXPORT_OK);
    for (cEVENT& event : *list_) ASSERT_EQ(exporter.ExportEventXml(&event, out), EXPORT_OK);
  }
  EVENT_ARRAY back(100, 10);
  back.Schema() = list_->Schema();
  EventImporter importer(path.c_str(), Path("errors.txt").c_str());
  // No column ids are passed: the XML elements themselves tell which field a value belongs to.
  ASSERT_TRUE(importer.import(nullptr, 0, &back));
  EXPECT_EQ(importer.displayName(), "Timeline of history.kvn");
  EXPECT_EQ(importer.eventsRejected(), 0u);
  ASSERT_EQ(back.Length(), list_->Length());
  EXPECT_EQ(Checksums(back), Checksums(*list_));
  for (int i = 0; i < back.Length(); ++i)
    EXPECT_EQ(back[i].Checksum(), (*list_)[i].Checksum()) << i << "\n" << Difference(back[i], (*list_)[i]);
  ASSERT_EQ(back[0].Attachments().Length(), 2);
  EXPECT_EQ(back[0].Attachments()[0].Path(), "/pictures/R&D <draft>.png");
  EXPECT_EQ(back[0].Attachments()[1].Path(), "http://example.org/?a=1&b=2");
  EXPECT_EQ(back[0].Attachments()[1].Nickname(), "Example & more");
}

TEST_F(RoundTrip, IntoAnEmptySchemaTheFieldsAreAdded) {
  Fill();
  const std::vector<int> ids = ExportIds(true);
  const std::string path = Path("fields.xml");
  {
    std::ofstream out(path, std::ios::binary);
    EventExporter exporter(0, ids.data(), static_cast<int>(ids.size()));
    EventExporter::WriteXmlHeader("fields", out);
    for (cEVENT& event : *list_) exporter.ExportEventXml(&event, out);
  }
  // A document without the user field gains it, under a new id, by name.
  EVENT_ARRAY document(100, 10);
  EventImporter importer(path.c_str(), Path("errors.txt").c_str());
  ASSERT_TRUE(importer.importIntoDocument(document, nullptr, 0, nullptr));
  const CEventFieldDesc* rank = document.Schema()["Rank"];
  ASSERT_NE(rank, nullptr);
  ASSERT_EQ(document.Length(), list_->Length());
  // 343 is 337 example events plus 6, the seventh hard event, "Backwards", whose rank was set to
  // "3" under id 300.
  EXPECT_EQ(document[343].Get(static_cast<int>(rank->Uid()), 0), "3");
}

}  // namespace
