/*
 * Builds the XML request bodies and parses multistatus answers. MultistatusReader is a recursive
 * descent over one token stream. Read finds the responses, ReadResponse their propstats, and
 * ReadPropstat collects the properties and keeps them only under a 2xx status. All of these take
 * their tokens from Next, which tracks the depth and stops everything at a forbidden construct.
 * Each reading method starts on its element's start tag and consumes through the end tag, and the
 * callers depend on that. The request builders share Document, which declares the three
 * namespaces.
 */
#include "sync/dav_xml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");

// Compares the namespace URI and the local name, so the prefixes a server chooses do not matter.
bool Is(const QXmlStreamReader& xml, const QString& ns, const char* name) {
  return xml.namespaceUri() == ns && xml.name() == QLatin1String(name);
}

// What one propstat said, before its status tells whether it counts.
struct PropValues {
  QString etag, lastModified, displayName, principal, calendarHome, addressbookHome;
  QByteArray data;
  bool isCalendar = false, isAddressBook = false, isCollection = false, syncReport = false;
  // Stays 0 when the propstat has no readable status, and its properties are then dropped.
  int status = 0;
};

class MultistatusReader {
 public:
  // The stream is read forward once, so a reader serves for a single Read.
  explicit MultistatusReader(const QByteArray& body) : xml_(body) {}

  std::optional<DavMultistatus> Read(QString& error) {
    DavMultistatus result;
    bool sawRoot = false;
    while (Next()) {
      if (!xml_.isStartElement()) continue;
      // Next has already counted the start tag, so the root element is at depth 1 and its children
      // are at depth 2.
      if (depth_ == 1) {
        if (!Is(xml_, kDav, "multistatus")) return Fail(error, "the answer is no multistatus");
        sawRoot = true;
      } else if (depth_ == 2 && Is(xml_, kDav, "response")) {
        DavResponse response;
        // False means the tokens ended inside the response. The half-read response is dropped, and
        // the checks after the loop tell why.
        if (!ReadResponse(response)) break;
        result.responses.push_back(std::move(response));
      } else if (depth_ == 2 && Is(xml_, kDav, "sync-token")) {
        result.syncToken = Text();
      }
    }
    // The reader's own refusals come first, since xml_ reports no error for them. A problem
    // anywhere in the document discards the responses already read as well.
    if (!problem_.isEmpty()) return Fail(error, problem_);
    if (xml_.hasError()) return Fail(error, xml_.errorString());
    if (!sawRoot) return Fail(error, "the answer is empty");
    return result;
  }

