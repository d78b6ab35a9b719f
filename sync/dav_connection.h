// The HTTP side of sync: WebDAV requests to one account's server through QNetworkAccessManager,
// asynchronous, each answered once by its callback. The password goes only to the origin
// (scheme, host and port) of the account's server, and over plain HTTP only to loopback unless
// the user agreed; redirects are followed only within that origin; a certificate that does not
// check out is refused unless its SHA-256 fingerprint is the one the user trusted; an answer
// larger than kMaxAnswerBytes is cut off and refused.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

#include "sync/sync_engine.h"

inline constexpr qint64 kMaxAnswerBytes = 64ll << 20;
inline constexpr int kMaxRedirects = 5;

struct DavRequest {
  QByteArray method;
  QUrl url;
  QByteArray body;
  QByteArray contentType = "application/xml; charset=utf-8";
  int depth = -1;            // the Depth header, none when negative
  QByteArray ifMatch;        // an ETag the resource must still have
  bool ifNoneMatch = false;  // If-None-Match: * (the resource must not exist)
};

struct DavReply {
  // kDone when an HTTP answer came (whatever its status), else why none could be had.
  SyncOutcome failure = SyncOutcome::kDone;
  QString error;
  int status = 0;
  QByteArray body;
  QByteArray etag;
  QByteArray date;  // the server's Date header: its clock when it answered
  QUrl url;  // the address that answered, after redirects
};

// Whether host is this machine's loopback.
bool IsLoopbackHost(const QString& host);
// The lower-case hex SHA-256 of a DER certificate.
QString CertificateFingerprint(const QByteArray& der);

class DavConnection : public QObject {
  Q_OBJECT

 public:
  DavConnection(const SyncAccount& account, const QString& password, QObject* parent = nullptr);
  // Requests still open are given up without answering.
  ~DavConnection() override;

  void Send(const DavRequest& request, std::function<void(const DavReply&)> done);
  // The fingerprint of the last certificate refused, for the user to trust.
  const QString& RefusedFingerprint() const { return refusedFingerprint_; }
  // Whether url is of the server's origin, where the password may go.
  bool SameOrigin(const QUrl& url) const;

 private:
  void SendHop(const DavRequest& request, int hop, std::function<void(const DavReply&)> done);

  QNetworkAccessManager manager_;
  QUrl origin_;
  QByteArray authorization_;
  QString trusted_;
  bool plainHttpConsent_ = false;
  int idleTimeoutMs_ = 30000;
  QString refusedFingerprint_;
};
