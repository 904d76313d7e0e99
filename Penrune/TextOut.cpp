#include "Penrune/TextOut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/gdiplus/DeviceText.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/ShapedText.h"
#include "platform/win/Utf8.h"

namespace TEXTOUT {

using kvn::gdi::FontPtr;
using kvn::gdi::ShapedText;

namespace {

// Longest stretch of text one fit looks at.
constexpr std::size_t kMaxRun = 8192;
// Width limit of a layout without wrapping.
constexpr double kNoWrapWidth = 2147483647.0;
// A line may be this much wider than its limit before the limit grows.
constexpr double kWidthSlack = 0.0001;
// Layouts started again from the first line because a word did not fit;
// after these, the limit jumps to the widest word and one last layout runs.
constexpr int kMaxRestarts = 4;

bool isLineBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

bool isBreakChar(wchar_t c, bool breakWords) {
  return c == L',' || c == L';' || c == L'?' || c == L'\\' || c == L'/' || (breakWords && c == L'-');
}

// Fits lines of one text, shaped once as a whole.
class LineFitter {
 public:
  LineFitter(const FontPtr& font, std::wstring_view text) : text_(text), shaped_(font, text) {}

  // Fits one line from position into width. Leading blanks are skipped
  // (with trimming) and position moves past them; answers the line's
  // character count, or minus the count of blanks when nothing else is
  // left (position then unchanged). width and height receive the line's
  // measure.
  int fit(std::size_t& position, double width, bool breakWords, bool trim, double& lineWidth,
          double& lineHeight) const {
    const std::size_t n = text_.size();
    std::size_t p = std::min(position, n), k = 0;
    lineWidth = lineHeight = 0;
    if (trim)
      while (p + k < n && blank(p + k)) ++k;
    if (p + k >= n) return -int(k);
    p += k;
    const std::size_t r = std::min(n - p, kMaxRun);
    const std::size_t f = std::max<std::size_t>(fitCount(p, r, width), 1);
    std::size_t e = p + f;
    if (p + f >= n) {
      e = p + f;
    } else {
      std::size_t b = std::string_view::npos;
      bool hardBreak = false;
      for (std::size_t i = p + 1; i < p + r; ++i) {
        if (i >= p + f && (breakWords || b != std::string_view::npos)) break;
        const wchar_t c = text_[i];
        if (isLineBreak(c)) {
          e = i, hardBreak = true;
          break;
        }
        if (blank(i))
          b = i;
        else if (isBreakChar(c, breakWords))
          b = i + 1;
      }
      if (!hardBreak) {
        if (b == std::string_view::npos) {
          e = !breakWords ? p + r : f > 1 ? p + f - 1 : p + f;
        } else {
          e = b;
          if (trim)
            while (e > p + 1 && blank(e - 1)) --e;
        }
      }
    }
    e = std::min(e, n);
    position = p;
    if (e > p) {
      lineWidth = shaped_.WidthOf(p, e, true);
      lineHeight = shaped_.Height();
    }
    return int(e - p);
  }

  // Describes the line of count characters from first as
  // CLineDesc::Calculate does. Text measured without shaping measures each
  // line from this shaping (the same advances, added up alike); shaped
  // text is shaped again line by line, since a line shaped alone may
  // differ from its part of the whole.
  CLineDesc describe(const FontPtr& font, std::size_t first, int count, double limit, int dpi) const {
    const int last = int(first) + count - 1;
    CLineDesc line;
    if (shaped_.MeasuredDirectly() && count > 0 && first + std::size_t(count) <= text_.size())
      line = CLineDesc(dpi, shaped_.WidthAlone(first, first + std::size_t(count), true), font->LineHeight(),
                       int(first), last);
    else
      line.Calculate(font, text_, int(first), last, limit, dpi);
    return line;
  }

