#pragma once
// A text of a chart: its style (font, colour, alignment), its binding
// rectangle, and its text with the "@" macros expanded. Wrapping and
// drawing come with the drawing primitives.
#include <cstdint>
#include <string>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CSzFuncParser.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CDeviceTextProperties.h"
#include "platform/win/WinTypes.h"

class CDeviceText : public CDeviceTextProperties, public BINDING_OBJ, public cKVNobject {
 public:
  // The macros of every chart text: "@" and a name registered by the
  // hosting program ("@TODAY").
  static CSzFuncParser FuncParser;

  // No macro expansion; the text is journaled.
  CDeviceText();
  // expandMacros: expand "@" macros; journalText: the text is part of the
  // journal image.
  CDeviceText(bool expandMacros, bool journalText);
  CDeviceText(const CDeviceText& other);
  CDeviceText& operator=(const CDeviceText& other);
  ~CDeviceText() override = default;

  // The text, the rectangle and the style back to their defaults.
  void Clear();

  const std::string& GetText() const { return m_text; }
  // Sets the text and expands its macros.
  void SetText(const char* text);
  // The text after macro expansion (the text itself when expansion is off
  // or changed nothing).
  const std::string& GetExpandedText() const { return m_ownExpansion ? m_expanded : m_text; }
  bool HasText() const { return !m_text.empty(); }
  // Expands the text again (a macro's value may have changed).
  void ExpandString();
  // The text colour as a value (0 when none is set); the pooled form is
  // CDeviceTextProperties::GetColor.
  COLORREF GetColor() const;
  void SetColor(COLORREF c);

  // The text's record: binding object, text (when journaled) and style.
  // jread reads the payload and trailer of a record whose header the caller
  // has read and changes nothing unless all of it was read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  std::string m_text;
  std::string m_expanded;      // the expansion when it differs from the text
  bool m_ownExpansion = false;  // m_expanded holds it
  bool m_expandMacros = false;
  bool m_journalText = true;
};
