#include "kvnlib/primitives/CDeviceText.h"

CSzFuncParser CDeviceText::FuncParser;

CDeviceText::CDeviceText() : CDeviceText(false, true) {}

CDeviceText::CDeviceText(bool expandMacros, bool journalText)
    : cKVNobject(KvnTypes::KVN_DEVICE_TEXT, true), m_expandMacros(expandMacros), m_journalText(journalText) {}

CDeviceText::CDeviceText(const CDeviceText& other)
    : CDeviceTextProperties(other),
      BINDING_OBJ(other),
      cKVNobject(other),
      m_text(other.m_text),
      m_expanded(other.m_expanded),
      m_ownExpansion(other.m_ownExpansion),
      m_expandMacros(other.m_expandMacros),
      m_journalText(other.m_journalText) {}

CDeviceText& CDeviceText::operator=(const CDeviceText& other) {
  if (&other == this) return *this;
  CDeviceTextProperties::operator=(other);
  BINDING_OBJ::operator=(other);
  cKVNobject::operator=(other);
  m_text = other.m_text;
  m_expanded = other.m_expanded;
  m_ownExpansion = other.m_ownExpansion;
  m_expandMacros = other.m_expandMacros;
  return *this;
}

void CDeviceText::Clear() {
  SetRectEmpty();
  init();
  m_text.clear();
  m_expanded.clear();
  m_ownExpansion = false;
  CDeviceTextProperties::Clear();
}

void CDeviceText::SetText(const char* text) {
  m_text = text ? text : "";
  ExpandString();
}

void CDeviceText::ExpandString() {
  m_expanded.clear();
  m_ownExpansion = false;
  if (!m_expandMacros || m_text.empty()) return;
  std::string expanded = FuncParser.Expand(m_text);
  if (expanded == m_text) return;
  m_expanded = std::move(expanded);
  m_ownExpansion = true;
}

COLORREF CDeviceText::GetColor() const {
  const unsigned long* color = CDeviceTextProperties::GetColor();
  return color ? static_cast<COLORREF>(*color) : 0;
}

void CDeviceText::SetColor(COLORREF c) {
  const unsigned long value = c;
  CDeviceTextProperties::SetColor(&value);
}

bool CDeviceText::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!BINDING_OBJ::jwrite(*this, op) || (m_journalText && !writeString(m_text)) ||
      !CDeviceTextProperties::jwrite(*this, op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CDeviceText::jread(JOURNAL_OPERATIONS& op) {
  BINDING_OBJ binding;
  std::string text = m_text;
  CDeviceTextProperties style;
  if (!binding.jread(*this, op) || (m_journalText && !readString(text)) || !style.jread(*this, op) || !endRead())
    return false;
  BINDING_OBJ::operator=(binding);
  CDeviceTextProperties::operator=(style);
  m_text = std::move(text);
  ExpandString();
  return true;
}
