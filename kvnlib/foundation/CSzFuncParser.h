#pragma once
// Text macros: a word that begins with a prefix ("@") and names a function
// registered at run time, such as "@TODAY". CSzFuncParser keeps the
// registered functions in a table sorted by name and expands a text by
// replacing each macro with the text its function returns. Unknown macros
// stay in the text unchanged.
//
// Names are compared without case. Case folding is ASCII only: macro names
// are plain words; bytes of other UTF-8 characters compare as they are.

#include <cstdint>
#include <string>
#include <string_view>

#include "kvnlib/foundation/ARRAY.h"

// One registered macro.
class CSzFuncEntry {
 public:
  // Returns the replacement text for token (the macro with its prefix); the
  // text must stay valid at least until the caller has copied it.
  using Function = const char* (*)(const char* token, void* user);

  CSzFuncEntry() = default;
  CSzFuncEntry(std::string name, Function function, void* user)
      : m_name(std::move(name)), m_function(function), m_user(user) {}

  // The function's text for the token; the token itself when there is no
  // function or the function gives no text.
  const char* Call(const char* token) const {
    if (!m_function) return token;
    const char* text = m_function(token, m_user);
    return text ? text : token;
  }

  const std::string& Name() const { return m_name; }
  Function GetFunction() const { return m_function; }
  void* UserData() const { return m_user; }

  void SetFunction(Function function, void* user) {
    m_function = function;
    m_user = user;
  }

 private:
  std::string m_name;  // without the prefix; compared without case
  Function m_function = nullptr;
  void* m_user = nullptr;  // handed back to the function; not owned
};

class CSzFuncParser {
 public:
  // Space ! @ # $ % ^ & * ( ) - _ = + | / ? { } [ ] ; : ' , . > < ` ~ \ line
  // feed, double quote and tab end a macro's name; carriage return, letters
  // and digits do not.
  static const char* const kStandardTerminators;
  static const char* const kStandardPrefix;

  explicit CSzFuncParser(const char* prefix = kStandardPrefix, const char* terminators = kStandardTerminators);
  CSzFuncParser(const CSzFuncParser& other);
  CSzFuncParser& operator=(const CSzFuncParser& other);
  virtual ~CSzFuncParser();

  // Registers function and user data under name (without the prefix). A name
  // already present keeps its entry (and its spelling) and gets the new
  // function and user data. Registering the empty name changes what happens
  // to unknown macros. Returns the entry's index in the table, which later
  // registrations may shift, or -1 when the table cannot grow.
  std::int32_t AddSzFunction(const char* name, CSzFuncEntry::Function function, void* user);

  // The entry for a token: the name is the token less its first prefix-length
  // bytes; a token shorter than the prefix, or a name not registered, gives
  // the default entry (the one registered under the empty name).
  const CSzFuncEntry& operator[](std::string_view token) const;

  // The text with every macro replaced by its entry's text.
  std::string Expand(std::string_view text) const;
  std::string Expand(const char* text) const { return Expand(std::string_view(text ? text : "")); }

  const std::string& Prefix() const { return m_prefix; }
  const std::string& Terminators() const { return m_terminators; }
  int Count() const { return m_entries.Length(); }
  const CSzFuncEntry& Entry(int i) const { return m_entries[i]; }

 private:
  // The table is sorted by name, without case, in descending order.
  static int CompareFuncNames(const void* a, const void* b);
  static const char* szFunc_PassThrough(const char* token, void* user);

  // Index of the entry named name, -1 when none.
  int Lookup(std::string_view name) const;
  void LinkDefault();

  ARRAY<CSzFuncEntry> m_entries;
  const CSzFuncEntry* m_default = nullptr;  // element addresses of ARRAY are stable
  std::string m_prefix;
  std::string m_terminators;
};
