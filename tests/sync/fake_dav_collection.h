// A small CalDAV/CardDAV collection served on 127.0.0.1 by FakeHttpServer, for what no real
// server can be made to do: it can refuse sync-collection (then a client must list ETags and
// use multiget), and its own last-modified and clock are set by the test. It keeps its items in
// memory, honours If-Match and If-None-Match, and records every request.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <string>

#include "tests/sync/dav_servers.h"

class FakeDavCollection {
 public:
  // path: the collection's path, ending in "/".
  explicit FakeDavCollection(const QString& path = "/cal/");

  QUrl Url() const { return server_->At(path_); }
  QUrl Base() const { return server_->At("/"); }
  const QList<FakeRequest>& Requests() const { return server_->Requests(); }

  // Puts an item as another client would; a new ETag each time.
  void Put(const std::string& name, const std::string& body, const std::string& modified = {});
  void Remove(const std::string& name);
  // Bodies by name.
  std::map<std::string, std::string> Items() const;

  bool offerSyncCollection = true;
  // The collection's getlastmodified; none when empty.
  std::string collectionModified;
  // The Date header of every answer; none when empty.
  std::string serverDate;

 private:
  struct Item {
    std::string body;
    std::string etag;
    std::string modified;
  };
  QByteArray Answer(const FakeRequest& request);
  QByteArray Listing(bool withData, const std::vector<std::string>& names) const;
  QByteArray Reply(int status, const QByteArray& body = {}, const QByteArray& headers = {}) const;

  QString path_;
  std::map<std::string, Item> items_;
  int nextEtag_ = 1;
  std::unique_ptr<FakeHttpServer> server_;
};
