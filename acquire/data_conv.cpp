/*
 * Runs the store conversion as three phases inside one blocking call of btnExecClick: register
 * what the older data requests still deliver, convert folder by folder, then remove or set aside
 * the originals. The phases are tied together by state, not return values: DownloadErrorSpec holds
 * a failed request, Cancelled a press of the cancel button, io_error_ a FileError, and each of
 * them keeps the later phases from starting. ConvertFile leaves one entry per file in converted_,
 * and DeleteOldFormatFiles decides from those entries alone, so it must come after the conversion
 * of the same run. Pump is called between records, files and races, which is where a cancel can
 * come in.
 */
#include "acquire/data_conv.h"

#include "acquire/data_download.h"
#include "acquire/jv_read_loop.h"
#include "acquire/old_format_files.h"
#include "acquire/old_line_conversion.h"
#include "acquire/record_dispatch.h"
#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kReadSize = 85000;
// FinalizedRaceKeys is one string of such keys set end to end without separators, so all cutting
// in RebuildFinalizedRaces depends on this length.
constexpr int kRaceKeyLength = 12;
constexpr int kNamedLinesPerFile = 3;  // damaged lines named one by one in the log; the rest are counted
constexpr const char* kSection = "UMA_DB";

// The previous data requests in their run order, with their settings-key prefix.
struct OldSpec {
  std::string_view spec;
  std::string_view prefix;
};
// The position in this table is also the step number shown as "n/ 4", and the first entry is the
// one RegisterOldDataSpecs runs without checking for an earlier failure. RACETOKU has to stay
// first for that.
constexpr OldSpec kOldSpecs[] = {{"RACETOKU", "RCE"}, {"DIFFHOYU", "DFF"}, {"BLOD", "BLD"}, {"SNAP", "SNP"}};

// The log texts of a kind: its header, "nothing to convert", "cancelled" and "converted (files:".
struct KindTexts {
  std::string_view kind;
  std::string header, none, cancelled, done;
};

// Built on the first call and kept until the program ends, so the references TextsOf hands out
// stay valid.
const std::vector<KindTexts>& AllKindTexts() {
  static const std::vector<KindTexts> texts = {
      {"BR", "[生産者データの処理] "_sj, "＞ 変換対象の生産者データはありません"_sj,
       "＞ 生産者データの変換を中止しました"_sj, "＞ 生産者データを変換 (ファイル数:"_sj},
      {"HN", "[繁殖馬データの処理] "_sj, "＞ 変換対象の繁殖馬データはありません"_sj,
       "＞ 繁殖馬データの変換を中止しました"_sj, "＞ 繁殖馬データを変換 (ファイル数:"_sj},
      {"SD", "[種牡馬成績データの処理] "_sj, "＞ 変換対象の種牡馬成績データはありません"_sj,
       "＞ 種牡馬成績データの変換を中止しました"_sj, "＞ 種牡馬成績データを変換 (ファイル数:"_sj},
      {"SK", "[産駒データの処理] "_sj, "＞ 変換対象の産駒データはありません"_sj,
       "＞ 産駒データの変換を中止しました"_sj, "＞ 産駒データを変換 (ファイル数:"_sj},
      {"UM", "[競走馬データの処理] "_sj, "＞ 変換対象の競走馬データはありません"_sj,
       "＞ 競走馬データの変換を中止しました"_sj, "＞ 競争馬データを変換 (ファイル数:"_sj},
  };
  return texts;
}

const KindTexts& TextsOf(std::string_view kind) {
  for (const KindTexts& t : AllKindTexts())
    if (t.kind == kind) return t;
  // An unknown kind gets the first entry, the BR texts, instead of an error.
  return AllKindTexts().front();
}

// A store path as the log names it: below DataDir, in CP932.
std::string LogPath(const std::string& path) {
  // With DataDir "d/store/", the path "d/store/UM/a.dat" is shown as "UM/a.dat"; a path outside
  // DataDir is shown in full.
  const std::string shown = path.compare(0, DataDir.size(), DataDir) == 0 ? path.substr(DataDir.size()) : path;
  return Utf8ToCp932(shown);
}

std::string CancelText() { return " 処理中にキャンセルが実行されました。"_sj; }

}  // namespace

