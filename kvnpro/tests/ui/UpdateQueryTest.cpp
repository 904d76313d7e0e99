/*
 * Checks the update query in three layers: how a host setting becomes an address, how a reply body
 * is classed, and the whole exchange with a local web server, up to the message shown and the page
 * opened. Server and query both run on the test's own thread, so neither moves on unless the test
 * runs the event loop; Ask and the waits in the command test do that. The command test also goes
 * through the settings file, the scripted messages and a recording launcher, so no browser starts.
 */
#include "kvnpro/shell/ui/UpdateQuery.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/tests/ui/UiFixture.h"
#include "platform/win/ShellOpen.h"
#include "testsupport/RecordingLauncher.h"

namespace {

using kvn::shell::UpdateAnswer;
using kvn::shell::UpdateQuery;

// A web server on 127.0.0.1 that answers every request with one reply and
// keeps the request lines it saw.
class LocalServer {
 public:
  LocalServer(int status, QByteArray body) : m_status(status), m_body(std::move(body)) {
    // Port 0 lets the system pick a free port, which Host then reports, so several servers can
    // live side by side in one test.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this]() {
      QTcpSocket* peer = m_server.nextPendingConnection();
      QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer]() {
        const QByteArray request = peer->readAll();
        // Keeps the text before the first carriage return, the request line, such as "GET /path
        // HTTP/1.1".
        requests.push_back(request.left(request.indexOf('\r')).toStdString());
        // The length is taken from the real body, so the client can tell when the reply is
        // complete. The "X" merely fills the place of the reason phrase.
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Length: " +
                                QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n";
        peer->write(head + m_body);
        // Closes once the pending bytes are written, so a large body isn't cut short.
        peer->disconnectFromHost();
      });
    });
  }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()); }
  std::vector<std::string> requests;

 private:
  QTcpServer m_server;
  int m_status;
  QByteArray m_body;
};

// Turns the signal into a plain return value. The connection is made before Start, so an answer
// given from within Start is caught too. After about ten seconds without one, the
// default-constructed answer is returned.
UpdateAnswer Ask(const std::string& host) {
  UpdateQuery query;
  UpdateAnswer answer;
  bool done = false;
  QObject::connect(&query, &UpdateQuery::Finished, [&](const UpdateAnswer& a) {
    answer = a;
    done = true;
  });
  query.Start(host);
  for (int waited = 0; !done && waited < 10000; waited += 10) QTest::qWait(10);
  return answer;
}

TEST(UpdateQueryAddress, TheHostSettingMakesTheAddress) {
  struct Case {
    const char* host;
    const char* url;  // "" for no request
  };
  // A bare name gets https, a full http address keeps its scheme and port, and another scheme or a
  // missing host gives no address.
  for (const Case& c : {Case{"", ""}, Case{"updates.example.org", "https://updates.example.org/updates/q.php"},
                        Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080/updates/q.php"},
                        Case{"ftp://example.org", ""}, Case{"https://", ""}}) {
    const QUrl url = UpdateQuery::QueryUrl(c.host);
    // The query part is removed before comparing, so the cases don't depend on the version sent.
    // An invalid address compares as "", the table's mark for no request.
    EXPECT_EQ(url.isValid() ? url.toString(QUrl::RemoveQuery).toStdString() : std::string(), c.url) << c.host;
  }
}

TEST(UpdateQueryAnswer, OnlyAWebAddressOfBoundedLengthIsANewVersion) {
  struct Case {
    std::string body;
    UpdateAnswer::Kind kind;
  };
  // Blank space around the body is tolerated, but a space inside the address is not. The long case
  // is 20 characters of address plus 2040 letters, 2060 in all, and has to be refused for its
  // length although its form is right.
  const Case cases[] = {
      {"0", UpdateAnswer::NothingNewer},
      {"  \n", UpdateAnswer::NothingNewer},
      {"https://example.org/whatsnew\n", UpdateAnswer::NewVersion},
      {"http://example.org/new?v=5", UpdateAnswer::NewVersion},
      {"file:///etc/passwd", UpdateAnswer::Failed},
      {"javascript:alert(1)", UpdateAnswer::Failed},
      {"https://example.org/a b", UpdateAnswer::Failed},
      {"https://example.org/" + std::string(2040, 'a'), UpdateAnswer::Failed},
      {"<html>Service unavailable</html>", UpdateAnswer::Failed},
  };
  for (const Case& c : cases) {
    const UpdateAnswer a = UpdateQuery::ReadAnswer(QByteArray::fromStdString(c.body));
    // The body is cut to 60 characters in the failure text, so the long case doesn't flood the
    // log.
    EXPECT_EQ(a.kind, c.kind) << c.body.substr(0, 60);
    // A failed answer must carry a reason.
    if (a.kind == UpdateAnswer::Failed) {
      EXPECT_FALSE(a.reason.empty());
    }
  }
}

