#pragma once
// A style holding one property set class under one style type number, and
// StyleClass, which gives each of the fifteen style classes its copying,
// comparison, records and fill access from its property set.
#include "kvnlib/themes/CGBaseObjectStyle.h"

template <class PropertySetT, unsigned N>
class CGObjectStyle : public CGBaseObjectStyle {
 public:
  using SetType = PropertySetT;
  static constexpr unsigned kType = N;

  CGObjectStyle() : CGBaseObjectStyle(N) {}
  explicit CGObjectStyle(const PropertySetT& set) : CGBaseObjectStyle(N), m_set(set) {}
  CGObjectStyle(const CGObjectStyle& other) : CGBaseObjectStyle(other), m_set(other.m_set) {}
  CGObjectStyle& operator=(const CGObjectStyle& other) {
    CGBaseObjectStyle::operator=(other);
    m_set = other.m_set;
    return *this;
  }
  CGObjectStyle& operator=(const PropertySetT& set) {
    m_set = set;
    return *this;
  }
  const char* whoAmI() const override { return "CGObjectStyle"; }

  const PropertySetT& Get() const { return m_set; }
  PropertySetT& Get() { return m_set; }
  const PropertySetT& Set(const PropertySetT& set) { return m_set = set; }

  bool operator==(const PropertySetT& set) const { return m_set == set; }
  bool operator!=(const PropertySetT& set) const { return m_set != set; }
  bool operator<(const PropertySetT& set) const { return m_set < set; }
  bool operator>(const PropertySetT& set) const { return m_set > set; }
  bool operator<=(const PropertySetT& set) const { return m_set <= set; }
  bool operator>=(const PropertySetT& set) const { return m_set >= set; }
  using CGBaseObjectStyle::operator==;
  using CGBaseObjectStyle::operator!=;
  using CGBaseObjectStyle::operator<;
  using CGBaseObjectStyle::operator>;

 protected:
  PropertySetT m_set;
};

// The operations every style class takes from its property set. Derived is
// the style class; sets without category fills keep the defaults of the
// map-fill operations.
template <class Derived, class PropertySetT, unsigned N>
class StyleClass : public CGObjectStyle<PropertySetT, N> {
 public:
  using Base = CGObjectStyle<PropertySetT, N>;
  using Base::Base;

  // The argument typed as this class when it is of this class's type.
  static Derived* FromStyle(CGBaseObjectStyle* style) {
    return style && style->Type() == N ? static_cast<Derived*>(style) : nullptr;
  }
  static const Derived* FromStyle(const CGBaseObjectStyle* style) {
    return style && style->Type() == N ? static_cast<const Derived*>(style) : nullptr;
  }

  CGBaseObjectStyle* Copy() const override { return new Derived(static_cast<const Derived&>(*this)); }
  CGBaseObjectStyle& CopyData(const CGBaseObjectStyle& other) override {
    if (const Derived* same = FromStyle(&other)) this->m_set = same->Get();
    return *this;
  }
  int Compare(const CGBaseObjectStyle* other) const override {
    const Derived* same = FromStyle(other);
    if (!same) return 1;
    if (this->m_set > same->Get()) return 1;
    if (this->m_set < same->Get()) return -1;
    return 0;
  }
  int Read(kvn::styles::RecordReader& in, int version) override {
    const std::int64_t before = in.Read();
    this->m_set.Read(in, Derived::SetVersion(version));
    return static_cast<int>(in.Read() - before);
  }
  int Write(kvn::styles::RecordWriter& out, int version) const override {
    const std::int64_t before = out.Written();
    this->m_set.Write(out, Derived::SetVersion(version));
    return static_cast<int>(out.Written() - before);
  }
  void GetFills(ARRAY<CFillStyle>& fills) const override { this->m_set.GetFills(fills); }
  void SetFills(const ARRAY<CFillStyle>& fills) override { this->m_set.SetFills(fills); }
  void GetMapFills(ARRAY<CFillStyle>&) const override {}
  int SetMapFills(const ARRAY<CFillStyle>&, int index) override { return index; }

  // The version handed to the property set's record.
  static int SetVersion(int version) { return version; }
};