bool IsWholeLineFile(std::string_view content, int lines, int line_length) {
  // The 2 is for CR LF: two lines of length 10 must give exactly 24 bytes.
  const std::size_t block = static_cast<std::size_t>(line_length) + 2;
  // The size test comes first because it keeps every substr and compare in the loop within the
  // content. A negative count is refused before the cast could turn it into a huge number; zero
  // lines match only empty content.
  if (lines < 0 || content.size() != block * static_cast<std::size_t>(lines)) return false;
  for (std::size_t at = 0; at < content.size(); at += block) {
    const std::string_view line = content.substr(at, line_length);
    // A line break inside the fixed length means the lines are out of step, even when the total
    // size happens to fit.
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    if (content.compare(at + line_length, 2, "\r\n") != 0) return false;
  }
  return true;
}

DataConvForm::DataConvForm(JVLink& jvlink) : jvlink_(jvlink) {
  Label1 = "既存の登録データを新形式のデータに変換します。"_sj;
  Label2 = "データ変換ボタンを押して、変換処理を行ってください。"_sj;
}

void DataConvForm::Log(const std::string& line) { mem_Msg.push_back(line); }

void DataConvForm::Show(const std::string& text, MessageIcon icon) {
  if (outside.message) outside.message(text, icon);
}

void DataConvForm::Pump() {
  if (outside.pump) outside.pump();
}

bool DataConvForm::Failed() const { return !DownloadErrorSpec.empty() || io_error_; }

// ---- the run ---------------------------------------------------------------------------------------------

void DataConvForm::btnExecClick() {
  if (busy) return;
  // Clears busy however the handler is left, also by an exception that the FileError handlers
  // below don't catch; otherwise every later click would be ignored.
  struct BusyFlag {
    bool& flag;
    explicit BusyFlag(bool& f) : flag(f) { flag = true; }
    ~BusyFlag() { flag = false; }
  } busy_flag(busy);

  // DownloadErrorSpec is shared with the ordinary download, so an error left from there would make
  // Failed() block the conversion. Clearing converted_ keeps the removal step to files of this
  // run.
  DownloadErrorSpec.clear();
  Cancelled = false;
  io_error_ = false;
  converted_.clear();
  skipped_lines_ = 0;
  Label1 = "既存の登録データを新形式のデータに変換します。"_sj;
  Label2 = "データ変換ボタンを押して、変換処理を行ってください。"_sj;
  labels_blue = false;
  pgb_DataDone.SetPosition(0);
  btnClose_enabled = false;
  btnExec_visible = false;
  btnCancel_visible = true;
  Log("＜処理開始＞ "_sj + NowText());
  Log("");

  // Used by both try blocks. Setting io_error_ also suppresses the cancel and error log lines
  // below, so a run stopped by a file reports just that cause.
  const auto file_failed = [this](const FileError& error) {
    io_error_ = true;
    Log("> ファイルの読み書きに失敗したため、データ変換を中止しました。"_sj);
    Log(Utf8ToCp932(error.what()));
    Log("");
    Show(Utf8ToCp932(error.what()), MessageIcon::kError);
  };
  try {
    RegisterOldDataSpecs();
    pgb_DataDone.SetMax(5);
    pgb_DataDone.SetPosition(0);
    if (!Cancelled && !Failed()) {
      Log(">>データ変換処理を開始します。"_sj);
      Log("");
      int step = 0;
      for (const OldLineKind& kind : kOldLineKinds) {
        // There is no cancel check in this loop: after a cancel the remaining kinds still log
        // their header and a result line, but ConvertFolder converts none of their files.
        ConvertFolder(kind.kind);
        pgb_DataDone.SetPosition(++step);
      }
    }
  } catch (const FileError& error) {
    file_failed(error);
  }

  if (!io_error_) {
    if (Cancelled) {
      Log("> キャンセル処理が行われたため、データ変換を中止しました。"_sj);
      Log("");
    }
    if (!DownloadErrorSpec.empty()) {
      Log("> 処理中にエラーが発生したため、データ変換を中止しました。"_sj);
      Log("");
    }
    // A cancel during the conversion also ends here without removal: the old files stay, and the
    // new ones already written are made again by the next run.
    if (!Cancelled && DownloadErrorSpec.empty()) {
      try {
        DeleteOldFormatFiles();
        // Counts what is on the disk instead of relying on converted_. If an old file is left, the
        // button stays enabled and the run can be repeated.
        if (CountOldFormatFiles() == 0) {
          ConversionDone = true;
          btnExec_enabled = false;
          labels_blue = true;
          Label1 = "既存の登録データを新形式のデータに変換しました。"_sj;
          Label2 = "閉じるボタンを押して、画面を閉じてください。"_sj;
        }
      } catch (const FileError& error) {
        file_failed(error);
      }
    }
  }
  btnClose_enabled = true;
  btnExec_visible = true;
  btnCancel_visible = false;
}

