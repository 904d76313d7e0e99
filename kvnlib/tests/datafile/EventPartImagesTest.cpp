// An event's field values, attachments and display settings, and the
// document's field schema, are written from images of their records with
// the bytes their working records give the plain way: texts of every
// length, empty chains, texts larger than the stream's buffer, records that
// end exactly at the end of the buffer or pass it by a byte, chains across
// many buffers, and a chain whose write fails part way.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/FilledRecordImage.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CEventRecord.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "kvnlib/tests/records/RecordTestUtil.h"
#include "testsupport/ScratchFolder.h"

using namespace kvntest;

namespace {

using kvn::datafile::FilledRecordImage;
using kvn::records::RecordImageWriter;

// What one way of writing gave: each write's result and chain head, the
// pool's last error and whether the write failed, Finish's result, and the
// file.
struct ImagedWrite {
  std::vector<std::int64_t> results;
  std::string error;
  Bytes bytes;
};

using ImagedChains = std::function<void(CKVNDataFile&, std::vector<std::int64_t>&)>;

// Writes the chains into a new file (its data limited to `limit` bytes
// when given), the plain way or the quick way.
ImagedWrite WriteImagedChains(const std::string& path, bool plain, const ImagedChains& write, std::uint32_t limit) {
  RecordImageWriter::SetPlainForTesting(plain);
  ImagedWrite out;
  {
    CKVNDataFile data(2);
    data.NumberPools(*GetPools());
    EXPECT_EQ(data.OpenWrite(path.c_str(), "", ""), 0);
    if (limit != 0) data.GetPool()->SetMaxOffsetForTesting(data.GetPool()->GetDataStart() + limit);
    write(data, out.results);
    out.error = data.GetPool()->LastError();
    const bool failed = data.GetPool()->HasFailed();
    out.results.push_back(failed);
    out.results.push_back(data.Finish(!failed));
  }
  RecordImageWriter::SetPlainForTesting(false);
  out.bytes = ReadFile(path);
  return out;
}

// A text of `length` bytes that differs from its neighbours.
std::string ImagedText(std::size_t length, std::uint32_t seed) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + (seed + 7 * i) % 26);
  return text;
}

// The writes of one event's parts, their results and heads kept.
void ImagedValues(CKVNDataFile& data, std::vector<std::int64_t>& results, CEventRecordDesc& schema,
                  const std::vector<std::string>& texts) {
  CEventRecord values(&schema);
  std::uint32_t id = 256;
  for (const std::string& text : texts) values.SetValue(id++, std::string_view(text));
  std::uint32_t head = 0;
  results.push_back(data.WriteFieldValues(values, head));
  results.push_back(head);
}

struct ImagedAttachment {
  std::string path, nickname;
  int kind;
};

void ImagedAttachments(CKVNDataFile& data, std::vector<std::int64_t>& results,
                       const std::vector<ImagedAttachment>& list) {
  ARRAY<CAttachment> attachments;
  for (const ImagedAttachment& entry : list) {
    CAttachment attachment;
    attachment.SetPath(entry.path.c_str());
    attachment.SetNickname(entry.nickname.c_str());
    attachment.SetDocType(static_cast<CGDocList::DOC_TYPE>(entry.kind));
    attachments.Insert(attachment, -1);
  }
  std::uint32_t head = 0;
  results.push_back(data.WriteAttachments(attachments, head));
  results.push_back(head);
}

void ImagedDisplay(CKVNDataFile& data, std::vector<std::int64_t>& results, CEventRecordDesc& schema, int sets) {
  constexpr KvnTypes::KVN_REPORT_TYPES kinds[] = {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART,
                                                  KvnTypes::KVN_RT_CHRONOLOGY, KvnTypes::KVN_RT_VERTICAL_CHART};
  cEVENT event(&schema);
  event.DropGraphicEventSets();
  for (int k = 0; k < sets; ++k)
    event.SetUseable(event.AddGraphicEventSet(kinds[k % 4], -1), k % 3 ? EV_IS_USEABLE : EV_NOT_USEABLE);
  std::uint32_t head = 0;
  results.push_back(data.WriteDisplaySettings(event, head));
  results.push_back(head);
}

CEventRecordDesc& ImagedSchema(CEventRecordDesc& schema, int fields) {
  for (int k = 0; k < fields; ++k)
    schema.Add(CEventFieldDesc(("Field " + std::to_string(k)).c_str(), static_cast<std::uint32_t>(256 + k)));
  return schema;
}

