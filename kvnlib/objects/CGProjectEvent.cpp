/*
 * Implements an event drawn as a bar plus a table row, where the bar carries the look and the row
 * only follows moves and copies. Property reads and writes go to the bar's node, apart from the
 * duration, which comes from the event. The bar holds an event pointer of its own beside the
 * base's, so copying and journal reading save it and put it back around each bar copy. Storage
 * comes from an arena or the heap, chosen by block size alone.
 */
#include "kvnlib/objects/CGProjectEvent.h"

#include "kvnlib/model/cEVENT.h"

void* CGProjectEvent::operator new(std::size_t size) {
  return size > Penrune::SlabArena::kLargestBlock ? ::operator new(size)
                                                  : Penrune::SlabArena::allocate(Penrune::SlabArena::ChartObjects, size);
}

void* CGProjectEvent::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return size > Penrune::SlabArena::kLargestBlock
             ? ::operator new(size, std::nothrow)
             : Penrune::SlabArena::tryAllocate(Penrune::SlabArena::ChartObjects, size);
}

// Must make the same size test as both forms of new, or a block would go back to the wrong
// allocator. The destructor is virtual, so size is that of the object's real class, even when
// deleted through a base pointer.
void CGProjectEvent::operator delete(void* p, std::size_t size) noexcept {
  if (size > Penrune::SlabArena::kLargestBlock)
    ::operator delete(p);
  else
    Penrune::SlabArena::release(p);
}

void CGProjectEvent::operator delete(void* p, const std::nothrow_t&) noexcept {
  // Only when a constructor throws after the nothrow form: the size is
  // this class's own.
  CGProjectEvent::operator delete(p, sizeof(CGProjectEvent));
}

CGProjectEvent::CGProjectEvent() : CGBaseEvent(KvnTypes::KVN_PROJECT_EVENT) {}

CGProjectEvent::CGProjectEvent(const CGProjectEvent& other) : CGProjectEvent() { Copy(&other); }

CGProjectEvent& CGProjectEvent::operator=(const CGProjectEvent& other) {
  Copy(&other);
  return *this;
}

void CGProjectEvent::SetParent(cEVENT* event) {
  CGBaseEvent::SetParent(event);
  m_bar.SetParent(event);
}

void CGProjectEvent::Offset(const double& dx, const double& dy) {
  m_bar.Offset(dx, dy);
  m_row.Offset(dx, dy);
}

// Answers null and changes nothing when other is null or not a project event.
const CGBaseEvent* CGProjectEvent::Copy(const CGBaseEvent* other) {
  const auto* project = dynamic_cast<const CGProjectEvent*>(other);
  if (project == nullptr) return nullptr;
  if (project == this) return this;
  CGBaseEvent::Copy(other);
  cEVENT* barEvent = m_bar.GetEvent();
  m_bar.Copy(&project->m_bar);
  m_bar.SetParent(barEvent);
  m_row = project->m_row;
  return this;
}

// The bar goes before the base part, and jread takes them in that same order.
bool CGProjectEvent::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!writeMember(m_bar, op) || !jwriteBasePart(op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

// Reads into temporaries, so a failure at any step returns before this object's bar or base values
// are replaced.
bool CGProjectEvent::jread(JOURNAL_OPERATIONS& op) {
  CGEVENT bar(m_bar);
  CGProjectEvent base;  // receives the base part
  // The temporary takes over this object's journal state, then its current base values, before it
  // reads the base part.
  base.cKVNobject::copy(*this, KEEP_READ_WRITE);
  base.CGBaseEvent::Copy(this);
  if (!readMember(bar, op) || !base.jreadBasePart(op) || !endRead()) return false;
  // The qualified call matters: the override would also copy the temporary's default bar and row
  // over the real ones.
  CGBaseEvent::Copy(&base);
  cEVENT* barEvent = m_bar.GetEvent();
  m_bar.Copy(&bar);
  m_bar.SetParent(barEvent);
  return true;
}

PropertyType CGProjectEvent::GetProperty(PROPERTY_TYPE type) {
  const CDeviceNode& node = m_bar.Node();
  const CPenStyle* pen = node.GetFgStyle();
  switch (type) {
    case PROP_LINE_WIDTH:
      if (pen == nullptr) return {};
      return PropertyType::Double(pen->StoredWidth());
    case PROP_LINE_STYLE:
      if (pen == nullptr) return {};
      return PropertyType::Int(static_cast<std::int32_t>(pen->Style()));
    case PROP_LINE_COLOR: return PropertyType::FromColor(node.GetFgColor());
    case PROP_SHAPE: {
      const NODE_TYPE* shape = node.GetNodeType();
      return shape ? PropertyType::Int(static_cast<std::int32_t>(*shape)) : PropertyType();
    }
    case PROP_FILL_FLAG: return PropertyType::Bool(node.GetFillEx().Indirect().bevel != 0);
    case PROP_SHADOW_DIRECTION: {
      const CShadow* shadow = node.GetShadow();
      return PropertyType::Int(shadow ? static_cast<std::int32_t>(shadow->GetDirection()) : 0);
    }
    case PROP_FILL: {
      const tagFILL_STYLE fill = node.GetFillEx().Indirect();
      return PropertyType::FromFill(&fill);
    }
    case PROP_DURATION: {
      const cEVENT* event = GetEvent();
      return event ? PropertyType::FromDuration(&event->duration()) : PropertyType();
    }
    default: return {};
  }
}

void CGProjectEvent::SetProperty(PROPERTY_TYPE type, PropertyType value) {
  CDeviceNode& node = m_bar.Node();
  // Builds a whole pen from one new value and the old pen's other one. Without an old pen the
  // other is 0: a width of 2.0 gives width 2.0 and style 0.
  auto setPen = [&node](const double* width, const std::int32_t* style) {
    const CPenStyle* old = node.GetFgStyle();
    CPenStyle pen(CPenStyle::SOLID, CPenStyle::kDefaultWidth);
    pen.SetWidth(width ? *width : (old ? old->StoredWidth() : 0.0));
    pen.SetStyle(static_cast<std::uint32_t>(style ? *style : (old ? static_cast<std::int32_t>(old->Style()) : 0)));
    node.SetFgStyle(&pen);
  };
  switch (type) {
    case PROP_LINE_WIDTH:
      if (const double* w = value.AsDouble()) setPen(w, nullptr);
      break;
    case PROP_LINE_STYLE:
      if (const std::int32_t* st = value.AsInt()) setPen(nullptr, st);
      break;
    case PROP_LINE_COLOR:
      if (const auto c = value.AsColor()) node.SetFgColor(&*c);
      break;
    case PROP_SHAPE:
      if (const std::int32_t* shape = value.AsInt()) node.SetNodeType(static_cast<NODE_TYPE>(*shape));
      break;
    case PROP_FILL_FLAG:
      if (const bool* on = value.AsBool()) {
        // Works on a copy of the current fill, so only the bevel changes.
        tagFILL_STYLE fill = node.GetFillEx().Indirect();
        fill.bevel = *on ? 1 : 0;
        const CFillStyle changed(fill);
        node.SetFillEx(&changed);
      }
      break;
    case PROP_SHADOW_DIRECTION:
      if (const std::int32_t* d = value.AsInt()) {
        const CShadow shadow = CShadow::GetStandardShadow(*d);
        node.SetShadow(&shadow);
      }
      break;
    case PROP_FILL:
      if (const tagFILL_STYLE* f = value.AsFill()) {
        const CFillStyle fill(*f);
        node.SetFillEx(&fill);
      }
      break;
    default: break;
  }
}
