// The reader as the program uses it: the core library binds libvelmar.so
// beside itself and imports a GEDCOM family of four generations, with dates
// before the common era, qualified dates, places and notes; and the entry
// points themselves, called as an outside caller might.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/exchange/GenealogyLibrary.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "testsupport/LibraryFixture.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Reads in binary so that "\r\n" and picture bytes arrive unchanged. A file that cannot be opened
// gives an empty string, so a missing file shows up as a failed comparison in the caller.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Gives each test an empty event list on top of the library fixture, and lets go of the reader
// library afterwards so that the next test binds it afresh.
class GenealogyImport : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    cKVNobjectDisableJournal quiet;
    list_ = std::make_unique<EVENT_ARRAY>(100, 10);
  }
  // Goes in reverse of the set-up: the list goes first, then the reader library, and the base
  // fixture last.
  void TearDown() override {
    list_.reset();
    GenealogyLibrary::Release();
    LibraryFixture::TearDown();
  }
  // Field 4 holds the event's name. The first match wins, and the pointer leads into list_, so it
  // should not be kept once the list changes.
  const cEVENT* Find(const std::string& name) const {
    for (int i = 0; i < list_->Length(); ++i)
      if ((*list_)[i].Get(4, 0) == name) return &(*list_)[i];
    return nullptr;
  }
  std::unique_ptr<EVENT_ARRAY> list_;
};

TEST_F(GenealogyImport, AFamilyOfFourGenerations) {
  ASSERT_EQ(GenealogyLibrary::Path(), GenealogyLibrary::DefaultPath());  // the real reader, not a stand-in
  const std::string errors = Scratch().file("errors.txt");
  EventImporter importer(KVN_TEST_DATA_DIR "/valerii.hst", errors.c_str());
  ASSERT_TRUE(importer.import(nullptr, 0, list_.get())) << ReadAll(errors);
  // Read and accepted agree, so the importer turned none of the file's events away.
  EXPECT_EQ(importer.eventsRead(), 24u);
  EXPECT_EQ(importer.eventsAccepted(), 24u);
  ASSERT_EQ(list_->Length(), 24);

  // Eleven of the 24 events, picked for their forms of date, note and source. Years before the
  // common era are negative, a month or day of 0 was not given, and an empty BIGDATE stands for no
  // end.
  struct Expected {
    const char* name;
    BIGDATE start;
    BIGDATE end;
    const char* category;
    const char* notes;
    const char* source;
  } expected[] = {
      {"Birth of Marcus Valerius Corvus", BIGDATE(-120, 0, 0), BIGDATE(), "Birth",
       "Date: ABT 120 B.C.\r\n\r\nBorn on the family estate in the hills.\r\n\r\nPLACE: Tusculum, Latium", ""},
      {"Occupation of Marcus Valerius Corvus: Senator", BIGDATE(-85, 0, 0), BIGDATE(-70, 0, 0), "Occupation",
       "Date: FROM 85 B.C. TO 70 B.C.\r\n\r\nPLACE: Roma", ""},
      {"Death of Marcus Valerius Corvus", BIGDATE(-60, 0, 0), BIGDATE(), "Death",
       "Date: BEF 60 B.C.\r\n\r\nPLACE: Roma", "Annales of the Valerii, book II, 14"},
      {"Death of Aemilia Tertia", BIGDATE(-58, 0, 0), BIGDATE(-55, 0, 0), "Death",
       "Date: BET 58 B.C. AND 55 B.C.\r\n\r\nRemembered in an epitaph near the Via Appia.", ""},
      {"Birth of Lucius Valerius Corvus", BIGDATE(-90, 3, 12), BIGDATE(), "Birth", "PLACE: Roma", "Family letters"},
      // A Julian date, the day it was in the Gregorian calendar.
      {"Death of Lucius Valerius Corvus", BIGDATE(-44, 3, 13), BIGDATE(), "Death",
       "Date: @#DJULIAN@ 15 MAR 44 B.C.\r\n\r\nDied on the Ides of March,\r\nthe same day as the dictator.\r\n\r\n"
       "PLACE: Roma",
       ""},
      {"Consulship of Gaius Valerius Corvus", BIGDATE(-21, 0, 0), BIGDATE(), "Event", "PLACE: Roma",
       "Fasti consulares"},
      {"Death of Gaius Valerius Corvus", BIGDATE(4, 0, 0), BIGDATE(), "Death", "", ""},
      {"Death of Publius Valerius Corvus", BIGDATE(37, 0, 0), BIGDATE(), "Death",
       "Date: INT 37 (in the reign of Tiberius)\r\n\r\nPLACE: Capreae", ""},
      {"Marriage of Lucius Valerius Corvus and Julia Minor", BIGDATE(-66, 0, 0), BIGDATE(), "Marriage",
       "Date: ABT 66 B.C.\r\n\r\nPLACE: Ostia", ""},
      {"Divorce of Lucius Valerius Corvus and Julia Minor", BIGDATE(-40, 0, 0), BIGDATE(), "Divorce", "PLACE: Roma",
       ""},
  };
  // Looked up by name, so the order of the events in the list is not tested here.
  for (const Expected& x : expected) {
    SCOPED_TRACE(x.name);
    const cEVENT* e = Find(x.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->user_start_date().GetLowValue().date, x.start);
    EXPECT_EQ(e->user_end_date().GetLowValue().date, x.end);
    EXPECT_EQ(e->Get(9, 0), x.category);
    // The parts stand in a fixed order with a blank line between them: the date as written when it
    // is more than a plain one, then the notes, then the place. A part that is missing leaves no
    // gap, as the empty notes of Gaius's death show.
    EXPECT_EQ(e->Get(6, 0), x.notes);
    EXPECT_EQ(e->Get(5, 0), "");  // the place went into the notes
    EXPECT_EQ(e->Get(7, 0), x.source);
    EXPECT_TRUE(e->IsImported());
  }
  std::set<std::string> categories;
  for (int i = 0; i < list_->Length(); ++i) categories.insert((*list_)[i].Get(9, 0));
  // Taken over all 24 events, so it also reaches kinds the table leaves out, such as Graduation
  // and Residence.
  EXPECT_EQ(categories, (std::set<std::string>{"Birth", "Death", "Divorce", "Event", "Graduation", "Marriage",
                                                "Occupation", "Residence"}));
  // A category must also be known to the list under its name, not just stand as text in the event.
  for (const std::string& c : categories) EXPECT_TRUE(list_->GetCategoryID(c.c_str()).IsValid()) << c;
}

