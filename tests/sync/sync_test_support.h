// What the sync tests share: a folder with its schedule and address book open, a run of the
// engine waited for with a bound, and the items of a server collection read behind its back.
#pragma once

#include <gtest/gtest.h>

#include <QSslCertificate>
#include <QtTest/QTest>

#include <map>
#include <optional>
#include <string>

#include "addressbook/address_book.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "schedule/schedule_model.h"
#include "sync/dav_connection.h"
#include "sync/dav_xml.h"
#include "sync/sync_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/sync/dav_servers.h"

// The schedule and address book of a fresh current folder, with an engine on them.
struct SyncFolder {
  SyncFolder() {
    EXPECT_TRUE(model.Open().Ok());
    EXPECT_TRUE(book.Open().Done());
  }

  SyncResult Sync(const SyncAccount& account, const QString& password = "secret",
                  int waitMs = 60000, ServerListing listing = ServerListing::kWhenMoved) {
    std::optional<SyncResult> answer;
    const QMetaObject::Connection connection = QObject::connect(&engine, &SyncEngine::finished, &engine,
                     [&](const SyncResult& result) { answer = result; });
    engine.Sync(account, password, listing);
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, waitMs);
    QObject::disconnect(connection);
    EXPECT_TRUE(answer.has_value()) << "the sync did not answer in time";
    return answer.value_or(SyncResult{.outcome = SyncOutcome::kUnreachable});
  }

  DiscoveryResult Discover(const SyncAccount& account, const QString& password = "secret") {
    std::optional<DiscoveryResult> answer;
    const QMetaObject::Connection connection = QObject::connect(&engine, &SyncEngine::discovered, &engine,
                     [&](const DiscoveryResult& result) { answer = result; });
    engine.Discover(account, password);
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, 60000);
    QObject::disconnect(connection);
    EXPECT_TRUE(answer.has_value()) << "the discovery did not answer in time";
    return answer.value_or(DiscoveryResult{.outcome = SyncOutcome::kUnreachable});
  }

  // "date time title" of every schedule record, in key order.
  std::vector<std::string> Entries() {
    std::vector<std::string> lines;
    ScheduleTable& store = model.Store();
    for (TableResult at = store.FirstEntry(); at == table_result::kOk; at = store.NextEntry()) {
      ScheduleEntry entry;
      store.ReadCurrentEntry(entry);
      lines.push_back(entry.date + " " + entry.time + " " + entry.title);
    }
    return lines;
  }

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (AddressResult at = book.First(); at.Done() && at.record; at = book.Step(StepDirection::kNext))
      names.push_back((*at.record)[AddressField::kName]);
    return names;
  }

  void AddRecord(const std::string& name, const std::string& email) {
    AddressRecord record;
    record[AddressField::kName] = name;
    record[AddressField::kEmail] = email;
    EXPECT_TRUE(book.Add(record).Done());
  }

  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine tables;
  ScheduleModel model{tables};
  AddressBook book{tables};
  SyncEngine engine{model, book.Store()};
};

// Makes the principal of alice (the server makes it at her first authenticated request) and a
// calendar at calendar; false when the server refused either.
inline bool MakeAliceCalendar(const RadicaleServer& server, const QUrl& calendar,
                              const QString& password = "secret") {
  return Call("PROPFIND", server.At("/alice/"), {}, {{"Depth", "0"}}, "alice", password).status ==
             207 &&
         Call("MKCALENDAR", calendar, {}, {}, "alice", password).status == 201;
}

// Makes an address book at addressbook; false when the server refused it.
inline bool MakeAddressBook(const QUrl& addressbook, const QString& password = "secret") {
  const QByteArray book =
      "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" "
      "xmlns:CR=\"urn:ietf:params:xml:ns:carddav\"><set><prop><resourcetype><collection/>"
      "<CR:addressbook/></resourcetype></prop></set></mkcol>";
  return Call("MKCOL", addressbook, book, {}, "alice", password).status == 201;
}

// The SHA-256 fingerprint of the self-signed certificate a TLS server serves; empty when its
// file does not hold exactly one.
inline QString ServedCertificateFingerprint(const RadicaleServer& server) {
  const QList<QSslCertificate> certificate =
      QSslCertificate::fromPath(QString::fromStdString(server.CertificateFile().string()));
  return certificate.size() == 1 ? CertificateFingerprint(certificate[0].toDer()) : QString();
}

// The items of a collection as the server holds them: href to body.
inline std::map<std::string, std::string> ServerItems(const QUrl& collection,
                                                      const QString& user = "alice",
                                                      const QString& password = "secret") {
  std::map<std::string, std::string> items;
  const BlockingReply listing = Call("PROPFIND", collection, PropfindEtagsBody(), {{"Depth", "1"}},
                                     user, password);
  QString error;
  const auto answer = ReadMultistatus(listing.body, error);
  if (!answer) return items;
  for (const DavResponse& response : answer->responses) {
    if (response.isCollection || response.etag.isEmpty()) continue;
    const BlockingReply item =
        Call("GET", collection.resolved(QUrl(response.href)), {}, {}, user, password);
    items[response.href.toStdString()] = item.body.toStdString();
  }
  return items;
}

inline std::string EventText(const std::string& uid, const std::string& start,
                             const std::string& summary, const std::string& extra = {}) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + start + "\r\nSUMMARY:" + summary + "\r\n" +
         extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

inline std::string CardText(const std::string& uid, const std::string& name,
                            const std::string& email) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nN:" + name +
         ";;;;\r\nEMAIL:" + email + "\r\nEND:VCARD\r\n";
}

// Whether a server text, its folded lines undone, holds text.
inline bool Holds(const std::map<std::string, std::string>& items, const std::string& text) {
  for (const auto& [href, body] : items) {
    if (QString::fromStdString(body).remove("\r\n ").toStdString().find(text) != std::string::npos)
      return true;
  }
  return false;
}
