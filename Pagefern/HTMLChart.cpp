/*
 * Collects the chart's texts as positioned blocks and their styles as a sorted list of distinct
 * classes, then prints both with the tiles as one XHTML string. The blocks keep raw pointers to
 * the classes, so build() clears and refills the two lists together. prepare() runs build(),
 * getHTML() and the file steps in that order, and save() adds the rename.
 */
#include "Pagefern/HTMLChart.h"

#include <algorithm>
#include <cerrno>

#include "Pagefern/HtmlEscape.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorTextIterator.h"

namespace Pagefern {

using Penrune::ConvertPix;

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
    // A number is used up even when the class turns out to be a duplicate: styles A, A, B take 0,
    // 1 and 2, and 1 is dropped.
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
    // m_classes stays sorted by CSSClassDef::compare, so an equal class can stand only at this
    // position.
    auto at = std::lower_bound(m_classes.begin(), m_classes.end(), cssClass.get(), cmp);
    const CSSClassDef* chosen;
    if (at != m_classes.end() && CSSClassDef::compare(**at, *cssClass) == 0) {
      chosen = at->get();
    } else {
      // The pointer is taken before the move empties cssClass. Later inserts shift the unique_ptrs
      // but not the objects, so the texts' pointers stay valid.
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
  // The factor is 1 at 96 dpi; at 120 dpi it is 1.25 and the page grows by a quarter.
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
  // Tiles precede the texts because positioned elements of equal z-index paint in document order.
  for (const ChartImage* tile : m_images) out += tile->getHTML() + "\n";
  for (const auto& t : m_texts) out += t->getHTML() + "\n";
  out += "</div>\n</body>\n</html>\n";
  return out;
}

int HTMLChart::prepare(kvn::NewFileBeside& file) {
  if (!m_pagePath.Fits()) return ENAMETOOLONG;
  build();
  const std::string html = getHTML();
  std::string crlf;
  crlf.reserve(html.size() + html.size() / 16);
  for (char c : html) {
    // Line ends inside the title and the texts are character references by now and are not
    // doubled.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // The page is an output: a link planted at its path is replaced.
  int error = file.Create(m_pagePath.AsString(), kvn::LinkAtTarget::Replace);
  // Each step runs only if the ones before succeeded, so the first error is the one returned.
  if (!error) error = file.Write(crlf.data(), crlf.size());
  if (!error) error = file.Seal();
  if (error) file.Abandon();
  return error;
}

int HTMLChart::save() {
  kvn::NewFileBeside file;
  if (const int error = prepare(file)) return error;
  return file.Rename();
}

}  // namespace Pagefern