// ---- the final registration through the previous data requests ------------------------------------------

void DataConvForm::RegisterOldDataSpecs() {
  pgb_DataDone.SetMax(4);
  FinalizedRaceKeys.clear();
  for (const OldSpec& s : kOldSpecs) {
    // RACETOKU is exempt from the check; each later request runs only if nothing before it failed
    // and no cancel came.
    if (s.spec != kOldSpecs[0].spec && (!DownloadErrorSpec.empty() || Cancelled)) break;
    RegisterOldDataSpec(s.spec);
  }
}

// data_spec must be an entry of kOldSpecs. The search yields both its step and its settings
// prefix: "BLOD" gives step 3 and the keys BLD_ltime and BLD_start.
void DataConvForm::RegisterOldDataSpec(std::string_view data_spec) {
  int step = 0;
  std::string prefix;
  for (const OldSpec& s : kOldSpecs) {
    ++step;
    if (s.spec == data_spec) {
      prefix = std::string(s.prefix);
      break;
    }
  }
  const std::string spec(data_spec);
  pgb_FileExc.SetPosition(0);
  pgb_DataDone.SetPosition(step);
  Log("データ登録["_sj + (step < 10 ? " " : "") + IntToStr(step) + "/ 4]： "_sj + NowText());
  Pump();

  const std::string from_time = ReadSettingString(kSection, prefix + "_ltime");
  // The first eight characters as a number: "20240105000000" gives 20240105. A missing or
  // unreadable value gives 0.
  const int filter = StrToIntDef(Copy(ReadSettingString(kSection, prefix + "_start"), 1, 8), 0);
  int read_count = 0, download_count = 0;
  std::string last_timestamp;
  const int opened =
      jvlink_.JVOpen(spec, from_time, JVLink::kOptionUsual, read_count, download_count, last_timestamp);
  OpenGuard open(jvlink_);
  // A failed open sets the shared count to 0, so no count from an earlier request remains.
  JVDownloadCount = opened == JVLink::kOk ? download_count : 0;
  JVDownloadStatus = 0;
  if (opened == JVLink::kOk) {
    if (JVDownloadCount != 0) {
      const DownloadWaitEnd wait = WaitForDownloads(
          jvlink_, JVDownloadCount, [this] { Pump(); }, [this] { return Cancelled; }, outside.pause,
          JVDownloadStatus);
      if (wait == DownloadWaitEnd::kFailed) {
        DownloadErrorSpec = spec;
        Show("JVStatusエラー："_sj + IntToStr(JVDownloadStatus), MessageIcon::kError);
      } else if (wait == DownloadWaitEnd::kCancelled) {
        Log(CancelText());
        Log("");
      }
    }
    pgb_FileExc.SetMax(read_count);
    Pump();
    if (DownloadErrorSpec.empty() && !Cancelled && read_count >= 1) {
      Log(">ファイル数："_sj + IntToStr(read_count));
      Log("");
      ReadRecords(spec, filter);
    }
    // Placed after the read loop, when the loop has gathered the keys of all its records; with no
    // keys it returns at once.
    if (spec == "RACETOKU" && DownloadErrorSpec.empty() && !Cancelled) RebuildFinalizedRaces();
  } else if (opened == JVLink::kMaintenance) {
    // Maintenance ends the registration without a message box, unlike other open errors. kNoData
    // falls through both branches and is no failure, so the next request still runs.
    DownloadErrorSpec = spec;
  } else if (opened != JVLink::kNoData) {
    DownloadErrorSpec = spec;
    Show("JVOpenエラー："_sj + IntToStr(opened), MessageIcon::kError);
  }

  // Closed explicitly because the return code decides whether the request counts as registered: a
  // failed close marks it as failed and leaves the stored time alone.
  const int closed = open.Close();
  if (closed != 0) {
    DownloadErrorSpec = spec;
    Show("JVCloseエラー："_sj + IntToStr(closed), MessageIcon::kError);
  } else if (opened == JVLink::kOk && !Cancelled && read_count > 0 && DownloadErrorSpec.empty() &&
             spec != "SNAP") {
    // SNP_ltime keeps its value: the usual update of "SNPNSLOP" goes on from the time stored before.
    WriteSettingString(kSection, prefix + "_ltime", last_timestamp);
  }
}

