#pragma once
// The style classes of the fifteen style types.
//
//  0 CGFlagEventStyle      flag events            CFlagEventPropertySet
//  1 CGEventStyle          bar events             CBarEventPropertySet
//  2 CGAnnotationStyle     text boxes             CAnnotationPropertySet
//  3 CGImageStyle          pictures               CImagePropertySet
//  4 CDeviceAxisStyle      timescales             CAxisPropertySet
//  5 CGLegendStyle         legend                 CGLegendPropertySet
//  6 CGTitleStyle          chart title            CAnnotationPropertySet
//  7 CGFooterStyle         chart footer           CAnnotationPropertySet
//  8 CGBackgroundStyle     chart background       CBackgroundPropertySet
//  9 CConnectorStyle       connectors             CConnectorPropertySet
// 10 CGProjectEventStyle   project-chart tasks    CProjectEventPropertySet
// 11 CGTodayLineStyle      today line             CGTodayLinePropertySet
// 12 CGTableStyle          event table            CGTablePropertySet
// 13 CGMilestoneStyle      milestones             CBarEventPropertySet
// 14 CGPrjMilestoneStyle   project milestones     CProjectEventPropertySet
#include "kvnlib/themes/CAnnotationPropertySet.h"
#include "kvnlib/themes/CAxisPropertySet.h"
#include "kvnlib/themes/CBackgroundPropertySet.h"
#include "kvnlib/themes/CBarEventPropertySet.h"
#include "kvnlib/themes/CConnectorPropertySet.h"
#include "kvnlib/themes/CFlagEventPropertySet.h"
#include "kvnlib/themes/CGLegendPropertySet.h"
#include "kvnlib/themes/CGObjectStyle.h"
#include "kvnlib/themes/CGTablePropertySet.h"
#include "kvnlib/themes/CGTodayLinePropertySet.h"
#include "kvnlib/themes/CImagePropertySet.h"
#include "kvnlib/themes/CProjectEventPropertySet.h"

// The category-colour fill of a style: the fill of one of its nodes.
template <class Derived, class Set, unsigned N>
class MapFillStyleClass : public StyleClass<Derived, Set, N> {
 public:
  using StyleClass<Derived, Set, N>::StyleClass;
  void GetMapFills(ARRAY<CFillStyle>& fills) const override {
    kvn::themes::AppendFill(Derived::MapNode(this->m_set), fills);
  }
  // Sets the node's fill from fills[index] and returns index + 1; index
  // unchanged for an empty array or an index outside it.
  int SetMapFills(const ARRAY<CFillStyle>& fills, int index) override {
    if (fills.Length() == 0 || index < 0 || index >= fills.Length()) return index;
    Derived::MapNode(this->m_set).SetFill(&fills[index]);
    return index + 1;
  }
};

class CGFlagEventStyle : public MapFillStyleClass<CGFlagEventStyle, CFlagEventPropertySet, 0> {
 public:
  using MapFillStyleClass::MapFillStyleClass;
  const char* whoAmI() const override { return "CGFlagEventStyle"; }
  bool IsComplete() const override;
  static CDeviceNodePropertiesEx& MapNode(CFlagEventPropertySet& s) { return s.HeadNode(); }
  static const CDeviceNodePropertiesEx& MapNode(const CFlagEventPropertySet& s) { return s.HeadNode(); }
};

class CGEventStyle : public MapFillStyleClass<CGEventStyle, CBarEventPropertySet, 1> {
 public:
  using MapFillStyleClass::MapFillStyleClass;
  const char* whoAmI() const override { return "CGEventStyle"; }
  bool IsComplete() const override;
  // Whether a style made of this node and caption look would be complete,
  // without making it (a bar's style is made of its node and caption).
  static bool IsComplete(const CDeviceNodePropertiesEx& node, const CDeviceTextProperties& text);
  static CDeviceNodePropertiesEx& MapNode(CBarEventPropertySet& s) { return s.Node(); }
  static const CDeviceNodePropertiesEx& MapNode(const CBarEventPropertySet& s) { return s.Node(); }
};

