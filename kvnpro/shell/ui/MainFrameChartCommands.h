#pragma once
// The main frame's commands for charts (new, of a kind, duplicate, delete,
// rename, back to the event list), the timescale (its options and units),
// categories (new, rename, delete), the preferences, printing through the
// PDF viewer, the web links, and the status bar's figures (events shown,
// the date range). The frame enters them into its command table; each
// command that changes the timeline is one undo step.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/afx/CommandRouting.h"

class CReportEngine;
class EVENT_ARRAY;
struct PdfPageSettings;

namespace kvn::shell {

class CMainFrame;
class CKvnTabView;
class CVelmarDocument;
class CVelmarDoc;
struct PreparedPdf;
class PdfViewerPrint;

class MainFrameChartCommands : public afx::CommandUpdateClient {
 public:
  enum Command : afx::CommandId {
    ID_NEW_CHART = 13271,
    ID_NEW_BAR_CHART = 13814,
    ID_NEW_FLAG_CHART = 13815,
    ID_NEW_CHRONOLOGY = 13816,
    ID_NEW_PROJECT_CHART = 13821,
    ID_NEW_VERTICAL_CHART = 15634,
    ID_DUPLICATE_CHART = 13265,
    ID_DELETE_CHART = 13266,
    ID_RENAME_CHART = 13278,
    ID_CANCEL_NEW_CHART = 13898,
    ID_START_PRESENTATION = 13095,
    ID_PRESENT_CHART = 13269,
    ID_END_PRESENTATION = 13096,
    ID_END_PRESENTATION_TOOL = 13097,
    ID_TIMESCALE_OPTIONS = 13346,
    ID_TIMESCALE_AUTO = 12954,
    ID_TIMESCALE_SECONDS = 12962,
    ID_NEW_CATEGORY = 15629,
    ID_RENAME_CATEGORY = 15630,
    ID_DELETE_CATEGORY = 15631,
    ID_SELECT_CATEGORY = 12926,
    ID_EDIT_CATEGORIES = 12927,
    ID_HAS_DATED_EVENTS = 13846,
    ID_OPTIONS = 12928,
    ID_SEND_TO_PDF_VIEWER = 13203,
    ID_SUPPORT_PORTAL = 12778,
    ID_ONLINE_HELP = 13014,
    ID_CLIP_ART = 13018,
    ID_THEME_GALLERY = 13811,
    ID_TUTORIAL_CREATE = 13606,
    ID_TUTORIAL_CUSTOMIZE = 13607,
    ID_TUTORIAL_PRESENT = 13608,
    ID_TOUR = 13602,
  };
  // The product's web site (the pages below are under it).
  static constexpr const char* kProductSite = "https://www.kavelinpro.example/";

  MainFrameChartCommands(CMainFrame& frame, CKvnTabView& tabs, CVelmarDocument& document);
  ~MainFrameChartCommands() override;

  void Install(afx::CommandMap& map);

  // ---- charts ----
  void OnNewChart();
  void OnNewChartOfKind(int kind);
  void OnDuplicateChart();
  void OnDeleteChart();
  void OnRenameChart();
  void ActivateDataTab();
  void SelectChartTab(int chartIndex);
  void SelectChartIfDifferent(int chartIndex);

  // ---- timescale ----
  void OnTimescaleOptions();
  void OnTimescaleUnit(afx::CommandId id);
  // The frame's layout refresh: the views lay the chart out again.
  void RefreshLayout();

  // ---- categories ----
  // The category item the user chose in the ribbon's category menu (its
  // place in the category list sorted by name), which Rename and Delete
  // act on; -1 for none.
  void SetChosenCategory(int index) { m_chosenCategory = index; }
  // The name of the category Rename and Delete act on: the one whose
  // ribbon entry was clicked, else the chosen item; false for none or for
  // the unassigned category.
  bool ChosenCategory(const EVENT_ARRAY& events, std::string& name) const;
  void OnNewCategory();
  void OnRenameCategory();
  void OnDeleteCategory();

  // ---- preferences, printing, links ----
  void OnOptions();
  // Printing: after the PDF page set-up, the working chart published off
  // the user-interface thread into a temporary PDF that the PDF viewer
  // opens (PdfViewerPrint.h); nothing without a chart.
  void OnSendToPdfViewer();
  // The print under way or last made (made on first use).
  PdfViewerPrint& Printing();
  // Stops a print under way and waits for it (the timeline or the window
  // closes).
  void StopPrinting();
  void OnSupportPortal();
  void OpenAddress(afx::CommandId id);
  // The address of a link command; empty for another id.
  static std::string AddressOf(afx::CommandId id);
  // The support page with the system, product and version in its query.
  static std::string SupportPortalAddress(const std::string& os, const std::string& product,
                                          const std::string& version);

  // ---- status bar figures ----
  CReportEngine* FiguredEngine() const;
  std::string EventCountText() const;
  // The range of the working chart's dates; userRange tells whether the
  // user set an end of it.
  std::string DateRangeText(bool& userRange) const;
  void UpdateCommandElements(afx::CommandRouter& router) override;

 private:
  CVelmarDoc& Doc() const;
  CReportEngine* ActiveEngine() const;
  bool IsChartViewActive() const;
  // Asks for a category name until one is given that no category has;
  // false when cancelled.
  bool AskNewCategoryName(const std::string& caption, std::string& name);
  void CategoriesChanged();
  // The page settings of the working chart, as the PDF set-up dialog left
  // them; false when cancelled or when there is no chart.
  bool AskPrintSetup(PdfPageSettings& settings);

  // What the event count shown was counted for: counting walks every
  // event, which the update pass after every command must not repeat while
  // nothing the count depends on has changed.
  struct CountedFor {
    std::uint64_t changes = 0;
    const CReportEngine* engine = nullptr;
    std::uint64_t layouts = 0;
    long events = -1;
    bool chartView = false;
    bool tasks = false;
    bool operator==(const CountedFor&) const = default;
  };
  mutable CountedFor m_countedFor;
  mutable std::string m_countText;

  CMainFrame& m_frame;
  CKvnTabView& m_tabs;
  CVelmarDocument& m_document;
  int m_chosenCategory = -1;
  std::unique_ptr<PdfViewerPrint> m_print;
  // The drawing and page settings of the print under way.
  std::shared_ptr<PreparedPdf> m_printJob;
};

}  // namespace kvn::shell
