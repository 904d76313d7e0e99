#pragma once
// A theme package (".thms"): one theme file per chart type in a zip
// archive, stored as "<type>_0<extension>", with the comment
// "THMP:1:1;<type>:<count>;..." listing every type and how many files were
// packed for it. Unpacking takes the theme of the first wanted type the
// package holds and writes it to a target path.
//
// Type names are matched whole ("Bar" never matches "MyBar"). The theme
// files are handled as files here; a ThemeFileCheck, when given, decides
// whether the bytes taken out of a package are a theme before anything is
// written.
#include <map>
#include <string>
#include <vector>

#include "platform/zip/ZipLimits.h"

namespace kvnpack {

class ThemeFileCheck {
 public:
  virtual ~ThemeFileCheck() = default;
  // True when bytes are a readable theme file; else why in why.
  virtual bool IsThemeFile(const std::string& bytes, std::string& why) = 0;
};

class CThmPackage {
 public:
  explicit CThmPackage(const char* tempFolder = nullptr);
  virtual ~CThmPackage();
  CThmPackage(const CThmPackage&) = default;
  CThmPackage& operator=(const CThmPackage&) = default;

  // 1 when the type is new and took the file; 0 when the type already has
  // one or is not a usable type name (see IsValidTypeName).
  unsigned AddTheme(const char* type, const char* themePath);
  void Clear();

  // Writes the package beside path and renames it over path (a folder at
  // path is refused, never removed). 0, -1, or the zip layer's failure.
  [[nodiscard]] int Pack(const char* packagePath);
  // Writes the theme of the first wanted type packed with a count above 0
  // to targetPath (beside, then renamed). 0; -1 when no wanted type is in
  // the package (error unchanged) or the arguments are unusable; else the
  // failure with its text.
  [[nodiscard]] int UnPack(const char* packagePath, const char* targetPath, const std::vector<std::string>& wanted,
                           int unused, std::string& error);
  // Reads the archive comment; 0, or a failure with its text.
  [[nodiscard]] int GetComment(const char* packagePath, std::string& comment, std::string& error);

  // "THMP:..." parsed into type → count; false when it is not one.
  static bool ParseComment(const std::string& comment, std::map<std::string, long>& counts);
  // Letters, digits, blanks, "_", "-" and "." (no separators, ":" or ";").
  static bool IsValidTypeName(const std::string& type);

  const std::map<std::string, std::vector<std::string>>& Themes() const { return m_themes; }
  const std::map<std::string, std::vector<std::string>>& Packed() const { return m_packed; }
  void SetLimits(const kvn::zip::ZipLimits& limits) { m_limits = limits; }
  void SetThemeFileCheck(ThemeFileCheck* check) { m_check = check; }
  const std::string& ErrorText() const { return m_error; }

 private:
  std::string m_tempFolder;
  std::map<std::string, std::vector<std::string>> m_themes;
  std::map<std::string, std::vector<std::string>> m_packed;
  kvn::zip::ZipLimits m_limits;
  ThemeFileCheck* m_check = nullptr;
  std::string m_error;
};

}  // namespace kvnpack
