// Queue texts with hostile contents: whatever part of them is read, the
// queue it gives writes a text that reads back whole to the same text.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "Penrune/TextCommand.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"
#include "Penrune/VectorQueueWriter.h"

namespace Penrune {
namespace {

std::string Write(VectorQueue& queue) {
  std::ostringstream out;
  VectorQueueWriter writer;
  writer.init(&queue);
  writer.write(out);
  return out.str();
}

// A text that starts with NUL bytes comes to nothing once read: the line
// is refused rather than giving a Text without text, which writes a line
// ("text" without a value) that no reader accepts.
TEST(HostileQueueText, TextThatComesToNothingIsRefused) {
  const std::string lines[] = {
      std::string("SetRGB r 0.2 g 0.3 b 0.4 \n"),
      std::string("Text x 0.2 y 0.5 text ") + std::string(4, '\0') + "Hello\\nworld \n",
      std::string("Stroke \n"),
  };
  auto queue = std::make_shared<VectorQueue>();
  std::istringstream in(lines[0] + lines[1] + lines[2]);
  VectorQueueReader reader(queue.get());
  EXPECT_EQ(reader.read(in), 1);
  EXPECT_EQ(reader.errorLine(), 2);
  EXPECT_EQ(reader.errorText(), "parameters of Text rejected (3)");
  ASSERT_EQ(queue->num_commands(), 1);

  const std::string written = Write(*queue);
  auto again = std::make_shared<VectorQueue>();
  std::istringstream back(written);
  VectorQueueReader rereader(again.get());
  EXPECT_EQ(rereader.read(back), 0);
  EXPECT_EQ(Write(*again), written);

  // A NUL after the first character only ends the text.
  Text text;
  ParamMap params;
  VectorQueueReader::paramStrToMap(std::string(" x 1 y 2 text A") + '\0' + "B ", params);
  EXPECT_EQ(text.paramsFromStr(params), 0);
  EXPECT_EQ(text.getValue(), "A");
}

}  // namespace
}  // namespace Penrune
