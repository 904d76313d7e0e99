// The smallest file: a pool with only the header record's template, opened
// for creating and closed, compared with the bytes composed by hand.
#include <gtest/gtest.h>

#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/RecordSchema.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

// The header record of version 408 with every field unset: id and stored
// value size, in id order.
const std::pair<std::uint32_t, std::uint32_t> kHeaderFields[] = {
    {7, 0},     {21, 4},  {22, 4},  {24, 4},  {25, 4},    {26, 4},    {27, 4},  {71, 4},  {72, 4},  {113, 4}, {135, 4},
    {169, 4},   {187, 4}, {201, 4}, {211, 4}, {218, 4},   {241, 4},   {248, 4}, {278, 4}, {279, 4}, {294, 4}, {307, 4},
    {594, 256}, {595, 4}, {596, 4}, {597, 4}, {603, 128}, {604, 128}, {611, 4}, {641, 4}, {751, 0}, {796, 4}};

// Builds the file front to back: the 32-character id and the version (36 bytes), the header
// record, two words and, with a footer, four zero bytes.
Bytes EmptyFile(const std::string& id, bool footer) {
  ByteWriter w;
  w.Id(id).U32(408);
  std::uint32_t size = 20;
  for (const auto& [fid, bytes] : kHeaderFields) size += 20 + bytes;
  // The stated size starts from 20 although these four words and the type take 18 bytes: with 640
  // bytes of field headers and 620 of values it says 1280, while the record occupies 1278.
  w.U32(0).U32(0).U32(0).U32(size).U16(2);
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < std::size(kHeaderFields); ++i) {
    const auto [fid, bytes] = kHeaderFields[i];
    const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
    const bool last = i + 1 == std::size(kHeaderFields);
    // Links are absolute offsets, 0 at both ends of the chain. Field 7 starts at 54 without a
    // value, so its next link is 54 + 20 + 0 = 74, where field 21 links back to 54.
    w.U32(previous).U32(last ? 0 : at + 20 + bytes).U32(fid).U32(0).U32(bytes);
    if (bytes == 4) {
      w.U32(0xFFFFFFFF);
    } else {
      w.Zeros(bytes);
    }
    previous = at;
  }
  // Without the 36 leading bytes, n is the record's length: 1314 - 36 = 1278.
  const std::uint32_t n = static_cast<std::uint32_t>(w.Size()) - 36;
  w.U32(46 + n).U32(0);
  if (footer) w.U32(0);
  return w.Get();
}

TEST(EmptyFileTest, HeaderOnlyPoolWritesExactlyTheHeader) {
  const kvn::test::ScratchFolder scratch;
  const std::filesystem::path dir = scratch.path();
  std::unique_ptr<CDataRecordTemplate> header;
  // The template list dies with the loop, so the header is moved out to outlive the pool, which
  // gets a raw pointer.
  for (auto& tmpl : BuildRecordTemplates())
    if (tmpl->m_type == kHeaderRecordType) header = std::move(tmpl);
  ASSERT_TRUE(header);
  const std::string id = "06350501850R4926987292I87D53ED7E";
  for (bool footer : {false, true}) {
    const auto file = dir / (footer ? "footer.kvn" : "plain.kvn");
    CDataPool pool(header.get(), {});
    ASSERT_EQ(pool.Open(file.c_str(), id.c_str(), 408, CDataPool::kCreate), 0);
    if (footer) {
      ASSERT_EQ(pool.WriteFooter(), 0);
    }
    ASSERT_EQ(pool.Close(), 0);
    const Bytes expected = EmptyFile(id, footer);
    EXPECT_EQ(ReadFile(file), expected);
    EXPECT_EQ(expected.size(), (footer ? 48u : 44u) + 1278u);
  }
}

}  // namespace
