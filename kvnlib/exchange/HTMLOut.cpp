/*
 * Writes an HTML page to one stdio stream, string by string. StartReport opens the file and writes
 * the first half of the page frame, the output methods append to the body, and EndReport adds the
 * closing tags and closes the file. The path outlives the stream, so the page can be shown or
 * printed afterwards. Results of single writes are mostly passed over, because the stream keeps
 * its error flag: an earlier failure still shows in the Good() of a later call.
 */
#include "kvnlib/exchange/HTMLOut.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "platform/win/ShellOpen.h"

namespace KvnHtmlOut {

HTMLOut::~HTMLOut() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool HTMLOut::Good() const { return m_file != nullptr && std::ferror(m_file) == 0; }

bool HTMLOut::Write(std::string_view text) {
  if (m_file == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), m_file);
  return Good();
}

bool HTMLOut::StartReport(const char* path, const char* head) {
  if (path == nullptr || *path == '\0') return false;
  // Opened before the old stream is closed, so that a failed open leaves a page in progress, and
  // its path, as they were.
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return false;
  if (m_file != nullptr) std::fclose(m_file);
  m_file = file;
  m_path = path;
  Write("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n");
  Write("<HTML>\n");
  Write("<HEAD>\n");
  Write("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n");
  Write("<TITLE>Kavelin</TITLE>\n");
  if (head != nullptr) Write(head);
  Write("</HEAD>\n");
  return Write("<BODY bgcolor=#FFFFFF>\n");
}

bool HTMLOut::StartReport() {
  char name[] = "KVN_XXXXXX.htm";
  // The 4 is the length of ".htm", which tells mkstemps to fill in the six X before it. The call
  // also creates the file, which reserves the name until the other overload opens it again by
  // path.
  const int fd = mkstemps(name, 4);
  if (fd < 0) return false;
  close(fd);
  return StartReport(name, nullptr);
}

bool HTMLOut::OutputString(const char* text) { return Write(text ? text : ""); }

bool HTMLOut::OutputText(std::string_view text) { return Write(EscapeText(text)); }

bool HTMLOut::OutputHeader(const char* subtitle) {
  if (m_file == nullptr) return false;
  Write("<TABLE border=0 cellpadding=0 cellspacing=0 width=100%>\n");
  Write("<TR><TD width=50%>");
  Write("<H3>Kavelin</H3>");
  Write("</TD><TD width=50%></TD></TR>\n");
  Write("<TR><TD width=50%>");
  Write("<SMALL>" + EscapeText(subtitle ? subtitle : "") + "</SMALL><BR>\n");
  Write("</TD><TD width=50%></TD></TR>\n");
  for (int i = 0; i < 2; ++i) Write("<TR><TD width=50%></TD><TD width=50%></TD></TR>\n");
  Write("</TABLE>\n");
  char date[256] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) std::strftime(date, sizeof date, "%A, %d %B %Y", &local);
  return Write("<B><SMALL>" + EscapeText(date) + "</SMALL></B><BR>\n");
}

bool HTMLOut::OutputFooter() { return Good(); }

bool HTMLOut::StyleStart(long flags) {
  if (m_file == nullptr) return false;
  if (flags & kBold) Write("<B>");
  if (flags & kItalic) Write("<I>");
  if (flags & kUnderline) Write("<U>");
  if (flags & kStrike) Write("<STRIKE>");
  if (flags & kSmall) Write("<SMALL>");
  return Good();
}

// Closes the tags in the reverse of StyleStart's order, so they nest when both get the same flags:
// 3 gives "<B><I>" and then "</I></B>".
bool HTMLOut::StyleEnd(long flags) {
  if (m_file == nullptr) return false;
  if (flags & kSmall) Write("</SMALL>");
  if (flags & kStrike) Write("</STRIKE>");
  if (flags & kUnderline) Write("</U>");
  if (flags & kItalic) Write("</I>");
  if (flags & kBold) Write("</B>");
  return Good();
}

bool HTMLOut::EndReport() {
  if (m_file == nullptr) return false;
  Write("</BODY>");
  Write("</HTML>");
  const bool good = Good();
  // Closed even after a write error. Closing flushes what stdio still buffers, so a full disk may
  // show only here, and its result counts as well.
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  return good && closed;
}

void HTMLOut::DisplayReport(void*) {
  if (!m_path.empty()) kvn::ShellOpen("open", m_path);
}

void HTMLOut::PrintReport(void*) {
  if (!m_path.empty()) kvn::ShellOpen("print", m_path);
}

std::string HTMLOut::EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string HTMLOut::EscapeLines(std::string_view text) {
  // Escaping comes first; the other way round the "<BR>" tags would be escaped too.
  const std::string escaped = EscapeText(text);
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c == '\r') {
      // Steps over the line feed of a pair, so that "\r\n" gives one break and not two.
      if (i + 1 < escaped.size() && escaped[i + 1] == '\n') ++i;
      out += "<BR>";
    } else if (c == '\n') {
      out += "<BR>";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace KvnHtmlOut
