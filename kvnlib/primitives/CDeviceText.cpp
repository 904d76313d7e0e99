#include "kvnlib/primitives/CDeviceText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/FontCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/SharedFontCommands.h"
#include "Penrune/SharedPaintCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/TextInfo.h"
#include "Penrune/TextOut.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/TextWrapCache.h"

using Penrune::ConvertPix;
using Penrune::VectorQueue;

CSzFuncParser CDeviceText::FuncParser;

namespace {

constexpr double kNoFontLineHeight = 0.25;
// A wrap that changes the width by less than this keeps the width given.
constexpr double kKeepWidthSlack = 0.015;

const tagLOGFONTA& DefaultFont() {
  static const tagLOGFONTA font = [] {
    tagLOGFONTA f{};
    f.lfHeight = 8;
    return f;
  }();
  return font;
}

template <class T, class... Args>
void AddTextCommand(const std::shared_ptr<VectorQueue>& q, Args... args) {
  q->insert(Penrune::makeCommand<T>(args...), -1);
}

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Whether a text holds nothing but line breaks (or nothing at all).
bool IsBlankOfLines(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsBreak);
}

// The horizontal offset of a line of width w in a box of width room.
double AlignedOffset(int alignment, double room, double w) {
  if (alignment & DIR_LEFT) return 0;
  if (alignment & DIR_RIGHT) return room - w;
  if (alignment & DIR_CENTER) return (room - w) / 2;
  return 0;  // no horizontal bit: left
}

}  // namespace

CDeviceText::CDeviceText() : CDeviceText(false, true) {}

CDeviceText::CDeviceText(bool expandMacros, bool journalText)
    : cKVNobject(KvnTypes::KVN_DEVICE_TEXT, true), m_expandMacros(expandMacros), m_journalText(journalText) {}

CDeviceText::CDeviceText(const CDeviceText& other)
    : CDeviceTextProperties(other),
      BINDING_OBJ(other),
      cKVNobject(other),
      m_expandMacros(other.m_expandMacros),
      m_journalText(other.m_journalText) {
  *this = other;
}

CDeviceText& CDeviceText::operator=(const CDeviceText& other) {
  if (&other == this) return *this;
  CDeviceTextProperties::operator=(other);
  BINDING_OBJ::operator=(other);
  cKVNobject::operator=(other);
  m_expandMacros = other.m_expandMacros;
  m_text = other.m_text;
  m_expanded = other.m_expanded ? std::make_unique<std::string>(*other.m_expanded) : nullptr;
  // The lines (their tallest height taken afresh), not the collection's
  // journal identity.
  if (other.m_lines.Length() > 0)
    m_lines.Assign(&other.m_lines[0], other.m_lines.Length());
  else
    m_lines.destroy();
  m_allowBreakWord = other.m_allowBreakWord;
  return *this;
}

const CTRect<double>& CDeviceText::operator=(const CTRect<double>& rect) { return BINDING_OBJ::operator=(rect); }

CDeviceText& CDeviceText::operator=(const BINDING_OBJ& binding) {
  BINDING_OBJ::operator=(binding);
  return *this;
}

CDeviceText& CDeviceText::operator=(const CDeviceTextProperties& style) {
  CDeviceTextProperties::operator=(style);
  return *this;
}

void CDeviceText::Clear() {
  SetRectEmpty();
  init();
  m_lines.destroy();
  m_text.clear();
  m_expanded.reset();
  SetFont(nullptr);
  CDeviceTextProperties::SetColor(nullptr);
  m_allowBreakWord = false;
}

// ---------------------------------------------------------------- text

void CDeviceText::SetText(const char* text) {
  m_text = text ? text : "";
  ExpandString();
}

void CDeviceText::SetText(std::string&& text) {
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  m_text = std::move(text);
  ExpandString();
}

