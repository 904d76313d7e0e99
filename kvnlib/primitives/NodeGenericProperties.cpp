/*
 * Translates between property codes and the parts of a node's look, in both directions. Reading
 * wraps the pen, fill, shape, shadow or colour in a PropertyType. Writing first checks that the
 * value holds the expected kind, then passes the new part to the look's setter. The three switches
 * list the same seven codes, so a new code has to be added to each of them.
 */
#include "kvnlib/primitives/NodeGenericProperties.h"

bool IsNodeProperty(PROPERTY_TYPE type) {
  switch (type) {
    case PROP_LINE_WIDTH:
    case PROP_LINE_STYLE:
    case PROP_LINE_COLOR:
    case PROP_SHAPE:
    case PROP_FILL_FLAG:
    case PROP_SHADOW_DIRECTION:
    case PROP_FILL: return true;
    default: return false;
  }
}

PropertyType GetNodeProperty(const CDeviceNodePropertiesEx& look, PROPERTY_TYPE type) {
  const CPenStyle* pen = look.GetFgStyle();
  const CFillStyle* fill = look.GetFill();
  switch (type) {
    case PROP_LINE_WIDTH: {
      if (!pen) return {};
      return PropertyType::Double(pen->StoredWidth());
    }
    case PROP_LINE_STYLE: {
      if (!pen) return {};
      return PropertyType::Int(static_cast<std::int32_t>(pen->Style()));
    }
    case PROP_LINE_COLOR: return PropertyType::FromColor(look.GetFgColor());
    case PROP_SHAPE: {
      const NODE_TYPE* shape = look.GetNodeType();
      if (!shape) return {};
      return PropertyType::Int(*shape);
    }
    case PROP_FILL_FLAG: {
      if (!fill) return {};
      return PropertyType::Bool(fill->GetBevel() != 0);
    }
    case PROP_SHADOW_DIRECTION: {
      const CShadow* shadow = look.GetShadow();
      // A look without a shadow answers 0 rather than empty, unlike a missing pen, shape or fill.
      return PropertyType::Int(shadow ? shadow->GetDirection() : 0);
    }
    case PROP_FILL: {
      if (!fill) return {};
      const tagFILL_STYLE plain = fill->Indirect();
      return PropertyType::FromFill(&plain);
    }
    default: return {};
  }
}

bool SetNodeProperty(CDeviceNodePropertiesEx& look, PROPERTY_TYPE type, const PropertyType& value) {
  const CPenStyle* current = look.GetFgStyle();
  // Built for every code, but only the width and style cases hand it to the look, so setting a
  // fill does not give a penless look this default pen.
  CPenStyle pen = current ? *current : CPenStyle(CPenStyle::SOLID, CPenStyle::kDefaultWidth);
  switch (type) {
    case PROP_LINE_WIDTH: {
      const double* width = value.AsDouble();
      if (!width) return false;
      pen.SetWidth(*width);
      look.SetFgStyle(&pen);
      return true;
    }
    case PROP_LINE_STYLE: {
      const std::int32_t* style = value.AsInt();
      if (!style) return false;
      pen.SetStyle(static_cast<std::uint32_t>(*style));
      look.SetFgStyle(&pen);
      return true;
    }
    case PROP_LINE_COLOR: {
      const auto color = value.AsColor();
      if (!color) return false;
      look.SetFgColor(&*color);
      return true;
    }
    case PROP_SHAPE: {
      const std::int32_t* shape = value.AsInt();
      if (!shape) return false;
      look.SetNodeType(static_cast<NODE_TYPE>(*shape));
      return true;
    }
    case PROP_FILL_FLAG: {
      const bool* on = value.AsBool();
      const CFillStyle* fill = look.GetFill();
      if (!on || !fill) return false;
      CFillStyle changed = *fill;
      // Reading treats any nonzero bevel as true, while writing stores just 1 or 0: a bevel of 3
      // reads as true, and setting true again makes it 1.
      changed.SetBevel(*on ? 1 : 0);
      look.SetFill(&changed);
      return true;
    }
    case PROP_SHADOW_DIRECTION: {
      const std::int32_t* direction = value.AsInt();
      if (!direction) return false;
      // The whole shadow is replaced, not just its direction, as nothing of the previous one is
      // read.
      const CShadow shadow = CShadow::GetStandardShadow(*direction);
      look.SetShadow(&shadow);
      return true;
    }
    case PROP_FILL: {
      const tagFILL_STYLE* plain = value.AsFill();
      if (!plain) return false;
      const CFillStyle fill(*plain);
      look.SetFill(&fill);
      return true;
    }
    default: return false;
  }
}
