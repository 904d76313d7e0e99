#pragma once
// The one exception type of the file layer: every failed open, read, write,
// seek or close of a persistent object ends up here, so that the library's
// file entry points need only one catch around each stage.
//
// Thrown by value and caught by reference (no heap-allocated exception
// object to delete).
#include <exception>
#include <string>

class CReadWriteException : public std::exception {
 public:
  // From a C run-time error number; the message is its standard text.
  explicit CReadWriteException(int error);
  // From a message; the error number is -1.
  explicit CReadWriteException(const char* message);
  explicit CReadWriteException(const std::string& message);
  ~CReadWriteException() override;

  // The error number, or -1 when the exception was built from a message.
  int GetError() const noexcept { return m_error; }
  const std::string& GetMessage() const noexcept { return m_message; }
  const char* what() const noexcept override { return m_message.c_str(); }

  // Copies the message into the buffer, at most size - 1 bytes cut at a
  // UTF-8 character boundary, always terminated. The help context is left
  // alone. False only when there is no room for even the terminator.
  bool GetErrorMessage(char* buffer, unsigned size, unsigned* helpContext = nullptr) const;

  // Shows the message in a box captioned "Error" of the given type and
  // answers the button pressed; the message id is not used.
  int ReportError(unsigned type = 0, unsigned messageId = 0) const;

 private:
  int m_error;
  std::string m_message;
};