class CGAnnotationStyle : public StyleClass<CGAnnotationStyle, CAnnotationPropertySet, 2> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CGAnnotationStyle"; }
  bool IsComplete() const override;
};

class CGImageStyle : public StyleClass<CGImageStyle, CImagePropertySet, 3> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CGImageStyle"; }
  bool IsComplete() const override;
};

class CDeviceAxisStyle : public StyleClass<CDeviceAxisStyle, CAxisPropertySet, 4> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CDeviceAxisStyle"; }
  bool IsComplete() const override;
};

class CGLegendStyle : public StyleClass<CGLegendStyle, CGLegendPropertySet, 5> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CGLegendStyle"; }
  bool IsComplete() const override;
};

class CGTitleStyle : public StyleClass<CGTitleStyle, CAnnotationPropertySet, 6> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CGTitleStyle"; }
  bool IsComplete() const override;
};

class CGFooterStyle : public StyleClass<CGFooterStyle, CAnnotationPropertySet, 7> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CGFooterStyle"; }
  bool IsComplete() const override;
};

class CGBackgroundStyle : public StyleClass<CGBackgroundStyle, CBackgroundPropertySet, 8> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CGBackgroundStyle"; }
  bool IsComplete() const override;
};

class CConnectorStyle : public StyleClass<CConnectorStyle, CConnectorPropertySet, 9> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CConnectorStyle"; }
  bool IsComplete() const override;
};

// The task's shadow is stored from theme version 17 on (and in the journal).
inline int ProjectSetVersion(int version) { return (version > 16 || version < 0) ? 1 : 0; }

class CGProjectEventStyle : public StyleClass<CGProjectEventStyle, CProjectEventPropertySet, 10> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CGProjectEventStyle"; }
  bool IsComplete() const override;
  static int SetVersion(int version) { return ProjectSetVersion(version); }
};

class CGTodayLineStyle : public StyleClass<CGTodayLineStyle, CGTodayLinePropertySet, 11> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CGTodayLineStyle"; }
  bool IsComplete() const override;
};

class CGTableStyle : public StyleClass<CGTableStyle, CGTablePropertySet, 12> {
 public:
  using StyleClass::StyleClass;
  const char* whoAmI() const override { return "CGTableStyle"; }
  bool IsComplete() const override;
};

class CGMilestoneStyle : public MapFillStyleClass<CGMilestoneStyle, CBarEventPropertySet, 13> {
 public:
  using MapFillStyleClass::MapFillStyleClass;
  // The bar set made from the project set.
  explicit CGMilestoneStyle(const CProjectEventPropertySet& project) { m_set = project; }
  const char* whoAmI() const override { return "CGMilestoneStyle"; }
  bool IsComplete() const override;
  static CDeviceNodePropertiesEx& MapNode(CBarEventPropertySet& s) { return s.Node(); }
  static const CDeviceNodePropertiesEx& MapNode(const CBarEventPropertySet& s) { return s.Node(); }
};

class CGPrjMilestoneStyle : public MapFillStyleClass<CGPrjMilestoneStyle, CProjectEventPropertySet, 14> {
 public:
  using MapFillStyleClass::MapFillStyleClass;
  // The project set made from the bar set.
  explicit CGPrjMilestoneStyle(const CBarEventPropertySet& bar) { m_set = bar; }
  const char* whoAmI() const override { return "CGPrjMilestoneStyle"; }
  bool IsComplete() const override;
  static int SetVersion(int version) { return ProjectSetVersion(version); }
  static CDeviceNodePropertiesEx& MapNode(CProjectEventPropertySet& s) { return s.Node(); }
  static const CDeviceNodePropertiesEx& MapNode(const CProjectEventPropertySet& s) { return s.Node(); }
};

// A new default style of the type (null above 14); the caller owns it.
CGBaseObjectStyle* NewStyleOfType(unsigned type);
