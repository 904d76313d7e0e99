#include "Pagefern/HTMLDocument.h"

#include "platform/win/Utf8.h"

namespace Pagefern {

namespace {

// The first n characters of UTF-8 text.
std::string FirstCharacters(const char* text, std::size_t n) {
  std::string s = text ? text : "";
  std::size_t at = 0;
  for (std::size_t count = 0; at < s.size() && count < n; ++count) {
    std::size_t len = kvn::utf8::CharLength(static_cast<unsigned char>(s[at]));
    at += len == 0 ? 1 : len;
  }
  return s.substr(0, std::min(at, s.size()));
}

}  // namespace

HTMLDocument::HTMLDocument(Path& pagePath, const char* title, Penrune::VectorQueue* chart)
    : m_pagePath(pagePath), m_title(FirstCharacters(title, kMaxTitle)), m_chart(chart) {
  pagePath.InsertFilesSubfolder();
  static const Penrune::VectorQueue kEmpty;
  m_tiles = std::make_unique<ChartImageGenerator>(Path(pagePath), chart ? *chart : kEmpty, ChartImage::NO_TEXT);
}

int HTMLDocument::save(const char* extension) {
  int rc = m_tiles->save(extension);
  if (rc != 1) return rc;
  static const Penrune::VectorQueue kEmpty;
  m_page = std::make_unique<HTMLChart>(m_pagePath, m_title, m_chart ? *m_chart : kEmpty);
  m_tiles->iteratorReset();
  while (ChartImage* tile = m_tiles->next()) m_page->addImage(tile);
  return m_page->save() ? 1 : 0;
}

std::vector<std::string> HTMLDocument::getPaths() const {
  std::vector<std::string> paths = m_tiles->getImagePaths();
  Path page = m_pagePath;
  page.SetFileExtension("html");
  paths.push_back(page.AsString());
  return paths;
}

}  // namespace Pagefern
