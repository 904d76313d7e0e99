/*
 * Lets one running copy of the program list the others and pass them one-word requests. The list
 * comes from the registry, asked again on each lookup. The words travel over a local socket whose
 * path follows from the folder and the process id, so a sender needs nothing but the id. A line
 * read from a peer and a request an instance sends to itself both end in Take, which turns the
 * word into a Qt signal.
 */
#include "kvnpro/shell/ui/InstanceGroup.h"

#include <unistd.h>

#include <QLocalSocket>

#include <algorithm>

namespace kvn::shell {

namespace {

// A request is one short line; anything longer from a peer is dropped.
constexpr qint64 kMaxRequest = 64;
constexpr int kSendWaitMs = 500;

}  // namespace

InstanceGroup::InstanceGroup(std::string folder, pid_t pid, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_pid(pid > 0 ? pid : ::getpid()), m_registry(m_folder) {
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&m_server, &QLocalServer::newConnection, this, [this]() {
    while (QLocalSocket* peer = m_server.nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer]() {
        // A request may arrive in pieces: without a newline yet, the handler returns and waits for
        // the next readyRead, and it drops the peer once more than 64 bytes have piled up.
        if (!peer->canReadLine()) {
          if (peer->bytesAvailable() > kMaxRequest) peer->abort();
          return;
        }
        const QByteArray line = peer->readLine(kMaxRequest).trimmed();
        // The reply and the disconnect come before Take, so the peer is not kept waiting by
        // whatever the signal's receivers do.
        peer->write("ok\n");
        peer->flush();
        peer->disconnectFromServer();
        Take(line.toStdString());
      });
    }
  });
}

InstanceGroup::~InstanceGroup() {
  m_server.close();
  m_registry.Close();
}

std::string InstanceGroup::SocketPath(pid_t pid) const { return m_folder + "/" + std::to_string(pid) + ".sock"; }

bool InstanceGroup::Register() {
  if (m_folder.empty()) return false;
  const bool registered = m_pid == ::getpid() ? m_registry.Register() : m_registry.RegisterProcess(m_pid);
  if (!registered) return false;
  const QString socket = QString::fromStdString(SocketPath(m_pid));
  // A socket left by an ended process of the same id is stale.
  QLocalServer::removeServer(socket);
  m_server.listen(socket);
  return true;
}

void InstanceGroup::Take(const std::string& request) {
  // An unknown word emits nothing and is dropped without an error.
  if (request == "activate")
    Q_EMIT ActivateRequested();
  else if (request == "close")
    Q_EMIT CloseRequested();
  else if (request == "themes")
    Q_EMIT ThemesChanged();
}

void InstanceGroup::SetOpenPath(const std::string& path) {
  m_registry.WritePath(path.empty() ? std::string() : InstanceRegistry::CanonicalPath(path));
}

std::vector<InstanceEntry> InstanceGroup::Enumerate() const { return m_registry.Enumerate(); }

int InstanceGroup::Count() const { return int(Enumerate().size()); }

std::optional<InstanceEntry> InstanceGroup::FindWithFile(const std::string& path) const {
  if (path.empty()) return std::nullopt;
  return m_registry.FindWithPath(InstanceRegistry::CanonicalPath(path));
}

bool InstanceGroup::Send(pid_t pid, const std::string& request) const {
  if (pid == m_pid) {
    // This instance: no round trip through its own socket.
    const_cast<InstanceGroup*>(this)->Take(request);
    return true;
  }
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(SocketPath(pid)));
  if (!socket.waitForConnected(kSendWaitMs)) return false;
  socket.write((request + "\n").c_str());
  // True means that the bytes went out, not that the peer acted on them: its "ok" is not read.
  const bool sent = socket.waitForBytesWritten(kSendWaitMs);
  socket.disconnectFromServer();
  return sent;
}

bool InstanceGroup::Activate(int n) {
  const std::vector<InstanceEntry> list = Enumerate();
  if (n < 0 || n >= int(list.size())) return false;
  return Send(list[std::size_t(n)].pid, "activate");
}

bool InstanceGroup::ActivateWithFile(const std::string& path) {
  const std::optional<InstanceEntry> other = FindWithFile(path);
  if (!other || other->pid == m_pid) return false;
  return Send(other->pid, "activate");
}

int InstanceGroup::CycleTarget(int from, int step, int n) {
  if (n <= 0) return -1;
  // With n = 3, from 2 by 1 gives 3, which wraps to 0. From 0 by -1 gives -1, and 3 + (-1 % 3) =
  // 2, as the remainder keeps its sign. From 0 by -3 gives 3 + 0 = n, which the last line turns
  // into 0.
  int target = from + step;
  if (target >= n) target %= n;
  if (target < 0) target = n + (target % n);
  return target == n ? 0 : target;
}

void InstanceGroup::Cycle(int step) {
  const std::vector<InstanceEntry> list = Enumerate();
  if (list.size() < 2) return;
  const auto me = std::find_if(list.begin(), list.end(), [this](const InstanceEntry& e) { return e.pid == m_pid; });
  const int from = int(me - list.begin());
  const int target = CycleTarget(from, step, int(list.size()));
  if (target >= 0) Send(list[std::size_t(target)].pid, "activate");
}

void InstanceGroup::BroadcastThemesChanged() {
  for (const InstanceEntry& e : Enumerate()) Send(e.pid, "themes");
}

}  // namespace kvn::shell
