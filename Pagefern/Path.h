#pragma once
// The HTML writer's file path: drive, folders, file name and extension
// held apart, so that the writer can add the page's "<name>_files" folder,
// swap tile names and extensions, create the tile folder and give the
// tiles' paths relative to the page.
//
// Paths are read with "/" or "\" as separators and a drive ("C:") when
// there is one, and written with "/". A path that began with a separator
// (or had a drive) stays rooted; a relative path stays relative. Nothing is
// cut: a name or path too long for the file system is refused by Fits().
#include <string>
#include <vector>

namespace Pagefern {

class Path {
 public:
  Path() = default;
  explicit Path(const char* fullPath);
  Path(const char* drive, const char* folderPart, const char* fileName, const char* extension);
  virtual ~Path() = default;
  Path(const Path&) = default;
  Path& operator=(const Path&) = default;

  void SetDrive(const char* drive) { m_drive = drive ? drive : ""; }
  void SetFilename(const char* name) { m_fileName = name ? name : ""; }
  void SetFileExtension(const char* extension) { m_extension = extension ? extension : ""; }
  const std::string& GetFilename() const { return m_fileName; }
  const std::string& GetFileExtension() const { return m_extension; }
  const std::string& GetDrive() const { return m_drive; }

  // Appends the folder as the innermost one; with an index, inserts it
  // there (an index outside 0..count appends).
  void InsertFolder(const char* name);
  void InsertFolder(const char* name, int index);
  // Appends "<file name>_files".
  void InsertFilesSubfolder();
  // Creates the innermost folder of GetBasePath (the parents must exist);
  // failure, also "already exists", is left to the files written into it.
  void MakeFolder() const;

  // Drive, root, every folder followed by "/", file name, "." extension
  // (no "." when the extension is empty).
  std::string AsString() const;
  // The last n folders (n held to 0..count), each followed by "/", then the
  // file name and extension.
  std::string GetRelativePath(int n) const;
  // Drive, root and every folder followed by "/".
  std::string GetBasePath() const;
  const std::vector<std::string>& getFolderList() const { return m_folders; }

  // Every part fits the file system's name length and the whole path its
  // path length.
  bool Fits() const;

 private:
  void SplitFolders(const std::string& folderPart);
  std::string FileNameWithExtension() const;

  std::string m_drive;
  bool m_rooted = false;
  std::vector<std::string> m_folders;
  std::string m_fileName;
  std::string m_extension;
};

}  // namespace Pagefern
