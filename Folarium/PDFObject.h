#pragma once
// The object model of the PDF writer: every object of a file is built as a
// PDFObject and turns itself into PDF text with write(). Indirect objects
// take their object number from a process-wide counter when constructed;
// copies keep the number of the object they copy. Containers (Array,
// Dictionary) own deep copies of what is added to them; an indirect object
// appears in a container only through an IndirectRef.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Folarium/OutputBuffer.h"

namespace Folarium {

class IndirectRef;

class PDFObject {
 public:
  explicit PDFObject(bool indirect);
  PDFObject(const PDFObject&) = default;
  PDFObject& operator=(const PDFObject&) = default;
  virtual ~PDFObject() = default;

  // The object's complete text, with its indirect framing when indirect.
  virtual OutputBuffer write() const = 0;
  // Writes the same text to the stream and answers its length; an object
  // with much data (a stream) writes it without building the text first.
  virtual std::size_t writeTo(std::ostream& out) const;
  // Same class (or derived) with equal content.
  virtual bool equals(const PDFObject* other) const = 0;
  // A deep copy that keeps the object number.
  virtual std::unique_ptr<PDFObject> clone() const = 0;

  // A reference to this object; null when it is direct.
  std::unique_ptr<IndirectRef> makeReference() const;
  void writeObjectHeader(OutputBuffer& buffer) const;
  void writeObjectFooter(OutputBuffer& buffer) const;

  std::int32_t objectNumber() const { return number_; }
  std::int32_t generation() const { return generation_; }
  bool isIndirect() const { return indirect_; }

  // The highest object number given out so far, and a restart at 1.
  static std::int32_t lastObjectNumber();
  static void resetObjectNumbers();

 protected:
  // For references, which carry the numbers of the object they refer to.
  PDFObject(std::int32_t number, std::int32_t generation) : number_(number), generation_(generation) {}
  // Frames the text of a body as this object's text.
  OutputBuffer framed(const OutputBuffer& body) const;

 private:
  std::int32_t number_ = -1;
  std::int32_t generation_ = -1;
  bool indirect_ = false;
};

using PDFObjectPtr = std::unique_ptr<PDFObject>;

// Shared clone() for the leaf classes.
template <class Derived, class Base = PDFObject>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<PDFObject> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

class Numeric : public PDFObject {
 public:
  using PDFObject::PDFObject;
};

class Integer : public Cloneable<Integer, Numeric> {
 public:
  Integer(bool indirect, std::int32_t value) : Cloneable(indirect), value_(value) {}
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::int32_t value() const { return value_; }

 private:
  std::int32_t value_;
};

class Real : public Cloneable<Real, Numeric> {
 public:
  Real(bool indirect, float value) : Cloneable(indirect), value_(value) {}
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  float value() const { return value_; }

 private:
  float value_;
};

class Boolean : public Cloneable<Boolean> {
 public:
  Boolean(bool indirect, bool value) : Cloneable(indirect), value_(value) {}
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  bool value() const { return value_; }

 private:
  bool value_;
};

class Null : public PDFObject {
 public:
  Null() : PDFObject(false) {}
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  // A copy of a Null is always a fresh direct Null.
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<Null>(); }
};

// A name, stored without its leading solidus. Bytes that a PDF name cannot
// hold as they are (white space, delimiters, '#', bytes outside 0x21..0x7E)
// are written as '#' and two hexadecimal digits.
class Name : public Cloneable<Name> {
 public:
  Name() : Cloneable(false) {}
  Name(bool indirect, std::string_view text) : Cloneable(indirect), text_(text) {}
  Name(bool indirect, const char* text) : Cloneable(indirect), text_(text ? text : "") {}
  // The buffer's bytes up to the first zero byte.
  Name(bool indirect, const OutputBuffer& buffer);
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  const std::string& text() const { return text_; }
  // The escaped form of a name's text, without the solidus.
  static std::string escape(std::string_view text);

 private:
  std::string text_;
};

class PdfString : public PDFObject {
 public:
  using PDFObject::PDFObject;
};

// A byte string, always written in hexadecimal form (which needs no
// escaping). A no-break space byte 0xA0 is stored with a space before it.
class LiteralString : public Cloneable<LiteralString, PdfString> {
 public:
  LiteralString(bool indirect, std::string_view text);
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class HexString : public Cloneable<HexString, PdfString> {
 public:
  explicit HexString(const OutputBuffer& bytes) : Cloneable(false), text_(bytes) {}
  HexString(const HexString&) = default;
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;

 private:
  OutputBuffer text_;
};

class IndirectRef : public Cloneable<IndirectRef> {
 public:
  IndirectRef(std::int32_t number, std::int32_t generation) : Cloneable(number, generation) {}
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
};

class Array : public PDFObject {
 public:
  explicit Array(bool indirect) : PDFObject(indirect) {}
  Array(const Array& other);
  Array& operator=(const Array& other);
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<Array>(*this); }

  // Appends a copy; null adds nothing.
  void add(const PDFObject* value);
  void add(const PDFObject& value) { add(&value); }
  std::size_t size() const { return elements_.size(); }
  const PDFObject* at(std::size_t i) const { return elements_[i].get(); }

 private:
  std::vector<PDFObjectPtr> elements_;
};

class Dictionary : public PDFObject {
 public:
  explicit Dictionary(bool indirect) : PDFObject(indirect) {}
  Dictionary(const Dictionary& other);
  Dictionary& operator=(const Dictionary& other);
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<Dictionary>(*this); }

  // Appends copies of the key and the value; a null value is stored as a
  // Null so that keys and values stay parallel.
  void add(const Name& key, const PDFObject* value);
  void add(const Name& key, const PDFObject& value) { add(key, &value); }
  void add(std::string_view key, const PDFObject& value) { add(Name(false, key), &value); }
  std::size_t size() const { return keys_.size(); }
  // The first value under the key, or null.
  const PDFObject* find(std::string_view key) const;

 private:
  std::vector<Name> keys_;
  std::vector<PDFObjectPtr> values_;
};

// Shorthands for building dictionaries.
inline Name name(std::string_view text) { return Name(false, text); }
inline Integer integer(std::int32_t v) { return Integer(false, v); }
inline Real real(float v) { return Real(false, v); }

}  // namespace Folarium
