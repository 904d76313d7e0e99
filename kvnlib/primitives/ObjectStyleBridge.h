#pragma once
// How chart objects reach their style classes. The style classes sit above
// the objects, so the style folder installs, for each class type, how a
// style is made from an object's look and how a style's look is given to
// an object. An object whose class has nothing installed hands out no
// style and takes none.
#include <cstdint>
#include <functional>

class CChartObject;
class CGBaseObjectStyle;

class ObjectStyleBridge {
 public:
  // A new style holding the object's look; the caller owns it.
  using Make = std::function<CGBaseObjectStyle*(const CChartObject& object)>;
  // Gives the object the look of style. against is the style whose values
  // stand in for the parts a style of another kind does not carry (an
  // event's current look, or a milestone template); null for the object's
  // own current look. A style the object does not take changes nothing.
  using Apply = std::function<void(CChartObject& object, const CGBaseObjectStyle& style,
                                   const CGBaseObjectStyle* against)>;
  struct Entry {
    Make make;
    Apply apply;
  };

  // Replaces what is installed for the class type.
  static void Install(std::uint16_t classType, Entry entry);
  // The object's classes installed as typed functions: the object is handed
  // over as Object (objects of another class are left alone).
  template <class Object>
  static void InstallFor(std::uint16_t classType, CGBaseObjectStyle* (*make)(const Object&),
                         void (*apply)(Object&, const CGBaseObjectStyle&, const CGBaseObjectStyle*)) {
    Install(classType, Entry{[make](const CChartObject& o) -> CGBaseObjectStyle* {
                               const auto* typed = dynamic_cast<const Object*>(&o);
                               return typed ? make(*typed) : nullptr;
                             },
                             [apply](CChartObject& o, const CGBaseObjectStyle& s, const CGBaseObjectStyle* a) {
                               if (auto* typed = dynamic_cast<Object*>(&o)) apply(*typed, s, a);
                             }});
  }

  // By the object's class type: a new style (null when nothing is
  // installed), and the style applied (nothing for a null style).
  static CGBaseObjectStyle* MakeStyle(const CChartObject& object);
  static void ApplyStyle(CChartObject& object, const CGBaseObjectStyle* style,
                         const CGBaseObjectStyle* against = nullptr);
};