void CDeviceText::ExpandString() {
  m_expanded.reset();
  if (!m_expandMacros || m_text.empty()) return;
  // Every macro begins with the prefix: a text without it expands to
  // itself, and most texts have none.
  const std::string& prefix = FuncParser.Prefix();
  if (!prefix.empty() && m_text.find(prefix) == std::string::npos) return;
  std::string expanded = FuncParser.Expand(m_text);
  if (expanded == m_text) return;
  m_expanded = std::make_unique<std::string>(std::move(expanded));
}

COLORREF CDeviceText::GetColor() const {
  const unsigned long* color = CDeviceTextProperties::GetColor();
  return color ? static_cast<COLORREF>(*color) : 0;
}

void CDeviceText::SetColor(COLORREF c) {
  const unsigned long value = c;
  CDeviceTextProperties::SetColor(&value);
}

int CDeviceText::GetMinLineCount() const {
  const std::string& text = GetExpandedText();
  int lines = 0;
  bool inLine = false;
  for (char c : text) {
    const bool part = !IsBreak(c);
    if (part && !inLine) ++lines;
    inLine = part;
  }
  return std::max(lines, 1);
}

// ---------------------------------------------------------------- measures

namespace {

// The line height of a font in inches (kNoFontLineHeight when the font has
// no metrics), measured once per font: every caption of a chart asks.
double FontLineHeight(const tagLOGFONTA& font) {
  static std::mutex mutex;
  static std::vector<std::pair<tagLOGFONTA, double>> known;
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [f, h] : known)
      if (f == font) return h;
  }
  double h = kNoFontLineHeight;
  Penrune::TextInfo info(font);
  TEXTMETRICA metrics{};
  if (info.GetTextMetricsA(&metrics)) h = ConvertPix::PixToInch(static_cast<double>(metrics.tmHeight), Penrune::AXIS_Y);
  std::lock_guard<std::mutex> lock(mutex);
  if (known.size() >= 256) known.clear();  // a handful of fonts in practice
  known.emplace_back(font, h);
  return h;
}

}  // namespace

double CDeviceText::LineHeight() const {
  double h = kNoFontLineHeight;
  if (const tagLOGFONTA* font = GetFont()) h = FontLineHeight(*font);
  return std::max(h, ConvertPix::PixToInch(m_lines.GetMaxHeight(), Penrune::AXIS_Y));
}

CTSize<double> CDeviceText::SpaceSize() const {
  const tagLOGFONTA* font = GetFont();
  if (!font) return CTSize<double>(0, 0);
  Penrune::TextInfo info(*font);
  SIZE size{};
  if (!info.GetTextExtent(" ", 1, size)) return CTSize<double>(0, 0);
  return CTSize<double>(ConvertPix::PixToInch(static_cast<double>(size.cx), Penrune::AXIS_X),
                        ConvertPix::PixToInch(static_cast<double>(size.cy), Penrune::AXIS_Y));
}

CTRect<double> CDeviceText::GetTextRect() const {
  const double w = ConvertPix::PixToInch(m_lines.GetMaxWidth(), Penrune::AXIS_X);
  CTRect<double> r(left, top, left, bottom);
  r.left = left + AlignedOffset(GetAlignment(), right - left, w);
  r.right = r.left + w;
  const CTSize<double> px = ConvertPix::PixelAsInches();
  r.left -= 2 * px.cx, r.right += 2 * px.cx;
  r.top -= 2 * px.cy, r.bottom += 2 * px.cy;
  return r;
}

// ---------------------------------------------------------------- wrapping

namespace {

// The font a wrap measures in, made last on this thread: the font made
// from a description depends on the description and on its height and
// width in pixels alone, and a chart's wraps come in a few fonts, mostly
// one after another in the same.
struct DeviceTextWrapFont {
  LOGFONTA font{};
  long height = 0, width = 0;
  bool valid = false;
  kvn::gdi::FontPtr made;
};
thread_local DeviceTextWrapFont t_deviceTextWrapFont;

kvn::gdi::FontPtr DeviceTextWrapFontOf(const LOGFONTA& font) {
  DeviceTextWrapFont& memo = t_deviceTextWrapFont;
  const long height = ConvertPix::PointToPix(font.lfHeight, Penrune::AXIS_Y);
  const long width = ConvertPix::PointToPix(font.lfWidth, Penrune::AXIS_X);
  if (memo.valid && memo.height == height && memo.width == width && std::memcmp(&memo.font, &font, sizeof font) == 0)
    return memo.made;
  Penrune::TextInfo info(font);
  memo.made = info.font();
  memo.font = font, memo.height = height, memo.width = width, memo.valid = true;
  return memo.made;
}

}  // namespace

