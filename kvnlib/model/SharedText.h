#pragma once
// A text that never changes once made, held by every copy at once: the
// date templates that a chart's graphic events and their captions all
// carry are one text, not one copy per event. Setting a copy to another
// text gives that copy a text of its own; the others keep theirs.
#include <memory>
#include <string>
#include <string_view>

class SharedText {
 public:
  SharedText() = default;
  explicit SharedText(std::string_view text) { Set(text); }

  const std::string& str() const { return m_text ? *m_text : Empty(); }
  const char* c_str() const { return str().c_str(); }
  bool empty() const { return str().empty(); }

  // Keeps the held text when it already reads so.
  void Set(std::string_view text) {
    if (text == str()) return;
    m_text = text.empty() ? nullptr : std::make_shared<const std::string>(text);
  }
  // Holds the other's text too.
  void Share(const SharedText& other) { m_text = other.m_text; }

  // Whether both hold the same made text (two empty ones hold none).
  bool SameAs(const SharedText& other) const { return m_text == other.m_text; }

 private:
  static const std::string& Empty() {
    static const std::string none;
    return none;
  }

  std::shared_ptr<const std::string> m_text;
};