  // The widest stretch between two places where a line may break: what a
  // limit must hold when words are not broken.
  double widestWord(bool breakWords) const {
    double widest = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text_.size(); ++i) {
      const bool end = i == text_.size() || isLineBreak(text_[i]) || blank(i);
      const bool after = i < text_.size() && isBreakChar(text_[i], breakWords);
      if (end || after) {
        widest = std::max(widest, shaped_.WidthOf(start, after ? i + 1 : i, true));
        start = i + 1;
      }
    }
    return widest;
  }

 private:
  bool blank(std::size_t i) const { return shaped_.IsBlank(i); }

  // How many characters from p the first line of a word-wrapped layout of
  // the run [p, p + r) in the width holds: up to the last place the font's
  // line-break rules allow that fits (blanks after it included), or, when
  // none fits, as many characters as fit; at least 1. A line break ends the
  // first line.
  std::size_t fitCount(std::size_t p, std::size_t r, double width) const {
    // The run, or up to its first line break (included): a scan of no more
    // than the run, which the line's fitting reads anyway, instead of a
    // table of the breaks made for every text.
    std::size_t end = p + r;
    for (std::size_t i = p; i < p + r; ++i) {
      if (isLineBreak(text_[i])) {
        end = i + 1;
        break;
      }
    }
    if (shaped_.WidthOf(p, end, true) <= width) return end - p;
    // The longest prefix within the width.
    std::size_t lo = p, hi = end;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo + 1) / 2;
      if (shaped_.X(mid) - shaped_.X(p) <= width)
        lo = mid;
      else
        hi = mid - 1;
    }
    std::size_t q = lo;
    while (q < end && blank(q)) ++q;  // blanks at a line's end take no room
    for (std::size_t c = q; c > p; --c)
      if (shaped_.CanBreakBefore(c) && shaped_.WidthOf(p, c, true) <= width) return c - p;
    return std::max<std::size_t>(lo - p, 1);
  }

  std::wstring_view text_;
  ShapedText shaped_;
};

// Decodes valid UTF-8.
std::wstring decodeUtf8(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t len = std::min(kvn::utf8::CharLength(lead), s.size() - i);
    char32_t c = len == 1 ? lead : len == 2 ? lead & 0x1F : len == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += wchar_t(c);
    i += len;
  }
  return out;
}

}  // namespace

std::wstring Char2WChar(const char* text, long count) {
  if (!text || count == 0) return {};
  const std::size_t length = count < 0 ? std::strlen(text) : std::size_t(count);
  std::string_view bytes(text, length);
  // Plain ASCII (most captions) is UTF-8 whose every byte is its own
  // character: nothing to cut, check or decode.
  if (std::none_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) != 0; }))
    return std::wstring(bytes.begin(), bytes.end());
  // A count that cuts a UTF-8 character leaves that character out. A lone
  // lead byte after plain ASCII is taken as a Windows-1252 letter instead.
  std::size_t whole = bytes.size();
  for (std::size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    const std::string_view before = bytes.substr(0, bytes.size() - back);
    const bool multibyteBefore = std::any_of(before.begin(), before.end(), [](char b) { return b & 0x80; });
    if (c >= 0xC0 && kvn::utf8::CharLength(c) > back && (back > 1 || multibyteBefore)) whole = before.size();
    break;
  }
  if (kvn::utf8::IsValid(bytes.substr(0, whole))) return decodeUtf8(bytes.substr(0, whole));
  return decodeUtf8(kvn::utf8::FromCp1252(bytes));
}

std::string WChar2Char(const wchar_t* text, long count) {
  if (!text) return {};
  const std::size_t length = count < 0 ? std::wcslen(text) : std::size_t(count);
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    auto c = char32_t(text[i]);
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = U'?';
    kvn::utf8::AppendChar(out, c);
  }
  return out;
}