int CDeviceText::WordWrap(const char* text, const tagLOGFONTA* font, bool breakWords, int maxLines,
                          CTRect<double>* rect, TEXTOUT::CLineDescCollection* lines, bool trimSpaces) {
  if (!rect && !lines) return 0;
  CTRect<double> zero(0, 0, 0, 0);
  CTRect<double>& r = rect ? *rect : zero;
  TEXTOUT::CLineDescCollection scratch;
  TEXTOUT::CLineDescCollection& out = lines ? *lines : scratch;
  const char* s = text ? text : "";

  const CTRect<double> r0 = r;
  CTRect<double> pixels;
  ConvertPix::InchToPix(r, pixels);
  // The wrap depends on the width alone, not on where the rectangle lies:
  // it is laid out (or found) at the origin and put in place after, which
  // gives the very numbers a wrap in place gives.
  const std::string_view str(s);
  const TextWrapCache::KeyView key{str,
                                   font ? font : &DefaultFont(),
                                   pixels.right - pixels.left,
                                   ConvertPix::ScreenDpiX(),
                                   ConvertPix::ScreenDpiY(),
                                   breakWords,
                                   trimSpaces};
  // The lines go straight from the remembered wrap (or the fresh one) into
  // out, in one block.
  const auto take = [&](const TextWrapCache::Wrap& wrap) {
    pixels.right = pixels.left + wrap.right;
    pixels.bottom = pixels.top + wrap.bottom;
    out.Assign(wrap.lines.data(), static_cast<int>(wrap.lines.size()));
  };
  if (IsBlankOfLines(str)) {
    // Nothing but line breaks lays out as no line in any font: no font to
    // make, nothing to remember.
    take(TextWrapCache::Wrap{});
  } else if (!TextWrapCache::Instance().Visit(key, take)) {
    Penrune::TextInfo info(DeviceTextWrapFontOf(*key.font));
    CTRect<double> origin(0, 0, key.width, 0);
    // Laid down in an array the thread keeps: a fresh one would make its
    // blocks anew for every text a chart wraps.
    thread_local TEXTOUT::CLineDescArray laidLines;
    TEXTOUT::CLineDescArray& laid = laidLines;
    laid.Clear();
    TEXTOUT::word_wrap(info.initializeDC(), s, static_cast<long>(str.size()), origin, true, breakWords, &laid,
                       trimSpaces);
    info.restoreDC();
    TextWrapCache::Wrap wrap;
    wrap.lines.reserve(static_cast<std::size_t>(laid.Length()));
    for (int i = 0; i < laid.Length(); ++i) wrap.lines.push_back(laid[i]);
    wrap.right = origin.right;
    wrap.bottom = origin.bottom;
    take(wrap);
    TextWrapCache::Instance().Remember(TextWrapCache::Own(key), std::move(wrap));
  }
  r.bottom = r.top + ConvertPix::PixToInch(pixels.bottom - pixels.top, Penrune::AXIS_Y);
  r.right = r.left + ConvertPix::PixToInch(pixels.right - pixels.left, Penrune::AXIS_X);
  if (std::fabs(r.Width() - r0.Width()) < kKeepWidthSlack) r.right = r0.right;
  r = r.AbsSize();
  if (maxLines > 1 && out.Length() > maxLines) {
    // Too many lines: lay out again as wide as all of them side by side.
    r.right = r.left + r.Width() * out.Length();
    r.bottom = r.top;
    return WordWrap(text, font, breakWords, -1, &r, &out, trimSpaces);
  }
  return out.Length();
}

