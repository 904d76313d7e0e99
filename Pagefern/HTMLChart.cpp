#include "Pagefern/HTMLChart.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "Pagefern/HtmlEscape.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorTextIterator.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/foundation/SaveBeside.h"

namespace Pagefern {

using Penrune::ConvertPix;

namespace {

// Writes text to a new file beside path, then renames it over path.
bool WriteBeside(const std::string& path, const std::string& text) {
  std::string temp, target;
  try {
    const int fd = kvn::CreateFileBeside(path, temp, target);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
      std::fclose(file);
      ::unlink(temp.c_str());
      return false;
    }
    kvn::CommitFileBeside(file, temp, target);
    return true;
  } catch (const CReadWriteException&) {
    if (!temp.empty()) ::unlink(temp.c_str());
    return false;
  }
}

}  // namespace

HTMLChart::HTMLChart(Path pagePath, std::string title, const Penrune::VectorQueue& chart)
    : m_pagePath(std::move(pagePath)), m_title(std::move(title)), m_chart(chart) {
  m_pagePath.SetFileExtension("html");
}

void HTMLChart::build() {
  m_texts.clear();
  m_classes.clear();
  m_classCounter = 0;
  Penrune::VectorTextIterator it(&m_chart);
  for (auto* item = it.first(); item; item = it.next()) {
    auto cssClass = std::make_unique<CSSClassDef>(m_classCounter++);
    for (int i = 0; i < item->commands.count(); ++i)
      if (auto property = CSSPropertyFactory::create(item->commands.command(i))) cssClass->add(*property);
    cssClass->build();

    double x = 0, y = 0;
    if (auto move = item->commands.get<Penrune::MoveTo>()) {
      x = move->getValue().x;
      y = move->getValue().y;
    }
    auto cmp = [](const std::unique_ptr<CSSClassDef>& a, const CSSClassDef* b) {
      return CSSClassDef::compare(*a, *b) < 0;
    };
    auto at = std::lower_bound(m_classes.begin(), m_classes.end(), cssClass.get(), cmp);
    const CSSClassDef* chosen;
    if (at != m_classes.end() && CSSClassDef::compare(**at, *cssClass) == 0) {
      chosen = at->get();
    } else {
      chosen = cssClass.get();
      m_classes.insert(at, std::move(cssClass));
    }
    auto text = std::make_unique<HTMLText>(*item->text);
    text->setClass(chosen);
    text->setPosition(x, y);
    m_texts.push_back(std::move(text));
  }
  m_chart.resetIteratorIndex();
  m_built = true;
}

std::string HTMLChart::getHTML() const {
  if (!m_built) return {};
  CTRect<double> bounds = const_cast<Penrune::VectorQueue&>(m_chart).bounds();
  const std::string width = FormatFixed(ConvertPix::InchToPoint(bounds.Width()) * ConvertPix::ScreenDpiX() / 96.0, 6);
  const std::string height =
      FormatFixed(ConvertPix::InchToPoint(bounds.Height()) * ConvertPix::ScreenDpiY() / 96.0, 6);
  std::string out;
  out.reserve(512 + m_texts.size() * 96 + m_classes.size() * 160 + m_images.size() * 128);
  out +=
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n<title>";
  out += EscapeXml(m_title);
  out += "</title>\n<style type=\"text/css\">\n<!--\nbody { margin: 0 0 0 0; }\n";
  for (const auto& c : m_classes) out += c->getRule() + "\n";
  out += "-->\n</style>\n</head>\n<body>\n";
  out += "<div style=\"position: absolute; width:" + width + "pt; height:" + height + "pt;\">\n";
  for (const ChartImage* tile : m_images) out += tile->getHTML() + "\n";
  for (const auto& t : m_texts) out += t->getHTML() + "\n";
  out += "</div>\n</body>\n</html>\n";
  return out;
}

bool HTMLChart::save() {
  if (!m_pagePath.Fits()) return false;
  build();
  const std::string html = getHTML();
  std::string crlf;
  crlf.reserve(html.size() + html.size() / 16);
  for (char c : html) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return WriteBeside(m_pagePath.AsString(), crlf);
}

}  // namespace Pagefern
