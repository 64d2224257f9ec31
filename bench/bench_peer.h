#pragma once
// What the store benchmarks measure themselves against:
// - the read floor: a plain read(2) of the same files into one reused buffer (not the program's own read),
// - an indexed SQLite copy of the same records (race, runner and horse-race-index tables keyed as the store's
//   files are, the line bytes as a blob), when the benchmarks are built with SQLite (KELTO_BENCH_SQLITE).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifdef KELTO_BENCH_SQLITE
#include <sqlite3.h>
#endif

namespace kelto::bench {

// The floor of every store benchmark: each file read whole with read(2) into one buffer kept between calls;
// the bytes read.
inline long long PlainReadFiles(const std::vector<std::string>& files) {
  static std::vector<char> buffer(std::size_t{1} << 20);
  long long bytes = 0;
  for (const std::string& path : files) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n <= 0) break;
      bytes += n;
    }
    ::close(fd);
  }
  benchmark::DoNotOptimize(buffer.data());
  return bytes;
}

#ifdef KELTO_BENCH_SQLITE

// The same lines in SQLite. Keys follow the store's stored lines (the record without its two-letter id):
// a race by Year + MonthDay + JyoCD + Kaiji + Nichiji + RaceNum, a runner by its race and Umaban (and found
// by day, course and horse as a past run is), a horse's race index by KettoNum. Lines of other kinds go to
// one table keyed by kind and the sixteen bytes after the record header, so a load does a keyed upsert of
// every record as the store does.
class SqlitePeer {
 public:
  // The database at `path`: a new one (an old one is removed) when `create`, else the one there.
  SqlitePeer(const std::string& path, bool create) {
    if (create) ::unlink(path.c_str());
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite: cannot open " + path);
    Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536;");
    if (create)
      Exec(
        "CREATE TABLE race(key BLOB PRIMARY KEY, line BLOB) WITHOUT ROWID;"
        "CREATE TABLE runner(day BLOB, jyo BLOB, race BLOB, umaban BLOB, ketto BLOB, line BLOB,"
        " PRIMARY KEY(day, jyo, race, umaban)) WITHOUT ROWID;"
        "CREATE INDEX runner_by_horse ON runner(ketto, day, jyo);"
        "CREATE TABLE horse_index(ketto BLOB PRIMARY KEY, list BLOB) WITHOUT ROWID;"
        "CREATE TABLE other(kind BLOB, key BLOB, line BLOB, PRIMARY KEY(kind, key)) WITHOUT ROWID;");
    put_race_ = Prepare("INSERT OR REPLACE INTO race VALUES(?1, ?2)");
    put_runner_ = Prepare("INSERT OR REPLACE INTO runner VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    get_index_ = Prepare("SELECT list FROM horse_index WHERE ketto = ?1");
    put_index_ = Prepare("INSERT OR REPLACE INTO horse_index VALUES(?1, ?2)");
    put_other_ = Prepare("INSERT OR REPLACE INTO other VALUES(?1, ?2, ?3)");
    race_ = Prepare("SELECT line FROM race WHERE key = ?1");
    runners_ = Prepare("SELECT line FROM runner WHERE day = ?1 AND jyo = ?2 AND race = ?3 ORDER BY umaban");
    run_of_day_ = Prepare("SELECT line FROM runner WHERE ketto = ?1 AND day = ?2 AND jyo = ?3");
  }
  ~SqlitePeer() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  SqlitePeer(const SqlitePeer&) = delete;
  SqlitePeer& operator=(const SqlitePeer&) = delete;

  void Begin() { Exec("BEGIN"); }
  void Commit() { Exec("COMMIT"); }

  // A stored RA line (without its CR LF).
  void PutRace(std::string_view line) { Run(put_race_, {line.substr(9, 16), line}); }
  // A stored SE line; the horse's race index gets the day and course in date order, newest first.
  void PutRunner(std::string_view line) {
    const std::string_view ketto = line.substr(28, 10);
    Run(put_runner_, {line.substr(9, 8), line.substr(17, 2), line.substr(19, 6), line.substr(26, 2), ketto, line});
    const std::string entry = std::string(line.substr(9, 8)) + std::string(line.substr(17, 2));
    std::string list = One(get_index_, {ketto});
    std::size_t at = 0;
    while (at + entry.size() <= list.size() && list.compare(at, 8, entry, 0, 8) > 0) at += entry.size();
    if (list.compare(at, 8, entry, 0, 8) == 0) return;
    list.insert(at, entry);
    Run(put_index_, {ketto, list});
  }
  // A horse's race index as the store keeps it (for a peer built from a store).
  void PutHorseIndex(std::string_view ketto, std::string_view list) { Run(put_index_, {ketto, list}); }
  void PutOther(std::string_view kind, std::string_view record) {
    Run(put_other_, {kind, record.substr(11, std::min<std::size_t>(16, record.size() > 11 ? record.size() - 11 : 0)),
                     record});
  }

  std::string Race(std::string_view key16) { return One(race_, {key16}); }
  std::vector<std::string> Runners(std::string_view day, std::string_view jyo, std::string_view race6) {
    return All(runners_, {day, jyo, race6});
  }
  std::string HorseIndex(std::string_view ketto) { return One(get_index_, {ketto}); }
  std::string RunOfDay(std::string_view ketto, std::string_view day, std::string_view jyo) {
    return One(run_of_day_, {ketto, day, jyo});
  }

 private:
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string text = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(std::string("sqlite: ") + text);
    }
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    statements_.push_back(s);
    return s;
  }
  void Bind(sqlite3_stmt* s, std::initializer_list<std::string_view> values) {
    sqlite3_reset(s);
    int i = 1;
    for (std::string_view v : values) sqlite3_bind_blob(s, i++, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  }
  void Run(sqlite3_stmt* s, std::initializer_list<std::string_view> values) {
    Bind(s, values);
    if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  static std::string Column(sqlite3_stmt* s) {
    const void* blob = sqlite3_column_blob(s, 0);
    return blob ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(sqlite3_column_bytes(s, 0)))
                : std::string();
  }
  std::string One(sqlite3_stmt* s, std::initializer_list<std::string_view> values) {
    Bind(s, values);
    return sqlite3_step(s) == SQLITE_ROW ? Column(s) : std::string();
  }
  std::vector<std::string> All(sqlite3_stmt* s, std::initializer_list<std::string_view> values) {
    Bind(s, values);
    std::vector<std::string> rows;
    while (sqlite3_step(s) == SQLITE_ROW) rows.push_back(Column(s));
    return rows;
  }

  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
  sqlite3_stmt *put_race_, *put_runner_, *get_index_, *put_index_, *put_other_, *race_, *runners_, *run_of_day_;
};

#endif  // KELTO_BENCH_SQLITE

}  // namespace kelto::bench
