#pragma once
// A simple HTML page writer: the page's head and body frame, a heading
// table, style tags, and the shell's viewing and printing of the page.
// Texts that come from documents are written with EscapeText, which turns
// the HTML special characters into entities.
#include <cstdio>
#include <string>
#include <string_view>

namespace KvnHtmlOut {

class HTMLOut {
 public:
  // Style flags of text (bits of a long).
  static constexpr long kBold = 1;
  static constexpr long kItalic = 2;
  static constexpr long kUnderline = 4;
  static constexpr long kStrike = 8;
  static constexpr long kSmall = 16;

  HTMLOut() = default;
  HTMLOut(const HTMLOut&) = delete;
  HTMLOut& operator=(const HTMLOut&) = delete;
  // Closes a page still open.
  virtual ~HTMLOut();

  // Creates the page and writes its head (with the head text, written as it
  // is, when given) and the opening of its body. False when the file cannot
  // be created; nothing else changes then.
  bool StartReport(const char* path, const char* head);
  // A page under a new name "KVN_" + six characters + ".htm" in the current
  // folder.
  bool StartReport();
  // The text as it is (markup).
  bool OutputString(const char* text);
  // The text with the HTML special characters escaped.
  bool OutputText(std::string_view text);
  // A heading table with the subtitle, then today's date.
  bool OutputHeader(const char* subtitle);
  // Nothing; true while a page is open and has no error.
  bool OutputFooter();
  bool StyleStart(long flags);
  bool StyleEnd(long flags);
  // Ends the body and the page and closes the file; true when no error
  // occurred. The page path stays.
  bool EndReport();
  // Ask the desktop to open, or to print, the page (nothing without one).
  void DisplayReport(void* owner);
  void PrintReport(void* owner);

  const std::string& GetPath() const { return m_path; }
  bool IsOpen() const { return m_file != nullptr; }

  // "&", "<", ">", '"' and "'" as entities.
  static std::string EscapeText(std::string_view text);
  // EscapeText, then "\r\n", "\r" and "\n" each as "<BR>".
  static std::string EscapeLines(std::string_view text);

 private:
  bool Good() const;
  bool Write(std::string_view text);

  std::FILE* m_file = nullptr;
  std::string m_path;
};

}  // namespace KvnHtmlOut
