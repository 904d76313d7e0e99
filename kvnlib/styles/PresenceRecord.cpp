/*
 * Stores optional colours and fonts as a presence byte followed, if there is a value, by its
 * fixed-size bytes.
 */
#include "kvnlib/styles/PresenceRecord.h"

#include "platform/win/LogFont.h"

namespace kvn::styles {

void WriteOptionalColor(RecordWriter& out, const unsigned long* color) {
  out.Bool(color != nullptr);
  // The cast keeps the colour at four bytes even where unsigned long has eight.
  if (color) out.U32(static_cast<std::uint32_t>(*color));
}

std::optional<unsigned long> ReadOptionalColor(RecordReader& in, Presence rule) {
  // An absent value consumes just its presence byte: under Presence::One a byte of 2 yields
  // nothing and no colour bytes are skipped.
  if (!ReadPresence(in, rule)) return std::nullopt;
  return static_cast<unsigned long>(in.U32());
}

void WriteOptionalFont(RecordWriter& out, const LOGFONTA* font) {
  out.Bool(font != nullptr);
  if (!font) return;
  unsigned char bytes[LOGFONT_STORED_SIZE];
  LogFontToBytes(*font, bytes);
  out.Raw(bytes, sizeof bytes);
}

std::optional<LOGFONTA> ReadOptionalFont(RecordReader& in, Presence rule) {
  if (!ReadPresence(in, rule)) return std::nullopt;
  unsigned char bytes[LOGFONT_STORED_SIZE];
  in.Bytes(bytes, sizeof bytes);
  return LogFontFromBytes(bytes);
}

}  // namespace kvn::styles
