#pragma once
// The wait cursor for the life of a scope: set when made, restored when the
// scope ends, however it ends (a return, an exception), so a failed command
// never leaves the busy cursor behind.
namespace kvn::views {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_set = false;
};

}  // namespace kvn::views
