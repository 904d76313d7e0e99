#pragma once
// A graphic event's caption settings inside its undo journal record: the
// caption's own stream form, carried as bytes of the open record's
// payload.
#include <initializer_list>
#include <string>

class CCaption;

namespace kvn::objects {

// Appends the caption's form to the payload of the record being written;
// true without writing while no journal is open.
bool WriteCaptionToJournal(const CCaption& caption);

// Reads the rest of the payload of the record being read: the captions in
// order, then hands back the bytes after them. No caption changes unless
// all of them were read.
bool ReadCaptionsFromJournal(std::initializer_list<CCaption*> captions, std::string& rest);

}  // namespace kvn::objects
