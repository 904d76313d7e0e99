// The threading rule at work: an import and a publish run on workers while
// the user-interface thread edits the document, undoes, redoes and lays the
// chart out, each side holding the model's lock only while it reads or
// changes the model. Under ThreadSanitizer (scripts/test --tsan) any
// access the rule leaves unguarded is reported; in the sanitizer builds
// the rule's own checks abort at a breach.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "kvnlib/base/ModelLock.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "testsupport/GoldenImage.h"

namespace {

class ThreadingRule : public kvn::test::DocumentFixture {
 protected:
  std::string WriteEvents(const std::string& name, int n) {
    const std::string path = m_scratch.file(name);
    std::ofstream out(path);
    for (int i = 0; i < n; ++i)
      out << "Imported " << i << "," << 1 + i % 28 << " Jun " << 1500 + i % 400 << ",,Group " << i % 5 << "\n";
    return path;
  }
};

TEST_F(ThreadingRule, AnImportAndAPublishOnWorkersWhileTheUserEditsAndUndoes) {
  {
    kvn::ModelLockGuard model;
    for (int i = 0; i < 60; ++i)
      ASSERT_GE(
        doc->AddEvent(MakeEvent(("Event " + std::to_string(i)).c_str(), ("1 Jan " + std::to_string(1700 + i)).c_str())),
        0);
  }
  const int rows = 2500;
  const std::string csv = WriteEvents("import.csv", rows);
  const std::string picture = m_scratch.file("published.png");

  std::atomic<int> running{2};
  bool imported = false, published = false;
  std::string importMessage, publishError;
  kvn::WorkProgress importJob = kvn::WorkProgress::Start(), publishJob = kvn::WorkProgress::Start();
  // The import starts once the publish has its drawing, so that the
  // picture is of the sixty events while the file is read and the drawing
  // painted at the same time.
  std::thread importer([&] {
    while (publishJob.Fraction() == 0 && running.load() == 2) std::this_thread::yield();
    imported = doc->ImportEventFile(csv, {4, 14, 15, 9}, importJob, importMessage);
    --running;
  });
  std::thread publisher([&] {
    published = doc->PublishChart(0, picture, publishError, publishJob);
    --running;
  });

  // The user meanwhile: an edit undone and redone and undone again, a new
  // layout, each a request of its own; the progress bars read the jobs.
  int requests = 0;
  double seenImport = 0, seenPublish = 0;
  while (running.load() > 0 || requests < 3) {
    {
      kvn::ModelLockGuard model;
      ASSERT_GE(doc->AddEvent(MakeEvent("Typed while busy", "4 Jul 1776")), 0);
      ASSERT_TRUE(doc->Undo());
      ASSERT_TRUE(doc->Redo());
      ASSERT_TRUE(doc->Undo());
    }
    {
      kvn::ModelLockGuard model;
      ASSERT_NE(doc->LayOutWorkingChart(), nullptr);
    }
    seenImport = std::max(seenImport, importJob.Fraction());
    seenPublish = std::max(seenPublish, publishJob.Fraction());
    ++requests;
  }
  importer.join();
  publisher.join();

  EXPECT_TRUE(imported) << importMessage;
  EXPECT_TRUE(published) << publishError;
  EXPECT_EQ(seenImport, 1.0);
  EXPECT_EQ(seenPublish, 1.0);
  kvn::ModelLockGuard model;
  // Every edit was undone; the import stayed.
  EXPECT_EQ(doc->Events().Length(), 60 + rows);
  auto bitmap = kvn::test::LoadPicture(picture);
  ASSERT_TRUE(bitmap);
  EXPECT_GT(bitmap->GetHeight(), 100);
}

}  // namespace
