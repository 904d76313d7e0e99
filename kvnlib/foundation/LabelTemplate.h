#pragma once
// Label templates: turns a list of numbered text fields into one label text.
//
// The value text is split at every occurrence of a separator into fields
// numbered from 0 (text before the first separator belongs to no field). A
// template then refers to fields as %N and may hold conditional parts
// ?(condition,then,else): the condition is expanded and read as operands
// joined by & (and) and | (or), left to right, an operand being true when it
// is not empty. \% \? \( \) and \, stand for the character itself.
//
// Example, with the separator '|' and the value '|Jan|2|2010||PM|11':
// "%5?(%4, %4,)" gives '11 PM'.

#include <cstdint>

#include "kvnlib/foundation/ARRAY.h"

// One field of a value text: where it starts inside the value text and its
// length in bytes. Fields are not terminated and live as long as the text.
struct FIELDPTR {
  const char* start = nullptr;
  std::int32_t length = 0;
};

// Replaces fields with the fields of value split at separator (a text of one
// byte or more). A null value or an empty separator gives no fields.
void SplitLabelFields(const char* value, const char* separator, ARRAY<FIELDPTR>& fields);

// Expands templ over fields into out (size bytes, always terminated when size
// is at least 1). Returns 0 for a null template, leaving out untouched, else 1.
int ExpandLabelFields(const ARRAY<FIELDPTR>& fields, const char* templ, char* out, int size);

// SplitLabelFields then ExpandLabelFields. Returns 0 and leaves out exactly as
// it was when templ is null, else 1.
int ExpandLabelTemplate(const char* value, const char* separator, const char* templ, char* out, int size);
