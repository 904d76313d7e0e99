/*
 * Represents the today line by a single device node that holds its rectangle, fill and visibility,
 * and forwards drawing, properties and journaling to it. The rectangle is set from outside through
 * Node(), and nothing is drawn until it has a height.
 */
#include "kvnlib/objects/CGTodayLine.h"

#include "Penrune/VectorQueue.h"

CGTodayLine::CGTodayLine() : CChartObject(KvnTypes::KVN_TODAY_LINE), m_node(KvnTypes::KVN_DEVICE_NODE) {
  // Clearing comes first so that it cannot undo the settings made below.
  m_node.Clear();
  m_node.SetNodeType(static_cast<NODE_TYPE>(15));
  m_node.Show(false);
  // The node may have no fill, in which case a default one is the starting point; otherwise its
  // other fill settings are kept.
  CFillStyle fill = m_node.GetFill() ? *m_node.GetFill() : CFillStyle();
  fill.SetKind(CFillStyle::SOLID);
  fill.SetColor1(0);
  m_node.SetFill(&fill, false);
  m_node.SetFgColor(nullptr);
}

CGTodayLine::CGTodayLine(const CGTodayLine& other) : CGTodayLine() { *this = other; }

CGTodayLine& CGTodayLine::operator=(const CGTodayLine& other) {
  if (&other != this) m_node = other.m_node;
  return *this;
}

CGTodayLine::~CGTodayLine() {
  try {
    // An exception leaving a destructor would end the program, so it is swallowed here.
    m_node.Clear();
  } catch (...) {
  }
}

std::shared_ptr<Penrune::VectorQueue> CGTodayLine::asVector() {
  // An inverted rectangle, such as top 3 and bottom 2, also counts as having no height.
  if (m_node.bottom - m_node.top <= 0) return nullptr;
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  m_node.asVector(queue);
  queue->clearCaches();
  return queue;
}

PropertyType CGTodayLine::GetProperty(PROPERTY_TYPE property) {
  switch (property) {
    case PROP_FILL: {
      if (!m_node.GetFill()) return {};
      const tagFILL_STYLE fill = m_node.GetFill()->Indirect();
      return PropertyType::FromFill(&fill);
    }
    case PROP_VISIBLE: return PropertyType::Bool(m_node.IsVisible());
    default: return {};
  }
}

void CGTodayLine::SetProperty(PROPERTY_TYPE property, PropertyType value) {
  // A value of the wrong kind for its property is ignored.
  if (property == PROP_FILL && value.AsFill()) {
    const CFillStyle fill(*value.AsFill());
    m_node.SetFill(&fill, false);
  } else if (property == PROP_VISIBLE && value.AsBool()) {
    m_node.Show(*value.AsBool());
  }
}

bool CGTodayLine::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!writeMember(m_node, op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGTodayLine::jread(JOURNAL_OPERATIONS& op) {
  // Reading into a copy leaves the node unchanged when the record is incomplete.
  CDeviceNode node(m_node);
  if (!readMember(node, op) || !endRead()) return false;
  m_node = node;
  return true;
}
