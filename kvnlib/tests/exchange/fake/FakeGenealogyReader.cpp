// A stand-in for the outside genealogy reader, for the import tests. It
// reads a small text file of our own: one event a line,
//   name|year|month|day|end year|end month|end day|place|notes|source|category
// A line "FAIL" is an event the reader cannot deliver; a line "UNTERMINATED"
// fills the whole name buffer without a terminating zero. A path that
// cannot be opened gives -1. Built twice: once complete, once without
// "Velmar_getAuthor".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_lines;
int g_current = -1;
std::vector<std::string> g_fields;
int g_dateCalls = 0;

void Copy(char* buffer, int size, const std::string& text) {
  if (buffer == nullptr || size <= 0) return;
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text.c_str());
}

std::string Field(std::size_t i) { return i < g_fields.size() ? g_fields[i] : std::string(); }

int Number(std::size_t i) { return std::atoi(Field(i).c_str()); }

}  // namespace

extern "C" {

int fnVelmar(const char* path) {
  g_lines.clear();
  g_current = -1;
  std::ifstream in(path ? path : "");
  if (!in) return -1;
  std::string line;
  while (std::getline(in, line)) g_lines.push_back(line);
  return static_cast<int>(g_lines.size());
}

#ifndef KVN_FAKE_WITHOUT_AUTHOR
int Velmar_getAuthor(char* buffer, int size) {
  Copy(buffer, size, "nobody");
  return 0;
}
#endif

int Velmar_getNextEvent() {
  ++g_current;
  if (g_current < 0 || g_current >= static_cast<int>(g_lines.size())) return -1;
  if (g_lines[static_cast<std::size_t>(g_current)] == "FAIL") return -1;
  g_fields.clear();
  std::stringstream fields(g_lines[static_cast<std::size_t>(g_current)]);
  std::string field;
  while (std::getline(fields, field, '|')) g_fields.push_back(field);
  g_dateCalls = 0;
  return 0;
}

int Velmar_getEventName(char* buffer, int size) {
  if (Field(0) == "UNTERMINATED") {
    std::memset(buffer, 'x', static_cast<std::size_t>(size));
    return 0;
  }
  Copy(buffer, size, Field(0));
  return 0;
}

int Velmar_getEventDate(int* year, int* month, int* day, char* flag1, char* flag2) {
  const std::size_t first = g_dateCalls++ == 0 ? 1 : 4;
  *year = Number(first);
  // Only the low byte of month and day counts: high bits must be ignored.
  *month = Number(first + 1) | 0x7700;
  *day = Number(first + 2) | 0x5500;
  *flag1 = 1;
  *flag2 = 0;
  return 0;
}

int Velmar_getEventPlace(char* buffer, int size) {
  Copy(buffer, size, Field(7));
  return 0;
}

int Velmar_getEventNote(char* notes, int notesSize, char* source, int sourceSize, char* category,
                        int categorySize) {
  Copy(notes, notesSize, Field(8));
  Copy(source, sourceSize, Field(9));
  Copy(category, categorySize, Field(10));
  return 0;
}

int close_Velmar() {
  g_lines.clear();
  return 0;
}

}  // extern "C"
