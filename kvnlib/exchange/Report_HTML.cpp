/*
 * Builds an event table page as markup strings and passes them to an HTMLOut, which owns the file.
 * StartReport turns the styles of the first header box, footer box and graphic event into a CSS
 * block for the page head, and the blocks and cells written later refer to its classes by name.
 * StartReport gives no result itself; when it could not open a page, the later steps return false.
 */
#include "kvnlib/exchange/Report_HTML.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

// A font family as a CSS string: quoted, with the characters that could
// end the string or the style element escaped.
std::string CssString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      // The space ends the CSS hex escape. Without it a following hex digit would join the code:
      // "<b" has to become "\3C b".
      case '<': out += "\\3C "; break;
      case '>': out += "\\3E "; break;
      case '\n': out += "\\A "; break;
      case '\r': break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

// The first box decides for the whole block, even when it is not visible itself. With no first box
// the attribute is left out.
std::string AlignmentAttribute(const ARRAY<CGAnnotation*>& boxes) {
  if (boxes.Length() == 0 || boxes[0] == nullptr) return std::string();
  const int alignment = boxes[0]->Text().CDeviceTextProperties::GetAlignment();
  const char* value = alignment == DIR_RIGHT ? "right" : (alignment == DIR_CENTER ? "center" : "left");
  return std::string("ALIGN=\"") + value + "\" ";
}

}  // namespace

std::string Report_HTML::StyleRule(const CDeviceTextProperties& style) {
  const tagLOGFONTA* font = style.GetFont();
  const unsigned long* color = style.GetColor();
  const bool italic = font != nullptr && font->lfItalic != 0;
  const std::string weight = (font == nullptr || font->lfWeight == 0) ? "normal" : std::to_string(font->lfWeight);
  // The height may be negative, so its sign is dropped: -12 gives "12pt/14pt". A height of 0, or
  // no font, gives 10.
  const int size = font != nullptr && font->lfHeight != 0 ? std::abs(static_cast<int>(font->lfHeight)) : 10;
  std::string face = "Arial";
  if (font != nullptr && font->lfFaceName[0] != '\0')
    face.assign(font->lfFaceName, strnlen(font->lfFaceName, sizeof font->lfFaceName));
  // Red is in the lowest byte, then green, then blue: 0xFF8000 gives "rgb(0,128,255)".
  const unsigned long rgb = color != nullptr ? *color : 0;
  char colors[64];
  std::snprintf(colors, sizeof colors, "rgb(%i,%i,%i)", static_cast<int>(rgb & 0xFF),
                static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
  return "{ font: " + std::string(italic ? "italic" : "normal") + " " + weight + " " + std::to_string(size) + "pt/" +
         std::to_string(size + 2) + "pt " + CssString(face) + "; color: " + colors + "}";
}

void Report_HTML::StartReport(const ARRAY<CGAnnotation*>& header, const ARRAY<CGAnnotation*>& footer,
                              const ARRAY<CGEVENT*>& events, const char* folder) {
  std::string style = "<STYLE TYPE=\"text/css\">\n<!--";
  if (header.Length() > 0 && header[0] != nullptr) style += "\n\t.header " + StyleRule(header[0]->Text());
  if (footer.Length() > 0 && footer[0] != nullptr) style += "\n\t.footer " + StyleRule(footer[0]->Text());
  if (events.Length() > 0 && events[0] != nullptr) style += "\n\t.bodies " + StyleRule(events[0]->Caption());
  style += "\n-->\n</STYLE>\n";
  // A null or empty folder leaves the bare file name, which means the current folder.
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  path += "report.htm";
  m_out.StartReport(path.c_str(), style.c_str());
}

// Header and footer differ in their breaks: two header boxes give "a<BR>b<BR><BR>", two footer
// boxes "a<BR>b". The opening argument must hold the rest of the DIV tag with its ">", as only the
// tag's start is written here.
bool Report_HTML::DoBlock(const ARRAY<CGAnnotation*>& boxes, const char* opening, bool footer) {
  if (!m_out.IsOpen()) return false;
  std::string block = "<DIV " + AlignmentAttribute(boxes) + opening;
  bool written = false;
  for (const CGAnnotation* box : boxes) {
    if (box == nullptr || !box->IsVisible()) continue;
    if (footer && written) block += "<BR>";
    block += KvnHtmlOut::HTMLOut::EscapeLines(box->Text().GetExpandedText());
    if (!footer) block += "<BR>";
    written = true;
  }
  if (!footer && written) block += "<BR>";
  block += "</DIV>\n\n";
  return m_out.OutputString(block.c_str());
}

bool Report_HTML::DoHeader(const ARRAY<CGAnnotation*>& header) {
  return DoBlock(header, " CLASS=\"header\">", false);
}

bool Report_HTML::DoFooter(const ARRAY<CGAnnotation*>& footer) {
  return DoBlock(footer, " CLASS=\"footer\"><BR><BR>", true);
}

bool Report_HTML::OutputCol(const char* text, long width, long flags) {
  if (!m_out.IsOpen()) return false;
  std::string cell = "<TD width=\"" + std::to_string(width) + "%\"><SPAN CLASS=\"bodies\">";
  m_out.OutputString(cell.c_str());
  m_out.StyleStart(flags);
  // OutputString writes markup as it is, so the text has to be escaped before it gets there.
  m_out.OutputString(KvnHtmlOut::HTMLOut::EscapeLines(text ? text : "").c_str());
  m_out.StyleEnd(flags);
  return m_out.OutputString("</SPAN></TD>");
}

bool Report_HTML::OutputEvents(const ARRAY<cEVENT*>& events, const ARRAY<ColumnDesc>& columns, const char*) {
  if (!m_out.IsOpen()) return false;
  m_out.OutputString("<TABLE border=0 cellpadding=3 cellspacing=1 width=\"100%\">");
  m_out.OutputString("<TR>");
  for (const ColumnDesc& column : columns) OutputCol(column.name.c_str(), column.width, KvnHtmlOut::HTMLOut::kBold);
  m_out.OutputString("</TR>\n");
  // Ends with the "<TR>" of the event's own row, which is why the loop below writes only the
  // closing tag.
  const std::string rule = "<TR><TD colspan=" + std::to_string(columns.Length()) + "><HR></TD></TR>\n<TR>";
  for (const cEVENT* event : events) {
    if (event == nullptr) continue;
    m_out.OutputString(rule.c_str());
    // The date format is set through a static call and so is not this event's alone. It is swapped
    // just for the row's texts and put back afterwards, so that other users of the format keep
    // theirs.
    const std::string previous = cEVENT::SetDateTimeFormat(GetDllDateTimeFormat(false).c_str());
    for (const ColumnDesc& column : columns) OutputCol(event->Get(column.fieldId, 2).c_str(), column.width, 0);
    cEVENT::SetDateTimeFormat(previous.c_str());
    m_out.OutputString("</TR>\n");
  }
  return m_out.OutputString("</TABLE>\n");
}

bool Report_HTML::EndReport() { return m_out.EndReport(); }

int Report_HTML::Print(void*, void*) {
  // The desktop gets the page by its path, so EndReport has to come first for the file to be
  // complete.
  m_out.PrintReport(nullptr);
  return 0;
}
