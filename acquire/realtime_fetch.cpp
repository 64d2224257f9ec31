/*
 * Reads the real-time records of a race or a day from the data control and writes them to the
 * store. Each public fetch builds a request key and a handler; RealtimeRead opens the request,
 * feeds the records to the handler and closes. Handlers call a kind's CopyRecord function before
 * its Store function, because the writer gets only key pieces and takes the rest from what the
 * copy left, while the UpdateStored functions receive the values themselves. Results shared with
 * callers are LastRealtimeOpenResult and the race card's two arrays.
 */
#include "acquire/realtime_fetch.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "acquire/jv_read_loop.h"
#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/odds_kinds.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/realtime_patches.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/win5_kind.h"

namespace kelto {

using namespace kelto::literals;

int LastRealtimeOpenResult = 0;

namespace {

constexpr int kReadSize = 15000;
constexpr int kTrifectaReadSize = 85000;  // a stored O6 line alone is 83283 bytes

// Record positions count from 1 at the first byte of the two-character id.
constexpr int kDataKubunAt = 3, kYearAt = 12, kMonthDayAt = 16, kJyoAt = 20, kRaceNumAt = 26;

// The runner grid's win-odds column and its hidden popularity column.
constexpr int kOddsColumn = 14;
constexpr int kPopularityColumn = 80;

std::string Field(std::string_view record, int at, int length) { return TrimSpaces(Copy(record, at, length)); }

// The race key at the positions the race records share. In a WE record position 26 is the month of
// the announcement time, so race_num means nothing there and must not be used.
struct RecordRace {
  std::string year, month_day, jyo, race_num;
  explicit RecordRace(std::string_view r)
      : year(Copy(r, kYearAt, 4)), month_day(Copy(r, kMonthDayAt, 4)), jyo(Copy(r, kJyoAt, 2)),
        race_num(Copy(r, kRaceNumAt, 2)) {}
};

// Who shows what a routine's read and close go through.
enum class Voice { kSilent, kLoud };

// One open of one real-time request: open, read every record, close once. `handle` gets every record and
// its kind; false from Run when the close did not answer 0 (or the open failed and its close did not).
class RealtimeRead {
 public:
  RealtimeRead(RealtimeFetch& fetch, Voice voice) : f_(fetch), voice_(voice) {}

  // The open's result (0 when it was read); `quiet_codes` are open results that end without a message.
  int Run(const std::string& spec, const std::string& key, int read_size, bool quiet_maintenance,
          const std::function<void(std::string_view record, const std::string& kind)>& handle, int& closed) {
    const int opened = f_.jvlink.OpenRealtime(spec, key);
    // Made whatever the open answered, so that a failed open is closed too and a handler that
    // throws still leaves the request closed.
    OpenGuard open(f_.jvlink);
    if (opened == JVLink::kOk) {
      ReadLoopHooks hooks;
      hooks.record = [&](std::string_view record, const std::string&) {
        handle(record, Copy(record, 1, 2));
        return false;
      };
      hooks.pause = f_.pause;
      ReadAll(RunReadLoop(f_.jvlink, read_size, hooks));
    } else if (opened != JVLink::kNoData && !(quiet_maintenance && opened == JVLink::kMaintenance)) {
      // An open failure is shown even for a silent voice; only no data, and maintenance where the
      // caller asked for it, stay quiet.
      Show("JVOpenエラー："_sj + IntToStr(opened));
    }
    // Closed here rather than at the guard's end of scope, because the result is needed for the
    // message and for the caller's decision to go on.
    closed = open.Close();
    if (closed != 0 && voice_ == Voice::kLoud) Show("JVCloseエラー："_sj + IntToStr(closed));
    return opened;
  }

 private:
  void Show(const std::string& text) {
    if (f_.message) f_.message(text, MessageIcon::kError);
  }

