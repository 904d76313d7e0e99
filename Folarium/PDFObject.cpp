/*
 * Implements how PDF objects are numbered, written, compared and copied. A concrete write() builds
 * the bare text of its value and, where the object may be indirect, passes it to framed(), which
 * adds the object header and footer; containers call write() on their elements, so text is built
 * from the inside out. Numbers come from one shared counter when an indirect object is
 * constructed, so the order of construction decides the numbering. Containers clone what they are
 * given, and later changes to the original do not reach them.
 */
#include "Folarium/PDFObject.h"

#include <cstdio>

namespace Folarium {

namespace {

// One document is built at a time (the conversion entry points hold a lock).
std::int32_t g_nextObjectNumber = 1;

// Null when the object is null or of another class, which lets every equals() accept a null
// argument.
template <class T>
const T* as(const PDFObject* o) {
  return dynamic_cast<const T*>(o);
}

}  // namespace

// A direct object takes no number and keeps -1 for both fields, so it leaves no gap in the
// numbering.
PDFObject::PDFObject(bool indirect) : indirect_(indirect) {
  if (indirect) {
    number_ = g_nextObjectNumber++;
    generation_ = 0;
  }
}

std::int32_t PDFObject::lastObjectNumber() { return g_nextObjectNumber - 1; }
// Objects built before the restart keep their numbers, so they must not be written into the same
// document as objects built after it.
void PDFObject::resetObjectNumbers() { g_nextObjectNumber = 1; }

// The reference copies the numbers and holds no pointer, so it may outlive this object and can be
// made before the object is written.
std::unique_ptr<IndirectRef> PDFObject::makeReference() const {
  if (!indirect_) return nullptr;
  return std::make_unique<IndirectRef>(number_, generation_);
}

void PDFObject::writeObjectHeader(OutputBuffer& b) const {
  if (!indirect_) return;
  b.appendInteger(number_);
  b.appendSpace();
  b.appendInteger(generation_);
  b.appendString(" obj\n");
}

void PDFObject::writeObjectFooter(OutputBuffer& b) const {
  if (indirect_) b.appendString("\nendobj\n");
}

std::size_t PDFObject::writeTo(std::ostream& out) const {
  const OutputBuffer b = write();
  out.write(b.data(), std::streamsize(b.length()));
  return b.length();
}

// For object 7 the body "5" becomes "7 0 obj", "5" and "endobj" on lines of their own; a direct
// object's body comes back unchanged.
OutputBuffer PDFObject::framed(const OutputBuffer& body) const {
  OutputBuffer b;
  writeObjectHeader(b);
  b.appendBuffer(body);
  writeObjectFooter(b);
  return b;
}

// ---- scalars ----

OutputBuffer Integer::write() const {
  OutputBuffer body;
  body.appendInteger(value_);
  return framed(body);
}
// The class counts as well as the value: Integer 1 and Real 1.0 are not equal.
bool Integer::equals(const PDFObject* o) const {
  const auto* i = as<Integer>(o);
  return i && i->value_ == value_;
}

OutputBuffer Real::write() const {
  OutputBuffer body;
  body.appendReal(value_);
  return framed(body);
}
bool Real::equals(const PDFObject* o) const {
  const auto* r = as<Real>(o);
  return r && r->value_ == value_;
}

OutputBuffer Boolean::write() const {
  OutputBuffer body;
  body.appendBoolean(value_);
  return framed(body);
}
bool Boolean::equals(const PDFObject* o) const {
  const auto* b = as<Boolean>(o);
  return b && b->value_ == value_;
}

// Needs no framing, because a Null is constructed as direct.
OutputBuffer Null::write() const {
  OutputBuffer b;
  b.appendString("null");
  return b;
}
bool Null::equals(const PDFObject* o) const { return as<Null>(o) != nullptr; }

// ---- names and strings ----

Name::Name(bool indirect, const OutputBuffer& buffer) : Cloneable(indirect) {
  const std::string_view v = buffer.view();
  // Without a zero byte, find gives npos and substr takes the whole text.
  text_ = std::string(v.substr(0, v.find('\0')));
}

std::string Name::escape(std::string_view text) {
  static constexpr char kDelimiters[] = "()<>[]{}/%#";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Bytes above 0x7F may be negative as char; unsigned, 0xE9 is written as "#E9" and fits the
    // four-byte buffer with its terminating zero. A text "A B#" becomes "A#20B#23".
    const auto c = static_cast<unsigned char>(ch);
    bool plain = c >= 0x21 && c <= 0x7E;
    for (const char* d = kDelimiters; plain && *d; ++d) plain = c != static_cast<unsigned char>(*d);
    if (plain) {
      out.push_back(ch);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "#%02X", c);
      out.append(hex, 3);
    }
  }
  return out;
}

OutputBuffer Name::write() const {
  OutputBuffer body;
  body.appendString("/");
  body.appendString(escape(text_));
  return framed(body);
}
bool Name::equals(const PDFObject* o) const {
  const auto* n = as<Name>(o);
  return n && n->text_ == text_;
}