// Two chains of one attachment with empty texts (the second head less the
// first tells how long such a record is), then a chain whose first record
// (a long path) is followed by one that ends `past` bytes after the end of
// the stream's first buffer, and a third record.
void ImagedBufferEndChains(CKVNDataFile& data, std::vector<std::int64_t>& results, std::int64_t past) {
  ImagedAttachments(data, results, {{"", "", 0}});
  ImagedAttachments(data, results, {{"", "", 0}});
  const std::int64_t empty = results[3] - results[1];
  const std::int64_t filler = results[3] + empty;
  const std::int64_t after = CDataPool::kBufferSize - (empty + 10) + past;
  ImagedAttachments(data, results,
                    {{ImagedText(static_cast<std::size_t>(after - filler - empty), 1), "", 0},
                     {"0123456789", "", 1},
                     {"", "", 2}});
}

// The records of those chains lie where they were meant to, linked.
void ImagedBufferEndCheck(const std::vector<std::int64_t>& results, const Bytes& bytes, std::int64_t past) {
  using kvn::records::DecodeLE;
  const std::int64_t empty = results[3] - results[1];
  const std::int64_t filler = results[3] + empty;
  const std::int64_t after = CDataPool::kBufferSize - (empty + 10) + past;
  ASSERT_EQ(results[5], filler);
  ASSERT_GT(bytes.size(), std::size_t(after) + 8);
  EXPECT_EQ(DecodeLE<std::uint32_t>(bytes.data() + filler + 4), after);
  EXPECT_EQ(DecodeLE<std::uint32_t>(bytes.data() + after), filler);
  EXPECT_EQ(DecodeLE<std::uint32_t>(bytes.data() + after + 4), CDataPool::kBufferSize + past);
}

struct ImagedCase {
  const char* name;
  ImagedChains write;
  std::uint32_t limit = 0;
  // Checks of the file written the plain way.
  std::function<void(const std::vector<std::int64_t>&, const Bytes&)> check = {};
};

const std::vector<ImagedCase>& ImagedCases() {
  static const std::vector<ImagedCase> cases = {
      {"texts of every length and empty chains",
       [](CKVNDataFile& data, std::vector<std::int64_t>& results) {
         CEventRecordDesc schema;
         ImagedSchema(schema, 20);
         std::uint32_t head = 0;
         results.push_back(data.WriteFieldSchema(schema, head));
         results.push_back(head);
         for (std::uint32_t e = 0; e < 40; ++e) {
           std::vector<std::string> texts;
           for (std::uint32_t k = 0; k < 20; ++k) texts.push_back(ImagedText((e * 20 + k) % 311, e + k));
           ImagedValues(data, results, schema, texts);
           std::vector<ImagedAttachment> attachments;
           for (std::uint32_t a = 0; a < e % 5; ++a)
             attachments.push_back({ImagedText((e * 13 + a) % 90, a), ImagedText((e + a) % 3 == 0 ? 0 : e, a),
                                    static_cast<int>(e + a) % 7 - 1});
           ImagedAttachments(data, results, attachments);
           ImagedDisplay(data, results, schema, static_cast<int>(e % 6));
         }
         // No values at all, and values of a schema without fields.
         CEventRecordDesc none;
         ImagedValues(data, results, none, {});
         CEventRecord unbound;
         head = 7;
         results.push_back(data.WriteFieldValues(unbound, head));
         results.push_back(head);
       }},
      {"chains across many buffers",
       [](CKVNDataFile& data, std::vector<std::int64_t>& results) {
         std::mt19937 random(20261218);
         CEventRecordDesc schema;
         ImagedSchema(schema, 13);
         for (int e = 0; e < 900; ++e) {
           std::vector<std::string> texts;
           for (int k = 0; k < 13; ++k) texts.push_back(ImagedText(random() % 3 ? random() % 40 : random() % 700, random()));
           ImagedValues(data, results, schema, texts);
           ImagedAttachments(data, results,
                             {{ImagedText(random() % 200, 1), ImagedText(random() % 20, 2), 1},
                              {ImagedText(random() % 200, 3), "", 2}});
           ImagedDisplay(data, results, schema, 3);
         }
       }},
      {"texts larger than the buffer",
       [](CKVNDataFile& data, std::vector<std::int64_t>& results) {
         constexpr std::size_t kBuffer = CDataPool::kBufferSize;
         CEventRecordDesc schema;
         ImagedSchema(schema, 4);
         ImagedValues(data, results, schema, {"short", ImagedText(kBuffer + 1000, 1), "after", ""});
         ImagedAttachments(data, results,
                           {{"a", "b", 1}, {ImagedText(kBuffer - 30, 2), "", 0}, {ImagedText(kBuffer, 3), "x", 2},
                            {ImagedText(kBuffer - 83, 5), "x", 1}, {"c", "", 3}});
         ImagedValues(data, results, schema, {ImagedText(3 * kBuffer, 4), "", "", "last"});
       }},
      // The record before a chain's next one fills the buffer to its end:
      // the next record goes to the next buffer, linked from the full one.
      {"a record that ends at the end of the buffer",
       [](CKVNDataFile& data, std::vector<std::int64_t>& results) { ImagedBufferEndChains(data, results, 0); }, 0,
       [](const std::vector<std::int64_t>& results, const Bytes& bytes) { ImagedBufferEndCheck(results, bytes, 0); }},
      // The record is a byte longer than the rest of the buffer.
      {"a record a byte longer than the rest of the buffer",
       [](CKVNDataFile& data, std::vector<std::int64_t>& results) { ImagedBufferEndChains(data, results, 1); }, 0,
       [](const std::vector<std::int64_t>& results, const Bytes& bytes) { ImagedBufferEndCheck(results, bytes, 1); }},
      {"a chain whose write fails part way",
       [](CKVNDataFile& data, std::vector<std::int64_t>& results) {
         CEventRecordDesc schema;
         ImagedSchema(schema, 60);
         std::vector<std::string> texts;
         for (int k = 0; k < 60; ++k) texts.push_back(ImagedText(40, static_cast<std::uint32_t>(k)));
         ImagedValues(data, results, schema, texts);
       },
       2000},
  };
  return cases;
}