 private:
  // The next token, keeping the depth; false at the end, on an error, a DTD or too deep.
  bool Next() {
    // Once a problem is noted there are no more tokens, so all the nested loops end in turn
    // without passing an error up.
    if (!problem_.isEmpty()) return false;
    const QXmlStreamReader::TokenType token = xml_.readNext();
    if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) return false;
    // Stopping at the DTD token ends parsing before any entity it declares can be used in the
    // content. Predefined entities such as amp come as ordinary characters and do not stop here.
    if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
      problem_ = QStringLiteral("the answer declares a DTD or entities");
      return false;
    }
    // The depth is raised before the comparison: level 32 passes, and level 33 ends the reading.
    if (token == QXmlStreamReader::StartElement && ++depth_ > kMaxXmlDepth) {
      problem_ = QStringLiteral("the answer nests too deep");
      return false;
    }
    // After an end tag the depth is that of the parent. The loops below rely on this. For an
    // element at level 3, the end of a child brings the depth from 4 to 3 and the loop goes on,
    // while its own end gives 2, which is below level.
    if (token == QXmlStreamReader::EndElement) --depth_;
    return true;
  }

  // The text of the current element, its children's text too; the element is consumed.
  QString Text() {
    QString text;
    // Must be called on the start tag, when depth_ is the element's own level. Called later, it
    // would run on into what follows.
    const int level = depth_;
    while (Next()) {
      if (xml_.isCharacters()) text += xml_.text();
      if (xml_.isEndElement() && depth_ < level) break;
    }
    return text;
  }

  // The first href child of the current element, which is consumed.
  QString HrefChild() {
    QString href;
    const int level = depth_;
    while (Next()) {
      // Text consumes this href with its end tag and leaves the depth at level, so the loop goes
      // on with the siblings. Later hrefs are passed over, unless the earlier ones were empty.
      if (xml_.isStartElement() && Is(xml_, kDav, "href") && href.isEmpty()) {
        href = Text().trimmed();
        continue;
      }
      if (xml_.isEndElement() && depth_ < level) break;
    }
    return href;
  }

  void ReadResourceType(PropValues& values) {
    const int level = depth_;
    while (Next()) {
      if (xml_.isStartElement()) {
        // The three tests are independent because a resource type usually names several kinds,
        // such as collection together with calendar.
        if (Is(xml_, kDav, "collection")) values.isCollection = true;
        if (Is(xml_, kCalDav, "calendar")) values.isCalendar = true;
        if (Is(xml_, kCardDav, "addressbook")) values.isAddressBook = true;
      }
      if (xml_.isEndElement() && depth_ < level) break;
    }
  }

  void ReadReportSet(PropValues& values) {
    const int level = depth_;
    while (Next()) {
      // The name counts at any depth, since servers wrap it in supported-report and report
      // elements.
      if (xml_.isStartElement() && Is(xml_, kDav, "sync-collection")) values.syncReport = true;
      if (xml_.isEndElement() && depth_ < level) break;
    }
  }

  void ReadProp(PropValues& values) {
    const int level = depth_;
    while (Next()) {
      // Comes before the start tag test because the end of prop itself has to end the loop. Each
      // branch below consumes its element whole, otherwise the element's children would be taken
      // for properties.
      if (xml_.isEndElement() && depth_ < level) break;
      if (!xml_.isStartElement()) continue;
      if (Is(xml_, kDav, "getetag")) {
        values.etag = Text().trimmed();
      } else if (Is(xml_, kDav, "getlastmodified")) {
        values.lastModified = Text().trimmed();
      } else if (Is(xml_, kDav, "displayname")) {
        values.displayName = Text().trimmed();
      } else if (Is(xml_, kDav, "resourcetype")) {
        ReadResourceType(values);
      } else if (Is(xml_, kDav, "supported-report-set")) {
        ReadReportSet(values);
      } else if (Is(xml_, kDav, "current-user-principal")) {
        values.principal = HrefChild();
      } else if (Is(xml_, kCalDav, "calendar-home-set")) {
        values.calendarHome = HrefChild();
      } else if (Is(xml_, kCardDav, "addressbook-home-set")) {
        values.addressbookHome = HrefChild();
      } else if (Is(xml_, kCalDav, "calendar-data") || Is(xml_, kCardDav, "address-data")) {
        // Unlike the other texts this one is not trimmed, so the item's line breaks stay as they
        // were sent.
        values.data = Text().toUtf8();
      } else {
        Text();  // an unknown property, passed over whole
      }
    }
  }

  void ReadPropstat(DavResponse& response) {
    // The values are held aside because the status usually follows the prop element. Until both
    // are read it is unknown whether they count.
    PropValues values;
    const int level = depth_;
    while (Next()) {
      if (xml_.isEndElement() && depth_ < level) break;
      if (!xml_.isStartElement()) continue;
      if (Is(xml_, kDav, "prop")) {
        ReadProp(values);
      } else if (Is(xml_, kDav, "status")) {
        values.status = StatusOfLine(Text());
      } else {
        Text();
      }
    }
    // Properties a server reports missing (404) are not taken.
    if (values.status < 200 || values.status >= 300) return;
    response.propStatus = values.status;
    // An empty value does not overwrite, so a second successful propstat adds to the first and
    // does not erase it. The flags below are joined with "or" for the same reason.
    auto take = [](QString& into, const QString& from) {
      if (!from.isEmpty()) into = from;
    };
    take(response.etag, values.etag);
    take(response.lastModified, values.lastModified);
    take(response.displayName, values.displayName);
    take(response.principal, values.principal);
    take(response.calendarHome, values.calendarHome);
    take(response.addressbookHome, values.addressbookHome);
    if (!values.data.isEmpty()) response.data = values.data;
    response.isCalendar |= values.isCalendar;
    response.isAddressBook |= values.isAddressBook;
    response.isCollection |= values.isCollection;
    response.offersSyncCollection |= values.syncReport;
  }

  bool ReadResponse(DavResponse& response) {
    const int level = depth_;
    while (Next()) {
      // The response's own end tag is the one successful exit. Leaving the loop otherwise means
      // the document stopped early.
      if (xml_.isEndElement() && depth_ < level) return true;
      if (!xml_.isStartElement()) continue;
      if (Is(xml_, kDav, "href")) {
        // The first href with text names the response. Further ones still have to be consumed, to
        // keep the stream in step.
        if (response.href.isEmpty()) response.href = Text().trimmed();
        else Text();
      } else if (Is(xml_, kDav, "status")) {
        // This status belongs to the whole response. Those inside a propstat are consumed by
        // ReadPropstat and do not arrive here.
        response.status = StatusOfLine(Text());
      } else if (Is(xml_, kDav, "propstat")) {
        ReadPropstat(response);
      } else {
        Text();
      }
    }
    return false;
  }

  std::optional<DavMultistatus> Fail(QString& error, const QString& why) {
    error = why;
    return std::nullopt;
  }

  QXmlStreamReader xml_;
  // The number of elements now open, changed only in Next. A token read past Next would upset
  // every level comparison.
  int depth_ = 0;
  // Set once by Next and not cleared. While it holds text, Next gives no more tokens.
  QString problem_;
};

