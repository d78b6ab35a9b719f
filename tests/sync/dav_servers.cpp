/*
 * Runs real Radicale and Xandikos processes, a scripted HTTP server and a blocking client for the
 * sync tests. The two real servers follow one pattern: make a temporary folder, choose a free
 * port, start the process, and wait until the port accepts connections, with up to three attempts.
 * Their destructors stop the process before removing the folder. The scripted server lives in the
 * test's own process and answers from its event loop, so it replies only while that loop runs.
 */
#include "tests/sync/dav_servers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// Creates the folder and leaves its removal to the caller; throws when it cannot be made.
std::filesystem::path MakeTempDir(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// A port nobody listens on at the moment it is asked for.
int FreePort() {
  // Port 0 lets the system choose. The probe closes on return, which frees the port for the server
  // but also lets another program take it first. 0 means that no port was found.
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// Waits (at most timeoutMs) until something accepts connections at port, or process ends.
bool WaitForPort(QProcess& process, int port, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    // A process that has ended will never listen, so the rest of the time is not waited out.
    if (process.state() == QProcess::NotRunning) return false;
    QTcpSocket socket;
    // Keeps an application-wide proxy out of a loopback connection.
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (socket.waitForConnected(200)) return true;
    // Serves as the pause between tries, and ends early when the process exits.
    process.waitForFinished(100);
  }
  return false;
}

void StopProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  // Asks the process to end and kills it only after 5 seconds, so stopping takes about 10 seconds
  // at most.
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

}  // namespace

RadicaleServer::RadicaleServer(const std::string& user, const std::string& password, bool tls,
                               const std::filesystem::path& seed)
    : dir_(MakeTempDir("solvenna-radicale-")), tls_(tls) {
  // The temporary stream closes at the end of the statement, so the file is complete before
  // Radicale reads it. The password is in clear, matching htpasswd_encryption = plain in the
  // configuration.
  std::ofstream(dir_ / "users") << user << ":" << password << "\n";
  if (!seed.empty()) {
    std::error_code error;
    // Copied before the server starts, so it never sees half a storage. After a failure running_
    // stays false and problem_ says why.
    std::filesystem::copy(seed, StorageFolder(), std::filesystem::copy_options::recursive, error);
    if (error) {
      problem_ = "the storage could not be copied: " + error.message();
      return;
    }
  }
  if (tls_) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase, since nobody is there to type one when Radicale
    // loads it.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-keyout",
                              QString::fromStdString((dir_ / "key.pem").string()), "-out",
                              QString::fromStdString(CertificateFile().string())});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
      problem_ = "openssl made no certificate: " + openssl.readAll().toStdString();
      return;
    }
  }
  if (!problem_.empty()) return;
  // A port may be taken between choosing and binding it: try again with another.
  for (int attempt = 0; attempt < 3 && !running_; ++attempt) running_ = StartOnce(problem_);
}

// Each call takes a new port and rewrites the whole configuration to match, so a retry does not
// meet the same taken port.
bool RadicaleServer::StartOnce(std::string& why) {
  port_ = FreePort();
  std::ofstream config(dir_ / "config", std::ios::trunc);
  config << "[server]\nhosts = 127.0.0.1:" << port_ << "\n"
         << (tls_ ? "ssl = True\ncertificate = " + CertificateFile().string() + "\nkey = " +
                        (dir_ / "key.pem").string() + "\n"
                  : std::string())
         << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << (dir_ / "users").string()
         << "\nhtpasswd_encryption = plain\ndelay = 0\n"
         << "[rights]\ntype = owner_only\n"
         << "[storage]\nfilesystem_folder = " << (dir_ / "storage").string() << "\n"
         << "[logging]\nlevel = warning\n";
  // Closing flushes the text to disk before the new process reads it.
  config.close();
  return Launch(why);
}

// Uses the configuration and port_ as they are, which lets Resume() bring the server back at the
// same address. On failure the process is stopped, so another attempt can start it again.
bool RadicaleServer::Launch(std::string& why) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setWorkingDirectory(QString::fromStdString(dir_.string()));
  process_.start("radicale", {"-C", QString::fromStdString((dir_ / "config").string())});
  if (!process_.waitForStarted(5000)) {
    why = "radicale could not be started: " + process_.errorString().toStdString();
    return false;
  }
  if (WaitForPort(process_, port_, 20000)) return true;
  why = "radicale did not listen: " + process_.readAll().toStdString();
  StopProcess(process_);
  return false;
}

// running_ is not touched here or in Resume(): Running() keeps telling how the constructor went,
// and Resume() returns its own result.
void RadicaleServer::Pause() { StopProcess(process_); }