void CDeviceText::PrepareRect(const CTRect<double>* rect, int maxLines) {
  CTRect<double> r = rect ? *rect : CTRect<double>(0, 0, 0, 0);
  WordWrap(GetExpandedText().c_str(), GetFont(), m_allowBreakWord, maxLines, &r, &m_lines, true);
  BINDING_OBJ::operator=(r);
}

CTRect<double>& CDeviceText::CalculateTextRect(CTRect<double>& rect, int maxLines) const {
  TEXTOUT::CLineDescCollection scratch;
  WordWrap(GetExpandedText().c_str(), GetFont(), m_allowBreakWord, maxLines, &rect, &scratch, true);
  return rect;
}

void CDeviceText::WrapToNode(const CDeviceNode& node, int maxLines, bool grow) {
  const CTRect<double> pad = node.GetInnerTextPadding();
  CTRect<double> area = node.GetInnerTextArea();
  for (int pass = 0; pass < 2; ++pass) {
    WordWrap(GetExpandedText().c_str(), GetFont(), m_allowBreakWord, maxLines, &area, &m_lines, true);
    BINDING_OBJ::operator=(area);
    // The node as high as this text needs: its inner area may be narrower
    // (a slanted side) or wider than the one wrapped into.
    const CTRect<double> imagined(node.left, node.top, node.right, node.top + area.Height() + pad.top + pad.bottom);
    area = node.CalculateInnerTextArea(imagined);
    const bool tooWide = Width() > area.Width();
    const bool withinLines = maxLines <= 0 || m_lines.Length() <= maxLines;
    if (!(tooWide && withinLines)) break;
  }
  if (grow && area.Width() > Width()) right = left + area.Width();
}

bool CDeviceText::CanFitInRect(const CTRect<double>& rect, bool checkHeight, bool rewrap, int maxLines,
                               bool breakWords) {
  CTRect<double> r(left, top, right, bottom);
  TEXTOUT::CLineDescCollection lines(m_lines);
  if (rewrap) {
    r = rect;
    WordWrap(GetExpandedText().c_str(), GetFont(), breakWords, 2, &r, &lines, true);
  }
  if (maxLines > 0 && lines.Length() > maxLines) return false;
  if (r.left >= r.right && r.bottom <= r.top) return false;
  const CTSize<double> px = ConvertPix::PixelAsInches();
  if (r.Width() - rect.Width() >= px.cx) return false;
  if (rewrap || !checkHeight) return true;
  return r.Height() - rect.Height() < px.cy;
}

// ---------------------------------------------------------------- drawing

std::shared_ptr<VectorQueue> CDeviceText::asVector(bool) {
  // The kept drawing itself, not a copy of it: a chart of many thousands
  // of captions would otherwise hold every one of them twice.
  if (m_text.empty()) return Penrune::makeCommand<VectorQueue>(Penrune::ROP_COPY, 1.0f);
  return CurrentDrawing();
}

void CDeviceText::asVector(std::shared_ptr<VectorQueue>& queue, bool) {
  if (m_text.empty() || !queue) return;
  queue->insertChildren(CurrentDrawing(), -1);
}

const std::shared_ptr<VectorQueue>& CDeviceText::CurrentDrawing() {
  if (!m_drawn || !m_drawnFrom || !IsDrawnFromNow()) {
    auto drawn = Penrune::makeCommand<VectorQueue>(Penrune::ROP_COPY, 1.0f);
    // Colour and font (10), the clip (6), two per line, the path cleared.
    drawn->reserve(17 + 2 * m_lines.Length());
    getFontProperties(drawn);
    addText(drawn);
    drawn->insert(Penrune::SharedPaintCommands::clearPath(), -1);
    m_drawn = drawn;
    m_drawnFrom = std::make_unique<DrawnFrom>(DescribeDrawing());
  }
  return m_drawn;
}

