#pragma once
// The running instances of the program as this instance sees them: the
// slot table of the instance registry (which timeline each has open) and
// a local socket per instance, on which it takes requests from the others:
// "activate" (bring your window forward), "close" (end as if the user
// closed your window) and "themes" (the theme list changed). Raising a
// window is asked of the instance that owns it; the window system decides
// whether it may take the focus (under Wayland it is a request at best).
#include <QLocalServer>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/InstanceRegistry.h"

namespace kvn::shell {

class InstanceGroup : public QObject {
  Q_OBJECT

 public:
  // The registry folder (InstanceRegistry::DefaultFolder() for the
  // program) and the process this object stands for (tests stand one in).
  explicit InstanceGroup(std::string folder, pid_t pid = 0, QObject* parent = nullptr);
  ~InstanceGroup() override;

  // Takes a slot and starts listening; false when the registry cannot be
  // used (the program then runs alone: it sees no other instance).
  bool Register();
  bool IsRegistered() const { return m_registry.IsRegistered(); }
  int Slot() const { return m_registry.Slot(); }
  pid_t Pid() const { return m_pid; }
  InstanceRegistry& Registry() { return m_registry; }

  // Stores the timeline this instance has open (canonical form).
  void SetOpenPath(const std::string& path);

  // Every living instance, this one included, sorted by path.
  std::vector<InstanceEntry> Enumerate() const;
  int Count() const;
  // The instance with that file open (compared in canonical form).
  std::optional<InstanceEntry> FindWithFile(const std::string& path) const;
  // Asks instance n of Enumerate() to come forward; false when n is
  // outside the list or it cannot be reached.
  bool Activate(int n);
  // Asks another instance that has the file open to come forward; false
  // when none has, or the one that has is this instance.
  bool ActivateWithFile(const std::string& path);
  // Brings the instance step places after this one in the list forward
  // (-1: the one before; from the first, the last).
  void Cycle(int step);
  // The list position that Cycle goes to from `from` in a list of n.
  static int CycleTarget(int from, int step, int n);
  // Tells every instance, this one included, that the theme list changed.
  void BroadcastThemesChanged();

  // Sends one request to an instance; false when it cannot be reached.
  bool Send(pid_t pid, const std::string& request) const;
  // The socket an instance listens on.
  std::string SocketPath(pid_t pid) const;

 Q_SIGNALS:
  void ActivateRequested();
  void CloseRequested();
  void ThemesChanged();

 private:
  void Take(const std::string& request);

  std::string m_folder;
  pid_t m_pid;
  InstanceRegistry m_registry;
  QLocalServer m_server;
};

}  // namespace kvn::shell
