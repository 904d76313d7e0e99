/*
 * Checks how a document passes hints to its views and how the tie between the two ends. The views
 * write what they are told into a shared log, so the tests see both who was told and in which
 * order. The views can come, go or change documents at any time, even during an update.
 */
#include "platform/afx/DocView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using afx::CDocument;
using afx::CObject;
using afx::CView;

struct Doc : CDocument {
  bool IsModified() const override { return false; }
  std::string GetTitle() const override { return "doc"; }
};

struct Note : CObject {
  std::string text;
};

struct Log {
  std::vector<std::string> lines;
};

// Writes one line per call, leaving out what is null: hint 9 with a note and a sender gives "a
// hint 9 event 7 from b", while hint 12 alone gives "a hint 12".
struct View : CView {
  View(std::string name, Log& log) : name(std::move(name)), log(log) {}
  void OnUpdate(CView* sender, long hint, CObject* object) override {
    auto* note = dynamic_cast<Note*>(object);
    log.lines.push_back(name + " hint " + std::to_string(hint) + (note ? " " + note->text : "") +
                        (sender ? " from " + static_cast<View*>(sender)->name : ""));
  }
  std::string name;
  Log& log;
};

TEST(DocView, EveryViewButTheSenderIsToldTheHintAndItsObject) {
  Log log;
  Doc doc;
  View a("a", log), b("b", log), c("c", log);
  for (View* v : {&a, &b, &c}) doc.AddView(v);
  Note note;
  note.text = "event 7";
  doc.UpdateAllViews(&b, 9, &note);
  doc.UpdateAllViews(nullptr, 12);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a hint 9 event 7 from b", "c hint 9 event 7 from b", "a hint 12",
                                                 "b hint 12", "c hint 12"}));
  EXPECT_EQ(a.GetDocument(), &doc);
}

TEST(DocView, HandlersPerHintAndViewsThatComeAndGoWhileTold) {
  Log log;
  Doc doc;
  View a("a", log);
  auto b = std::make_unique<View>("b", log);
  auto late = std::make_unique<View>("late", log);
  doc.AddView(&a);
  doc.AddView(b.get());
  // a's handler for hint 14 replaces OnUpdate for that hint, drops b and
  // adds another view: b is not told, the new view not yet.
  a.OnHint(14, [&](CView*, CObject*) {
    log.lines.push_back("a handles 14");
    // Destroying b takes it out of the document in the middle of the update, so the walk over the
    // views must cope with an entry that vanishes.
    b.reset();
    doc.AddView(late.get());
  });
  // A second handler for the same hint joins the first instead of replacing it, and they run in
  // the order they were added.
  a.OnHint(14, [&](CView*, CObject*) { log.lines.push_back("a handles 14 again"); });
  doc.UpdateAllViews(nullptr, 14);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a handles 14", "a handles 14 again"}));
  // The two left are a and late; late is told from the next update on.
  ASSERT_EQ(doc.Views().size(), 2u);

  log.lines.clear();
  doc.UpdateAllViews(nullptr, 15);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a hint 15", "late hint 15"}));
}

TEST(DocView, AViewOutlivingItsDocumentForgetsIt) {
  Log log;
  View a("a", log);
  {
    Doc doc;
    doc.AddView(&a);
    Doc other;
    other.AddView(&a);  // a view belongs to one document
    EXPECT_TRUE(doc.Views().empty());
    EXPECT_EQ(a.GetDocument(), &other);
  }
  // Both documents are gone here, and the last one cleared the view's pointer as it went.
  EXPECT_EQ(a.GetDocument(), nullptr);
}

}  // namespace
