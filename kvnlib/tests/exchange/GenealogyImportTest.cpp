// Genealogy history files read through the outside reader library, here a
// stand-in built with the tests: binding by absolute path, the import end to
// end, and readers or files that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ImportExportFixture.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/exchange/GenealogyLibrary.h"

namespace {

std::string FakeReader(const char* name) { return std::string(KVN_BINARY_DIR) + "/bin/lib" + name + ".so"; }

class Genealogy : public ImportExportTest {
 protected:
  void SetUp() override {
    ImportExportTest::SetUp();
    GenealogyLibrary::SetPath(FakeReader("kvn_fake_genealogy").c_str());
  }
  void TearDown() override {
    GenealogyLibrary::Release();
    GenealogyLibrary::SetPath(nullptr);
    ImportExportTest::TearDown();
  }
  std::string ErrorPath() { return Path("errors.txt"); }
};

TEST_F(Genealogy, TheReaderLivesBesideTheCoreLibrary) {
  // canonical resolves links and throws if the folder is missing, so the expected text still
  // matches when the build folder is reached through a link.
  const std::string folder = std::filesystem::canonical(std::string(KVN_BINARY_DIR) + "/bin").string();
  EXPECT_EQ(GenealogyLibrary::DefaultPath(), folder + "/" + GenealogyLibrary::kFileName);
  GenealogyLibrary::SetPath(nullptr);
  EXPECT_EQ(GenealogyLibrary::Path(), GenealogyLibrary::DefaultPath());
}

TEST_F(Genealogy, ImportsEveryEventTheReaderDelivers) {
  // The order is title, start year, month and day, end year, month and day, place, notes, source
  // and category. A month or day of 0 is accepted and stored as 0, and FAIL is an event the reader
  // does not deliver.
  const std::string source = Write("family.hst",
                                   "Birth of Ada|1815|12|10|1815|12|10|London|Born at home|Parish register|Family\n"
                                   "Wedding|1835|7|8|1835|7|8||Married William King|Certificate|Family\n"
                                   "FAIL\n"
                                   "Emigration|1850|0|0|1852|0|0|Leeds||Ship list|Travel\n"
                                   "Caesar|-44|3|15|-44|3|15|Roma|Idus Martiae|Suetonius|Ancient\n");
  EventImporter importer(source.c_str(), ErrorPath().c_str());
  EXPECT_FALSE(importer.import(nullptr, 0, list_.get()));  // one event could not be delivered
  EXPECT_EQ(importer.eventsRead(), 5u);
  EXPECT_EQ(importer.eventsAccepted(), 4u);
  EXPECT_EQ(importer.eventsRejected(), 1u);
  // Event numbers count from 0, so FAIL on the third line is number 2. The \x01 marks the start of
  // an entry; the second line has none and so continues the first.
  EXPECT_EQ(Read(ErrorPath()), "\x01There was an error reading from the file.\nEvent Number 2\n");
  EXPECT_FALSE(GenealogyLibrary::IsBound());  // released after the import

  ASSERT_EQ(list_->Length(), 4);
  const cEVENT& ada = (*list_)[0];
  EXPECT_EQ(ada.Get(4, 0), "Birth of Ada");
  // The place is appended to the notes after a blank line, and field 5 stays empty.
  EXPECT_EQ(ada.Get(6, 0), "Born at home\r\n\r\nPLACE: London");
  EXPECT_EQ(ada.Get(5, 0), "");
  EXPECT_EQ(ada.Get(7, 0), "Parish register");
  EXPECT_EQ(ada.Get(9, 0), "Family");
  EXPECT_EQ(ada.user_start_date().GetLowValue().date, BIGDATE(1815, 12, 10));
  EXPECT_TRUE(ada.IsImported());
  EXPECT_EQ((*list_)[1].Get(6, 0), "Married William King");
  // Without notes the place stands alone, with no blank line before it. The failed event leaves no
  // gap, so the fourth line is at index 2.
  EXPECT_EQ((*list_)[2].Get(6, 0), "PLACE: Leeds");
  EXPECT_EQ((*list_)[2].user_end_date().GetLowValue().date, BIGDATE(1852, 0, 0));
  EXPECT_EQ((*list_)[3].user_start_date().GetLowValue().date, BIGDATE(-44, 3, 15));
  EXPECT_TRUE(list_->GetCategoryID("Travel").IsValid());

  // The log numbers the error entry and lists its continuation line.
  const std::string log = Path("family.log");
  importer.writeStatsToLogFile(log.c_str(), list_->Schema(), true);
  EXPECT_NE(Read(log).find("Errors:\n-------\n1\tThere was an error reading from the file.\n\tEvent Number 2\n"),
            std::string::npos);
}

TEST_F(Genealogy, InvalidDatesAreErrorsAndTextsAreTerminated) {
  // 1900 is divisible by 100 but not by 400 and has no 29 February; 2000 has one.
  const std::string source = Write("odd.hst",
                                   "Leap day|1900|2|29|1900|2|29||||\n"
                                   "UNTERMINATED|1900|1|1|1900|1|1||||\n"
                                   "Month 13|2000|13|1|2000|1|1||||\n"
                                   "Valid leap day|2000|2|29|2000|2|29||||\n");
  EventImporter importer(source.c_str(), ErrorPath().c_str());
  EXPECT_FALSE(importer.import(nullptr, 0, list_.get()));
  EXPECT_EQ(importer.eventsAccepted(), 2u);
  EXPECT_EQ(importer.eventsRejected(), 2u);
  const std::string errors = Read(ErrorPath());
  EXPECT_NE(errors.find("\x01The date 1900-2-29 of event number 0 is not a valid date.\n"), std::string::npos);
  // One bad date rejects the event: the end date 2000-1-1 of this line is valid.
  EXPECT_NE(errors.find("\x01The date 2000-13-1 of event number 2 is not a valid date.\n"), std::string::npos);
  ASSERT_EQ(list_->Length(), 2);
  // The title fills the buffer except for one byte, which is kept for the ending zero.
  EXPECT_EQ((*list_)[0].Get(4, 0), std::string(GenealogyLibrary::kBufferSize - 1, 'x'));
  EXPECT_EQ((*list_)[1].Get(4, 0), "Valid leap day");
}

TEST_F(Genealogy, UnusableReadersAndFiles) {
  const std::string source = Write("one.hst", "Event|1900|1|1|1900|1|1||||\n");
  // A reader without one of the entry points, a relative path and a missing
  // library are all refused, and nothing stays loaded.
  for (const std::string& reader : {FakeReader("kvn_fake_genealogy_incomplete"),
                                    std::string("libkvn_fake_genealogy.so"), Path("missing/libvelmar.so")}) {
    GenealogyLibrary::SetPath(reader.c_str());
    EventImporter importer(source.c_str(), ErrorPath().c_str());
    EXPECT_FALSE(importer.import(nullptr, 0, list_.get())) << reader;
    // The whole file is compared, so each round must replace the text of the round before. This
    // message has neither a marker nor a line end.
    EXPECT_EQ(Read(ErrorPath()), "Could not load " + reader);
    EXPECT_FALSE(GenealogyLibrary::IsBound());
  }

  // A file the reader cannot open; the reader stays bound for the next import.
  GenealogyLibrary::SetPath(FakeReader("kvn_fake_genealogy").c_str());
  const std::string missing = Path("missing.hst");
  EventImporter importer(missing.c_str(), ErrorPath().c_str());
  EXPECT_FALSE(importer.import(nullptr, 0, list_.get()));
  EXPECT_EQ(Read(ErrorPath()), "Could not open " + missing + ". \n");
  EXPECT_TRUE(GenealogyLibrary::IsBound());
  EventImporter next(source.c_str(), ErrorPath().c_str());
  EXPECT_TRUE(next.import(nullptr, 0, list_.get()));
  // Only the last import adds an event; the refused ones left the list empty.
  EXPECT_EQ(list_->Length(), 1);
  // A successful import leaves no error file, not even the one from the failed import before it.
  EXPECT_FALSE(Exists(ErrorPath()));
}

TEST_F(Genealogy, IntoADocument) {
  const std::string source = Write("doc.hst", "A|1900|1|1|1900|1|1|Paris|x|y|z\nB|1901|1|1|1901|1|1||||\n");
  EVENT_ARRAY document(100, 10);
  EventImporter importer(source.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(importer.importIntoDocument(document, nullptr, 0, Path("doc.log").c_str()));
  ASSERT_EQ(document.Length(), 2);
  EXPECT_EQ(document[0].Get(6, 0), "x\r\n\r\nPLACE: Paris");
  EXPECT_NE(Read(Path("doc.log")).find("Number of events accepted: 2\n"), std::string::npos);
}

}  // namespace
