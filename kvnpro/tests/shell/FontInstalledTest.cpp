#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "kvnpro/shell/DocumentServices.h"
#include "platform/gdiplus/Font.h"

TEST(FontInstalled, KnownFamiliesOnly) {
  // The family the text layer draws an unnamed font with is surely there.
  LOGFONTA lf{};
  lf.lfHeight = -12;
  const auto font = kvn::gdi::Font::Create(lf);
  ASSERT_NE(font, nullptr);
  const std::string present = font->ResolvedFamily();
  ASSERT_FALSE(present.empty());
  std::string shouted = present;
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string face;
    bool installed;
  } cases[] = {{present, true},
               {shouted, true},  // family names compare without case
               {"No Such Face Installed", false},
               {"", false},
               {std::string(40, 'A'), false}};  // longer than a face name can be
  for (const Case& c : cases) EXPECT_EQ(kvn::shell::IsFontInstalled(c.face), c.installed) << c.face;
}
