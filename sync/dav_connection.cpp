/*
 * Sends requests to one server and hands each outcome to a callback. Send starts at hop 0 of
 * SendHop, which checks the address, builds the request and connects handlers to the reply. Those
 * handlers gather the body, watch its size and judge certificate errors. The finished handler then
 * sorts the outcome into a failure, an answer or a redirect, and a redirect goes through SendHop
 * again with all its checks. The handlers of one reply share the body and the size flag.
 */
#include "sync/dav_connection.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>

#include <memory>

namespace {

// Fills in the default port, so an https address without a port and one with :443 compare as
// equal.
int PortOf(const QUrl& url) { return url.port(url.scheme() == "https" ? 443 : 80); }

// Other 3xx codes, such as 304, are not followed and reach the caller as ordinary answers.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

bool IsLoopbackHost(const QString& host) {
  if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

QString CertificateFingerprint(const QByteArray& der) {
  return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex());
}

// The trusted fingerprint is brought to the form CertificateFingerprint returns, lower-case hex
// without colons: "AB:CD" becomes "abcd". Without this the comparison in the sslErrors handler
// could not match.
DavConnection::DavConnection(const SyncAccount& account, const QString& password, QObject* parent)
    : QObject(parent),
      origin_(account.server),
      trusted_(account.trustedCertificate.toLower().remove(':')),
      plainHttpConsent_(account.plainHttpConsent),
      idleTimeoutMs_(account.idleTimeoutMs) {
  authorization_ = "Basic " + (account.user + ":" + password).toUtf8().toBase64();
  // Redirects must come back as plain answers. If Qt followed them itself, the origin check in
  // SendHop would be bypassed.
  manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  manager_.setAutoDeleteReplies(false);
  // A proxy of the environment must not see traffic meant for this machine.
  if (IsLoopbackHost(origin_.host())) manager_.setProxy(QNetworkProxy::NoProxy);
}

DavConnection::~DavConnection() {
  for (QNetworkReply* reply : manager_.findChildren<QNetworkReply*>()) {
    // Must come before abort(), which emits finished at once. The handler would otherwise call
    // done and use this object during its destruction.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
  }
}

bool DavConnection::SameOrigin(const QUrl& url) const {
  // All three parts must match, so http and https on the same host are different origins.
  return url.scheme() == origin_.scheme() &&
         url.host().compare(origin_.host(), Qt::CaseInsensitive) == 0 &&
         PortOf(url) == PortOf(origin_);
}

void DavConnection::Send(const DavRequest& request, std::function<void(const DavReply&)> done) {
  SendHop(request, 0, std::move(done));
}

void DavConnection::SendHop(const DavRequest& request, int hop,
                            std::function<void(const DavReply&)> done) {
  // The refusals below call done before Send returns, while network outcomes arrive later. Callers
  // must cope with both.
  DavReply refused;
  refused.url = request.url;
  if (!SameOrigin(request.url)) {
    refused.failure = SyncOutcome::kRedirectRefused;
    refused.error = QStringLiteral("%1 is not on the account's server %2")
                        .arg(request.url.toString(QUrl::RemoveUserInfo), origin_.host());
    done(refused);
    return;
  }
  if (request.url.scheme() == "http" && !IsLoopbackHost(request.url.host()) &&
      !plainHttpConsent_) {
    refused.failure = SyncOutcome::kPlainHttpRefused;
    refused.error = QStringLiteral("%1 would get the password unencrypted over plain HTTP")
                        .arg(request.url.host());
    done(refused);
    return;
  }
  if (request.url.scheme() != "http" && request.url.scheme() != "https") {
    refused.failure = SyncOutcome::kNoAccount;
    refused.error = QStringLiteral("%1 is no http or https address").arg(request.url.toString());
    done(refused);
    return;
  }

  // Only the Authorization header carries credentials, never the address.
  QNetworkRequest net(request.url.adjusted(QUrl::RemoveUserInfo));
  // This limits the time without progress, not the whole duration, so a long transfer that keeps
  // moving is not cut off.
  net.setTransferTimeout(idleTimeoutMs_);
  net.setRawHeader("Authorization", authorization_);
  net.setRawHeader("User-Agent", "Solvenna");
  if (!request.body.isEmpty()) net.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
  // Zero is a real Depth value and is sent. Only a negative one leaves the header out.
  if (request.depth >= 0) net.setRawHeader("Depth", QByteArray::number(request.depth));
  if (!request.ifMatch.isEmpty()) net.setRawHeader("If-Match", request.ifMatch);
  if (request.ifNoneMatch) net.setRawHeader("If-None-Match", "*");
  // Answers must show the server's present state, so a cached copy is not accepted.
  net.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

  QNetworkReply* reply = manager_.sendCustomRequest(net, request.method, request.body);
  // Held by shared pointers because the handlers outlive this call and work on the same values.
  auto body = std::make_shared<QByteArray>();
  auto tooLarge = std::make_shared<bool>(false);
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
    // An oversized answer is stopped here before its body is read, if the server declares its
    // length. A missing length reads as 0 and passes, which leaves the count to the readyRead
    // handler.
    if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxAnswerBytes) {
      *tooLarge = true;
      // The flag has to be set before this call, because abort() runs the finished handler at once
      // and that handler reads it.
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLarge] {
    if (*tooLarge) return;
    body->append(reply->readAll());
    // Exactly 64 MiB, 67108864 bytes, still passes. One byte more ends the transfer.
    if (body->size() > kMaxAnswerBytes) {
      *tooLarge = true;
      body->clear();
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::sslErrors, reply,
          [this, reply](const QList<QSslError>& errors) {
            const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
            const QString fingerprint = CertificateFingerprint(peer.toDer());
            // A match with the trusted fingerprint waives all errors reported for this
            // certificate, for example an unknown issuer or another host name. With no trusted
            // fingerprint set, errors are not waived.
            if (!trusted_.isEmpty() && fingerprint == trusted_) {
              reply->ignoreSslErrors(errors);
              return;
            }
            // Recorded before finished is emitted, so the callback can already read
            // RefusedFingerprint when it gets kCertificateRefused.
            refusedFingerprint_ = fingerprint;
          });
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, body, tooLarge, request, hop, done = std::move(done)] {
            // Releases the reply on every return path below. It is deleted later, not now, because
            // it is still emitting the signal being handled.
            std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
                reply, [](QNetworkReply* r) { r->deleteLater(); });
            // Takes what arrived since the last readyRead. An aborted reply is closed and must not
            // be read.
            if (!*tooLarge && reply->isOpen()) body->append(reply->readAll());
            DavReply answer;
            answer.url = request.url;
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.etag = reply->rawHeader("ETag");
            answer.date = reply->rawHeader("Date");
            // Tested first, because the abort also leaves an error on the reply, and a status may
            // already have arrived.
            if (*tooLarge) {
              answer.failure = SyncOutcome::kBadAnswer;
              answer.error = QStringLiteral("%1 answered more than %2 MiB")
                                 .arg(request.url.host())
                                 .arg(kMaxAnswerBytes >> 20);
              done(answer);
              return;
            }
            const QNetworkReply::NetworkError error = reply->error();
            if (error == QNetworkReply::SslHandshakeFailedError) {
              answer.failure = SyncOutcome::kCertificateRefused;
              answer.error = QStringLiteral("The certificate of %1 was refused: %2")
                                 .arg(request.url.host(), reply->errorString());
              done(answer);
              return;
            }
            // Without an HTTP answer the status attribute is missing and reads as 0. A 404 or 500
            // also sets a Qt error but has a status, so it goes on as an answer for the caller to
            // judge.
            if (answer.status == 0) {
              answer.failure = SyncOutcome::kUnreachable;
              answer.error = QStringLiteral("%1 could not be reached: %2")
                                 .arg(request.url.host(), reply->errorString());
              done(answer);
              return;
            }
            if (IsRedirect(answer.status)) {
              // Location may be relative: "/dav/" in the answer for "/a/b" becomes "/dav/" on the
              // same host.
              const QUrl target = request.url.resolved(
                  QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
              // Hops count from 0, so redirects at hops 0 to 4 are followed, which makes six
              // requests at most. A redirect at hop 5 is refused.
              if (hop >= kMaxRedirects || !target.isValid()) {
                answer.failure = SyncOutcome::kRedirectRefused;
                answer.error = QStringLiteral("%1 redirects too often").arg(request.url.host());
                done(answer);
                return;
              }
              if (!SameOrigin(target)) {
                answer.failure = SyncOutcome::kRedirectRefused;
                answer.error = QStringLiteral("%1 redirects to another server, %2")
                                   .arg(request.url.host(), target.host());
                done(answer);
                return;
              }
              // Only the address changes. Method, body, Depth and the If- conditions are repeated
              // for each redirect status, so a PROPFIND stays a PROPFIND.
              DavRequest next = request;
              next.url = target;
              SendHop(next, hop + 1, done);
              return;
            }
            // The body is handed over only here. The failure answers above carry none.
            answer.body = std::move(*body);
            done(answer);
          });
}