  void ReadAll(const ReadLoopResult& end) {
    if (voice_ == Voice::kSilent) return;
    switch (end.end) {
      case ReadEnd::kDamagedFile:
        Show(DamagedFileText(Trim(end.file_name), end.code, false));
        break;
      case ReadEnd::kDownloadFailed:
        Show("データのダウンロードに失敗しました。"_sj);
        break;
      case ReadEnd::kReadError:
        Show("JVReadエラー："_sj + IntToStr(end.code));
        break;
      default:
        break;
    }
  }

  RealtimeFetch& f_;
  Voice voice_;
};

// A routine's first open result becomes LastRealtimeOpenResult.
void ReadOne(RealtimeFetch& fetch, Voice voice, const std::string& spec, const std::string& key, bool quiet_maintenance,
             const std::function<void(std::string_view, const std::string&)>& handle) {
  int closed = 0;
  LastRealtimeOpenResult = RealtimeRead(fetch, voice).Run(spec, key, kReadSize, quiet_maintenance, handle, closed);
}

// ---- odds ---------------------------------------------------------------------------------------------------

constexpr int kWinOddsAt = 44, kWinOddsItem = 8, kWinOddsItems = 28;

// The O1 win odds into the runners' lines of the requested race; the number of runners patched.
int PatchWinOdds(std::string_view record, std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                 std::string_view race_num) {
  int written = 0;
  for (int i = 0; i < kWinOddsItems; ++i) {
    // An entry is number 2, odds 4 and popularity 2 bytes. Entry 0 starts at 44; entry 1 starts at
    // 52, with its odds at 54 and its popularity at 58; entry 27 ends at 267.
    const int at = kWinOddsAt + kWinOddsItem * i;
    const std::string umaban = Field(record, at, 2);
    if (umaban.empty()) break;
    // The key is the requested race's, not the record's. The count goes up for each entry handed
    // over, whatever the patch did with it.
    UpdateStoredOdds(year, month_day, jyo_cd, race_num, umaban, Field(record, at + 2, 4), Field(record, at + 6, 2));
    ++written;
  }
  return written;
}

using OddsWriter = void (*)(std::string_view, std::string_view, std::string_view, std::string_view);
using OddsCopy = bool (*)(std::string_view, int);

// Returns false and stores nothing when the copy refuses the record. The key comes from the record
// itself, and the two functions passed must belong to the same kind.
bool StoreOdds(std::string_view record, OddsCopy copy, OddsWriter store) {
  if (!copy(record, static_cast<int>(record.size()))) return false;
  const RecordRace r(record);
  store(r.year, r.month_day, r.jyo, r.race_num);
  return true;
}

// The runner's odds text on the card, by its scratch code and stored odds.
std::string CardOddsText(std::string_view i_jyo_cd, std::string_view odds) {
  // The scratch code goes first, so a runner taken out shows its word even when odds are still
  // stored. The marks in the odds field are looked at only when WinOddsText gives no text, and 0.0
  // is left for the rest.
  if (i_jyo_cd == "1") return "取消"_sj;
  if (i_jyo_cd == "2" || i_jyo_cd == "3") return "除外"_sj;
  std::string text = WinOddsText(odds);
  if (!text.empty()) return text;
  if (odds == "----") return "取消"_sj;
  if (odds == "****") return "除外"_sj;
  return "0.0";
}

void RefreshCardOdds(Grid* grid, std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                     std::string_view race_num, bool odds_came) {
  const int n = CountRunners(year, month_day, jyo_cd, race_num);
  // The count is held at 0 or above because a negative one would turn into a huge size. The arrays
  // take their size even when no odds came, and entries that remain keep their former text.
  RaceCardOdds.resize(static_cast<std::size_t>(std::max(n, 0)));
  RaceCardPopularity.resize(static_cast<std::size_t>(std::max(n, 0)));
  if (!odds_came) return;
  // The lines collected below are views into this content, so it must stay held until the last
  // loop has finished.
  const std::shared_ptr<const FileContent> content = ReadFileShared(SeFilePath(year, month_day, jyo_cd));
  if (!content) return;
  std::vector<std::string_view> lines;
  for (std::string_view line : SplitStoredLines(*content, FindKind("SE")->line_length)) {
    if (GetSEField(line, "Year") == year && GetSEField(line, "MonthDay") == month_day &&
        GetSEField(line, "JyoCD") == jyo_cd && GetSEField(line, "RaceNum") == race_num &&
        GetSEField(line, "Umaban") != "00")
      lines.push_back(line);
  }
  // Sorted by the number's value, with an unreadable number counted as 0; lines with equal numbers
  // keep their file order.
  std::stable_sort(lines.begin(), lines.end(), [](std::string_view a, std::string_view b) {
    return StrToIntDef(Trim(GetSEField(a, "Umaban")), 0) < StrToIntDef(Trim(GetSEField(b, "Umaban")), 0);
  });
  // Both bounds are needed, since the runner count and the lines found here come from separate
  // calls and may differ.
  for (std::size_t i = 0; i < lines.size() && i < RaceCardOdds.size(); ++i) {
    const std::string popularity = TrimSpaces(GetSEField(lines[i], "Ninki"));
    RaceCardOdds[i] = CardOddsText(Trim(GetSEField(lines[i], "IJyoCD")), Trim(GetSEField(lines[i], "Odds")));
    RaceCardPopularity[i] = popularity;
    if (grid) {
      // Rows follow the sorted position, not the number itself: if runners 1, 2 and 4 are stored,
      // they go to rows 1, 2 and 3.
      const int row = static_cast<int>(i) + 1;
      grid->SetCell(kOddsColumn, row, RaceCardOdds[i]);
      grid->SetCell(kPopularityColumn, row, popularity);
    }
  }
}

// ---- results and cancellation ----------------------------------------------------------------------------------

void FetchResultsOf(RealtimeFetch& fetch, std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                    std::string_view race_num, bool cancelled_only) {
  // The request covers the whole day, so the race is picked out by its 12-character key: 2024,
  // 0512, 05 and 11 give 202405120511.
  const std::string wanted = std::string(year) + std::string(month_day) + std::string(jyo_cd) + std::string(race_num);
  const auto kubun_counts = [cancelled_only](const std::string& kubun) {
    if (cancelled_only) return kubun == "9";
    return kubun == "3" || kubun == "4" || kubun == "5" || kubun == "6" || kubun == "9";
  };
  ReadOne(fetch, Voice::kLoud, "0B12", std::string(year) + std::string(month_day), true,
          [&](std::string_view record, const std::string& kind) {
            // Unwanted records are passed over one by one without SkipFile, so a wanted one
            // further on in the same file is still reached.
            if (kind != "RA" && kind != "SE" && kind != "HR") return;
            const RecordRace r(record);
            if (r.year + r.month_day + r.jyo + r.race_num != wanted) return;
            const std::string kubun = Copy(record, kDataKubunAt, 1);
            const int size = static_cast<int>(record.size());
            if (kind == "HR") {
              // An HR record is not held to the list of kubun values: for results any value is
              // stored, for a cancellation only 9.
              if ((!cancelled_only || kubun == "9") && CopyRecordHR(record, size)) StoreHRRecord();
              return;
            }
            if (!kubun_counts(kubun)) return;
            if (kind == "RA") {
              if (CopyRecordRA(record, size)) StoreRARecord(r.jyo);
            } else if (CopyRecordSE(record, size)) {
              StoreSERecord(r.jyo);
            }
          });
}

// ---- changes ---------------------------------------------------------------------------------------------------

void PatchChange(std::string_view record, const std::string& kind) {
  // A change is patched into the race its own record names, so one request serves the whole day.
  // Each branch runs the kind's copy function first and gives the record up if that refuses it; a
  // kind without a branch is ignored.
  const RecordRace r(record);
  const int size = static_cast<int>(record.size());
  if (kind == "WE") {
    if (!CopyRecordWE(record, size)) return;
    // HappyoTime is MMDDhhmm; the announcement's hour and minute are its last four.
    UpdateStoredWeatherGoing(r.year, r.month_day, Copy(record, 30, 4), r.jyo, Field(record, 35, 1),
                             Field(record, 36, 1), Field(record, 37, 1));
  } else if (kind == "AV") {
    if (!CopyRecordAV(record, size)) return;
    UpdateStoredScratch(r.year, r.month_day, r.jyo, r.race_num, Field(record, 36, 2), Field(record, 38, 36),
                        Field(record, kDataKubunAt, 1));
  } else if (kind == "JC") {
    if (!CopyRecordJC(record, size)) return;
    // Each block: weight carried 3, jockey code 5, jockey name 34, apprentice code 1; after the change first.
    const auto short_name = [&](int at) { return TrimSpaces(CutToWidth(Field(record, at, 34), 8)); };
    // The blocks at 74 and 117 are each 3 + 5 + 34 + 1 = 43 bytes. The later block is passed
    // first, so the patch gets the values before the change and then those after it.
    UpdateStoredJockeyChange(r.year, r.month_day, r.jyo, r.race_num, Field(record, 36, 2), Field(record, 38, 36),
                             Field(record, 117, 3), Field(record, 120, 5), short_name(125), Field(record, 159, 1),
                             Field(record, 74, 3), Field(record, 77, 5), short_name(82), Field(record, 116, 1));
  } else if (kind == "TC") {
    if (!CopyRecordTC(record, size)) return;
    // As with the jockeys, the value that stands later in the record is passed first; the CC
    // branch does the same with its pairs.
    UpdateStoredStartTime(r.year, r.month_day, r.jyo, r.race_num, Field(record, 40, 4), Field(record, 36, 4));
  } else if (kind == "CC") {
    if (!CopyRecordCC(record, size)) return;
    UpdateStoredCourseChange(r.year, r.month_day, r.jyo, r.race_num, Field(record, 42, 4), Field(record, 46, 2),
                             Field(record, 36, 4), Field(record, 40, 2));
  }
}

}  // namespace

void FetchRealtimeOdds(RealtimeFetch& fetch, Grid* grid, std::string_view caller, std::string_view year,
                       std::string_view month_day, std::string_view jyo_cd, std::string_view race_num) {
  const std::string key = std::string(year) + std::string(month_day) + std::string(jyo_cd) + std::string(race_num);
  // Counts the runners patched from O1 records; above 0 it lets the card refresh at the end read
  // the odds back from the SE lines.
  int win_odds = 0;
  const auto skip_others = [&fetch](const std::string&) { fetch.jvlink.SkipFile(); };
  struct Request {
    const char* spec;
    int read_size;
    std::function<void(std::string_view, const std::string&)> handle;
  };
  // The handlers hold references to win_odds and the parameters, so they may be used only within
  // this call.
  const Request requests[] = {
      {"0B30", kReadSize,
       [&](std::string_view record, const std::string& kind) {
         if (kind == "O1") {
           if (!CopyRecordO1(record, static_cast<int>(record.size()))) return;
           win_odds += PatchWinOdds(record, year, month_day, jyo_cd, race_num);
           const RecordRace r(record);
           StoreO1Record(r.year, r.month_day, r.jyo, r.race_num);
         } else if (kind == "O2") {
           StoreOdds(record, CopyRecordO2, StoreO2Record);
         } else if (kind == "O3") {
           StoreOdds(record, CopyRecordO3, StoreO3Record);
         } else if (kind == "O4") {
           StoreOdds(record, CopyRecordO4, StoreO4Record);
         } else {
           skip_others(kind);
         }
       }},
      {"0B35", kReadSize,
       [&](std::string_view record, const std::string& kind) {
         if (kind == "O5") StoreOdds(record, CopyRecordO5, StoreO5Record);
         else skip_others(kind);
       }},
      {"0B36", kTrifectaReadSize,
       [&](std::string_view record, const std::string& kind) {
         if (kind == "O6") StoreOdds(record, CopyRecordO6, StoreO6Record);
         else skip_others(kind);
       }},
  };
  bool first = true;
  for (const Request& request : requests) {
    int closed = 0;
    // A request without data does not stop the rest; only the close result is tested below.
    const int opened = RealtimeRead(fetch, Voice::kSilent).Run(request.spec, key, request.read_size, false,
                                                               request.handle, closed);
    if (first) LastRealtimeOpenResult = opened;
    first = false;
    if (closed != 0) break;
  }
  // Runs last, after the SE lines have been patched, because it reads the odds from their file.
  if (caller == kRaceCardCaller) RefreshCardOdds(grid, year, month_day, jyo_cd, race_num, win_odds > 0);
}

void FetchRealtimeWeights(RealtimeFetch& fetch, std::string_view year, std::string_view month_day) {
  constexpr int kEntryAt = 36, kEntry = 45, kEntries = 18;
  ReadOne(fetch, Voice::kLoud, "0B11", std::string(year) + std::string(month_day), false,
          [&](std::string_view record, const std::string& kind) {
            if (kind != "WH") {
              fetch.jvlink.SkipFile();
              return;
            }
            if (!CopyRecordWH(record, static_cast<int>(record.size()))) return;
            const RecordRace r(record);
            for (int i = 0; i < kEntries; ++i) {
              // An entry is 2 + 36 + 3 + 1 + 3 = 45 bytes: entry 0 starts at 36, entry 1 at 81 and
              // entry 17 at 801, ending at 845.
              const int at = kEntryAt + kEntry * i;
              const std::string bamei = Field(record, at + 2, 36);
              if (bamei.empty()) break;
              // The date is the requested one while jyo and race number come from the record, so
              // one call covers the races of the day.
              UpdateStoredHorseWeight(year, month_day, r.jyo, r.race_num, Field(record, at, 2), bamei,
                                      Field(record, at + 38, 3), Field(record, at + 41, 1), Field(record, at + 42, 3));
            }
          });
}

void FetchRealtimeResults(RealtimeFetch& fetch, std::string_view year, std::string_view month_day,
                          std::string_view jyo_cd, std::string_view race_num) {
  FetchResultsOf(fetch, year, month_day, jyo_cd, race_num, false);
}

void FetchRealtimeCancellation(RealtimeFetch& fetch, std::string_view year, std::string_view month_day,
                               std::string_view jyo_cd, std::string_view race_num) {
  FetchResultsOf(fetch, year, month_day, jyo_cd, race_num, true);
}

void FetchRealtimeChanges(RealtimeFetch& fetch, std::string_view year, std::string_view month_day) {
  // PatchChange needs nothing from this call, so it is the handler itself. Maintenance is not
  // quiet here and is shown as an open error.
  ReadOne(fetch, Voice::kLoud, "0B14", std::string(year) + std::string(month_day), false, PatchChange);
}

void FetchRealtimeWin5(RealtimeFetch& fetch, std::string_view year, std::string_view month_day) {
  ReadOne(fetch, Voice::kSilent, "0B51", std::string(year) + std::string(month_day), false,
          [&](std::string_view record, const std::string& kind) {
            if (kind != "WF") {
              fetch.jvlink.SkipFile();
              return;
            }
            if (!CopyRecordWF(record, static_cast<int>(record.size()))) return;
            const RecordRace r(record);
            // The writer's key is the date alone, as a WF record is stored by day and not by race.
            StoreWFRecord(r.year, r.month_day);
          });
}

}  // namespace kelto
