#pragma once
// The document's default chart options in the chart sections of the
// settings file (VERSION, FONTS, EVENTS, COLOURS, GRID, TEXT, CHARTBAR).
// The fonts are written for reference but read from built-in values.
#include <string>

class CKvnOptions;

namespace kvn::shell {

class ChartSettingsFile {
 public:
  static constexpr int kVersion = 12;

  explicit ChartSettingsFile(std::string path) : m_path(std::move(path)) {}

  // -1 (nothing touched) for an incomplete record, else 0. A file whose
  // version is not 12 marks the options outdated; below 9 (or none) no key
  // is taken from the file.
  int Read(CKvnOptions& options) const;
  // -1 for an incomplete record or a file that cannot be written, else 0.
  // One locked write of the file.
  int Write(const CKvnOptions& options) const;

  // The CHARTBAR section alone (the last step of Read and Write): each
  // non-empty value replaces its colour; false when the file cannot be
  // read (written).
  bool ReadChartBarColours(CKvnOptions& options) const;
  bool WriteChartBarColours(const CKvnOptions& options) const;
  // "INI VERSION" = 12 alone (the first step of Write).
  bool WriteVersion() const;

 private:
  std::string m_path;
};

}  // namespace kvn::shell
