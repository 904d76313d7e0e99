#pragma once
// Unpacking packed timelines (".kvnz") through the package extraction
// program installed beside this one ("kvnz"). The program is given its
// switches as an argument list and writes a log naming the files it
// extracted, the package's main file marked with a trailing "*".
#include <string>
#include <vector>

namespace kvn::shell {

inline constexpr const char* kExtractorProgram = "kvnz";

// The extractor's arguments: "/x" package, "/t" temporary folder, "/o"
// output folder, "/l" log path, and "/n" when asked.
std::vector<std::string> ExtractorArguments(const std::string& package, const std::string& tempFolder,
                                            const std::string& outputFolder, const std::string& logPath, bool addN);

// Runs the extractor and waits for it; its exit status, -1 when it could
// not be started.
int RunPackageExtractor(const std::string& programFolder, const std::string& package, const std::string& logPath,
                        const std::string& outputFolder, const std::string& tempFolder, bool addN);

// Reads the log: lines of at most 269 characters, shorter than 3 skipped;
// the marked main file first. The log is outside input: a missing log gives
// false; every name that does not lie inside outputFolder (absolute, or
// climbing out with "..") is dropped, so nothing outside the extraction
// folder is ever opened or deleted as an extracted file. Relative names
// are taken inside outputFolder.
bool ReadExtractorLog(std::vector<std::string>& files, const std::string& logPath, const std::string& outputFolder);

// Extracts the package into a new folder in the program's temporary folder
// (registered for deletion with the files); mode 0 adds "/n". The files,
// main file first; false when the extractor failed or listed no file.
bool ExtractPackage(const std::string& package, std::vector<std::string>& files, int mode);

}  // namespace kvn::shell
