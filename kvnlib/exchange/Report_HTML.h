#pragma once
// A list of events as an HTML page, "report.htm": the chart's header texts
// above a table of chosen event fields and its footer texts below, styled
// with three CSS classes ("header", "footer", "bodies") taken from the
// fonts and colours of the chart's first header text box, first footer
// text box and first graphic event. Every text from the document is
// escaped; line breaks become "<BR>".
//
// Call order: StartReport, DoHeader, OutputEvents, DoFooter, EndReport;
// then Print or GetFileName.
#include <string>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/exchange/HTMLOut.h"

class CDeviceTextProperties;
class CGAnnotation;
class CGEVENT;
class cEVENT;

class Report_HTML {
 public:
  // One column of the event table.
  struct ColumnDesc {
    std::string name;  // heading
    int fieldId = 0;   // the event field shown
    int width = 0;     // percent of the table's width
  };

  Report_HTML() = default;
  virtual ~Report_HTML() = default;

  // Builds the style block and starts the page "report.htm" in the folder.
  // Nothing is started when the page cannot be created.
  void StartReport(const ARRAY<CGAnnotation*>& header, const ARRAY<CGAnnotation*>& footer,
                   const ARRAY<CGEVENT*>& events, const char* folder);
  // The header (footer) block with the expanded texts of the visible text
  // boxes, aligned as the first box's text.
  bool DoHeader(const ARRAY<CGAnnotation*>& header);
  bool DoFooter(const ARRAY<CGAnnotation*>& footer);
  // The table: a heading row, then per event a rule and a row of its field
  // texts (dates in the library's date-and-time template, 12-hour clock).
  bool OutputEvents(const ARRAY<cEVENT*>& events, const ARRAY<ColumnDesc>& columns, const char* unused);
  // One cell: the text escaped, in the "bodies" class, with style flags.
  bool OutputCol(const char* text, long width, long flags);
  bool EndReport();
  const std::string& GetFileName() const { return m_out.GetPath(); }
  // Asks the desktop to print the page; 0.
  virtual int Print(void* deviceContext, void* unused);

  // The CSS rule of a text style: "{ font: <style> <weight> <size>pt/
  // <size + 2>pt "<face>"; color: rgb(r,g,b)}" (defaults for what is not set).
  static std::string StyleRule(const CDeviceTextProperties& style);

 private:
  bool DoBlock(const ARRAY<CGAnnotation*>& boxes, const char* opening, bool footer);

  KvnHtmlOut::HTMLOut m_out;
};