TEST_F(GenealogyImport, AFileTheReaderRefusesSaysWhyInTheErrorFile) {
  struct Case {
    const char* name;
    const char* bytes;
    const char* reason;
  } cases[] = {
      {"ansi.hst", "0 HEAD\n1 CHAR ANSI\n0 TRLR\n", "the file's character set \"ANSI\" cannot be read"},
      {"table.hst", "name|year\nAda|1815\n", "it is not a GEDCOM file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = Scratch().file(c.name);
    std::ofstream(source, std::ios::binary) << c.bytes;
    // Both rounds use the same error file name, so the check of how the text begins passes in the
    // second round only if the first round's message is gone.
    const std::string errors = Scratch().file("errors.txt");
    EventImporter importer(source.c_str(), errors.c_str());
    EXPECT_FALSE(importer.import(nullptr, 0, list_.get()));
    const std::string written = ReadAll(errors);
    // rfind with position 0 asks whether the text starts with this message.
    EXPECT_EQ(written.rfind("Could not open " + source + ". \n", 0), 0u) << written;
    EXPECT_NE(written.find(c.reason), std::string::npos) << written;
    // The importer keeps the reason as well, for callers that do not read the error file.
    EXPECT_NE(importer.openFailure().find(c.reason), std::string::npos) << importer.openFailure();
    EXPECT_EQ(list_->Length(), 0);
  }
}

// The program imports the family as a new timeline and publishes its
// chart; a file the reader refuses ends the run with one line.
TEST(GenealogyProgram, ImportsAHistoryFileAndPublishesIt) {
  kvn::test::ScratchFolder dir("program");
  // The display variables are removed so that the run cannot lean on a desktop session, and the
  // settings folder is moved into the scratch folder so that the user's own settings play no part.
  const std::string program = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME='" + dir.path() +
                              "' " + KVN_BINARY_DIR + "/bin/kvnpro";
  const std::string picture = dir.file("family.png");
  // Standard error goes to a file of its own, which becomes the failure message if the run does
  // not end with status 0.
  const std::string run = program + " -import " KVN_TEST_DATA_DIR "/valerii.hst -publish '" + picture + "' >'" +
                          dir.file("out") + "' 2>'" + dir.file("err") + "'";
  ASSERT_EQ(std::system(run.c_str()), 0) << ReadAll(dir.file("err"));
  // A PNG file starts with these four bytes, so an empty file or one of another kind fails here.
  EXPECT_EQ(ReadAll(picture).substr(0, 4), "\x89PNG");
  const std::string bad = dir.file("ansi.hst");
  std::ofstream(bad) << "0 HEAD\n1 CHAR ANSI\n0 TRLR\n";
  const std::string refused =
      program + " -import '" + bad + "' -publish '" + dir.file("x.png") + "' 2>'" + dir.file("err") + "'";
  // The refusal has to reach the exit status, so that a script can notice it, as well as the
  // message.
  EXPECT_NE(std::system(refused.c_str()), 0);
  const std::string err = ReadAll(dir.file("err"));
  EXPECT_NE(err.find("ansi.hst: the events could not be imported: the file's character set \"ANSI\" cannot be read"),
            std::string::npos)
      << err;
}

// The entry points, loaded as the binding loads them.
class VelmarEntryPoints : public ::testing::Test {
 protected:
  // RTLD_NOW resolves the library's symbols at once, so a missing one fails here and not in the
  // middle of a test; RTLD_LOCAL keeps its names from serving other libraries.
  void SetUp() override {
    handle_ = dlopen(GenealogyLibrary::DefaultPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  // GoogleTest calls this even after a fatal failure in SetUp, when the handle may still be null.
  void TearDown() override {
    if (handle_) dlclose(handle_);
  }
  template <class F>
  F Entry(const char* name) {
    // The cast checks nothing: F has to match the exported function's signature exactly. A name
    // that is not found gives null, which the test asserts against before calling.
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  void* handle_ = nullptr;
  kvn::test::ScratchFolder scratch_{"velmar"};
};

TEST_F(VelmarEntryPoints, TextsFitTheCallersBuffersAndDatesComeStartThenEnd) {
  auto open = Entry<int (*)(const char*)>("fnVelmar");
  auto next = Entry<int (*)()>("Velmar_getNextEvent");
  auto name = Entry<int (*)(char*, int)>("Velmar_getEventName");
  auto date = Entry<int (*)(int*, int*, int*, char*, char*)>("Velmar_getEventDate");
  auto note = Entry<int (*)(char*, int, char*, int, char*, int)>("Velmar_getEventNote");
  auto author = Entry<int (*)(char*, int)>("Velmar_getAuthor");
  auto reason = Entry<int (*)(char*, int)>("Velmar_getLastError");
  auto close = Entry<int (*)()>("close_Velmar");
  ASSERT_TRUE(open && next && name && date && note && author && reason && close);
  ASSERT_NE(dlsym(handle_, "Velmar_getEventPlace"), nullptr);
  // The entry points are all the library's own code that it exports.
  std::set<std::string> exported;
  // nm prints address, type and name for a defined symbol, and "T" marks exported code. If nm
  // cannot be run the set stays empty and the comparison fails.
  if (std::FILE* nm = popen(("nm -D --defined-only " + GenealogyLibrary::DefaultPath()).c_str(), "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, nm)) {
      std::istringstream fields(line);
      std::string address, type, symbol;
      if (fields >> address >> type >> symbol && type == "T") exported.insert(symbol);
    }
    pclose(nm);
  }
  // Compared as whole sets, so an extra export fails just as a missing one does.
  EXPECT_EQ(exported, (std::set<std::string>{"fnVelmar", "Velmar_getAuthor", "Velmar_getNextEvent",
                                             "Velmar_getEventName", "Velmar_getEventDate", "Velmar_getEventPlace",
                                             "Velmar_getEventNote", "close_Velmar", "Velmar_getLastError"}));

  char buffer[16];
  EXPECT_EQ(next(), -1);  // nothing open
  // The buffer was not initialised, so the empty string checked next shows that the call writes a
  // terminator even when it fails.
  EXPECT_EQ(name(buffer, sizeof buffer), -1);
  EXPECT_EQ(buffer[0], '\0');

  const std::string file = scratch_.file("long.hst");
  std::ofstream(file, std::ios::binary) << "0 HEAD\n1 SUBM @U@\n0 @U@ SUBM\n1 NAME Ann\n"
                                           "0 @I1@ INDI\n1 NAME \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n"
                                           "1 BIRT\n2 DATE ABT 44 B.C.\n1 RESI\n2 DATE BET 1 JAN 10 AND 2 FEB 20\n";
  // A successful open returns the number of events, here a birth and a residence.
  ASSERT_EQ(open(file.c_str()), 2);
  EXPECT_EQ(author(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "Ann");
  ASSERT_EQ(next(), 0);
  // "Birth of " and three of the seven two-byte letters fit in 16 bytes.
  EXPECT_EQ(name(buffer, sizeof buffer), 0);
  // Nine bytes of text, six of letters and the terminator fill the 16 exactly; a fourth letter
  // would need 18.
  EXPECT_STREQ(buffer, "Birth of \xC3\xA9\xC3\xA9\xC3\xA9");
  int year = 0, month = 0, day = 0;
  char approximate = 0, none = 0;
  // The call keeps its place within the event: the first call gives the start and the second the
  // end. The order of the calls therefore matters, and next() begins again with a start.
  date(&year, &month, &day, &approximate, &none);
  EXPECT_EQ((std::array<int, 5>{year, month, day, approximate, none}), (std::array<int, 5>{-44, 0, 0, 1, 0}));
  date(&year, &month, &day, &approximate, &none);
  // The birth has no end: the date comes back as zeros with the last flag set, while the
  // approximate flag stays as it was for the start.
  EXPECT_EQ((std::array<int, 5>{year, month, day, approximate, none}), (std::array<int, 5>{0, 0, 0, 1, 1}));
  ASSERT_EQ(next(), 0);
  // The two flags may be null when the caller has no use for them.
  date(&year, &month, &day, nullptr, nullptr);
  EXPECT_EQ((std::array<int, 3>{year, month, day}), (std::array<int, 3>{10, 1, 1}));
  date(&year, &month, &day, nullptr, nullptr);
  EXPECT_EQ((std::array<int, 3>{year, month, day}), (std::array<int, 3>{20, 2, 2}));
  char notes[64], source[64], category[4];
  EXPECT_EQ(note(notes, sizeof notes, source, sizeof source, category, sizeof category), 0);
  // "Residence" is cut to three letters, which leaves the fourth byte for the terminator.
  EXPECT_STREQ(category, "Res");
  EXPECT_EQ(note(nullptr, 0, nullptr, 0, nullptr, 0), 0);  // no buffers: nothing written
  EXPECT_EQ(next(), -1);
  EXPECT_EQ(close(), 0);
  // After closing, the answer is the same as before anything was opened.
  EXPECT_EQ(next(), -1);

  // Files that cannot be read: the reason is kept for the binding.
  EXPECT_EQ(open(scratch_.path().c_str()), -1);
  char why[128];
  EXPECT_EQ(reason(why, sizeof why), 0);
  EXPECT_STREQ(why, "it is not a regular file");
  EXPECT_EQ(open(scratch_.file("missing.hst").c_str()), -1);
  EXPECT_EQ(reason(why, sizeof why), 0);
  EXPECT_STREQ(why, "No such file or directory");
  EXPECT_EQ(open(nullptr), -1);
  EXPECT_EQ(open(file.c_str()), 2);
  // The open before this one failed on a null path, so an empty reason shows that a successful
  // open clears the old one.
  EXPECT_EQ(reason(why, sizeof why), 0);
  EXPECT_STREQ(why, "");
}

}  // namespace
