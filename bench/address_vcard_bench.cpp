// vCard files and the searches as one store query, against direct SQLite work on the same data
// in the same run:
// - importing 10,000 cards as a phone writes them (3.0, TYPE lists, folded notes) into an
//   emptied book, store opened and closed (peer: the same records inserted by one prepared
//   statement in one transaction);
// - exporting a book of 10,000 records (peer: one SELECT in Name order, each row written by the
//   same card writer);
// - a search by name, and one in every field, that matches nothing in a book of 1,000,000
//   records, as the dialog's first search step (peer: one LIKE query).
// Each reports ours_ms, peer_ms and their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/address_table.h"
#include "addressbook/vcard_exchange.h"
#include "addressbook/vcard_mapping.h"
#include "bench/paired_timing.h"
#include "bench/quiet_store_main.h"
#include "bench/store_bench_support.h"
#include "platform/tables/table_engine_sqlite.h"

namespace {

constexpr int kCards = 10000;
constexpr int kLargeBook = 1000000;

const char* const kFamilies[] = {"Åberg", "Baker", "Castillo", "Dubois", "Eriksen", "Fontaine",
                                 "Grünewald", "Hoffmann", "Ivanova", "Jansen", "Kowalczyk",
                                 "Lindqvist", "Moreau", "Nakamura", "Olsen", "Petrović"};
const char* const kGivens[] = {"Anna", "Björn", "Chloé", "Dmitri", "Elena", "Farid", "Greta",
                               "Hiro", "Ines", "José"};

std::string Family(int i) { return kFamilies[i % 16]; }
std::string Given(int i) { return kGivens[(i / 16) % 10]; }
std::string Number(int i) { return std::to_string(1000000 + i); }

// Card i as a phone writes it.
std::string PhoneCard(int i) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\n"
         "N:" + Family(i) + ";" + Given(i) + ";;;\r\n"
         "FN:" + Given(i) + " " + Family(i) + " " + Number(i) + "\r\n"
         "ORG:Company " + std::to_string(i % 700) + ";\r\n"
         "TEL;TYPE=CELL,VOICE:+46 70 " + Number(i) + "\r\n"
         "TEL;TYPE=WORK,VOICE:+46 8 " + Number(i) + "\r\n"
         "EMAIL;TYPE=INTERNET,HOME:person" + std::to_string(i) + "@example.org\r\n"
         "ADR;TYPE=HOME:;;" + std::to_string(i % 90 + 1) + " Storgatan;Uppsala;;75" +
         std::to_string(i % 1000) + ";Sverige\r\n"
         "NOTE:Met at the fair in " + std::to_string(1990 + i % 30) + "\\, likes long walks and\r\n"
         "  good coffee.\\nCall in the mornings.\r\n"
         "BDAY:1970-01-01\r\n"
         "END:VCARD\r\n";
}

// The record a card gives, for the peer to insert.
AddressRecord RecordOfCard(const std::string& card) {
  AddressRecord record;
  ReadVCards(card, [&](const VCard& read) { record = AddressOfCard(read).record; });
  return record;
}

void BindRecord(sqlite3_stmt* statement, const AddressRecord& record) {
  for (int f = 0; f < kAddressFieldCount; ++f) {
    const std::string& text = record.texts[std::size_t(f)];
    if (text.empty()) {
      sqlite3_bind_null(statement, f + 1);
    } else {
      sqlite3_bind_text(statement, f + 1, text.data(), int(text.size()), SQLITE_STATIC);
    }
  }
}

AddressRecord RowRecord(sqlite3_stmt* statement) {
  AddressRecord record;
  for (int f = 0; f < kAddressFieldCount; ++f) record.texts[std::size_t(f)] = ColumnText(statement, f);
  return record;
}

