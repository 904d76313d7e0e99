/*
 * Checks how a ByteStream gets its bytes and how a ByteStreamLineReader cuts them into lines. A
 * stream either wraps a caller's block or owns bytes that were allocated or loaded from a file or
 * a resource, and a failed call leaves it empty. The reader works on a stream, which must outlive
 * it, and returns nullptr once no line is left.
 */
#include "kvnlib/foundation/ByteStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvnlib/foundation/ByteStreamLineReader.h"
#include "kvnlib/tests/foundation/FileBytes.h"
#include "testsupport/ScratchFolder.h"
#include "platform/win/ResourceModule.h"

namespace {

// Every line the reader hands out, in order.
std::vector<std::string> Lines(std::string bytes) {
  // The parameter is this function's own copy, so the buffer stays alive while the stream and the
  // reader work on it.
  ByteStream stream(bytes.data(), static_cast<int>(bytes.size()));
  ByteStreamLineReader reader(stream);
  std::vector<std::string> lines;
  while (const char* line = reader.ReadLine()) lines.emplace_back(line);
  // A null line must mean that the bytes ran out, not that the reader stopped early.
  EXPECT_TRUE(reader.AtEnd());
  return lines;
}

}  // namespace

TEST(ByteStreamLineReader, LineBreaksAndEdgeCases) {
  using L = std::vector<std::string>;
  // Each line comes back ending in one LF, whichever break it had and even if it had none. The NUL
  // case passes its length of 5, since a plain literal would stop at the NUL; the reader then
  // drops "B" but still resumes after the LF, at "C".
  struct Case {
    const char* name;
    std::string bytes;
    L lines;
  } cases[] = {
      {"CR LF, LF, CR", "A\r\nB\nC\rD\n", L{"A\n", "B\n", "C\n", "D\n"}},
      {"no final line break", "A\nBC", L{"A\n", "BC\n"}},
      {"two bytes, no break", "AB", L{"AB\n"}},
      {"one byte", "Z", L{"Z\n"}},
      {"empty", "", L{}},
      {"empty lines", "\n\n", L{"\n", "\n"}},
      {"CR CR LF", "A\r\r\nB", L{"A\n", "\n", "B\n"}},
      {"LF CR is two breaks", "A\n\rB", L{"A\n", "\n", "B\n"}},
      {"NUL ends the line's text", std::string("A\0B\nC", 5), L{"A\n", "C\n"}},
      {"final CR alone", "A\r", L{"A\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.name;
}

TEST(ByteStreamLineReader, FirstLineRewinds) {
  std::string bytes = "one\ntwo\nthree\n";
  ByteStream stream(bytes.data(), static_cast<int>(bytes.size()));
  ByteStreamLineReader reader(stream);
  EXPECT_STREQ(reader.ReadLine(), "one\n");
  EXPECT_STREQ(reader.ReadLine(), "two\n");
  EXPECT_STREQ(reader.ReadLine(), "three\n");
  EXPECT_EQ(reader.ReadLine(), nullptr);
  // Works even after the end was reached, and moves the position: the next ReadLine continues with
  // the second line.
  EXPECT_STREQ(reader.ReadFirstLine(), "one\n");
  EXPECT_STREQ(reader.ReadLine(), "two\n");
}

TEST(ByteStream, WrapAllocateAndReset) {
  char block[4] = {'a', 'b', 'c', 'd'};
  ByteStream wrapped(block, 4);
  EXPECT_EQ(wrapped.GetSize(), 4);
  EXPECT_FALSE(wrapped.IsOwned());
  wrapped.Reset();  // never frees the caller's block
  EXPECT_EQ(wrapped.GetSize(), 0);
  EXPECT_EQ(block[0], 'a');
  // A negative size counts as 0.
  EXPECT_EQ(ByteStream(block, -1).GetSize(), 0);

  ByteStream owned;
  ASSERT_TRUE(owned.Allocate(16));
  EXPECT_TRUE(owned.IsOwned());
  // Fresh memory is zeroed; the explicit length makes the comparison cover all 16 bytes.
  EXPECT_EQ(std::string(owned.GetData(), 16), std::string(16, '\0'));
  // A refused size also drops the 16 bytes held before.
  EXPECT_FALSE(owned.Allocate(-1));
  EXPECT_EQ(owned.GetSize(), 0);
  EXPECT_EQ(owned.GetData(), nullptr);
}

TEST(ByteStream, LoadFromFile) {
  const kvn::test::ScratchFolder scratch;
  const std::string dir = scratch.path();
  // The length of 15 keeps the NUL and what follows it, so a load that treats the file as text
  // would fail here.
  const std::string content("%!PS\r\nline\0two\n", 15);
  WriteFileBytes(dir + "/pic.eps", content);
  WriteFileBytes(dir + "/empty.eps", "");

  ByteStream stream;
  ASSERT_TRUE(stream.LoadFromFile((dir + "/pic.eps").c_str()));
  EXPECT_TRUE(stream.IsOwned());
  EXPECT_EQ(std::string(stream.GetData(), stream.GetSize()), content);

  // An empty file loads successfully and replaces the former 15 bytes.
  ASSERT_TRUE(stream.LoadFromFile((dir + "/empty.eps").c_str()));
  EXPECT_EQ(stream.GetSize(), 0);
  ByteStreamLineReader reader(stream);
  EXPECT_EQ(reader.ReadFirstLine(), nullptr);

  EXPECT_FALSE(stream.LoadFromFile((dir + "/missing.eps").c_str()));
  EXPECT_FALSE(stream.LoadFromFile(dir.c_str()));  // a folder cannot be read
  EXPECT_EQ(stream.GetSize(), 0);
}

TEST(ByteStream, LoadFromResource) {
  kvn::ResourceModule module;
  module.Add(kvn::RT_RCDATA, "Globe", {'G', '\n'});
  module.Add(kvn::RT_RCDATA, kvn::ResourceIdName(101), {'1'});
  module.Add(kvn::RT_RCDATA, "Empty", {});
  module.Add(11, "Other", {'x'});

  ByteStream stream;
  // Names match regardless of case.
  ASSERT_TRUE(stream.LoadFromResource(&module, "GLOBE"));
  EXPECT_EQ(std::string(stream.GetData(), stream.GetSize()), "G\n");
  ASSERT_TRUE(stream.LoadFromResource(&module, 101));
  EXPECT_EQ(std::string(stream.GetData(), stream.GetSize()), "1");
  // Unlike an empty file, an empty resource counts as a failure.
  EXPECT_FALSE(stream.LoadFromResource(&module, "Empty"));
  EXPECT_FALSE(stream.LoadFromResource(&module, "Other"));  // another type
  EXPECT_FALSE(stream.LoadFromResource(&module, "Missing"));
  EXPECT_FALSE(stream.LoadFromResource(nullptr, "Globe"));
  // The "1" loaded earlier is gone after the failures.
  EXPECT_EQ(stream.GetSize(), 0);
}