CDeviceText::DrawnFrom CDeviceText::DescribeDrawing() const {
  DrawnFrom d;
  d.left = left, d.top = top, d.right = right, d.bottom = bottom;
  d.text.assign(GetExpandedText());
  d.lines.reserve(static_cast<std::size_t>(m_lines.Length()) * 4);
  for (int i = 0; i < m_lines.Length(); ++i) {
    const TEXTOUT::CLineDesc& line = m_lines[i];
    d.lines.insert(d.lines.end(), {double(line.First()), double(line.Last()), line.Width(), line.Height()});
  }
  if (const tagLOGFONTA* font = GetFont()) d.font = *font, d.hasFont = true;
  const unsigned long* colour = GetAltColor() ? GetAltColor() : CDeviceTextProperties::GetColor();
  if (colour) d.colour = *colour, d.hasColour = true;
  d.alignment = GetAlignment();
  d.dpiX = ConvertPix::ScreenDpiX();
  d.dpiY = ConvertPix::ScreenDpiY();
  return d;
}

bool CDeviceText::IsDrawnFromNow() const {
  const DrawnFrom& d = *m_drawnFrom;
  if (d.left != left || d.top != top || d.right != right || d.bottom != bottom) return false;
  if (d.alignment != GetAlignment() || d.dpiX != ConvertPix::ScreenDpiX() || d.dpiY != ConvertPix::ScreenDpiY())
    return false;
  const unsigned long* colour = GetAltColor() ? GetAltColor() : CDeviceTextProperties::GetColor();
  if (d.hasColour != (colour != nullptr) || (colour && *colour != d.colour)) return false;
  const tagLOGFONTA* font = GetFont();
  if (d.hasFont != (font != nullptr) || (font && std::memcmp(font, &d.font, sizeof d.font) != 0)) return false;
  if (std::string_view(d.text) != GetExpandedText() || d.lines.size() != static_cast<std::size_t>(m_lines.Length()) * 4) return false;
  // The line height follows from the font and the lines' own heights.
  for (int i = 0; i < m_lines.Length(); ++i) {
    const TEXTOUT::CLineDesc& line = m_lines[i];
    const double* at = &d.lines[static_cast<std::size_t>(i) * 4];
    if (at[0] != line.First() || at[1] != line.Last() || at[2] != line.Width() || at[3] != line.Height()) return false;
  }
  return true;
}

namespace {

// The nine font commands of a font: face, escapement, height, italic,
// orientation, strike-out, underline, weight, width.
using DeviceTextFontCommands = std::array<Penrune::VectorCommandPtr, 9>;

DeviceTextFontCommands MakeDeviceTextFontCommands(const tagLOGFONTA& font) {
  using Shared = Penrune::SharedFontCommands;
  const std::string_view face(font.lfFaceName, strnlen(font.lfFaceName, sizeof(font.lfFaceName)));
  return {Shared::face(face.empty() ? std::string_view("Arial") : face),
          Shared::value(Shared::Escapement, static_cast<double>(font.lfEscapement)),
          Shared::value(Shared::Height, static_cast<double>(font.lfHeight)),
          Shared::value(Shared::Italic, static_cast<double>(font.lfItalic)),
          Shared::value(Shared::Orientation, static_cast<double>(font.lfOrientation)),
          Shared::value(Shared::StrikeOut, static_cast<double>(font.lfStrikeOut)),
          Shared::value(Shared::Underline, static_cast<double>(font.lfUnderline)),
          Shared::value(Shared::Weight, static_cast<double>(font.lfWeight)),
          Shared::value(Shared::Width, static_cast<double>(font.lfWidth))};
}

// The commands of the font drawn last on this thread: a chart's captions
// come in a few fonts, and every lookup in the shared table takes its lock.
// Only commands the table shares are kept; one it made fresh (its table
// full) belongs to one drawing alone.
struct DeviceTextFontMemo {
  tagLOGFONTA font{};
  bool valid = false;
  DeviceTextFontCommands commands;
};
thread_local DeviceTextFontMemo t_deviceTextFontMemo;

const DeviceTextFontCommands& DeviceTextFontCommandsOf(const tagLOGFONTA& font, DeviceTextFontCommands& fresh) {
  DeviceTextFontMemo& memo = t_deviceTextFontMemo;
  if (memo.valid && std::memcmp(&memo.font, &font, sizeof font) == 0) return memo.commands;
  fresh = MakeDeviceTextFontCommands(font);
  for (const auto& command : fresh)
    if (!Penrune::SharedFontCommands::holds(command.get())) return fresh;
  memo.font = font;
  memo.commands = fresh;
  memo.valid = true;
  return memo.commands;
}

}  // namespace

