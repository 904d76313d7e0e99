#pragma once
// The peak of the bytes held at once, by libxml2 and by operator new
// together, since a meter was made: for checks that a reader keeps its
// memory near the size of what it reads. Both allocators are counted from
// the start of the test program (XmlMemoryMeter.cpp).
namespace kvn::test {

class XmlMemoryMeter {
 public:
  XmlMemoryMeter();
  // The largest number of bytes held at once beyond those held at the
  // meter's making.
  long long Peak() const;

 private:
  long long m_base;
};

}  // namespace kvn::test
