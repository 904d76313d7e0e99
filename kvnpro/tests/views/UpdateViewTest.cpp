/*
 * Exercises a registry that keeps handlers under a hint or notification code, each with a
 * connection id. The tests register lambdas that count or record their calls, then dispatch and
 * look at the trace. The id sets the place in the calling order and must be free under its hint.
 * An update dispatch answers whether the hint has handlers, a notification dispatch whether one of
 * them took it.
 */
#include "kvnpro/views/UpdateView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvn::views::UpdateView;

TEST(UpdateView, HandlersRunByConnectionIdNegativeIdsFirst) {
  UpdateView registry;
  std::string order;
  // The letter is captured by value because the parameter is gone when the handler runs; order is
  // shared by reference.
  auto mark = [&order](char c) { return [&order, c](afx::CView*, afx::CObject*) { order += c; }; };
  EXPECT_EQ(registry.RegisterUpdateHandler(14, mark('a')), 0);
  EXPECT_EQ(registry.RegisterUpdateHandler(14, mark('b')), 1);
  // The chart list and the style pane take -2 and -1 after the others.
  EXPECT_EQ(registry.RegisterUpdateHandler(14, mark('S'), -1), -1);
  EXPECT_EQ(registry.RegisterUpdateHandler(14, mark('L'), -2), -2);
  EXPECT_TRUE(registry.DispatchUpdate(14, nullptr, nullptr));
  EXPECT_EQ(order, "LSab");
  EXPECT_FALSE(registry.DispatchUpdate(15, nullptr, nullptr));
}

TEST(UpdateView, AnExplicitIdInUseIsRefusedUnderItsHintOnly) {
  UpdateView registry;
  int first = 0, second = 0, other = 0;
  EXPECT_EQ(registry.RegisterUpdateHandler(5, [&](afx::CView*, afx::CObject*) { ++first; }, 7), 7);
  EXPECT_EQ(registry.RegisterUpdateHandler(5, [&](afx::CView*, afx::CObject*) { ++second; }, 7),
            static_cast<UpdateView::ConnectionId>(0x7FFFFFFFFFFFFFFF));
  // The same id under another hint is its own.
  EXPECT_EQ(registry.RegisterUpdateHandler(6, [&](afx::CView*, afx::CObject*) { ++other; }, 7), 7);
  // Automatic ids pass over the explicit ones already taken.
  for (int i = 0; i < 7; ++i) registry.RegisterUpdateHandler(5, [](afx::CView*, afx::CObject*) {});
  // The seven automatic ids before this one were 0 to 6; 7 is held by the explicit handler, so the
  // next is 8.
  EXPECT_EQ(registry.RegisterUpdateHandler(5, [](afx::CView*, afx::CObject*) {}), 8);
  registry.DispatchUpdate(5, nullptr, nullptr);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(other, 0);
}

TEST(UpdateView, AHandlerMayRegisterWhileTheHintIsDispatched) {
  UpdateView registry;
  int later = 0;
  registry.RegisterUpdateHandler(3, [&](afx::CView*, afx::CObject*) {
    registry.RegisterUpdateHandler(3, [&](afx::CView*, afx::CObject*) { ++later; });
  });
  // The handler added during this run waits for the next one. The second dispatch calls it once
  // and adds another, which again waits, so later is 1.
  registry.DispatchUpdate(3, nullptr, nullptr);
  EXPECT_EQ(later, 0);
  registry.DispatchUpdate(3, nullptr, nullptr);
  EXPECT_EQ(later, 1);
}

TEST(UpdateView, NotificationsAskEveryHandlerAndAnswerWhetherAnyTookIt) {
  UpdateView registry;
  int calls = 0;
  // Answering false does not end the dispatch, and neither does true: both handlers are called,
  // whatever the first one says.
  registry.RegisterNotifyHandler(100, [&](std::uintptr_t, const kvn::views::NotifyHeader*, long*) {
    ++calls;
    return false;
  });
  registry.RegisterNotifyHandler(100, [&](std::uintptr_t, const kvn::views::NotifyHeader*, long* result) {
    ++calls;
    *result = 9;
    return true;
  });
  long result = 0;
  kvn::views::NotifyHeader header{nullptr, 0, 100};
  EXPECT_TRUE(registry.DispatchNotify(0, &header, &result));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(result, 9);
  // A null header carries no code to look up, so the answer is false instead of a crash.
  EXPECT_FALSE(registry.DispatchNotify(0, nullptr, &result));
  header.code = 101;
  EXPECT_FALSE(registry.DispatchNotify(0, &header, &result));
}

}  // namespace
