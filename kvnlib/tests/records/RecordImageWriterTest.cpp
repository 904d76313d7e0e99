// Records written straight into the stream's buffer hold the bytes the
// plain writer (item by item through the stream) gives: a few hundred
// records of every value class, of varied lengths (some larger than the
// stream's buffer), in interleaved chains, written once each way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "kvnlib/records/CBindingObjField.h"
#include "kvnlib/records/CBlobField.h"
#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/CDateField.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "testsupport/ScratchFolder.h"

namespace {

using kvn::records::RecordImageWriter;

// Type 7 holds one field of every value class, a field the current
// version no longer stores and one without value; type 8 a number and a
// text, type 9 an embedded file; type 10 the fields of type 7 whose
// values are encoded in place (written in one pass unless a value of
// another class stands in for one).
struct EveryClassSchema {
  CDataRecordTemplate header{2};
  CDataRecordTemplate seven{7};
  CDataRecordTemplate eight{8};
  CDataRecordTemplate nine{9};
  CDataRecordTemplate ten{10};
  EveryClassSchema() {
    header.AddField(CField<CMemoField, 7, 258, 408>());
    seven.AddField(CField<CNumberField<bool>, 101, 258, 408>());
    seven.AddField(CField<CNumberField<std::uint8_t>, 102, 258, 408>());
    seven.AddField(CField<CNumberField<std::int16_t>, 103, 258, 408>());
    seven.AddField(CField<CNumberField<std::uint16_t>, 104, 258, 408>());
    seven.AddField(CField<CNumberField<std::int32_t>, 105, 258, 408>());
    seven.AddField(CField<CNumberField<std::uint32_t>, 106, 258, 408>());
    seven.AddField(CField<CNumberField<float>, 107, 258, 408>());
    seven.AddField(CField<CNumberField<std::int64_t>, 108, 258, 408>());
    seven.AddField(CField<CNumberField<double>, 109, 258, 408>());
    seven.AddField(CField<CMemoField, 110, 258, 408>());
    seven.AddField(CField<CDateTimeField, 111, 258, 408>());
    seven.AddField(CField<CDateField, 112, 258, 408>());
    seven.AddField(CField<CBlobField<unsigned char, 32>, 113, 258, 408>());
    seven.AddField(CField<CBlobField<unsigned char, 128>, 114, 258, 408>());
    seven.AddField(CField<CBlobField<unsigned char, 256>, 115, 258, 408>());
    seven.AddField(CField<CBindingObjField, 116, 258, 408>());
    seven.AddField(CField<CNumberField<std::uint32_t>, 117, 258, 300>());  // retired
    seven.AddField(__CField(258, 408, 118));                               // no value
    eight.AddField(CField<CNumberField<std::uint32_t>, 201, 258, 408>());
    eight.AddField(CField<CMemoField, 202, 258, 408>());
    nine.AddField(CField<CEmbedFileField, 301, 258, 408>());
    for (const __CField& field : seven.m_fields)
      if (field.m_id != 112) ten.AddField(field);
  }
  std::vector<const CDataRecordTemplate*> Types() const { return {&seven, &eight, &nine, &ten}; }
};

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecordImageWriterTest : public ::testing::Test {
 protected:
  void TearDown() override { RecordImageWriter::SetPlainForTesting(false); }

  // Varied values for the fields of type 7 that the record has.
  template <class Pick, class Random>
  void Fill(CDataRecord& r, int i, Pick& pick, Random& random) {
    r.GetValue<CNumberField<bool>>(101)->m_value = pick(2) == 0;
    r.GetValue<CNumberField<std::uint8_t>>(102)->m_value = static_cast<std::uint8_t>(pick(256));
    r.GetValue<CNumberField<std::int16_t>>(103)->m_value = static_cast<std::int16_t>(pick(65536) - 32768);
    r.GetValue<CNumberField<std::uint16_t>>(104)->m_value = static_cast<std::uint16_t>(pick(65536));
    r.GetValue<CNumberField<std::int32_t>>(105)->m_value = static_cast<std::int32_t>(random());
    r.GetField(106)->SetValue(CNumberField<std::uint32_t>(static_cast<std::uint32_t>(random())));
    r.GetValue<CNumberField<float>>(107)->m_value = static_cast<float>(pick(1000)) / 7.0f;
    r.GetValue<CNumberField<std::int64_t>>(108)->m_value = -static_cast<std::int64_t>(random()) << 20;
    r.GetValue<CNumberField<double>>(109)->m_value = pick(3) == 0 ? -0.0 : pick(100000) / 3.0;
    // Texts from empty to longer than the stream's buffer.
    const int lengths[] = {0, 1, 40, 3000, CDataPool::kBufferSize + 5000};
    r.GetValue<CMemoField>(110)->m_text =
        std::string(static_cast<std::size_t>(lengths[pick(i % 50 ? 4 : 5)]), static_cast<char>('a' + pick(26)));
    const BIGDATE low(pick(4000) - 2000, static_cast<std::uint8_t>(1 + pick(12)), static_cast<std::uint8_t>(1 + pick(28)));
    BIGTIME time;
    time.Set(pick(24), pick(60), pick(60), 0);
    r.GetValue<CDateTimeField>(111)->m_value = CFuzzyDateTime(&low, pick(2) ? &time : nullptr, nullptr, nullptr);
    if (auto* date = r.GetValue<CDateField>(112)) date->m_extra = pick(1000);
    for (auto& b : r.GetValue<CBlobField<unsigned char, 32>>(113)->m_data) b = static_cast<unsigned char>(pick(256));
    r.GetValue<CBlobField<unsigned char, 128>>(114)->m_data[static_cast<std::size_t>(pick(128))] = 7;
    // Now and then without the largest value: shorter than its type's
    // layout says, also where the room left is less than the layout's.
    if (!r.GetFieldValue(115)) r.GetField(115)->SetValue(CBlobField<unsigned char, 256>());
    r.GetValue<CBlobField<unsigned char, 256>>(115)->m_data[static_cast<std::size_t>(pick(256))] = 9;
    if (i % 3 == 0) r.GetField(115)->m_value.reset();
    BINDING_OBJ& placement = r.GetValue<CBindingObjField>(116)->m_object;
    placement = BINDING_OBJ(pick(100), pick(3) == 0 ? -0.0 : pick(100), 200.25, -300);
    placement.Show(pick(2) == 0);
    placement.SetAutoArrange(pick(2) == 0);
    // Now and then a value of another class than the template's.
    if (i % 7 == 0) r.GetField(106)->SetValue(CMemoField("not a number"));
  }

  // Writes the same varied records through a pool, plainly or directly.
  // With `images`, records of type 10 are written from images made of
  // them (the others as they stand), at every place a record can fall.
  void WriteRecords(const std::filesystem::path& path, bool plain, std::uint32_t version = 408,
                    bool images = false) {
    RecordImageWriter::SetPlainForTesting(plain);
    std::mt19937 random(17);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    CDataPool pool(&schema.header, schema.Types());
    ASSERT_EQ(pool.Open(path.c_str(), "IMAGES", version, CDataPool::kCreate), 0);
    CDataRecord seven(schema.seven), eight(schema.eight), nine(schema.nine), ten(schema.ten);
    bool firstSeven = true, firstEight = true, firstTen = true;
    for (int i = 0; i < 500; ++i) {
      switch (pick(9)) {
        case 0:
        case 1:
        case 2: {
          Fill(seven, i, pick, random);
          ASSERT_EQ(firstSeven ? pool.WriteFirst(&seven) : pool.WriteNext(&seven), 0) << i;
          firstSeven = pick(9) == 0;
          break;
        }
        case 7:
        case 8: {
          Fill(ten, i, pick, random);
          // Now and then a record larger than the buffer, and one that just fits in an empty one.
          if (i % 41 == 0) ten.GetValue<CMemoField>(110)->m_text.assign(CDataPool::kBufferSize + 100, 'z');
          if (i % 43 == 0) ten.GetValue<CMemoField>(110)->m_text.assign(CDataPool::kBufferSize - 2000, 'y');
          RecordImageWriter::Image image;
          if (images && pool.MakeImage(ten, image)) {
            // An image of the record as filled, written twice now and then.
            ASSERT_EQ(pool.WriteImage(image, firstTen), 0) << i;
            if (i % 5 == 0) {
              ASSERT_EQ(pool.WriteImage(image, false), 0) << i;
            }
          } else {
            ASSERT_EQ(firstTen ? pool.WriteFirst(&ten) : pool.WriteNext(&ten), 0) << i;
            if (images && i % 5 == 0) {
              ASSERT_EQ(pool.WriteNext(&ten), 0) << i;
            }
          }
          firstTen = pick(9) == 0;
          break;
        }
        case 6: {
          nine.GetField(301)->SetValue(CEmbedFileField(embedded.string()));
          ASSERT_EQ(pool.WriteFirst(&nine), 0) << i;
          break;
        }
        default: {
          eight.GetValue<CNumberField<std::uint32_t>>(201)->m_value = static_cast<std::uint32_t>(i);
          eight.GetValue<CMemoField>(202)->m_text = std::string(static_cast<std::size_t>(pick(200)), 'x');
          ASSERT_EQ(firstEight ? pool.WriteFirst(&eight) : pool.WriteNext(&eight), 0) << i;
          firstEight = pick(5) == 0;
          break;
        }
      }
    }
    ASSERT_EQ(pool.WriteFooter(), 0);
    ASSERT_EQ(pool.Close(), 0);
  }

  kvn::test::ScratchFolder scratch;
  EveryClassSchema schema;
  std::filesystem::path embedded = std::filesystem::path(scratch.path()) / "embedded.bin";
};

// In the current version and in one old enough to store the short forms
// (placements, date-times) and the fields retired since.
TEST_F(RecordImageWriterTest, DirectRecordsHoldThePlainBytes) {
  std::ofstream(embedded, std::ios::binary) << std::string(70000, 'e') << "end";
  for (const std::uint32_t version : {408u, 280u}) {
    SCOPED_TRACE("version " + std::to_string(version));
    const std::string tag = std::to_string(version);
    const auto plain = std::filesystem::path(scratch.path()) / ("plain_" + tag + ".kvn");
    const auto direct = std::filesystem::path(scratch.path()) / ("direct_" + tag + ".kvn");
    WriteRecords(plain, true, version);
    if (HasFatalFailure()) return;
    WriteRecords(direct, false, version);
    if (HasFatalFailure()) return;
    const std::string a = FileBytes(plain), b = FileBytes(direct);
    // Several buffers' worth, so that records meet the buffer's end.
    EXPECT_GT(a.size(), std::size_t(8) * CDataPool::kBufferSize);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the files differ first at byte "
                        << std::distance(a.begin(), std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first);
  }
}

// Records written from images of themselves hold the bytes of the records
// written plainly (those whose values are not all encoded in place, or
// that are larger than the buffer, have no image and are written as they
// stand).
TEST_F(RecordImageWriterTest, ImagesHoldThePlainBytes) {
  std::ofstream(embedded, std::ios::binary) << std::string(70000, 'e') << "end";
  for (const std::uint32_t version : {408u, 280u}) {
    SCOPED_TRACE("version " + std::to_string(version));
    const std::string tag = std::to_string(version);
    const auto plain = std::filesystem::path(scratch.path()) / ("plain_" + tag + ".kvn");
    const auto imaged = std::filesystem::path(scratch.path()) / ("imaged_" + tag + ".kvn");
    WriteRecords(plain, true, version, true);
    if (HasFatalFailure()) return;
    WriteRecords(imaged, false, version, true);
    if (HasFatalFailure()) return;
    const std::string a = FileBytes(plain), b = FileBytes(imaged);
    EXPECT_GT(a.size(), std::size_t(8) * CDataPool::kBufferSize);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the files differ first at byte "
                        << std::distance(a.begin(), std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first);
  }
}

// Encoded into exactly the room it needs, a record gives the bytes it
// gives with room to spare and writes nothing past that room; one byte
// less is too little. Records with every value, with fewer bytes than
// their type's layout (the largest value missing) and with texts of
// several lengths, at offsets where the layout's part fits and where not.
TEST_F(RecordImageWriterTest, EncodesIntoExactlyTheRoomNeeded) {
  std::mt19937 random(29);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  RecordImageWriter writer;
  CDataRecord ten(schema.ten);
  constexpr unsigned char kGuard = 0xA5;
  for (int i = 1; i < 60; ++i) {
    Fill(ten, i, pick, random);
    ten.GetField(106)->SetValue(CNumberField<std::uint32_t>(7));  // every value encoded in place
    ten.GetValue<CMemoField>(110)->m_text.assign(static_cast<std::size_t>(pick(3) * pick(300)), 'q');
    for (const std::uint32_t version : {408u, 280u}) {
      SCOPED_TRACE("record " + std::to_string(i) + ", version " + std::to_string(version));
      const std::int64_t at = 1000 + 7 * i;
      std::vector<unsigned char> spare(1 << 16);
      const std::int64_t length =
          writer.Encode(spare.data(), static_cast<std::int64_t>(spare.size()), at, ten.m_work, 5, 77, version);
      ASSERT_GT(length, 0);
      std::vector<unsigned char> exact(static_cast<std::size_t>(length) + 64, kGuard);
      EXPECT_EQ(writer.Encode(exact.data(), length, at, ten.m_work, 5, 77, version), length);
      EXPECT_TRUE(std::equal(exact.begin(), exact.begin() + length, spare.begin()));
      EXPECT_EQ(std::count(exact.begin() + length, exact.end(), kGuard), 64);
      std::vector<unsigned char> short1(static_cast<std::size_t>(length) + 64, kGuard);
      EXPECT_EQ(writer.Encode(short1.data(), length - 1, at, ten.m_work, 5, 77, version), RecordImageWriter::kNoRoom);
      EXPECT_EQ(std::count(short1.begin() + (length - 1), short1.end(), kGuard), 65);
    }
  }
}

}  // namespace