bool RadicaleServer::Resume() { return Launch(problem_); }

RadicaleServer::~RadicaleServer() {
  StopProcess(process_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

QUrl RadicaleServer::Base() const {
  return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(port_));
}

QUrl RadicaleServer::At(const QString& path) const { return Base().resolved(QUrl(path)); }

// Xandikos takes its settings on the command line, so a retry only needs another port and no file
// to rewrite.
XandikosServer::XandikosServer() : dir_(MakeTempDir("solvenna-xandikos-")) {
  for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
    port_ = FreePort();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start("xandikos", {"-d", QString::fromStdString((dir_ / "data").string()), "-l",
                                "127.0.0.1", "-p", QString::number(port_), "--defaults"});
    if (!process_.waitForStarted(5000)) {
      problem_ = "xandikos could not be started: " + process_.errorString().toStdString();
      continue;
    }
    running_ = WaitForPort(process_, port_, 20000);
    if (!running_) {
      problem_ = "xandikos did not listen: " + process_.readAll().toStdString();
      StopProcess(process_);
    }
  }
}

XandikosServer::~XandikosServer() {
  StopProcess(process_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

QUrl XandikosServer::At(const QString& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)).resolved(QUrl(path));
}

FakeHttpServer::FakeHttpServer(Answer answer, const QString& host)
    : answer_(std::move(answer)), host_(host) {
  // Port 0 again lets the system choose; At() asks the listening server for the number.
  server_.listen(QHostAddress(host), 0);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
  });
}

FakeHttpServer::~FakeHttpServer() { server_.close(); }

QUrl FakeHttpServer::At(const QString& path) const {
  return QUrl(QStringLiteral("http://%1:%2").arg(host_).arg(server_.serverPort())).resolved(QUrl(path));
}

// The buffer is shared with the readyRead handler and lives as long as the connection, because a
// request may arrive in several pieces.
void FakeHttpServer::Serve(QTcpSocket* socket) {
  auto buffer = std::make_shared<QByteArray>();
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
    buffer->append(socket->readAll());
    // One read may also bring several requests. The loop takes out each complete one and returns
    // when the rest is unfinished, leaving those bytes for the next read.
    for (;;) {
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      FakeRequest request;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      // "GET /x HTTP/1.1" gives the method GET and the path /x; value() gives an empty text where
      // a part is missing.
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      request.method = first.value(0);
      request.path = first.value(1);
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
          request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
      }
      // A missing header reads as length 0, and the lookup adds an empty content-length entry to
      // the request.
      const qsizetype length = request.headers["content-length"].toLongLong();
      // The 4 is the blank line's "\r\n\r\n". With end at 100 and a length of 20, the request is
      // complete at 124 bytes.
      if (buffer->size() < end + 4 + length) return;
      request.body = buffer->mid(end + 4, length);
      buffer->remove(0, end + 4 + length);
      // Recorded before answer_ is called, so requests left without a reply are listed too.
      requests_.push_back(request);
      const QByteArray answer = answer_(request);
      if (!answer.isEmpty()) socket->write(answer);
    }
  });
}

// Each line in extraHeaders must bring its own "\r\n", because the blank line before the body
// follows directly.
QByteArray HttpAnswer(int status, const QByteArray& body, const QByteArray& extraHeaders,
                      const QByteArray& contentType) {
  return "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders +
         "\r\n" + body;
}

BlockingReply Call(const QByteArray& method, const QUrl& url, const QByteArray& body,
                   const std::map<QByteArray, QByteArray>& headers, const QString& user,
                   const QString& password, int timeoutMs) {
  QNetworkAccessManager manager;
  manager.setProxy(QNetworkProxy::NoProxy);
  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs);
  // Sent with the first request, without waiting for the server to ask for a password.
  request.setRawHeader("Authorization", "Basic " + (user + ":" + password).toUtf8().toBase64());
  if (!body.isEmpty()) request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
  // Set after the default type, so a caller's Content-Type, such as text/calendar, replaces the
  // XML one.
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  // Declared after the manager, so the reply is deleted first; the manager owns its replies and
  // would otherwise delete it as well.
  std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
  // The test servers' own certificates are made for the run.
  QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(),
                   [&reply](const QList<QSslError>&) { reply->ignoreSslErrors(); });
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A second limit, 2 seconds after the transfer timeout, in case finished never comes.
  QTimer::singleShot(timeoutMs + 2000, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  BlockingReply answer;
  // Stays 0 when no HTTP response arrived.
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.body = reply->readAll();
  return answer;
}
