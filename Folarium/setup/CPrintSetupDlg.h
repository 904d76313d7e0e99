#pragma once
// The PDF set-up dialog: orientation, paper, custom page size, margins,
// unit, fitting and centring, with the resulting chart size and page count
// (re-measured through the record's callback as the choices change). OK
// checks every entry and then copies the choices into the record; Cancel,
// Escape and closing the window leave the record untouched.
//
// Numbers are shown and read in the user's locale (QLocale()); a field is
// taken only when its whole text is a number.
#include <QDialog>
#include <QLocale>

#include "Folarium/setup/PrintSetupValues.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Folarium {

class CPrintSetupDlg : public QDialog {
 public:
  enum class Form { PrintSetup, PageLayout };

  // The dialog on the record (which it only reads until OK).
  CPrintSetupDlg(PdfPageSettings& record, Form form, QWidget* parent = nullptr);

  const PrintSetupValues& Values() const { return m_values; }
  QString ChartDimensionsText() const;
  QString PageCountText() const;

  // The message texts.
  static const char* const kCustomSizeMessage;
  static const char* const kMarginsNotNumbers;
  static const char* const kMarginsNegative;
  static const char* const kMarginWidth;
  static const char* const kMarginHeight;
  static const char* const kMarginsTogetherWidth;
  static const char* const kMarginsTogetherHeight;
  static const char* const kErrorCaption;

  // The controls, for the tests and the keyboard.
  QRadioButton* PortraitButton() const { return m_portrait; }
  QRadioButton* LandscapeButton() const { return m_landscape; }
  QComboBox* PaperList() const { return m_paper; }
  QLineEdit* MarginEdit(int side) const { return m_margin[side]; }  // left, top, right, bottom
  QLineEdit* CustomWidthEdit() const { return m_customWidth; }
  QLineEdit* CustomHeightEdit() const { return m_customHeight; }
  QRadioButton* InchesButton() const { return m_inchButton; }
  QRadioButton* CentimetresButton() const { return m_cmButton; }
  QCheckBox* FitBox() const { return m_fit; }
  QCheckBox* CentreBox() const { return m_centre; }
  QGroupBox* LayoutGroup() const { return m_layoutGroup; }
  QGroupBox* OutputGroup() const { return m_outputGroup; }
  QLabel* DimensionsLabel() const { return m_dimensions; }
  QLabel* PagesLabel() const { return m_pages; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

  void accept() override;

 private:
  void BuildControls(Form form);
  void FillPaperList();
  void ShowValues();
  void ShowLength(QLineEdit* edit, double inches) const;
  // A length typed in the current unit, in inches; empty when the whole
  // text is not a number.
  std::optional<double> ReadLength(const QLineEdit* edit) const;
  void SetOrientation(bool landscape);
  void SetUnit(bool inches);
  void SetCustomSizeEditable(bool editable);
  void PaperChanged(int comboIndex);
  // Takes typed margins that are numbers (quietly; OK checks them).
  void TakeTypedMargins();
  bool ValidateCustomSize();
  bool ValidateMargins();
  void Refresh(bool remeasure);
  void RemeasureChart();
  void Fail(QLineEdit* edit, const char* message);

  PdfPageSettings& m_record;
  PrintSetupValues m_values;
  QLocale m_locale;
  bool m_checking = false;

  QRadioButton* m_portrait = nullptr;
  QRadioButton* m_landscape = nullptr;
  QLabel* m_orientationPicture = nullptr;
  QComboBox* m_paper = nullptr;
  QLineEdit* m_margin[4] = {};
  QLineEdit* m_customWidth = nullptr;
  QLineEdit* m_customHeight = nullptr;
  QRadioButton* m_inchButton = nullptr;
  QRadioButton* m_cmButton = nullptr;
  QCheckBox* m_fit = nullptr;
  QCheckBox* m_centre = nullptr;
  QGroupBox* m_layoutGroup = nullptr;
  QGroupBox* m_outputGroup = nullptr;
  QLabel* m_dimensions = nullptr;
  QLabel* m_pages = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace Folarium
