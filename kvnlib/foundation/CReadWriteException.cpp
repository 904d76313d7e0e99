/*
 * Settles the message text once, at construction, from an error number or a given text, so that
 * copying it out or showing it needs no further lookup.
 */
#include "kvnlib/foundation/CReadWriteException.h"

#include <cstring>

#include "platform/win/MessageBoxService.h"
#include "platform/win/Utf8.h"

namespace {

std::string ErrorText(int error) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? std::string(text) : std::string("Unknown error ") + std::to_string(error);
}

}  // namespace

CReadWriteException::CReadWriteException(int error) : m_error(error), m_message(ErrorText(error)) {}

CReadWriteException::CReadWriteException(const char* message)
    : m_error(-1), m_message(message ? message : "") {}

CReadWriteException::CReadWriteException(const std::string& message) : m_error(-1), m_message(message) {}

CReadWriteException::~CReadWriteException() = default;

bool CReadWriteException::GetErrorMessage(char* buffer, unsigned size, unsigned* /*helpContext*/) const {
  if (!buffer || size == 0) return false;
  // One byte is kept for the terminator; with size 1 the limit is 0 and the result is an empty
  // string.
  std::size_t n = kvn::utf8::CutPoint(m_message, size - 1);
  std::memcpy(buffer, m_message.data(), n);
  buffer[n] = '\0';
  return true;
}

int CReadWriteException::ReportError(unsigned type, unsigned /*messageId*/) const {
  return kvn::ShowMessageBox(m_message, "Error", type);
}