class UpdateQueryServer : public kvn::test::UiFixture {};

TEST_F(UpdateQueryServer, TheServersAnswerOrWhyTheCheckCouldNotBeMade) {
  LocalServer newer(200, "https://example.org/whatsnew");
  UpdateAnswer a = Ask(newer.Host());
  EXPECT_EQ(a.kind, UpdateAnswer::NewVersion);
  EXPECT_EQ(a.address, "https://example.org/whatsnew");
  // One check makes exactly one request. This is an ASSERT because the next line reads the first
  // element.
  ASSERT_EQ(newer.requests.size(), 1u);
  // rfind with position 0 tests for a prefix; the version's value is left open so that a new
  // release doesn't break the test.
  EXPECT_EQ(newer.requests[0].rfind("GET /updates/q.php?product=KavelinPro&version=", 0), 0u) << newer.requests[0];

  LocalServer none(200, "0");
  EXPECT_EQ(Ask(none.Host()).kind, UpdateAnswer::NothingNewer);

  LocalServer broken(500, "oops");
  a = Ask(broken.Host());
  EXPECT_EQ(a.kind, UpdateAnswer::Failed);
  EXPECT_FALSE(a.reason.empty());

  // The status is 200 here, so the failure has to come from the 100000 byte body, and the reason
  // must say so.
  LocalServer huge(200, QByteArray(100000, 'x'));
  a = Ask(huge.Host());
  EXPECT_EQ(a.kind, UpdateAnswer::Failed);
  EXPECT_NE(a.reason.find("too long"), std::string::npos) << a.reason;

  // Nobody listens there.
  QTcpServer closed;
  // Listening and closing again yields a port number that was free a moment ago, so the connection
  // should be refused at once rather than time out.
  closed.listen(QHostAddress::LocalHost, 0);
  const std::string gone = "http://127.0.0.1:" + std::to_string(closed.serverPort());
  closed.close();
  a = Ask(gone);
  EXPECT_EQ(a.kind, UpdateAnswer::Failed);
  EXPECT_FALSE(a.reason.empty());

  // Without a host nothing is asked.
  EXPECT_EQ(Ask("").kind, UpdateAnswer::NotAsked);
}

TEST_F(UpdateQueryServer, TheCommandTellsTheUserAndOpensThePageOnYes) {
  kvn::test::RecordingLauncher launcher;
  // The launcher is a local object behind a global pointer, so the pointer is reset at the end of
  // the test, before the object goes.
  kvn::SetShellLauncher(&launcher);
  struct Case {
    int status;
    QByteArray body;
    int answer;
    const char* says;
    bool opens;
  };
  // The same reply is answered once with Yes and once with No, which shows that the page opens on
  // the user's answer and not merely on a new version.
  const Case cases[] = {
      {200, "https://example.org/whatsnew", IDYES, "There is a new version", true},
      {200, "https://example.org/whatsnew", IDNO, "There is a new version", false},
      {200, "0", IDOK, "There are no new updates at this time.", false},
      {503, "busy", IDOK, "The check for updates could not be made", false},
  };
  for (const Case& c : cases) {
    LocalServer server(c.status, c.body);
    // The old check time of 5 is a low mark: a larger value read back below proves that the
    // command wrote a new one. The key is spelled as the program reads it.
    WriteIni("[APP]\nUPDATE_HOST=" + server.Host() + "\nLAST_CHECK_FOR_UPATES=5\n");
    messages.shown.clear();
    // Assigning rather than appending drops an answer that an earlier case left unused.
    messages.answers = {c.answer};
    launcher.calls.clear();
    kvn::shell::QueryForUpdates(true, nullptr);
    // The reply comes through the event loop after the command has returned, so the test runs the
    // loop until a message is recorded.
    QTRY_VERIFY_WITH_TIMEOUT(!messages.shown.empty(), 10000);
    EXPECT_NE(messages.shown[0].text.find(c.says), std::string::npos) << messages.shown[0].text;
    // Passes when a launch was recorded exactly in the cases that expect one.
    EXPECT_EQ(!launcher.calls.empty(), c.opens) << c.body.toStdString();
    // The time of the check is written before asking.
    EXPECT_GT(CAppOptions::ReadLastCheckForUpates(Ini()), 5);
  }
  // At start-up a failure is not shown.
  LocalServer broken(500, "");
  WriteIni("[APP]\nUPDATE_HOST=" + broken.Host() + "\n");
  messages.shown.clear();
  kvn::shell::QueryForUpdates(false, nullptr);
  // There is no event to wait for when nothing should appear, so the loop runs for a fixed 300 ms
  // to give the local server's 500 reply time to arrive.
  QTest::qWait(300);
  EXPECT_TRUE(messages.shown.empty());
  kvn::SetShellLauncher(nullptr);
}

}  // namespace