// Fills a new table file (made by the store) with records from make, in one transaction.
template <typename Make>
void FillBook(const std::string& file, int records, Make make) {
  SqliteDatabase db;
  Check(OpenWritableFile(file, false, db) == 0, "opening the book to fill");
  SqliteStatement insert =
      Prepare(db.get(), "INSERT INTO rolodex VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Check(ExecuteSql(db.get(), "BEGIN") == 0, "starting the fill");
  for (int i = 0; i < records; ++i) {
    const AddressRecord record = make(i);
    BindRecord(insert.get(), record);
    Check(sqlite3_step(insert.get()) == SQLITE_DONE, "a fill insert");
    sqlite3_reset(insert.get());
  }
  Check(ExecuteSql(db.get(), "COMMIT") == 0, "ending the fill");
}

void CreateBook() {
  AddressStore maker;
  Check(maker.OpenAddressStore().Done() && maker.CloseAddressStore().Done(), "creating the book");
}

// A directory of its own with rolodex.db made by the store and peer.db, a copy of it.
struct Folder {
  std::filesystem::path directory;
  SqliteDatabase peer;

  Folder(const std::string& name, int records) {
    directory = MakeCurrentBenchDirectory("solvenna-vcard-bench-" + name);
    CreateBook();
    if (records > 0) {
      FillBook("rolodex.db", records, [](int i) { return RecordOfCard(PhoneCard(i)); });
    }
    std::filesystem::copy_file("rolodex.db", "peer.db");
    Check(OpenWritableFile((directory / "peer.db").string(), false, peer) == 0, "opening peer.db");
  }
  ~Folder() {
    peer.reset();
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }
};

void BM_ImportCards(benchmark::State& state) {
  Folder folder("import", 0);
  std::string file;
  std::vector<AddressRecord> records;
  for (int i = 0; i < kCards; ++i) {
    file += PhoneCard(i);
    records.push_back(RecordOfCard(PhoneCard(i)));
  }
  SqliteStatement insert =
      Prepare(folder.peer.get(), "INSERT INTO rolodex VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  SqliteDatabase ownFile;
  Check(OpenWritableFile("rolodex.db", false, ownFile) == 0, "opening rolodex.db");
  VCardImportResult result;
  TimePaired(
      state,
      [&] {
        Check(ExecuteSql(ownFile.get(), "DELETE FROM rolodex") == 0, "emptying the book");
        AddressStore store;
        Check(store.OpenAddressStore().Done(), "opening the store");
        result = ImportVCards(store, file);
        store.CloseAddressStore();
      },
      [&] {
        Check(ExecuteSql(folder.peer.get(), "DELETE FROM rolodex; BEGIN") == 0, "emptying the peer");
        for (const AddressRecord& record : records) {
          BindRecord(insert.get(), record);
          Check(sqlite3_step(insert.get()) == SQLITE_DONE, "the peer's insert");
          sqlite3_reset(insert.get());
        }
        Check(ExecuteSql(folder.peer.get(), "COMMIT") == 0, "the peer's commit");
      });
  Check(result.added == kCards && result.leftOut == kCards, "the import's counts");
}

void BM_ExportCards(benchmark::State& state) {
  Folder folder("export", kCards);
  SqliteStatement select = Prepare(folder.peer.get(), "SELECT * FROM rolodex ORDER BY Name");
  std::string ours, peer;
  TimePaired(
      state,
      [&] {
        AddressStore exporter;
        Check(exporter.OpenAddressStore().Done(), "opening the store");
        ours.clear();
        int count = 0;
        Check(ExportVCards(exporter, ours, count).Done() && count == kCards, "our export");
        exporter.CloseAddressStore();
      },
      [&] {
        peer.clear();
        while (sqlite3_step(select.get()) == SQLITE_ROW) peer += VCardOfAddress(RowRecord(select.get()));
        sqlite3_reset(select.get());
      });
  Check(ours == peer, "the exported text");
}

// The dialog's first search step for a text that is nowhere: the first record, the search, the
// record shown (the last).
void SearchMatchingNothing(benchmark::State& state, bool anyField) {
  static Folder folder("search", kLargeBook);  // made once for both searches
  std::filesystem::current_path(folder.directory);
  const std::string text = "xqz";
  std::string where = "Name LIKE '%' || ?1 || '%'";
  if (anyField) {
    for (const char* column : {"Address", "Company", "Title", "\"Home Phone Number\"",
                               "\"Work Phone Number\"", "\"Fax Phone Number\"", "Email",
                               "Notes"}) {
      where += std::string(" OR ") + column + " LIKE '%' || ?1 || '%'";
    }
  }
  SqliteStatement query = Prepare(
      folder.peer.get(), ("SELECT * FROM rolodex WHERE " + where + " ORDER BY Name LIMIT 1").c_str());
  AddressStore store;
  Check(store.OpenAddressStore().Done(), "opening the store");
  AddressOutcome outcome = AddressOutcome::kFailed;
  bool peerFound = true;
  AddressRecord shown;
  TimePaired(
      state,
      [&] {
        Check(store.GoFirstAddress().Done(), "going to the first record");
        outcome = (anyField ? store.FindAddressInAnyField(text, SearchStart::kFirstRecord)
                            : store.FindAddressByName(text, SearchStart::kFirstRecord))
                      .outcome;
        shown = store.FetchCurrentAddress().record.value_or(AddressRecord{});
      },
      [&] {
        sqlite3_bind_text(query.get(), 1, text.data(), int(text.size()), SQLITE_STATIC);
        peerFound = sqlite3_step(query.get()) == SQLITE_ROW;
        sqlite3_reset(query.get());
      });
  Check(outcome == AddressOutcome::kNotFound && !peerFound, "the search results");
  store.CloseAddressStore();
}

void BM_NameSearchMatchingNothing(benchmark::State& state) { SearchMatchingNothing(state, false); }
void BM_AnyFieldSearchMatchingNothing(benchmark::State& state) {
  SearchMatchingNothing(state, true);
}

}  // namespace

BENCHMARK(BM_ImportCards)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportCards)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_NameSearchMatchingNothing)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AnyFieldSearchMatchingNothing)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  return RunQuietStoreBenchmarks(argc, argv, "address_vcard_bench");
}
