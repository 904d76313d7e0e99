#pragma once
// The update query: an HTTP GET of "updates/q.php" on the update server
// named by [APP] UPDATE_HOST of the settings file ("host", "host:port" or
// "http(s)://host[:port]"; https when no scheme is given). Without a host
// no request is made. The server answers "0" (nothing newer) or the web
// address of the page about the newer version; the address is used only
// when it is an http or https address of at most 2047 characters.
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <string>

class QNetworkAccessManager;
class QWidget;

namespace kvn::shell {

struct UpdateAnswer {
  enum Kind { NotAsked, NothingNewer, NewVersion, Failed };
  Kind kind = NotAsked;
  std::string address;  // NewVersion: the page to show
  std::string reason;   // Failed: why the check could not be made
};

class UpdateQuery : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTimeoutMs = 15000;
  static constexpr qint64 kMaxAnswer = 2048;

  explicit UpdateQuery(QObject* parent = nullptr);
  ~UpdateQuery() override;

  // The address asked for host; invalid for an empty or unusable host.
  static QUrl QueryUrl(const std::string& host);
  // What an answer says.
  static UpdateAnswer ReadAnswer(const QByteArray& body);

  // Starts the query; Finished follows (at once, NotAsked, without a host).
  void Start(const std::string& host);
  bool Running() const { return m_reply != nullptr; }

 Q_SIGNALS:
  void Finished(const kvn::shell::UpdateAnswer& answer);

 private:
  QNetworkAccessManager* m_network;
  QPointer<QNetworkReply> m_reply;
};

// The host of the settings file.
std::string ReadUpdateHost(const std::string& ini);

// The Check for Updates of the program: records the time of the check,
// asks in the background and then tells the user. A newer version is
// offered with Yes/No (Yes opens its page); interactive checks also say
// when nothing newer exists or why the check could not be made; the
// automatic check at start-up stays silent about those.
void QueryForUpdates(bool interactive, QWidget* parent);

}  // namespace kvn::shell
