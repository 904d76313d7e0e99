#pragma once
// Streams, pages and page tree nodes of the object model.
#include <array>
#include <memory>

#include "Folarium/PDFObject.h"

namespace Folarium {

// A stream: its dictionary (the producer puts "Length" into it) and its
// bytes, written without any filter.
class Stream : public PDFObject {
 public:
  explicit Stream(bool indirect) : PDFObject(indirect), dictionary_(false) {}
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<Stream>(*this); }

  void setDictionary(const Dictionary& d) { dictionary_ = d; }
  void setData(const OutputBuffer& data) { data_ = data; }
  void setData(OutputBuffer&& data) { data_ = std::move(data); }
  std::size_t writeTo(std::ostream& out) const override;
  const Dictionary& dictionary() const { return dictionary_; }
  const OutputBuffer& data() const { return data_; }
  // The body text (dictionary, stream, data, endstream) without framing.
  OutputBuffer body() const;

 private:
  Dictionary dictionary_;
  OutputBuffer data_;
};

class Page : public PDFObject {
 public:
  Page();
  Page(const Page& other);
  OutputBuffer write() const override;
  // Pages are never shared.
  bool equals(const PDFObject*) const override { return false; }
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<Page>(*this); }

  void setParent(const IndirectRef& r) { parent_ = std::make_unique<IndirectRef>(r); }
  void setContents(const IndirectRef& r) { contents_ = std::make_unique<IndirectRef>(r); }
  void setGroup(const IndirectRef& r) { group_ = std::make_unique<IndirectRef>(r); }
  // Raise std::logic_error when a maximum lies below its minimum.
  void setMediaBox(float xmin, float ymin, float xmax, float ymax);
  // Raises std::logic_error for an empty box and std::domain_error for a
  // box that leaves the media box.
  void setCropBox(float xmin, float ymin, float xmax, float ymax);

  void addResource(const Name& key, const PDFObject* value) { resources_.add(key, value); }
  void addPattern(const Name& key, const PDFObject* value) { patterns_.add(key, value); }
  void addXObject(const Name& key, const PDFObject* value) { xobjects_.add(key, value); }
  void addExtGState(const Name& key, const PDFObject* value) { extGStates_.add(key, value); }
  void addFont(const Name& key, const PDFObject* value) { fonts_.add(key, value); }

 private:
  std::unique_ptr<IndirectRef> parent_, contents_, group_;
  // x minimum, x maximum, y minimum, y maximum.
  std::array<float, 4> media_{-1.0f, -1.0f, -1.0f, -1.0f};
  bool hasCrop_ = false;
  // x minimum, y minimum, x maximum, y maximum.
  std::array<float, 4> crop_{0, 0, 0, 0};
  Dictionary resources_{false}, patterns_{false}, xobjects_{false}, extGStates_{false}, fonts_{false};
};

class PageTreeNode : public PDFObject {
 public:
  explicit PageTreeNode(const Dictionary& d) : PDFObject(false), dictionary_(d) {}
  OutputBuffer write() const override { return dictionary_.write(); }
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<PageTreeNode>(*this); }

 private:
  Dictionary dictionary_;
};

}  // namespace Folarium
