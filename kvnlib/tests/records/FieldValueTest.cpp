// The value classes: stored bytes per version, unset values, and reads of
// values that the file cannot supply.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kvnlib/records/CBindingObjField.h"
#include "kvnlib/records/CBlobField.h"
#include "kvnlib/records/CDateField.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/records/CImageField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

// Gives each test a scratch folder and two helpers that take a value through a real file: Written
// returns the bytes a value stores, ReadFrom loads a value from bytes made by hand.
class FieldValueTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  std::filesystem::path dir = scratch_.path();

  // The bytes a value writes for the version.
  Bytes Written(const CFieldData& value, std::uint32_t version) {
    const auto path = dir / "written";
    BUFF_FILE* s = StreamOpenFile(path.c_str(), "w+b", 0, 4096);
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning Bytes cannot do.
    EXPECT_EQ(value.Write(s, version), 0);
    // Closed before the file is read back, as bytes may still sit in the stream's buffer.
    StreamCloseFile(s);
    return ReadFile(path);
  }
  // Reads the value from the bytes; returns Read's result.
  int ReadFrom(CFieldData& value, const Bytes& bytes, std::uint32_t size, std::uint32_t version) {
    // The file ends where `bytes` ends, while `size` is passed on separately, so a test can state
    // a size that the file does not hold.
    FixtureStream s(dir / "fixture", bytes);
    return value.Read(s.get(), size, version);
  }
};

TEST_F(FieldValueTest, NumbersStartUnsetAndStoreTheirLittleEndianBytes) {
  // Unset integers have all bits set: -1 when signed, the largest value when unsigned.
  EXPECT_EQ(CNumberField<std::int32_t>().m_value, -1);
  EXPECT_EQ(CNumberField<std::uint32_t>().m_value, 0xFFFFFFFFu);
  EXPECT_EQ(CNumberField<std::int16_t>().m_value, -1);
  EXPECT_EQ(CNumberField<std::uint16_t>().m_value, 0xFFFF);
  EXPECT_EQ(CNumberField<std::uint8_t>().m_value, 255);
  EXPECT_TRUE(CNumberField<bool>().m_value);
  EXPECT_EQ(CNumberField<std::int64_t>().m_value, -1);
  // Unset floating-point values are 2^64, not a NaN: 0x5F800000 as float and 0x43F0000000000000 as
  // double, both with a true exponent of 64 and an empty fraction.
  EXPECT_EQ(Written(CNumberField<float>(), 408), (Bytes{0x00, 0x00, 0x80, 0x5F}));
  EXPECT_EQ(Written(CNumberField<double>(), 408), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x43}));
  EXPECT_EQ(Written(CNumberField<std::uint32_t>(0x01020304), 408), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(Written(CNumberField<bool>(false), 408), (Bytes{0}));
  EXPECT_EQ(CNumberField<std::int16_t>().Size(408), 2);
}

TEST_F(FieldValueTest, ANumberReadsItsOwnSizeWhateverTheStoredSizeSays) {
  CNumberField<std::uint16_t> v;
  // Only the first two of the four bytes make the value: 0x34 + 0x12 * 256 = 0x1234.
  ASSERT_EQ(ReadFrom(v, {0x34, 0x12, 0xAA, 0xBB}, 4, 408), 0);
  EXPECT_EQ(v.m_value, 0x1234);
  CNumberField<double> d;
  // Here the stated size is too small: 2 is passed, yet all eight bytes are read, giving
  // 0x3FF0000000000000, which is 1.0.
  ASSERT_EQ(ReadFrom(d, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 2, 408), 0);
  EXPECT_EQ(d.m_value, 1.0);
}

TEST_F(FieldValueTest, ANumberCutShortFailsAndKeepsItsValue) {
  CNumberField<std::int32_t> v(7);
  // Two of the four bytes are there. The read must not leave a half-filled number behind, so the
  // old 7 stays.
  EXPECT_EQ(ReadFrom(v, {1, 2}, 4, 408), -1);
  EXPECT_EQ(v.m_value, 7);
}

TEST_F(FieldValueTest, TextsStoreTheirBytesWithoutTerminator) {
  // With no terminator in the file, a reader depends on the stored size to know where the text
  // ends.
  EXPECT_EQ(Written(CMemoField("ab"), 408), (Bytes{'a', 'b'}));
  EXPECT_EQ(CMemoField("ab").Size(408), 2);
  EXPECT_TRUE(Written(CMemoField(""), 408).empty());
  EXPECT_EQ(CMemoField().Size(408), 0);
}