void DataConvForm::ReadRecords(std::string_view data_spec, int start_filter) {
  RecordDispatchOptions options;
  options.mode = DownloadMode::kUsual;
  options.start_date_filter = start_filter;
  options.finalized_race_keys = &FinalizedRaceKeys;
  // The records must land in the old layouts here, because ConvertFolder reads the ".dat" files
  // afterwards and expects old line lengths.
  options.previous_layouts = true;

  ReadLoopHooks hooks;
  hooks.before_read = [this] { Pump(); };
  hooks.record = [&](std::string_view record, const std::string&) {
    // Returning true stops the read loop, false goes on to the next record.
    if (Cancelled) return true;
    // A file skipped partway is counted here, so the bar still moves one step for it.
    if (DispatchRecord(jvlink_, record, options).result == DispatchResult::kFileSkipped) {
      pgb_FileExc.Step();
      Pump();
    }
    return false;
  };
  hooks.file_end = [this](const std::string&) {
    pgb_FileExc.Step();
    Pump();
    return Cancelled;
  };
  hooks.cancelled = [this] { return Cancelled; };
  hooks.pause = outside.pause;

  const ReadLoopResult end = RunReadLoop(jvlink_, kReadSize, hooks);
  const std::string spec(data_spec);
  switch (end.end) {
    case ReadEnd::kAllRead:
      // Fills the bar even if fewer steps were counted than JVOpen announced.
      pgb_FileExc.SetPosition(pgb_FileExc.Max());
      break;
    case ReadEnd::kStopped:
    case ReadEnd::kCancelled:
      if (Cancelled) {
        Log(CancelText());
        Log("");
      }
      break;
    case ReadEnd::kDamagedFile:
      DownloadErrorSpec = spec;
      // The damaged file is deleted before the message asks for the registration to be repeated.
      jvlink_.DeleteDownloadedFile(end.file_name);
      Show(DamagedFileText(Trim(end.file_name), end.code, true) + "\r\n" + "データ登録を再度行ってください。"_sj,
           MessageIcon::kError);
      break;
    case ReadEnd::kDownloadFailed:
      DownloadErrorSpec = spec;
      Show("データのダウンロードに失敗しました。"_sj, MessageIcon::kError);
      break;
    case ReadEnd::kReadError:
      DownloadErrorSpec = spec;
      Show("JVReadエラー："_sj + IntToStr(end.code), MessageIcon::kError);
      break;
  }
}

void DataConvForm::RebuildFinalizedRaces() {
  // A flag left set by an earlier rebuild would end this one after its first race.
  TrackBuildAbort = false;
  // Rounds to the nearest whole key: 24 characters give (24 + 6) / 12 = 2, and a leftover of 6 or
  // more counts as one more key, a shorter one is ignored.
  const int keys = static_cast<int>((FinalizedRaceKeys.size() + kRaceKeyLength / 2) / kRaceKeyLength);
  if (keys == 0) return;
  pgb_FileExc.SetPosition(0);
  pgb_FileExc.SetMax(keys);
  for (int i = 0; i < keys; ++i) {
    // Copy counts from 1, so the second key (i = 1) starts at position 13. "202401050611" is then
    // split into "2024", "0105", "06" and "11".
    const std::string key = Copy(FinalizedRaceKeys, i * kRaceKeyLength + 1, kRaceKeyLength);
    if (key.empty()) break;
    RebuildTrackVariantForRace(Copy(key, 1, 4), Copy(key, 5, 4), Copy(key, 9, 2), Copy(key, 11, 2));
    pgb_FileExc.Step();
    Pump();
    // The cancel button stops the rebuild too: the time stamp is then not written and the next run
    // registers the request again.
    if (TrackBuildAbort || Cancelled) break;
  }
}

// ---- the conversion ------------------------------------------------------------------------------------