LiteralString::LiteralString(bool indirect, std::string_view text) : Cloneable(indirect) {
  text_.reserve(text.size());
  for (const char c : text) {
    // The bytes 41 A0 are stored as 41 20 A0 and written as <4120a0>. The space is added at
    // construction only, so clones do not gain another, but a new string built from text() would.
    if (static_cast<unsigned char>(c) == 0xA0) text_.push_back(' ');
    text_.push_back(c);
  }
}

OutputBuffer LiteralString::write() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(text_.size() * 2 + 2);
  hex.push_back('<');
  for (const char ch : text_) {
    const auto c = static_cast<unsigned char>(ch);
    hex.push_back(kHex[c >> 4]);
    hex.push_back(kHex[c & 15]);
  }
  hex.push_back('>');
  OutputBuffer body;
  body.appendString(hex);
  return framed(body);
}
bool LiteralString::equals(const PDFObject* o) const {
  const auto* s = as<LiteralString>(o);
  return s && s->text_ == text_;
}

// The buffer goes between the brackets as it is, so it must already hold hexadecimal digits, not
// raw bytes.
OutputBuffer HexString::write() const {
  OutputBuffer body;
  body.appendString("<");
  body.appendBuffer(text_);
  body.appendString(">");
  return framed(body);
}
bool HexString::equals(const PDFObject* o) const {
  const auto* h = as<HexString>(o);
  return h && h->text_.equals(text_);
}

// The numbers are those of the object referred to. The reference itself is direct, so it gets no
// framing and makeReference() on it gives null.
OutputBuffer IndirectRef::write() const {
  OutputBuffer b;
  b.appendInteger(objectNumber());
  b.appendSpace();
  b.appendInteger(generation());
  b.appendString(" R");
  return b;
}
bool IndirectRef::equals(const PDFObject* o) const {
  const auto* r = as<IndirectRef>(o);
  return r && r->objectNumber() == objectNumber() && r->generation() == generation();
}

// ---- containers ----

Array::Array(const Array& other) : PDFObject(other) {
  elements_.reserve(other.elements_.size());
  for (const auto& e : other.elements_) elements_.push_back(e->clone());
}

Array& Array::operator=(const Array& other) {
  // Clearing the elements would destroy the source when an array is assigned to itself.
  if (this == &other) return *this;
  // Copies the number and the indirect flag too, so the target takes on the other object's
  // identity.
  PDFObject::operator=(other);
  elements_.clear();
  for (const auto& e : other.elements_) elements_.push_back(e->clone());
  return *this;
}

void Array::add(const PDFObject* value) {
  if (value) elements_.push_back(value->clone());
}

OutputBuffer Array::write() const {
  OutputBuffer body;
  body.appendString("[");
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    if (i) body.appendSpace();
    body.appendBuffer(elements_[i]->write());
  }
  body.appendString("]");
  return framed(body);
}

bool Array::equals(const PDFObject* o) const {
  const auto* a = as<Array>(o);
  if (!a || a->elements_.size() != elements_.size()) return false;
  for (std::size_t i = 0; i < elements_.size(); ++i)
    if (!elements_[i]->equals(a->elements_[i].get())) return false;
  return true;
}

Dictionary::Dictionary(const Dictionary& other) : PDFObject(other), keys_(other.keys_) {
  values_.reserve(other.values_.size());
  for (const auto& v : other.values_) values_.push_back(v->clone());
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this == &other) return *this;
  PDFObject::operator=(other);
  keys_ = other.keys_;
  values_.clear();
  for (const auto& v : other.values_) values_.push_back(v->clone());
  return *this;
}

void Dictionary::add(const Name& key, const PDFObject* value) {
  // The value goes in before the key: loops run to keys_.size(), so if storing the key throws, no
  // key is left without a value.
  values_.push_back(value ? value->clone() : std::make_unique<Null>());
  // The key is rebuilt as a direct name, since an indirect one would write its object framing
  // inside the dictionary. Repeated keys are kept, and find() answers the first.
  keys_.push_back(Name(false, key.text()));
}

const PDFObject* Dictionary::find(std::string_view key) const {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].text() == key) return values_[i].get();
  return nullptr;
}

OutputBuffer Dictionary::write() const {
  OutputBuffer body;
  body.appendString("<< ");
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    body.appendBuffer(keys_[i].write());
    body.appendSpace();
    body.appendBuffer(values_[i]->write());
    body.appendString("\n");
  }
  body.appendString(">>");
  return framed(body);
}

// Compares entries by position, so the same entries added in another order are not equal.
bool Dictionary::equals(const PDFObject* o) const {
  const auto* d = as<Dictionary>(o);
  if (!d || d->keys_.size() != keys_.size()) return false;
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (!keys_[i].equals(&d->keys_[i]) || !values_[i]->equals(d->values_[i].get())) return false;
  return true;
}

}  // namespace Folarium