TEST_F(FieldValueTest, TextReads) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t size;
    int result;
    std::string text;
  };
  // A size of 0 succeeds and clears the old text even though a byte could be read. A zero byte
  // ends the text early. Byte 0xE9 is e-acute in Windows-1252 and becomes the UTF-8 pair C3 A9.
  // Sizes beyond the file fail and leave the old text.
  const Case cases[] = {
      {"whole", {'a', 'b', 'c'}, 3, 0, "abc"},
      {"empty", {'x'}, 0, 0, ""},
      {"up to a zero byte", {'a', 0, 'c'}, 3, 0, "a"},
      {"Windows-1252", {'c', 'a', 'f', 0xE9}, 4, 0, "caf\xC3\xA9"},
      {"size past the end", {'a', 'b'}, 3, -1, "before"},
      {"size -1", {'a', 'b'}, 0xFFFFFFFFu, -1, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a text no case stores, so a failed read that keeps it can be told from one that
    // clears it.
    CMemoField v("before");
    EXPECT_EQ(ReadFrom(v, c.bytes, c.size, 408), c.result);
    EXPECT_EQ(v.m_text, c.text);
  }
}

TEST_F(FieldValueTest, BlobsAreRawBytesAndStartZeroed) {
  CBlobField<unsigned char, 32> v;
  EXPECT_EQ(Written(v, 408), Bytes(32, 0));
  Bytes bytes(32);
  // Bytes 1 to 32, so the last element shows that the whole blob was read and the first tells old
  // content from the nines of the short read below.
  for (int i = 0; i < 32; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
  ASSERT_EQ(ReadFrom(v, bytes, 32, 408), 0);
  EXPECT_EQ(v.m_data[31], 32);
  EXPECT_EQ(ReadFrom(v, Bytes(31, 9), 32, 408), -1);
  EXPECT_EQ(v.m_data[0], 1) << "a blob cut short keeps its bytes";
}

TEST_F(FieldValueTest, AnImageWithAnEmptyPathIsThirteenBytes) {
  CImageField v;
  EXPECT_EQ(v.Size(408), 13);
  // A four-byte length, the path with its terminator, then two four-byte numbers: 4 + 1 + 4 + 4 =
  // 13. The length counts the terminator, so an empty path stores 1.
  EXPECT_EQ(Written(v, 408), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ByteWriter w;
  w.U32(4).Text("a.b").U8(0).U32(5).U32(0xFFFFFFFF);
  // The bytes add up to 4 + 4 + 8 = 16 although 15 is passed as size; the read follows the length
  // inside the value and still gets the last number whole.
  ASSERT_EQ(ReadFrom(v, w.Get(), 15, 408), 0);
  EXPECT_EQ(v.m_path, "a.b");
  EXPECT_EQ(v.m_first, 5);
  EXPECT_EQ(v.m_second, -1);
}

TEST_F(FieldValueTest, AnImageWhoseLengthIsZeroNegativeOrPastTheEndFails) {
  // Zero leaves no room even for the terminator, the next two are negative as signed 32-bit
  // numbers, and 100 runs past the 15 bytes of the file.
  for (std::uint32_t n : {0u, 0x80000000u, 0xFFFFFFFFu, 100u}) {
    ByteWriter w;
    w.U32(n).Text("abc").U32(1).U32(2);
    CImageField v("kept", 1, 2);
    EXPECT_EQ(ReadFrom(v, w.Get(), 15, 408), -1) << n;
    EXPECT_EQ(v.m_path, "kept");
  }
}

TEST_F(FieldValueTest, BindingObjectsGrowAtVersion286) {
  BINDING_OBJ object(1, 2, 3, 4);
  object.SetAutoArrange(false);
  CBindingObjField v(object);
  const Bytes short_ = Written(v, 285);
  const Bytes long_ = Written(v, 286);
  ASSERT_EQ(short_.size(), 42u);
  ASSERT_EQ(long_.size(), 115u);
  EXPECT_EQ(v.Size(285), 42);
  EXPECT_EQ(v.Size(286), 115);
  // The longer form is the short one followed by 115 - 42 = 73 zero bytes, so the first 42 bytes
  // must not depend on the version.
  EXPECT_TRUE(std::equal(short_.begin(), short_.end(), long_.begin()));
  EXPECT_EQ(std::count(long_.begin() + 42, long_.end(), 0), 73);
  EXPECT_EQ(short_[0], 1);  // may not be auto-arranged
  CBindingObjField back;
  ASSERT_EQ(ReadFrom(back, short_, 42, 285), 0);
  EXPECT_FALSE(back.m_object.CanAutoArrange());
  EXPECT_EQ(back.m_object.right, 3.0);
  // Only 30 of the 42 bytes are there, so the read fails.
  EXPECT_EQ(ReadFrom(back, Bytes(short_.begin(), short_.begin() + 30), 42, 285), -1);
}

TEST_F(FieldValueTest, CopiesCarryTheValueAndItsWord) {
  CNumberField<std::int32_t> n(5);
  n.m_word = 9;
  auto copy = n.NewCopy();
  // The copy comes back as the base class; the cast also proves that it kept the exact number
  // class.
  auto* typed = dynamic_cast<CNumberField<std::int32_t>*>(copy.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->m_value, 5);
  EXPECT_EQ(typed->m_word, 9u);
  CBlobField<unsigned char, 128> blob;
  blob.m_word = 9;
  blob.m_data[3] = 7;
  auto blobCopy = blob.NewCopy();
  // Unlike a number's copy, a blob's copy takes the data but starts with a word of 0. The in-place
  // assignment test below relies on this difference too.
  EXPECT_EQ(blobCopy->m_word, 0u) << "a blob's copy leaves the word";
  using Blob = CBlobField<unsigned char, 128>;
  EXPECT_EQ(dynamic_cast<Blob*>(blobCopy.get())->m_data[3], 7);
}

// Records reset their working values from the template, and copy the
// record being written, in place: the result must be exactly a new copy's.
TEST_F(FieldValueTest, AnInPlaceAssignmentMakesWhatANewCopyMakes) {
  struct Case {
    const char* name;
    std::unique_ptr<CFieldData> source, target;
  };
  auto blob = std::make_unique<CBlobField<unsigned char, 32>>();
  blob->m_data[0] = 'x';
  const BIGDATE low(1865, 3, 12), high(1866, 1, 2);
  const CFuzzyDate date(&low, &high);
  CFuzzyDateTime when;
  when.Parse("4 Jul 1776 10:30 AM", nullptr);
  BINDING_OBJ placed;
  placed.right = 2.5;
  // Filled with push_back because an initializer list would copy its elements, and a Case holding
  // unique_ptrs can only be moved.
  std::vector<Case> cases;
  cases.push_back({"number", std::make_unique<CNumberField<std::int32_t>>(5), std::make_unique<CNumberField<std::int32_t>>()});
  cases.push_back({"double", std::make_unique<CNumberField<double>>(0.25), std::make_unique<CNumberField<double>>(9.0)});
  cases.push_back({"blob", std::move(blob), std::make_unique<CBlobField<unsigned char, 32>>()});
  // Long enough to need heap storage, and assigned over a text that is already there, so the old
  // one must be replaced.
  cases.push_back({"text", std::make_unique<CMemoField>("a text longer than any short-string buffer"),
                   std::make_unique<CMemoField>("old")});
  cases.push_back({"date", std::make_unique<CDateField>(date, 3), std::make_unique<CDateField>()});
  cases.push_back({"date-time", std::make_unique<CDateTimeField>(when), std::make_unique<CDateTimeField>()});
  cases.push_back({"image", std::make_unique<CImageField>("pictures/a.png", 4, 7), std::make_unique<CImageField>()});
  cases.push_back({"binding", std::make_unique<CBindingObjField>(placed), std::make_unique<CBindingObjField>()});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.source->m_word = 11;
    // Differs from the source's word, so a target that keeps its own word is noticed. The expected
    // word is the copy's, not the source's: 11 for a number but 0 for a blob.
    c.target->m_word = 22;
    const std::unique_ptr<CFieldData> copy = c.source->NewCopy();
    ASSERT_TRUE(c.target->AssignFrom(*c.source));
    EXPECT_EQ(typeid(*c.target), typeid(*copy));
    EXPECT_EQ(c.target->m_word, copy->m_word);
    EXPECT_EQ(Written(*c.target, 408), Written(*copy, 408));
    // Version 285 is checked as well because placements store their 42-byte form there and 115
    // bytes at 408.
    EXPECT_EQ(Written(*c.target, 285), Written(*copy, 285));
  }
  // Another class, or one that cannot assign in place, is refused and left
  // as it was.
  CNumberField<std::int32_t> number(5);
  // Both classes store four bytes, but the exact class decides, so a signed number refuses an
  // unsigned one.
  EXPECT_FALSE(number.AssignFrom(CNumberField<std::uint32_t>(6)));
  EXPECT_FALSE(number.AssignFrom(CMemoField("6")));
  EXPECT_EQ(number.m_value, 5);
  CEmbedFileField embedded;
  // Refused even from its own class, so a caller has to look at the result and fall back on a new
  // copy.
  EXPECT_FALSE(embedded.AssignFrom(CEmbedFileField("a.txt")));
}

// Values compare as they are stored: same class and same bytes. A pair
// that writes different bytes never compares equal; classes that do not
// compare answer "different".
TEST_F(FieldValueTest, SameValueMeansTheSameStoredBytes) {
  BINDING_OBJ box(CTRect<double>(1, 2, 3, 4));
  // -0.0 equals 0.0 under ==, but its sign bit is stored, so these two must count as different
  // values.
  BINDING_OBJ hidden = box, fixed = box, negativeZero(CTRect<double>(-0.0, 2, 3, 4)),
              zero(CTRect<double>(0.0, 2, 3, 4));
  hidden.Show(false);
  fixed.SetAutoArrange(false);
  struct Case {
    const char* name;
    std::unique_ptr<CFieldData> a, b;
    bool same;
  };
  // An array builds its elements in place, so the move-only cases can be listed directly.
  Case cases[] = {
      {"equal numbers", std::make_unique<CNumberField<std::int32_t>>(7), std::make_unique<CNumberField<std::int32_t>>(7), true},
      {"different numbers", std::make_unique<CNumberField<std::int32_t>>(7), std::make_unique<CNumberField<std::int32_t>>(8), false},
      {"unset numbers", std::make_unique<CNumberField<std::int32_t>>(), std::make_unique<CNumberField<std::int32_t>>(), true},
      {"number classes", std::make_unique<CNumberField<std::int32_t>>(7), std::make_unique<CNumberField<std::uint32_t>>(7), false},
      {"zero and negative zero", std::make_unique<CNumberField<double>>(0.0), std::make_unique<CNumberField<double>>(-0.0), false},
      {"equal doubles", std::make_unique<CNumberField<double>>(2.5), std::make_unique<CNumberField<double>>(2.5), true},
      {"equal texts", std::make_unique<CMemoField>("[ ,4,0]"), std::make_unique<CMemoField>("[ ,4,0]"), true},
      {"different texts", std::make_unique<CMemoField>("a"), std::make_unique<CMemoField>("a "), false},
      {"text and number", std::make_unique<CMemoField>("7"), std::make_unique<CNumberField<std::int32_t>>(7), false},
      {"equal placements", std::make_unique<CBindingObjField>(box), std::make_unique<CBindingObjField>(box), true},
      {"shown state", std::make_unique<CBindingObjField>(box), std::make_unique<CBindingObjField>(hidden), false},
      {"auto-arrange state", std::make_unique<CBindingObjField>(box), std::make_unique<CBindingObjField>(fixed), false},
      {"zero coordinates", std::make_unique<CBindingObjField>(zero), std::make_unique<CBindingObjField>(negativeZero), false},
      {"uncompared class", std::make_unique<CEmbedFileField>("a.txt"), std::make_unique<CEmbedFileField>("a.txt"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a->SameValue(*c.b), c.same);
    // Asked both ways round, since the answer must not depend on which value is asked.
    EXPECT_EQ(c.b->SameValue(*c.a), c.same);
    if (c.same) {
      EXPECT_EQ(Written(*c.a, 408), Written(*c.b, 408));
    } else if (typeid(*c.a) == typeid(*c.b) && typeid(*c.a) != typeid(CEmbedFileField)) {
      // Checked only within one class: an int32 7 and a uint32 7 differ as values yet store the
      // same four bytes. Embedded files are left out because they answer "different" even for the
      // same path.
      EXPECT_NE(Written(*c.a, 408), Written(*c.b, 408));
    }
  }
}

}  // namespace