bool BuildGdiplusFontObjects(kvn::gdi::DeviceContext* dc, double scale, FontPtr& font, kvn::gdi::Color& brush) {
  if (!dc) return false;
  const FontPtr selected = kvn::gdi::GetCurrentFont(*dc);
  if (!selected || !selected->IsScalable()) return false;
  if (scale == 1.0) {
    font = selected;
  } else {
    LOGFONTA lf = selected->GetLogFont();
    const double h = lf.lfHeight * scale, w = lf.lfWidth * scale;
    if (!std::isfinite(h) || std::fabs(h) > kvn::gdi::Font::kMaxEmPixels) return false;
    lf.lfHeight = LONG(std::lround(h));
    lf.lfWidth = LONG(std::lround(std::clamp(w, -1e6, 1e6)));
    font = kvn::gdi::Font::Create(lf);
    if (!font) return false;
  }
  brush = kvn::gdi::Color::FromCOLORREF(kvn::gdi::GetTextColor(*dc));
  return true;
}

int word_wrapW(kvn::gdi::DeviceContext* dc, std::wstring_view text, CTRect<double>& rect, bool wrap, bool breakWords,
               CLineDescArray* lines, bool trimSpaces) {
  rect.bottom = rect.top;
  if (lines) lines->Clear();
  const std::size_t nul = text.find(L'\0');
  if (nul != std::wstring_view::npos) text = text.substr(0, nul);
  FontPtr font;
  kvn::gdi::Color brush;
  if (text.empty() || !BuildGdiplusFontObjects(dc, 1.0, font, brush)) {
    rect.right = rect.left;
    return 0;
  }
  const int dpi = dc->LogPixelsX();
  const LineFitter fitter(font, text);
  double height = font->GetTextMetrics().tmHeight;
  double widest = 0;
  double limit = wrap ? rect.right - rect.left : kNoWrapWidth;
  if (!(limit >= 0)) limit = 0;  // NaN
  int count = 0, restarts = 0, refits = 0;
  bool limitFixed = false;
  std::size_t p = 0;
  const auto restart = [&] {
    p = 0, count = 0, refits = 0;
    rect.bottom = rect.top;
    if (lines) lines->Clear();
  };
  while (p < text.size()) {
    if (isLineBreak(text[p])) {
      ++p;
      continue;
    }
    std::size_t q = p;
    double lineWidth = 0, lineHeight = 0;
    const int n = fitter.fit(q, limit, breakWords, trimSpaces, lineWidth, lineHeight);
    height = std::max(height, lineHeight);
    if (n < 0) break;
    widest = std::max(widest, lineWidth);
    if (!wrap) {
      const CLineDesc line = fitter.describe(font, q, n, limit, dpi);
      rect.right = rect.left + line.Width();
      rect.bottom = rect.top + line.Height();
      if (lines) lines->Insert(line, -1);
      return 1;
    }
    if (lineWidth > limit + kWidthSlack && !limitFixed) {
      // A word wider than the limit: widen to it and lay out again.
      limit = lineWidth;
      rect.right = rect.left + lineWidth;
      if (count > 0) {
        if (++restarts > kMaxRestarts) {
          limit = std::max(limit, fitter.widestWord(breakWords));
          rect.right = rect.left + limit;
          limitFixed = true;
        }
        restart();
        continue;
      }
      if (++refits <= 2) continue;
    }
    if (n > 0) {
      const CLineDesc line = fitter.describe(font, q, n, limit, dpi);
      widest = std::max(widest, line.Width());
      ++count;
      if (lines) lines->Insert(line, -1);
      rect.bottom += lineHeight;
    }
    p = q + std::size_t(std::max(n, 1));
    refits = 0;
  }
  rect.right = rect.left + widest;
  rect.bottom = rect.top + count * height;
  if (count == 0) rect.right = rect.left;
  return count;
}

int word_wrap(kvn::gdi::DeviceContext* dc, const char* text, long length, CTRect<double>& rect, bool wrap,
              bool breakWords, CLineDescArray* lines, bool trimSpaces) {
  const std::wstring wide = length > 0 ? Char2WChar(text, length) : std::wstring();
  return word_wrapW(dc, wide, rect, wrap, breakWords, lines, trimSpaces);
}

