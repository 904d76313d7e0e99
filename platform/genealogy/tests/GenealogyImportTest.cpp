// The reader as the program uses it: the core library binds libvelmar.so
// beside itself and imports a GEDCOM family of four generations.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/exchange/GenealogyLibrary.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/base/cKVNobject.h"
#include "testsupport/LibraryFixture.h"

namespace {

class GenealogyImport : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    cKVNobjectDisableJournal quiet;
    list_ = std::make_unique<EVENT_ARRAY>(100, 10);
  }
  void TearDown() override {
    list_.reset();
    GenealogyLibrary::Release();
    LibraryFixture::TearDown();
  }
  std::unique_ptr<EVENT_ARRAY> list_;
};

TEST_F(GenealogyImport, Explore) {
  const std::string errors = Scratch().file("errors.txt");
  EventImporter importer(KVN_TEST_DATA_DIR "/valerii.hst", errors.c_str());
  (void)importer.import(nullptr, 0, list_.get());
  std::ifstream in(errors);
  std::stringstream all;
  all << in.rdbuf();
  std::cout << "errors: " << all.str() << "\n";
  for (int i = 0; i < list_->Length(); ++i) {
    const cEVENT& e = (*list_)[i];
    std::cout << e.Get(4, 0) << " | " << e.Get(14, 0) << " | " << e.Get(15, 0) << " | " << e.Get(16, 0) << " | "
              << e.Get(9, 0) << " | " << e.Get(6, 0) << " | " << e.Get(7, 0) << "\n";
  }
}

}  // namespace
