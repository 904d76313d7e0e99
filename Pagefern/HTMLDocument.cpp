/*
 * Publishes in two phases: new tiles and a new page are written beside the old ones, then a folder
 * swap and a file rename put them in place. save() runs the checks that can refuse the target
 * before the slow drawing of tiles, and asks about cancelling for the last time just before the
 * swap. Failures pass through one lambda that stores the message and yields the result 0.
 */
#include "Pagefern/HTMLDocument.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/win/FileBeside.h"
#include "platform/win/Termination.h"
#include "platform/win/Utf8.h"

namespace Pagefern {

namespace {

// The first n characters of UTF-8 text.
std::string FirstCharacters(const char* text, std::size_t n) {
  std::string s = text ? text : "";
  std::size_t at = 0;
  // Steps over whole characters so that the cut does not split one; a byte that cannot start a
  // character counts as one. A truncated last character can push the position past the end, which
  // the min below corrects.
  for (std::size_t count = 0; at < s.size() && count < n; ++count) {
    std::size_t len = kvn::utf8::CharLength(static_cast<unsigned char>(s[at]));
    at += len == 0 ? 1 : len;
  }
  return s.substr(0, std::min(at, s.size()));
}

}  // namespace

HTMLDocument::HTMLDocument(Path& pagePath, const char* title, Penrune::VectorQueue* chart)
    : m_pagePath(pagePath), m_title(FirstCharacters(title, kMaxTitle)), m_chart(chart) {
  // m_pagePath was copied before this call and still names the page. The caller's "out/page.html"
  // becomes "out/page_files/page.html", the place of the tiles.
  pagePath.InsertFilesSubfolder();
  static const Penrune::VectorQueue kEmpty;
  m_tiles = std::make_unique<ChartImageGenerator>(Path(pagePath), chart ? *chart : kEmpty, ChartImage::NO_TEXT);
}

int HTMLDocument::save(const char* extension, kvn::WorkProgress progress) {
  m_failure.clear();
  const auto fail = [this](std::string text) {
    m_failure = std::move(text);
    return 0;
  };
  const auto reason = [](int error) { return std::string(std::strerror(error)); };
  Path pagePath = m_pagePath;
  pagePath.SetFileExtension("html");
  const std::string page = pagePath.AsString();
  const std::string folder = m_tiles->folderPath();
  struct stat st;
  // lstat does not follow links, so a link to a folder passes here and is later replaced by the
  // rename.
  if (::lstat(page.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return fail("the page \"" + page + "\" cannot be written: a folder of that name is in the way");

  kvn::NewFolderBeside tiles;
  if (const int error = tiles.Create(folder)) {
    if (error == ELOOP) return fail("the tile folder \"" + folder + "\" is a symbolic link; pages are not written through links");
    if (error == ENOTDIR) return fail("the tile folder \"" + folder + "\" cannot be made: a file of that name is in the way");
    return fail("the tile folder \"" + folder + "\" cannot be made: " + reason(error));
  }
  // The old tile folder is removed once the new one is in place: it may
  // hold nothing that this page did not put there.
  std::error_code ec;
  // If the folder does not exist, ec is set and the loop body does not run.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // symlink_status looks at the entry itself, so a link with a tile's name is refused too.
    const bool tile = it->symlink_status(ec).type() == std::filesystem::file_type::regular &&
                      m_tiles->isTileFileName(it->path().filename().string());
    if (!tile)
      return fail("the tile folder \"" + folder + "\" holds \"" + it->path().filename().string() +
                  "\", which is not a tile of this page; move it or publish under another name");
  }

  // Cleared so that the message below cannot report an errno left over from an earlier call.
  errno = 0;
  // The tiles take nearly all of the time.
  const int rc = m_tiles->save(extension, tiles.Path(), progress.Part(0, 0.95));
  if (rc == ChartImageGenerator::kCancelled) {
    m_failure = "cancelled";
    return rc;
  }
  if (rc != 1) {
    if (m_tiles->tileCount() == 0) return fail("the chart is too large to be cut into tiles");
    return fail("a tile of the page could not be written" + (errno ? ": " + reason(errno) : std::string()));
  }
  static const Penrune::VectorQueue kEmpty;
  // A fresh page for each save: addImage only appends, so a reused one would list its tiles twice.
  // A pointer taken from page() earlier becomes invalid here.
  m_page = std::make_unique<HTMLChart>(m_pagePath, m_title, m_chart ? *m_chart : kEmpty);
  m_tiles->iteratorReset();
  while (ChartImage* tile = m_tiles->next()) m_page->addImage(tile);
  kvn::NewFileBeside file;
  if (const int error = m_page->prepare(file))
    return fail("the page \"" + page + "\" cannot be written: " + reason(error));
  if (progress.Report(0.95)) {
    m_failure = "cancelled";
    return ChartImageGenerator::kCancelled;
  }
  {
    // The two renames that replace page and tiles are not parted by a
    // request to end the run.
    kvn::TerminationDeferred together;
    // The folder goes first because its swap can be undone if the rename of the page fails.
    if (const int error = tiles.SwapIn())
      return fail("the tile folder \"" + folder + "\" cannot be replaced: " + reason(error));
    if (const int error = file.Rename()) {
      (void)tiles.SwapBack();
      return fail("the page \"" + page + "\" cannot be replaced: " + reason(error));
    }
  }
  // Until both replacements have succeeded, the old folder is still needed for SwapBack.
  tiles.RemoveOld();
  progress.Report(1);
  return 1;
}

std::vector<std::string> HTMLDocument::getPaths() const {
  std::vector<std::string> paths = m_tiles->getImagePaths();
  Path page = m_pagePath;
  page.SetFileExtension("html");
  paths.push_back(page.AsString());
  return paths;
}

}  // namespace Pagefern