ConvertedFile DataConvForm::ConvertFile(const std::string& old_path, std::string_view kind) {
  // The result is dereferenced unchecked, so kind must be one that FindOldLineKind knows.
  const OldLineKind& k = *FindOldLineKind(kind);
  ConvertedFile file;
  file.old_path = old_path;
  file.new_path = ConvertedFilePath(old_path, kind);

  // A file that has vanished is treated as empty: it gives an empty new file with zero lines,
  // which passes the check.
  const std::string content = ReadFileIfExists(old_path).value_or(std::string());
  const std::string_view text(content);
  std::string out;
  // Space for the converted size, to avoid regrowing: with lengths 100 and 120, 1020 old bytes are
  // 10 lines and reserve 1220.
  out.reserve(content.size() / (k.old_length + 2) * (k.new_length + 2));
  int line_number = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.find('\n', at);
    // A last piece without LF runs to the end of the text; it then fails the test below and is
    // counted as skipped.
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    const std::string_view piece = text.substr(at, end - at);
    at = end;
    ++line_number;
    // The size is tested first, since the compare at old_length needs the piece to be that long.
    // An LF inside the line can't occur, as the piece ends at its first one, but a stray CR can
    // and is refused.
    const bool whole = piece.size() == static_cast<std::size_t>(k.old_length) + 2 &&
                       piece.compare(k.old_length, 2, "\r\n") == 0 &&
                       piece.substr(0, k.old_length).find('\r') == std::string_view::npos;
    if (!whole) {
      // The count goes up inside the condition, so it also covers lines that are no longer named.
      // With 5 bad lines, 3 are named and the summary below reports 2.
      if (++file.skipped_lines <= kNamedLinesPerFile)
        Log("＞ 長さの異なる行を飛ばしました："_sj + LogPath(old_path) + " " + IntToStr(line_number) + "行目"_sj);
      continue;
    }
    out += ConvertOldLine(piece.substr(0, k.old_length), kind);
    out += "\r\n";
    ++file.lines;
  }
  if (file.skipped_lines > kNamedLinesPerFile)
    Log("＞ ほかに長さの異なる行："_sj + LogPath(old_path) + " " + IntToStr(file.skipped_lines - kNamedLinesPerFile) +
        "行"_sj);
  skipped_lines_ += file.skipped_lines;

  WriteFileAtomic(file.new_path, out);
  const std::optional<std::string> written = ReadFileIfExists(file.new_path);
  // Checked against the lines converted, not those in the old file, so a file with skipped lines
  // can still be verified; DeleteOldFormatFiles therefore looks at both values.
  file.verified = written && IsWholeLineFile(*written, file.lines, k.new_length);
  if (!file.verified) Log("＞ 変換後のファイルを確認できませんでした："_sj + LogPath(file.new_path));
  return file;
}

void DataConvForm::ConvertFolder(std::string_view kind) {
  const KindTexts& texts = TextsOf(kind);
  const std::vector<std::string> files = OldFormatFilesIn(DataDir + std::string(kind) + "/");
  const int count = static_cast<int>(files.size());
  pgb_FileExc.SetMax(count);
  pgb_FileExc.SetPosition(0);
  Log(texts.header + NowText());

  std::string result;
  if (count == 0) {
    result = texts.none;
  } else {
    for (const std::string& path : files) {
      // A cancel takes effect between files, so a file once begun is converted and recorded
      // completely.
      if (Cancelled) break;
      converted_.push_back(ConvertFile(path, kind));
      pgb_FileExc.Step();
      Pump();
    }
    // The number is that of the files found, including any with skipped lines or a failed check. A
    // cancel during the last file still gives the cancelled text.
    result = Cancelled ? texts.cancelled : texts.done + IntToStr(count) + ")";
  }
  Log(result);
  Log("");
  // This line marks the end of the whole conversion only as long as UM is the last entry of
  // kOldLineKinds.
  if (kind == "UM") {
    Log("＜処理終了＞ "_sj + NowText());
    Log("");
  }
}

void DataConvForm::DeleteOldFormatFiles() {
  for (const ConvertedFile& file : converted_) {
    if (file.verified && file.skipped_lines == 0) {
      RemoveFile(file.old_path);
      continue;
    }
    // Kept whole under a name the conversion no longer counts, so none of its lines is lost.
    const std::string kept = file.old_path + ".bak";
    if (const std::optional<std::string> content = ReadFileIfExists(file.old_path)) {
      // The copy is written before the original goes: if writing throws, the old file is still in
      // place.
      WriteFileAtomic(kept, *content);
      RemoveFile(file.old_path);
    }
    // An unverified new file is dropped once its source is kept as ".bak". A verified one with
    // skipped lines stays in use, and the ".bak" holds the lines it lacks.
    if (!file.verified) RemoveFile(file.new_path);
    Log("＞ 元のファイルを残しました："_sj + LogPath(kept));
  }
}

}  // namespace kelto