TEST(EventPartImagesTest, RecordsFromImagesAreTheRecordsOfThePlainWay) {
  kvn::test::ScratchFolder scratch;
  for (const ImagedCase& c : ImagedCases()) {
    SCOPED_TRACE(c.name);
    const std::string name = std::to_string(&c - ImagedCases().data());
    const ImagedWrite plain = WriteImagedChains(scratch.file(name + "plain.kvn"), true, c.write, c.limit);
    const ImagedWrite quick = WriteImagedChains(scratch.file(name + "quick.kvn"), false, c.write, c.limit);
    EXPECT_EQ(quick.results, plain.results);
    EXPECT_EQ(quick.error, plain.error);
    EXPECT_EQ(quick.bytes.size(), plain.bytes.size());
    EXPECT_TRUE(quick.bytes == plain.bytes);
    if (c.limit == 0) {
      // The file was written, every chain with it.
      EXPECT_GT(plain.bytes.size(), 1000u);
      EXPECT_EQ(plain.results.back(), 0);
      EXPECT_EQ(plain.results[plain.results.size() - 2], 0) << "the write did not fail";
      if (c.check) c.check(plain.results, plain.bytes);
    } else {
      EXPECT_NE(plain.results.front(), 0) << "the chain's write failed";
      EXPECT_EQ(plain.results[plain.results.size() - 2], 1) << "the write failed";
    }
  }
}

// The image serves a record type only when its stored fields are exactly
// the given 32-bit numbers and texts, and never while records are written
// the plain way.
TEST(EventPartImagesTest, ImageServesOnlyRecordsOfTheGivenNumbersAndTexts) {
  kvn::test::ScratchFolder scratch;
  CKVNDataFile data(2);
  data.NumberPools(*GetPools());
  ASSERT_EQ(data.OpenWrite(scratch.file("ready.kvn").c_str(), "", ""), 0);
  CDataRecord* values = data.GetWorkingRecord(64);
  ASSERT_NE(values, nullptr);
  struct Case {
    std::vector<std::uint32_t> numbers, texts;
    bool ready;
  };
  const Case cases[] = {
      {{615}, {616}, true},
      {{615}, {}, false},           // a stored text not given
      {{}, {616}, false},           // a stored number not given
      {{616}, {615}, false},        // a text given as a number, and the other way
      {{615}, {616, 9999}, false},  // a field the record lacks
      {{615, 615}, {616}, false},   // a field given twice
      {{615, 1, 2, 3}, {616}, false},  // more values than an image takes
  };
  for (const Case& c : cases) {
    FilledRecordImage image;
    EXPECT_EQ(image.Ready(*data.GetPool(), *values, c.numbers, c.texts), c.ready)
        << c.numbers.size() << " numbers, " << c.texts.size() << " texts";
  }
  FilledRecordImage image;
  RecordImageWriter::SetPlainForTesting(true);
  EXPECT_FALSE(image.Ready(*data.GetPool(), *values, std::vector<std::uint32_t>{615}, std::vector<std::uint32_t>{616}));
  RecordImageWriter::SetPlainForTesting(false);
  EXPECT_TRUE(image.Ready(*data.GetPool(), *values, std::vector<std::uint32_t>{615}, std::vector<std::uint32_t>{616}));
  EXPECT_NE(data.Finish(false), 0);
}

}  // namespace
