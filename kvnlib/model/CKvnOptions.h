#pragma once
// The default chart options of a document: the fonts, colours, outline,
// pen, fill, texts, dates and switches from which chart engines take their
// defaults. The document keeps one; the library's data file functions read
// and write its members one by one (the options record of the data file),
// and the undo journal carries it as a record of class type 11.
//
// Attribute members are counted ids into the process-wide pools (GetPools):
// the options hold a reference on a pooled value, not the value. The member
// order below is shared with the main program and must not change.
#include <cstdint>
#include <string>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/base/NODE_TYPE.h"
#include "kvnlib/styles/CAttributePool.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnlib/styles/CPenStyle.h"
#include "platform/win/WinTypes.h"

class CKvnOptions : public cKVNobject {
 public:
  // Empty handles and texts, cleared dates, then Reset.
  CKvnOptions();
  // Takes references on the other's pooled values; a fresh journal id.
  CKvnOptions(const CKvnOptions& other);
  CKvnOptions& operator=(const CKvnOptions& other);
  ~CKvnOptions() override;

  const char* whoAmI() const override { return "CKvnOptions"; }

  // Releases the fifteen handles, empties both texts, clears both dates and
  // sets ShowHeaderText, ShowFooterText, ChartSettingsOutdated, the extra
  // values and the bar colours to 0 (ExtraValue3 to 2). YearsPerTic, the
  // grid, border and attachment switches and ToggledOption keep their
  // values.
  void Reset();
  // The handles of the four fonts, the first five colours, the event box
  // type, the event pen and the caption type are valid.
  bool IsComplete() const;

  // The journal record: the pooled values (not the handles), the texts,
  // switches, dates and numbers. jread is called after the record header
  // was read; it interns each value in its pool. Nothing changes unless the
  // whole record was read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

  CAttributeID<LOGFONTA> HeaderFont;      // chart title
  CAttributeID<LOGFONTA> FooterFont;      // footer
  CAttributeID<LOGFONTA> BodyFont;        // event texts
  CAttributeID<LOGFONTA> TicFont;         // timescale labels
  CAttributeID<unsigned long> HeaderFontColour;
  CAttributeID<unsigned long> FooterFontColour;
  CAttributeID<unsigned long> BodyFontColour;
  CAttributeID<unsigned long> EventBorderColour;
  CAttributeID<unsigned long> EventFillColour;
  CAttributeID<unsigned long> ChartBackgroundColour;
  CAttributeID<unsigned long> TicFontColour;
  CAttributeID<NODE_TYPE> EventBoxType;
  CAttributeID<CPenStyle> EventPen;
  CAttributeID<unsigned int> EventCaptionType;
  CAttributeID<CFillStyle> HeaderBackground;
  std::string HeaderText;
  std::string FooterText;  // a chart's footer without text takes it
  std::uint8_t ShowHeaderText = 0;
  std::uint8_t ShowFooterText = 0;
  BIGDATE ReqStartDate;
  BIGDATE ReqEndDate;
  std::int32_t ExtraValue1 = 0;  // carried, not interpreted
  std::int32_t ExtraValue2 = 0;  // carried, not interpreted
  std::uint8_t ShowGridlines = 0;
  std::uint8_t ToggledOption = 0;  // carried, not interpreted
  std::uint8_t ShowBorder = 0;
  std::uint8_t ShowAttachments = 0;
  std::int32_t YearsPerTic = 0;
  std::uint8_t ChartSettingsOutdated = 0;
  COLORREF ChartBarFontColour = 0;
  COLORREF ChartBarFillColour = 0;
  COLORREF ChartBarLineColour = 0;
  std::int32_t ExtraValue3 = 2;  // carried in the journal only
};