QByteArray Document(const std::function<void(QXmlStreamWriter&)>& body) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.writeStartDocument();
  // Declared before the first element is started, so the prefixes land on the root and the
  // elements written by body can use them.
  xml.writeNamespace(kDav, "d");
  xml.writeNamespace(kCalDav, "c");
  xml.writeNamespace(kCardDav, "card");
  body(xml);
  // Also closes elements that body left open.
  xml.writeEndDocument();
  return out;
}

QByteArray Propfind(std::initializer_list<std::pair<QString, const char*>> props) {
  return Document([&](QXmlStreamWriter& xml) {
    xml.writeStartElement(kDav, "propfind");
    xml.writeStartElement(kDav, "prop");
    // Empty elements, because a PROPFIND names the properties it wants and gives no values.
    for (const auto& [ns, name] : props) xml.writeEmptyElement(ns, name);
    xml.writeEndElement();
    xml.writeEndElement();
  });
}

}  // namespace

std::optional<DavMultistatus> ReadMultistatus(const QByteArray& body, QString& error) {
  return MultistatusReader(body).Read(error);
}

int StatusOfLine(const QString& line) {
  // Outer blanks are trimmed and inner runs collapsed, so "HTTP/1.1  404 Not Found" splits with
  // "404" second and gives 404. A line with a single word gives 0.
  const QStringList parts = line.simplified().split(' ');
  if (parts.size() < 2) return 0;
  bool ok = false;
  const int code = parts[1].toInt(&ok);
  // Text that is no number, or a number outside 100 to 599, gives 0, which ReadPropstat treats
  // like a missing status.
  return ok && code >= 100 && code <= 599 ? code : 0;
}

QByteArray PropfindPrincipalBody() { return Propfind({{kDav, "current-user-principal"}}); }

QByteArray PropfindHomeSetsBody() {
  return Propfind({{kCalDav, "calendar-home-set"}, {kCardDav, "addressbook-home-set"}});
}

QByteArray PropfindCollectionsBody() {
  return Propfind({{kDav, "resourcetype"}, {kDav, "displayname"},
                   {kDav, "supported-report-set"}});
}

QByteArray PropfindEtagsBody() {
  // The resource type is asked for too, so that a collection in the listing can be told from an
  // item.
  return Propfind({{kDav, "getetag"}, {kDav, "resourcetype"}, {kDav, "getlastmodified"}});
}

QByteArray QueryEtagsBody(bool calendar) {
  return Document([&](QXmlStreamWriter& xml) {
    const QString& ns = calendar ? kCalDav : kCardDav;
    xml.writeStartElement(ns, calendar ? "calendar-query" : "addressbook-query");
    xml.writeStartElement(kDav, "prop");
    xml.writeEmptyElement(kDav, "getetag");
    xml.writeEmptyElement(kDav, "getlastmodified");
    xml.writeEndElement();
    // A calendar-query needs a filter. This one names just the outer VCALENDAR component and sets
    // no condition on events, tasks or times.
    if (calendar) {
      xml.writeStartElement(kCalDav, "filter");
      xml.writeStartElement(kCalDav, "comp-filter");
      xml.writeAttribute("name", "VCALENDAR");
      xml.writeEndElement();
      xml.writeEndElement();
    } else {
      xml.writeEmptyElement(kCardDav, "filter");
    }
    xml.writeEndElement();
  });
}

QByteArray PropfindModifiedBody() { return Propfind({{kDav, "getlastmodified"}}); }

QByteArray SyncCollectionBody(const QString& token, bool calendar) {
  return Document([&](QXmlStreamWriter& xml) {
    xml.writeStartElement(kDav, "sync-collection");
    // An empty token still writes the element, which asks the server for an initial full listing.
    xml.writeTextElement(kDav, "sync-token", token);
    // Level 1 limits the report to the collection's direct members.
    xml.writeTextElement(kDav, "sync-level", "1");
    xml.writeStartElement(kDav, "prop");
    xml.writeEmptyElement(kDav, "getetag");
    xml.writeEmptyElement(kDav, "getlastmodified");
    if (calendar) xml.writeEmptyElement(kCalDav, "calendar-data");
    else xml.writeEmptyElement(kCardDav, "address-data");
    xml.writeEndElement();
    xml.writeEndElement();
  });
}

QByteArray MultigetBody(bool calendar, const std::vector<QString>& hrefs) {
  return Document([&](QXmlStreamWriter& xml) {
    const QString& ns = calendar ? kCalDav : kCardDav;
    xml.writeStartElement(ns, calendar ? "calendar-multiget" : "addressbook-multiget");
    xml.writeStartElement(kDav, "prop");
    xml.writeEmptyElement(kDav, "getetag");
    xml.writeEmptyElement(ns, calendar ? "calendar-data" : "address-data");
    xml.writeEndElement();
    // The writer escapes characters such as an ampersand, so hrefs are passed in unescaped for
    // XML. Their percent-encoding is left as it is. An empty list gives a request without hrefs.
    for (const QString& href : hrefs) xml.writeTextElement(kDav, "href", href);
    xml.writeEndElement();
  });
}
