/*
 * Keeps a chart's background as a fill in CGBackgroundProperties and draws it through a node. The
 * properties are the source of the look: asVector copies the fill into the node for each drawing,
 * and the node supplies the rectangle that SetSize changes. The journal record holds the
 * properties only, so reading one back leaves the node as it is.
 */
#include "kvnlib/objects/CGBackground.h"

#include "Penrune/VectorQueue.h"
#include "kvnlib/primitives/ObjectDrawing.h"

CGBackground::CGBackground() : CChartObject(KvnTypes::KVN_BACKGROUND), m_node(KvnTypes::KVN_DEVICE_NODE) { Clear(); }

CGBackground::CGBackground(const CGBackground& other) : CGBackground() { *this = other; }

CGBackground& CGBackground::operator=(const CGBackground& other) {
  if (&other == this) return *this;
  CGBackgroundProperties::operator=(other);
  CChartObject::operator=(other);
  m_node = other.m_node;
  return *this;
}

// Takes over the look only; the node keeps its rectangle.
CGBackground& CGBackground::operator=(const CGBackgroundProperties& properties) {
  CGBackgroundProperties::operator=(properties);
  return *this;
}

void CGBackground::SetSize(const double& width, const double& height, bool) {
  m_node.right = m_node.left + width;
  m_node.bottom = m_node.top + height;
}

void CGBackground::Clear() {
  m_node.Clear();
  SetFill(nullptr);
}

// Shape, fill and outline pen are set anew each time, so values given to the node directly do not
// survive a drawing.
std::shared_ptr<Penrune::VectorQueue> CGBackground::asVector() {
  m_node.SetFill(GetFill(), false);
  m_node.SetNodeType(static_cast<NODE_TYPE>(3));
  m_node.SetFgStyle(nullptr);
  return m_node.asVector();
}

PropertyType CGBackground::GetProperty(PROPERTY_TYPE property) {
  if (property != PROP_FILL) return {};
  const tagFILL_STYLE fill = GetFillEx().Indirect();
  return PropertyType::FromFill(&fill);
}

void CGBackground::SetProperty(PROPERTY_TYPE property, PropertyType value) {
  // Both images are written even when the property is not the fill and nothing changes.
  const bool journal = !IsJournalingSuppressed();
  if (journal) {
    jstartTransaction();
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  if (property == PROP_FILL && value.AsFill()) {
    const CFillStyle fill(*value.AsFill());
    SetFillEx(&fill);
  }
  if (journal) jwrite(JOURNAL_OPERATIONS::ChangeAfter);
}

bool CGBackground::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!CGBackgroundProperties::jwrite(*this, op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGBackground::jread(JOURNAL_OPERATIONS& op) {
  // Read into a local first, so a failure in the record or in endRead leaves the present fill
  // alone.
  CGBackgroundProperties read;
  if (!read.jread(*this, op) || !endRead()) return false;
  CGBackgroundProperties::operator=(read);
  return true;
}

// The image lives inside the node: the caller does not own it and must not keep it longer than the
// background. Any fill other than IMAGE, or none, answers null.
CDeviceImage* CGBackground::GetImage() {
  const CFillStyle* fill = GetFill();
  return fill && fill->GetKind() == CFillStyle::IMAGE ? &m_node.GetBgImage() : nullptr;
}

void CGBackground::Draw(kvn::gdi::DeviceContext* dc, const CTRect<double>&, const CTRect<double>& target) {
  const CTRect<double> box = bounds();
  DrawChartObject(*this, dc, &box, target);
}
