/*
 * Asks a server whether a newer version exists and tells the user the outcome. QueryForUpdates
 * creates one UpdateQuery, connects to Finished and calls Start, which builds the address, sends
 * the request and collects the body. ReadAnswer turns a complete body into an UpdateAnswer, and
 * the handler of Finished shows it and disposes of the query. Finished can be emitted inside Start
 * itself, so a caller must connect first.
 */
#include "kvnpro/shell/ui/UpdateQuery.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/shell/ShellVersion.h"
#include "platform/win/MessageBoxService.h"
#include "platform/win/ShellOpen.h"

namespace kvn::shell {

namespace {

constexpr qsizetype kMaxAddress = 2047;

// Tests the raw bytes before QUrl sees them: blanks and control characters, line breaks included,
// are refused rather than encoded. The address must then parse strictly, be http or https and name
// a host.
bool IsWebPageAddress(const QByteArray& text) {
  if (text.isEmpty() || text.size() > kMaxAddress) return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  const QUrl url(QString::fromLatin1(text), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

}  // namespace

UpdateQuery::UpdateQuery(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

UpdateQuery::~UpdateQuery() {
  if (m_reply) m_reply->abort();
}

QUrl UpdateQuery::QueryUrl(const std::string& host) {
  QString text = QString::fromStdString(host).trimmed();
  if (text.isEmpty()) return {};
  // Without this, the "host" of "host:8080" would be parsed as a scheme.
  if (!text.contains("://")) text = "https://" + text;
  QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return {};
  // Path and query replace whatever the setting held after the host; the port stays.
  url.setPath("/updates/q.php");
  QUrlQuery query;
  query.addQueryItem("product", "KavelinPro");
  query.addQueryItem("version", QString::fromUtf8(kVersionText));
  url.setQuery(query);
  return url;
}

UpdateAnswer UpdateQuery::ReadAnswer(const QByteArray& body) {
  UpdateAnswer answer;
  // The limit applies before trimming, so an address of 2047 characters with one line feed, 2048
  // bytes, still passes.
  if (body.size() > kMaxAnswer) {
    answer.kind = UpdateAnswer::Failed;
    answer.reason = "the update server's answer is too long";
    return answer;
  }
  const QByteArray text = body.trimmed();
  if (text.isEmpty() || text == "0") {
    answer.kind = UpdateAnswer::NothingNewer;
  } else if (IsWebPageAddress(text)) {
    answer.kind = UpdateAnswer::NewVersion;
    answer.address = text.toStdString();
  } else {
    answer.kind = UpdateAnswer::Failed;
    answer.reason = "the update server's answer could not be understood";
  }
  return answer;
}

void UpdateQuery::Start(const std::string& host) {
  // A call during a running query is dropped, and no extra Finished is emitted for it.
  if (m_reply) return;
  const QUrl url = QueryUrl(host);
  if (!url.isValid()) {
    UpdateAnswer answer;
    // An empty host keeps the default kind, NotAsked. A host of blanks is not empty, yet gives no
    // valid address, so it counts as Failed.
    if (!host.empty()) {
      answer.kind = UpdateAnswer::Failed;
      answer.reason = "the update server \"" + host + "\" is not a usable address";
    }
    Q_EMIT Finished(answer);
    return;
  }
  QNetworkRequest request(url);
  request.setTransferTimeout(kTimeoutMs);
  // Redirects are followed, except from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  m_reply = m_network->get(request);
  QNetworkReply* reply = m_reply;
  // Shared by both handlers, which outlive this call. Nothing is read until the end, so
  // bytesAvailable grows to the full size received so far.
  auto tooLong = std::make_shared<bool>(false);
  connect(reply, &QNetworkReply::readyRead, this, [reply, tooLong]() {
    // Never more than the answer may hold: a larger one is refused.
    if (reply->bytesAvailable() > kMaxAnswer) {
      *tooLong = true;
      // abort emits finished before it returns, so the flag has to be set by now.
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, tooLong]() {
    UpdateAnswer answer;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested first, because the abort also leaves an error on the reply, which would hide the real
    // reason.
    if (*tooLong) {
      answer.kind = UpdateAnswer::Failed;
      answer.reason = "the update server's answer is too long";
    } else if (reply->error() != QNetworkReply::NoError) {
      answer.kind = UpdateAnswer::Failed;
      answer.reason = reply->errorString().toStdString();
    } else if (status != 200) {
      answer.kind = UpdateAnswer::Failed;
      answer.reason = "the update server answered with status " + std::to_string(status);
    } else {
      // One byte more than allowed is read, so that ReadAnswer can tell a body that is too long
      // from one that just fits.
      answer = ReadAnswer(reply->read(kMaxAnswer + 1));
    }
    // The reply is still emitting its signal here, so it can't be deleted directly.
    reply->deleteLater();
    // Cleared before the signal, so that a slot finds Running false and may call Start again.
    m_reply = nullptr;
    Q_EMIT Finished(answer);
  });
}

std::string ReadUpdateHost(const std::string& ini) { return GetProfileString(ini, "APP", "UPDATE_HOST", ""); }

void QueryForUpdates(bool interactive, QWidget* parent) {
  // The QPointer turns null when the query is deleted, by deleteLater below or along with its
  // parent, and that allows the next check.
  static QPointer<UpdateQuery> running;
  if (running) return;  // one check at a time
  const std::string ini = GetSettingsIniPath();
  // Before asking: a check that fails counts as this week's too.
  CAppOptions::WriteLastCheckForUpates(ini);
  auto* query = new UpdateQuery(parent);
  running = query;
  QObject::connect(query, &UpdateQuery::Finished, query, [query, interactive](const UpdateAnswer& answer) {
    // Deletion waits for the event loop, so the query stays valid while this handler runs.
    query->deleteLater();
    switch (answer.kind) {
      case UpdateAnswer::NewVersion:
        if (kvn::ShowMessageBox("There is a new version of Kavelin Pro available.\nWould you like to see What's New?",
                                "", MB_YESNO | MB_ICONINFORMATION) == IDYES)
          kvn::ShellOpen("open", answer.address);
        break;
      case UpdateAnswer::Failed:
        if (interactive)
          kvn::ShowMessageBox("The check for updates could not be made: " + answer.reason + ".", "", MB_OK | MB_ICONWARNING);
        else
          std::fprintf(stderr, "kvnpro: the check for updates could not be made: %s\n", answer.reason.c_str());
        break;
      case UpdateAnswer::NotAsked:
        if (interactive)
          kvn::ShowMessageBox("No update server is set, so the check for updates could not be made.", "",
                              MB_OK | MB_ICONINFORMATION);
        break;
      case UpdateAnswer::NothingNewer:
        if (interactive) kvn::ShowMessageBox("There are no new updates at this time.", "", MB_OK | MB_ICONINFORMATION);
        break;
    }
  });
  query->Start(ReadUpdateHost(ini));
}

}  // namespace kvn::shell
