// Servers for the sync tests, all on 127.0.0.1 at ports chosen when they start: a real Radicale
// with its own storage and password file in a temporary folder, stopped when the guard goes;
// a tiny scripted HTTP server for the answers no real server gives; and a blocking request for
// putting things on a server behind the sync's back. Every wait is bounded.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

// Starts Radicale; Running() false (with why in Problem()) when it could not be started. With
// tls it answers HTTPS only, with a self-signed certificate made for the run. Given a seed
// (another server's StorageFolder, that server paused), it starts on a copy of that storage.
class RadicaleServer {
 public:
  RadicaleServer(const std::string& user, const std::string& password, bool tls = false,
                 const std::filesystem::path& seed = {});
  ~RadicaleServer();
  RadicaleServer(const RadicaleServer&) = delete;
  RadicaleServer& operator=(const RadicaleServer&) = delete;

  bool Running() const { return running_; }
  const std::string& Problem() const { return problem_; }
  // "http://127.0.0.1:PORT" (https with tls)
  QUrl Base() const;
  // The self-signed certificate's file (PEM).
  std::filesystem::path CertificateFile() const { return dir_ / "cert.pem"; }
  QUrl At(const QString& path) const;
  std::filesystem::path StorageFolder() const { return dir_ / "storage"; }
  // Stops the server, and starts it again on the same port and storage.
  void Pause();
  bool Resume();

 private:
  bool StartOnce(std::string& why);
  bool Launch(std::string& why);

  std::filesystem::path dir_;
  QProcess process_;
  int port_ = 0;
  bool tls_ = false;
  bool running_ = false;
  std::string problem_;
};

// A Xandikos server (no passwords of its own) with the same guard.
class XandikosServer {
 public:
  XandikosServer();
  ~XandikosServer();
  XandikosServer(const XandikosServer&) = delete;
  XandikosServer& operator=(const XandikosServer&) = delete;

  bool Running() const { return running_; }
  const std::string& Problem() const { return problem_; }
  QUrl At(const QString& path) const;

 private:
  std::filesystem::path dir_;
  QProcess process_;
  int port_ = 0;
  bool running_ = false;
  std::string problem_;
};

struct FakeRequest {
  QByteArray method;
  QByteArray path;
  std::map<QByteArray, QByteArray> headers;  // names lower case
  QByteArray body;
};

// Answers every request with what answer gives for it, a whole HTTP response; an empty answer
// leaves the connection open without a word (a server that hangs).
class FakeHttpServer {
 public:
  using Answer = std::function<QByteArray(const FakeRequest&)>;
  // host: an address of 127.0.0.0/8.
  explicit FakeHttpServer(Answer answer, const QString& host = "127.0.0.1");
  ~FakeHttpServer();

  QUrl At(const QString& path) const;
  const QList<FakeRequest>& Requests() const { return requests_; }

 private:
  void Serve(class QTcpSocket* socket);

  Answer answer_;
  QTcpServer server_;
  QString host_;
  QList<FakeRequest> requests_;
};

// An HTTP response of status with body.
QByteArray HttpAnswer(int status, const QByteArray& body,
                      const QByteArray& extraHeaders = {},
                      const QByteArray& contentType = "application/xml; charset=utf-8");

struct BlockingReply {
  int status = 0;
  QByteArray body;
};
// One request, waited for at most timeoutMs.
BlockingReply Call(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                   const std::map<QByteArray, QByteArray>& headers = {},
                   const QString& user = "alice", const QString& password = "secret",
                   int timeoutMs = 10000);
