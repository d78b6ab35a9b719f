// The WebDAV bodies of sync: the requests (PROPFIND, REPORT sync-collection and multiget) as
// text, and the multistatus answers read with QXmlStreamReader. A document with a DTD is refused
// whole, so no entity, internal or external, is ever expanded or fetched; so is one nested
// deeper than any server writes, or one that is not well formed.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct DavResponse {
  QString href;          // as the server wrote it, percent-encoded path or absolute URL
  int status = 0;        // the response's own status line (a removed member), 0 when none
  int propStatus = 0;    // the status of the propstat that held the properties, 0 when none
  QString etag;
  QString lastModified;  // getlastmodified, an HTTP date as the server wrote it
  QString displayName;
  bool isCalendar = false;
  bool isAddressBook = false;
  bool isCollection = false;
  bool offersSyncCollection = false;  // supported-report-set names sync-collection
  QString principal;                  // current-user-principal href
  QString calendarHome;               // calendar-home-set href
  QString addressbookHome;            // addressbook-home-set href
  QByteArray data;                    // calendar-data or address-data, UTF-8
};

struct DavMultistatus {
  std::vector<DavResponse> responses;
  QString syncToken;  // sync-collection answers
};

// The most levels of elements an answer may nest.
inline constexpr int kMaxXmlDepth = 32;

// The multistatus of body, or nothing when it is not one (with why in error).
std::optional<DavMultistatus> ReadMultistatus(const QByteArray& body, QString& error);

// The status code of an HTTP status line as "HTTP/1.1 404 Not Found"; 0 when it holds none.
int StatusOfLine(const QString& line);

QByteArray PropfindPrincipalBody();
QByteArray PropfindHomeSetsBody();
QByteArray PropfindCollectionsBody();
QByteArray PropfindEtagsBody();
// A calendar-query of the ETags of every calendar object (calendar), or an addressbook-query
// of those of every card: all members, as a PROPFIND lists them.
QByteArray QueryEtagsBody(bool calendar);
// The collection's own last-modified (asked with Depth 0).
QByteArray PropfindModifiedBody();
// A sync-collection REPORT from token (empty for the first), asking for the items' data too:
// calendar-data for a calendar, else address-data.
QByteArray SyncCollectionBody(const QString& token, bool calendar);
// A calendar-multiget (or addressbook-multiget) REPORT of the hrefs (paths).
QByteArray MultigetBody(bool calendar, const std::vector<QString>& hrefs);
