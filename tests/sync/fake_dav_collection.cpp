/*
 * Answers WebDAV requests from an in-memory map of items, so a client's next listing reflects what
 * the test has just put or removed. The HTTP server passes each request to Answer, which cuts the
 * item name out of the path, picks a branch by method and body, and builds XML through Listing.
 * Changes by the test and by a client's PUT both go through Put, so they draw their ETags from one
 * counter, and the same counter supplies the sync token. Since the public settings are read again
 * for each answer, a test can change them between two syncs.
 */
#include "tests/sync/fake_dav_collection.h"

#include <QRegularExpression>

// The callback keeps this object's address, so the object must stay where it was built while the
// server lives. The server is the last member declared, so the items and the counter exist before
// it starts and outlive it.
FakeDavCollection::FakeDavCollection(const QString& path)
    : path_(path),
      server_(std::make_unique<FakeHttpServer>([this](const FakeRequest& r) { return Answer(r); })) {}

void FakeDavCollection::Put(const std::string& name, const std::string& body,
                            const std::string& modified) {
  // The quotes belong to the stored ETag: the first Put stores "1" with its quotes, the next "2",
  // even for the same name and body. The item is replaced whole, so leaving out modified drops an
  // earlier last-modified.
  items_[name] = {body, "\"" + std::to_string(nextEtag_++) + "\"", modified};
}

void FakeDavCollection::Remove(const std::string& name) { items_.erase(name); }

std::map<std::string, std::string> FakeDavCollection::Items() const {
  std::map<std::string, std::string> bodies;
  for (const auto& [name, item] : items_) bodies[name] = item.body;
  return bodies;
}

QByteArray FakeDavCollection::Reply(int status, const QByteArray& body,
                                    const QByteArray& headers) const {
  QByteArray extra = headers;
  if (!serverDate.empty()) extra += "Date: " + QByteArray::fromStdString(serverDate) + "\r\n";
  return HttpAnswer(status, body, extra);
}

QByteArray FakeDavCollection::Listing(bool withData, const std::vector<std::string>& names) const {
  QByteArray out = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
                   "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
  for (const std::string& name : names) {
    const QByteArray href = path_.toUtf8() + QByteArray::fromStdString(name);
    const auto item = items_.find(name);
    // A name that was asked for but is gone gets its own 404 response instead of being left out,
    // so a multiget can tell a removed item from a forgotten one.
    if (item == items_.end()) {
      out += "<d:response><d:href>" + href + "</d:href><d:status>HTTP/1.1 404 Not Found</d:status>"
             "</d:response>";
      continue;
    }
    // Escaping turns the ETag's quotes into &quot;, which the client's XML reader turns back. The
    // body needs it more: a bare & or < in an event would break the whole document.
    out += "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:getetag>" +
           QString::fromStdString(item->second.etag).toHtmlEscaped().toUtf8() + "</d:getetag>";
    if (!item->second.modified.empty())
      out += "<d:getlastmodified>" + QByteArray::fromStdString(item->second.modified) +
             "</d:getlastmodified>";
    if (withData)
      out += "<c:calendar-data>" +
             QString::fromStdString(item->second.body).toHtmlEscaped().toUtf8() +
             "</c:calendar-data>";
    out += "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
  }
  return out + "</d:multistatus>";
}

QByteArray FakeDavCollection::Answer(const FakeRequest& request) {
  const QByteArray self = path_.toUtf8();
  // With the path "/cal/", a request for "/cal/gym.ics" gives "gym.ics", and one for the
  // collection itself gives an empty name, which the PROPFIND and REPORT branches ask for.
  const std::string name =
      request.path.startsWith(self) ? request.path.mid(self.size()).toStdString() : std::string();
  const auto item = items_.find(name);
  const QByteArray ifMatch = request.headers.count("if-match") ? request.headers.at("if-match") : "";
  // The header's presence is enough: whatever its value, a PUT then succeeds just for a name that
  // is not there yet.
  const bool ifNoneMatch = request.headers.count("if-none-match") != 0;
  if (request.method == "PROPFIND" && name.empty()) {
    // Depth 0 describes the collection alone, with its last-modified if the test set one; any
    // other depth, or none, lists the items' ETags without their bodies.
    if (request.headers.count("depth") && request.headers.at("depth") == "0") {
      QByteArray body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>" +
                        self + "</d:href><d:propstat><d:prop><d:resourcetype><d:collection/>"
                        "</d:resourcetype>";
      if (!collectionModified.empty())
        body += "<d:getlastmodified>" + QByteArray::fromStdString(collectionModified) +
                "</d:getlastmodified>";
      body += "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
              "</d:multistatus>";
      return Reply(207, body);
    }
    std::vector<std::string> names;
    for (const auto& [n, i] : items_) names.push_back(n);
    return Reply(207, Listing(false, names));
  }
  if (request.method == "REPORT" && name.empty()) {
    // The kind of REPORT is told by the element name found in the body; what is neither
    // sync-collection nor calendar-query is taken as a multiget.
    if (request.body.contains("sync-collection")) {
      if (!offerSyncCollection) return Reply(403, "<error xmlns=\"DAV:\"><supported-report/></error>");
      std::vector<std::string> names;
      for (const auto& [n, i] : items_) names.push_back(n);
      QByteArray listing = Listing(true, names);
      // The token has to be a child of multistatus, so it goes in just before the closing tag.
      // After three Puts into a new collection it ends in 4.
      listing.insert(listing.lastIndexOf("</d:multistatus>"),
                     "<d:sync-token>http://fake/sync/" + QByteArray::number(nextEtag_) +
                         "</d:sync-token>");
      return Reply(207, listing);
    }
    if (request.body.contains("calendar-query")) {
      std::vector<std::string> names;
      for (const auto& [n, i] : items_) names.push_back(n);
      return Reply(207, Listing(false, names));
    }
    std::vector<std::string> names;
    // Any namespace prefix matches. Each match also consumes the < that opens the closing tag, so
    // the closing tag is not taken for another href. Paths that do not begin with the collection's
    // are dropped.
    static const QRegularExpression href("<[^>]*href>([^<]*)<");
    for (auto match = href.globalMatch(QString::fromUtf8(request.body)); match.hasNext();) {
      const QString path = match.next().captured(1);
      if (path.startsWith(path_)) names.push_back(path.mid(path_.size()).toStdString());
    }
    return Reply(207, Listing(true, names));
  }
  if (request.method == "GET") {
    if (item == items_.end()) return Reply(404);
    return HttpAnswer(200, QByteArray::fromStdString(item->second.body),
                      "ETag: " + QByteArray::fromStdString(item->second.etag) + "\r\n",
                      "text/calendar");
  }
  if (request.method == "PUT") {
    if (ifNoneMatch && item != items_.end()) return Reply(412);
    // If-Match on a missing item fails too, and testing for that first keeps the end iterator from
    // being dereferenced.
    if (!ifMatch.isEmpty() && (item == items_.end() || item->second.etag != ifMatch.toStdString()))
      return Reply(412);
    const bool created = item == items_.end();
    Put(name, request.body.toStdString());
    // The answer carries the ETag that Put has just made, so the client can record its own change
    // without reading the item again.
    return Reply(created ? 201 : 204, {},
                 "ETag: " + QByteArray::fromStdString(items_[name].etag) + "\r\n");
  }
  if (request.method == "DELETE") {
    if (item == items_.end()) return Reply(404);
    if (!ifMatch.isEmpty() && item->second.etag != ifMatch.toStdString()) return Reply(412);
    items_.erase(item);
    return Reply(204);
  }
  return Reply(405);
}