int fit_one_line(kvn::gdi::DeviceContext* dc, const char* text, long length, long& position, double width,
                 CTSize<double>* size, bool breakWords, bool trimSpaces) {
  if (size) *size = CTSize<double>(0, 0);
  const std::wstring wide = length > 0 ? Char2WChar(text, length) : std::wstring();
  FontPtr font;
  kvn::gdi::Color brush;
  if (wide.empty() || position < 0 || std::size_t(position) >= wide.size() ||
      !BuildGdiplusFontObjects(dc, 1.0, font, brush))
    return 0;
  const LineFitter fitter(font, wide);
  std::size_t p = std::size_t(position);
  double w = 0, h = 0;
  const int n = fitter.fit(p, std::isnan(width) ? 0 : width, breakWords, trimSpaces, w, h);
  if (n >= 0) position = long(p);
  if (size) *size = CTSize<double>(w, h);
  return n;
}

namespace {

// DrawTextA for count lines, line(i) giving each; loadSizes: lines drawn
// scaled down get their character advances.
template <class LineAt>
void DrawTextLinesOf(kvn::gdi::DeviceContext& dc, std::wstring_view text, const CTRect<double>& rect,
                     const CRect* clip, int alignment, int count, bool loadSizes, const LineAt& lineAt) {
  if (count <= 0) return;
  double y = rect.top;
  if (!(alignment & DIR_TOP)) {
    const double spare = (rect.bottom - rect.top) - lineAt(0).Height() * count;
    y = alignment & DIR_BOTTOM ? rect.top + spare : rect.top + spare / 2;
  }
  // Draw at a scale of one through the context's translation; the scale
  // of its mapping goes to the glyphs and positions instead.
  const UINT oldAlign = kvn::gdi::SetTextAlign(dc, kvn::gdi::kTextAlignLeftTop);
  const kvn::gdi::Matrix mapping = dc.LogicalToDevice();
  const double scaleX = mapping.xx, scaleY = mapping.yy;
  const CPoint oldOrigin = dc.SetWindowOrg(0, 0);
  const CSize window = dc.GetWindowExt();
  const CSize oldViewport = dc.SetViewportExt(window.cx, window.cy);
  FontPtr font;
  kvn::gdi::Color brush;
  if (scaleX > 0 && scaleY > 0 && BuildGdiplusFontObjects(&dc, 1.0, font, brush)) {
    kvn::gdi::Graphics g(dc);
    for (int i = 0; i < count; ++i) {
      const CLineDesc& line = lineAt(i);
      double x;
      if (alignment & DIR_LEFT)
        x = rect.left;
      else if (alignment & DIR_RIGHT)
        x = rect.right - line.Width();
      else
        x = rect.left + (rect.right - rect.left - line.Width()) / 2;
      if (loadSizes && scaleX < 1) line.LazyLoadSizes(&dc, text);
      line.Output(g, font, brush, text, x - oldOrigin.x, y - oldOrigin.y, scaleX, scaleY, clip);
      y += line.Height();
    }
  }
  dc.SetViewportExt(oldViewport.cx, oldViewport.cy);
  dc.SetWindowOrg(oldOrigin.x, oldOrigin.y);
  kvn::gdi::SetTextAlign(dc, oldAlign);
}

}  // namespace

void DrawTextA(kvn::gdi::DeviceContext& dc, std::wstring_view text, const CTRect<double>& rect, const CRect* clip,
               int alignment, const CLineDescArray& lines) {
  DrawTextLinesOf(dc, text, rect, clip, alignment, lines.Length(), true,
                  [&](int i) -> const CLineDesc& { return lines[i]; });
}

void DrawTextLine(kvn::gdi::DeviceContext& dc, std::wstring_view text, const CTRect<double>& rect, const CRect* clip,
                  int alignment, const CLineDesc& line) {
  // The line may be shared with other threads drawing it: it is only read
  // (drawing does not use the advances).
  DrawTextLinesOf(dc, text, rect, clip, alignment, 1, false, [&](int) -> const CLineDesc& { return line; });
}

}  // namespace TEXTOUT