void CDeviceText::getFontProperties(std::shared_ptr<VectorQueue>& queue) const {
  const unsigned long* color = GetAltColor() ? GetAltColor() : CDeviceTextProperties::GetColor();
  if (color) queue->insert(Penrune::SharedPaintCommands::colour(*color), -1);
  const tagLOGFONTA* font = GetFont();
  if (!font) return;
  // Shared with every caption of the same font rather than made afresh.
  DeviceTextFontCommands fresh;
  for (const auto& command : DeviceTextFontCommandsOf(*font, fresh)) queue->insert(command, -1);
}

void CDeviceText::addText(std::shared_ptr<VectorQueue>& queue) const {
  const double h = LineHeight();
  const int n = m_lines.Length();
  const double L = left, T = top, R = right, B = bottom;
  const std::wstring wide = TEXTOUT::Char2WChar(GetExpandedText().c_str(), -1);
  AddTextCommand<Penrune::MoveTo>(queue, L - h, T - h / 4);
  AddTextCommand<Penrune::LineTo>(queue, R + h, T - h / 4);
  AddTextCommand<Penrune::LineTo>(queue, R + h, B + h / 4);
  AddTextCommand<Penrune::LineTo>(queue, L - h, B + h / 4);
  AddTextCommand<Penrune::LineTo>(queue, L - h, T - h / 4);
  queue->insert(Penrune::SharedPaintCommands::clip(1.0), -1);
  const double y0 = std::max(T, T + (B - T - n * h) / 2);
  for (int i = 0; i < n; ++i) {
    const TEXTOUT::CLineDesc& line = m_lines[i];
    const int first = std::max(line.First(), 0);
    const int last = std::min(line.Last(), static_cast<int>(wide.size()) - 1);
    if (last < first) continue;
    const double w = ConvertPix::PixToInch(line.Width(), Penrune::AXIS_X);
    const double x = L + AlignedOffset(GetAlignment(), R - L, w);
    AddTextCommand<Penrune::MoveTo>(queue, x, y0 + i * h);
    // A line that is the whole text (most captions) needs no copy of it.
    if (first == 0 && static_cast<std::size_t>(last) + 1 == wide.size()) {
      queue->insert(Penrune::makeCommand<Penrune::Text>(wide.c_str()), -1);
      continue;
    }
    const std::wstring part = wide.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
    queue->insert(Penrune::makeCommand<Penrune::Text>(part.c_str()), -1);
  }
}

// ---------------------------------------------------------------- journal

bool CDeviceText::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if ((m_journalText && !writeString(m_text)) || !CDeviceTextProperties::jwrite(*this, op) ||
      !writeMember(m_lines, op) || !BINDING_OBJ::jwrite(*this, op) || !writeBool(m_allowBreakWord)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CDeviceText::jread(JOURNAL_OPERATIONS& op) {
  std::string text = m_text;
  CDeviceTextProperties style;
  TEXTOUT::CLineDescCollection lines(m_lines);
  lines.setJournal(getJournal());
  BINDING_OBJ binding;
  bool allowBreakWord = false;
  if ((m_journalText && !readString(text)) || !style.jread(*this, op) || !lines.readRecord(op) ||
      !binding.jread(*this, op) || !readBool(allowBreakWord) || !endRead())
    return false;
  CDeviceTextProperties::operator=(style);
  m_lines = lines;
  BINDING_OBJ::operator=(binding);
  m_allowBreakWord = allowBreakWord;
  m_text = std::move(text);
  ExpandString();
  return true;
}
