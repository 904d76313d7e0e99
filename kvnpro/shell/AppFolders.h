#pragma once
// Every folder and file name the main program uses outside the user's own
// documents: the per-user settings folder and file, the temporary and
// journal folders, unique temporary names and their clean-up, the user's
// timelines folder and the folders installed beside the program.
//
// On this system the per-user settings live under $XDG_CONFIG_HOME (else
// ~/.config) in the company folder and, inside it, the program folder; the
// temporary files, the undo journal included, live in the process's private
// temporary folder. Nothing is cached except the registered temporary files.
#include <string>
#include <string_view>
#include <vector>

namespace kvn::shell {

inline constexpr const char* kCompanyFolder = "Wexmoor Software Inc";
inline constexpr const char* kProgramFolderName = "KvnPro4";
inline constexpr const char* kSettingsName = "KvnPro4";
inline constexpr const char* kDefaultsFileName = "defaults.ini";
inline constexpr const char* kProgramFileName = "kvnpro";

// ---- path pieces ----
std::string GetFileNameFromPath(std::string_view path);
std::string GetFileTitleFromPath(std::string_view path);
// The folder part of the path, ending in a separator; empty for a bare name.
std::string GetFolderFromPath(std::string_view path);
// Joins with one "/"; none is added when the folder is empty or already
// ends in "/" or "\".
std::string AppendPathPart(std::string_view folder, std::string_view name);
std::string RemoveInvalidFileNameChars(std::string_view text);
bool FolderExists(std::string_view path);
bool FileExists(std::string_view path);
// True when the folder exists or could be made (one level).
bool CreateFolder(std::string_view path);
// Makes every missing folder of the path's folder part, at most 30 levels.
void MakePathFolders(std::string_view path);
// Empty for an unset variable and for values longer than 32767 characters.
std::string GetEnvVar(const char* name);

// ---- folders ----
// The running program's folder, ending in "/". Tests may point it elsewhere.
std::string GetProgramFolder();
void SetProgramFolderForTesting(std::string folder);
std::string GetProgramExePath();
std::string GetResourcePath(std::string_view name);
// The per-user settings folder, made when missing, ending in "/"; empty
// when it cannot be made.
std::string GetUserDataFolder();
// With create, a missing file is created empty and the path is returned
// only when the file exists.
std::string GetUserDataIniPath(std::string_view name, bool create);
// The settings file; seeded once from the installed "defaults.ini".
std::string GetSettingsIniPath();
std::string GetSpellIniPath();
std::string GetAppTempFolder();
std::string GetJournalFolderPath(std::string_view fileName);
std::string GetMyDocumentsFolder();
std::string GetUserTimelinesFolder(bool create);
std::string GetUserThemesFolder();
std::string GetPicturesFolder();
std::string GetInstalledThemesFolder();
std::string GetInstalledTilesFolder();
std::string GetExamplesFolder();
std::string GetClipArtFolder();
std::string GetImportLogPath();
std::string GetImportErrorsPath();

// ---- temporary files ----
// A free name in the program's temporary folder (see the implementation for
// the naming rule); registered for deletion when asked.
std::string MakeTempFilePath(std::string_view base, std::string_view extension, bool registerIt);
std::string MakeTempFilePathForExt(std::string_view extension, bool registerIt);
std::string MakeTempPackageFolderName(bool registerIt);
// Registers a path for DeleteRegisteredTempFiles. Only paths inside the
// program's temporary folder are taken (false otherwise): the clean-up
// must never reach files the program did not make.
bool RegisterTempFile(const std::string& path);
void RegisterTempFiles(const std::vector<std::string>& paths);
// Deletes the registered files, then the registered folders (deepest first,
// empty ones only), ignoring failures; the list is emptied.
void DeleteRegisteredTempFiles();
std::vector<std::string> RegisteredTempFiles();
// The undo journal's path: the first "undoredo_%04ld.kvj" that can be
// opened exclusively; stale journals after it up to the first free number
// are removed.
std::string MakeJournalPath();

// ---- settings accessors ----
std::string ReadLastUsedFile();
bool WriteLastUsedFile(const std::string& path);
std::string ReadTilesFolder();
bool WriteTilesFolder(const std::string& path);
std::string ReadAttachmentsFolder();
bool WriteAttachmentsFolder(const std::string& path);

}  // namespace kvn::shell
