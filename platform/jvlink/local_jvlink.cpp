#include "platform/jvlink/local_jvlink.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <exception>
#include <filesystem>
#include <utility>

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/jvlink/silks_bitmap.h"

namespace kelto {
namespace {

// The 4-character data ids a data request is made of.
constexpr std::string_view kDataIds[] = {"DIFN", "HOYU", "BLDN", "RACE", "TOKU", "SNPN",
                                         "SLOP", "DIFF", "BLOD", "SNAP"};
constexpr std::string_view kRaceKeyedRealtime[] = {"0B30", "0B35", "0B36"};
constexpr std::string_view kDateKeyedRealtime[] = {"0B11", "0B12", "0B14", "0B51"};

constexpr std::size_t kVideoEntryLength = 18;

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsTimestamp(std::string_view s) { return s.size() == 14 && IsDigits(s); }
bool IsDateKey(std::string_view s) { return s.size() == 8 && IsDigits(s); }
// Year + MonthDay + JyoCD + RaceNum; course codes may hold letters ("A0" overseas).
bool IsRaceKey(std::string_view s) {
  return s.size() == 12 && IsDigits(s.substr(0, 8)) && IsAlnum(s[8]) && IsAlnum(s[9]) && IsDigits(s.substr(10, 2));
}
bool IsKettoNum(std::string_view s) { return s.size() == 10 && IsDigits(s); }
bool IsVideoKey(std::string_view s) { return s.size() == kVideoEntryLength && IsDigits(s); }
// Year + MonthDay + JyoCD + Kyori + TrackCD.
bool IsCourseKey(std::string_view s) {
  return s.size() == 16 && IsDigits(s.substr(0, 8)) && IsAlnum(s[8]) && IsAlnum(s[9]) && IsDigits(s.substr(10, 6));
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return IsAlnum(c) || c == '.' || c == '_' || c == '-'; });
}

bool Contains(std::initializer_list<std::string_view> list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

template <std::size_t N>
bool Contains(const std::string_view (&list)[N], std::string_view s) {
  return std::find(std::begin(list), std::end(list), s) != std::end(list);
}

std::string ToText(long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string TwoDigits(int v) { return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }

// Lines of a text file without their line ends; `blank` lines kept as empty strings.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
  }
  return out;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The largest file the stand-in reads. Files are read whole into memory, so a source file must not be
// able to grow without bound (the file door refuses anything that is no regular file, such as a link to a
// device, and a file larger than this). A record file holds the records of one data id for one period; the
// largest the data can hold is a year of trifecta odds in one file (83,285 bytes a race, about 3,500 JRA
// races: some 290 MB). The limit leaves room above that.
constexpr std::size_t kMaxSourceFileBytes = std::size_t{512} << 20;
// A video list (video/race.txt, paddock.txt, training.txt) is read again at every video check. It holds one
// line a video: 14 bytes a race in the race and paddock lists (every JRA race since 1986, some 3,500 a year,
// takes under 2 MB), 28 bytes a training video in the other (some 100,000 a year: under 3 MB a year). The
// limit leaves room for several years above that.
constexpr std::size_t kMaxVideoListBytes = std::size_t{16} << 20;
// A course picture's explanation (<picture>.txt) is a few sentences about the course, shown whole beside it.
constexpr std::size_t kMaxExplanationBytes = std::size_t{64} << 10;
// A course picture (<picture>.gif) is one GIF drawing of the course, made for the course window's picture of
// 256 by 200 pixels. A GIF whose pixels do not compress at all spends one code of at most 12 bits on each
// pixel of 8-bit colour; with its 768-byte colour table that drawing takes under 80 KB. The limit leaves room
// for a drawing several times as large, and keeps a file that is no picture from being read whole and copied
// to the cache at every open.
constexpr std::size_t kMaxCoursePictureBytes = std::size_t{1} << 20;

// Reads a whole file of at most `max_bytes`; nullopt when it is missing, no regular file, larger or
// unreadable (the reason in *error). *missing tells whether nothing is at the path (a link that leads nowhere
// is something).
std::optional<std::string> ReadWhole(const std::string& path, std::size_t max_bytes, std::string* error,
                                     bool* missing = nullptr) {
  if (missing) *missing = false;
  try {
    // A served file is read once, from start to end: no read cache of the store keeps it.
    auto data = ReadFileOnce(path, max_bytes);
    if (!data) {
      struct stat link;
      if (missing) *missing = ::lstat(path.c_str(), &link) != 0;
      if (error) *error = "missing " + path;
    }
    return data;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// ReadWhole into a buffer reused from file to file; false (the reason in *error) where ReadWhole gives nullopt.
bool ReadWholeInto(const std::string& path, ReadOnceBuffer& buffer, std::string* error) {
  buffer.clear();
  try {
    if (ReadFileOnceInto(path, buffer, kMaxSourceFileBytes)) return true;
    if (error) *error = "missing " + path;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return false;
}

std::vector<DirEntry> ListFolder(const std::string& folder) {
  try {
    return ListDirectory(folder);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

LocalJVLink::LocalJVLink(std::string app_dir) : app_dir_(WithTrailingSlash(std::move(app_dir))) {}

const char* LocalJVLink::CallName(Call call) {
  switch (call) {
    case Call::kInitialize: return "Initialize";
    case Call::kJVOpen: return "JVOpen";
    case Call::kJVStatus: return "JVStatus";
    case Call::kJVRead: return "JVRead";
    case Call::kJVClose: return "JVClose";
    case Call::kOpenRealtime: return "OpenRealtime";
    case Call::kHasRaceVideo: return "HasRaceVideo";
    case Call::kPlayRaceVideo: return "PlayRaceVideo";
    case Call::kHasVideoOfKind: return "HasVideoOfKind";
    case Call::kPlayVideoOfKind: return "PlayVideoOfKind";
    case Call::kOpenVideoList: return "OpenVideoList";
    case Call::kReadVideoList: return "ReadVideoList";
    case Call::kMakeSilksImageFile: return "MakeSilksImageFile";
    case Call::kGetCourseImageFile: return "GetCourseImageFile";
  }
  return "?";
}

// --- Settings, clock, faults, log ---------------------------------------------------------------------------

std::string LocalJVLink::SettingsPath() const { return app_dir_ + kSettingsFileName; }

std::string LocalJVLink::SourceFolder() const {
  std::string folder = std::string(TrimBlanks(IniFile(SettingsPath()).ReadString("SOURCE", "folder", "")));
  if (folder.empty()) return app_dir_ + "jvsource/";
  return WithTrailingSlash(folder);
}

void LocalJVLink::SetSourceFolder(const std::string& folder) {
  IniFile(SettingsPath()).WriteString("SOURCE", "folder", WithTrailingSlash(folder));
}

std::string LocalJVLink::CourseCacheFolder() const { return app_dir_ + "jvcache/course/"; }

std::string LocalJVLink::Now() const {
  if (!clock_.empty()) return clock_;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const int year = tm.tm_year + 1900;
  return TwoDigits(year / 100) + TwoDigits(year % 100) + TwoDigits(tm.tm_mon + 1) + TwoDigits(tm.tm_mday) +
         TwoDigits(tm.tm_hour) + TwoDigits(tm.tm_min) + TwoDigits(tm.tm_sec);
}

void LocalJVLink::InjectFault(Call call, std::string target, int code, int times) {
  faults_.push_back(Fault{call, std::move(target), code, times});
}

std::optional<int> LocalJVLink::TakeFault(Call call, std::initializer_list<std::string_view> targets) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->call != call) continue;
    if (!it->target.empty() && targets.size() > 0 && !Contains(targets, it->target)) continue;
    const int code = it->code;
    if (it->times != kAlways && --it->times <= 0) faults_.erase(it);
    return code;
  }
  return std::nullopt;
}

int LocalJVLink::Log(std::string name, std::string args, int result, std::string note) {
  log_.push_back(LoggedCall{std::move(name), std::move(args), result, std::move(note)});
  return result;
}

std::vector<LocalJVLink::LoggedCall> LocalJVLink::CallsNamed(std::string_view name) const {
  std::vector<LoggedCall> out;
  for (const LoggedCall& c : log_)
    if (c.name == name) out.push_back(c);
  return out;
}

void LocalJVLink::ResetOpen() {
  open_ = OpenKind::kNone;
  files_.clear();
  file_index_ = 0;
  file_loaded_ = false;
  file_known_downloaded_ = false;
  content_.release();
  pos_ = 0;
  download_queue_.clear();
  downloaded_in_open_ = 0;
  video_list_.clear();
  video_pos_ = 0;
}

// --- Start-up and settings dialog ---------------------------------------------------------------------------

int LocalJVLink::Initialize(const std::string& software_id) {
  if (auto f = TakeFault(Call::kInitialize, {software_id})) return Log("Initialize", software_id, *f, "injected");
  if (software_id.empty() || software_id.size() > 64) return Log("Initialize", software_id, kBadSoftwareId);
  initialized_ = true;
  return Log("Initialize", software_id, kOk);
}

int LocalJVLink::ShowSettingsDialog() {
  if (!settings_dialog_) return Log("ShowSettingsDialog", "", -1, "no dialog installed");
  return Log("ShowSettingsDialog", "", settings_dialog_(*this));
}

// --- Stored data ------------------------------------------------------------------------------------------

std::optional<std::string> LocalJVLink::CollectFiles(const std::string& source, const std::vector<std::string>& ids,
                                                     const std::string& from_time, int option, const std::string& now,
                                                     std::vector<ServedFile>& files) const {
  std::set<std::string> names;
  for (const std::string& id : ids) {
    const std::string folder = source + id + "/";
    const std::string manifest_path = folder + "manifest.txt";
    std::string error;
    bool missing = false;
    auto manifest = ReadWhole(manifest_path, kMaxSourceFileBytes, &error, &missing);
    if (!manifest) {
      if (missing) continue;  // an id without data
      return error;  // a manifest that is there but cannot be read (a folder, no permission): no "no data"
    }
    int line_number = 0;
    for (std::string_view line : Lines(*manifest)) {
      ++line_number;
      line = TrimBlanks(line);
      if (line.empty()) continue;
      const std::size_t gap = line.find_first_of(" \t");
      std::string_view name = line.substr(0, gap);
      std::string_view stamp = gap == std::string_view::npos ? std::string_view{} : TrimBlanks(line.substr(gap));
      if (!IsSafeFileName(name) || !IsTimestamp(stamp))
        return manifest_path + " line " + ToText(line_number) + ": expected <file name> <14-digit time stamp>";
      if (!names.insert(std::string(name)).second)
        return manifest_path + " line " + ToText(line_number) + ": file name listed twice: " + std::string(name);
      const bool wanted = option == kOptionUsual ? stamp > from_time : stamp >= from_time;
      if (wanted && stamp <= now) files.push_back(ServedFile{std::string(name), folder + std::string(name), std::string(stamp)});
    }
  }
  std::stable_sort(files.begin(), files.end(),
                   [](const ServedFile& a, const ServedFile& b) { return a.timestamp < b.timestamp; });
  return std::nullopt;
}

int LocalJVLink::JVOpen(const std::string& data_spec, const std::string& from_time, int option, int& read_count,
                        int& download_count, std::string& last_file_timestamp) {
  read_count = 0;
  download_count = 0;
  last_file_timestamp.clear();
  const std::string args = data_spec + " " + from_time + " " + ToText(option);
  if (!initialized_) return Log("JVOpen", args, kNotInitialized);
  if (open_ != OpenKind::kNone) return Log("JVOpen", args, kAlreadyOpen);
  if (auto f = TakeFault(Call::kJVOpen, {data_spec})) return Log("JVOpen", args, *f, "injected");
  if (option != kOptionUsual && option != kOptionSetup) return Log("JVOpen", args, kBadOption);
  if (!IsTimestamp(from_time)) return Log("JVOpen", args, kBadFromTime);
  std::vector<std::string> ids;
  if (data_spec.empty() || data_spec.size() % 4 != 0) return Log("JVOpen", args, kBadDataSpec);
  for (std::size_t i = 0; i < data_spec.size(); i += 4) {
    std::string id = data_spec.substr(i, 4);
    if (!Contains(kDataIds, id) || std::find(ids.begin(), ids.end(), id) != ids.end())
      return Log("JVOpen", args, kBadDataSpec);
    ids.push_back(std::move(id));
  }
  const std::string now = Now();
  if (from_time > now) return Log("JVOpen", args, kNoData, "from-time after " + now);

  std::string source;
  try {
    source = SourceFolder();
  } catch (const std::exception& e) {
    return Log("JVOpen", args, kInternalError, e.what());
  }
  std::vector<ServedFile> files;
  if (auto error = CollectFiles(source, ids, from_time, option, now, files))
    return Log("JVOpen", args, kInternalError, *error);
  if (files.empty()) return Log("JVOpen", args, kNoData, "no file");

  ResetOpen();
  open_ = OpenKind::kStored;
  files_ = std::move(files);
  for (const ServedFile& f : files_)
    if (!downloaded_.count(f.name)) download_queue_.push_back(f.name);
  read_count = static_cast<int>(files_.size());
  download_count = static_cast<int>(download_queue_.size());
  last_file_timestamp = files_.back().timestamp;
  return Log("JVOpen", args, kOk,
             "read " + ToText(read_count) + " download " + ToText(download_count) + " last " + last_file_timestamp);
}

int LocalJVLink::JVStatus() {
  if (open_ != OpenKind::kStored) return Log("JVStatus", "", kNotOpen);
  if (auto f = TakeFault(Call::kJVStatus, {})) return Log("JVStatus", "", *f, "injected");
  if (downloaded_in_open_ < download_queue_.size()) downloaded_.insert(download_queue_[downloaded_in_open_++]);
  return Log("JVStatus", "", static_cast<int>(downloaded_in_open_));
}

int LocalJVLink::JVRead(std::string& buff, int buffer_size, std::string& file_name) {
  buff.clear();
  // Records are read by the hundred thousand: the call's text is made only for what is logged.
  const auto args = [buffer_size] { return ToText(buffer_size); };
  if (open_ != OpenKind::kStored && open_ != OpenKind::kRealtime) {
    file_name.clear();
    return Log("JVRead", args(), kNotOpen);
  }
  if (buffer_size < 1) return Log("JVRead", args(), kInternalError, "no room in the buffer");
  if (file_index_ >= files_.size()) {
    file_name.clear();
    return Log("JVRead", args(), 0);
  }
  const ServedFile& file = files_[file_index_];
  file_name = file.name;
  if (open_ == OpenKind::kStored && !file_known_downloaded_) {
    if (!downloaded_.count(file.name)) return Log("JVRead", args(), kDownloading, file.name);
    file_known_downloaded_ = true;
  }
  if (!faults_.empty()) {
    if (auto f = TakeFault(Call::kJVRead, {file.name})) {
      current_file_timestamp_ = file.timestamp;
      return Log("JVRead", args(), *f, file.name + " injected");
    }
  }
  if (!file_loaded_) {
    std::string error;
    if (!ReadWholeInto(file.path, content_, &error))
      return Log("JVRead", args(), kDownloadFailed, file.name + ": " + error);
    pos_ = 0;
    file_loaded_ = true;
    current_file_timestamp_ = file.timestamp;
  }
  const std::string_view content = content_.view();
  while (pos_ < content.size()) {
    const std::size_t nl = content.find('\n', pos_);
    const std::size_t start = pos_;
    std::size_t end = nl == std::string_view::npos ? content.size() : nl;
    pos_ = nl == std::string_view::npos ? content.size() : nl + 1;
    if (end > start && content[end - 1] == '\r') --end;
    if (end == start) continue;  // an empty line is no record
    buff.reserve(end - start + 2);
    buff.append(content.data() + start, end - start).append("\r\n", 2);
    ++records_read_;
    if (buff.size() > static_cast<std::size_t>(buffer_size)) {
      Log("JVRead", args(), buffer_size,
          file.name + ": record of " + ToText(static_cast<long long>(buff.size())) + " bytes cut to the buffer");
      buff.resize(static_cast<std::size_t>(buffer_size));
    }
    return static_cast<int>(buff.size());
  }
  // The file is done: report its end and move on.
  const std::string done = file.name;
  NextFile();
  return Log("JVRead", args(), kFileEnd, done);
}

void LocalJVLink::NextFile() {
  ++file_index_;
  file_loaded_ = false;
  file_known_downloaded_ = false;
  content_.clear();
  pos_ = 0;
}

void LocalJVLink::SkipFile() {
  if ((open_ != OpenKind::kStored && open_ != OpenKind::kRealtime) || file_index_ >= files_.size()) {
    Log("SkipFile", "", 0, "nothing to skip");
    return;
  }
  Log("SkipFile", "", 0, files_[file_index_].name);
  NextFile();
}

int LocalJVLink::DeleteDownloadedFile(const std::string& file_name) {
  bool known = downloaded_.erase(file_name) > 0;
  file_known_downloaded_ = false;
  for (const ServedFile& f : files_)
    if (f.name == file_name) known = true;
  std::erase_if(faults_, [&](const Fault& f) { return f.call == Call::kJVRead && f.target == file_name; });
  return Log("DeleteDownloadedFile", file_name, known ? kOk : kNoData);
}

int LocalJVLink::JVClose() {
  ResetOpen();
  if (auto f = TakeFault(Call::kJVClose, {})) return Log("JVClose", "", *f, "injected");
  return Log("JVClose", "", kOk);
}

// --- Real-time data -----------------------------------------------------------------------------------------

int LocalJVLink::OpenRealtime(const std::string& data_spec, const std::string& key) {
  const std::string args = data_spec + " " + key;
  if (!initialized_) return Log("OpenRealtime", args, kNotInitialized);
  if (open_ != OpenKind::kNone) return Log("OpenRealtime", args, kAlreadyOpen);
  if (auto f = TakeFault(Call::kOpenRealtime, {data_spec, key})) return Log("OpenRealtime", args, *f, "injected");
  const bool race_keyed = Contains(kRaceKeyedRealtime, data_spec);
  if (!race_keyed && !Contains(kDateKeyedRealtime, data_spec)) return Log("OpenRealtime", args, kBadDataSpec);
  if (race_keyed ? !IsRaceKey(key) : !IsDateKey(key)) return Log("OpenRealtime", args, kBadKey);
  std::string source;
  try {
    source = SourceFolder();
  } catch (const std::exception& e) {
    return Log("OpenRealtime", args, kInternalError, e.what());
  }
  const std::string folder = source + "realtime/" + data_spec + "/";
  std::vector<ServedFile> files;
  for (const DirEntry& e : ListFolder(folder)) {
    if (e.is_directory || !e.name.starts_with(key)) continue;
    if (e.name.size() > key.size() && e.name[key.size()] != '.' && e.name[key.size()] != '_') continue;
    files.push_back(ServedFile{e.name, folder + e.name, ""});
  }
  if (files.empty()) return Log("OpenRealtime", args, kNoData);
  ResetOpen();
  open_ = OpenKind::kRealtime;
  files_ = std::move(files);
  return Log("OpenRealtime", args, kOk, ToText(static_cast<long long>(files_.size())) + " files");
}

// --- Videos -------------------------------------------------------------------------------------------------

std::vector<std::string> LocalJVLink::ReadVideoFile(const char* name) const {
  std::vector<std::string> out;
  std::string source;
  try {
    source = SourceFolder();
  } catch (const std::exception&) {
    return out;
  }
  auto text = ReadWhole(source + "video/" + name, kMaxVideoListBytes, nullptr);
  if (!text) return out;
  for (std::string_view line : Lines(*text)) {
    line = TrimBlanks(line);
    if (!line.empty()) out.emplace_back(line);
  }
  return out;
}

std::vector<LocalJVLink::TrainingVideo> LocalJVLink::ReadTrainingVideos() const {
  std::vector<TrainingVideo> out;
  for (const std::string& line : ReadVideoFile("training.txt")) {
    if (!IsDigits(line)) continue;
    if (line.size() == kVideoEntryLength)
      out.push_back({line.substr(0, 8), line});
    else if (line.size() == 8 + kVideoEntryLength)
      out.push_back({line.substr(0, 8), line.substr(8)});
  }
  return out;
}

int LocalJVLink::VideoCheck(const char* call, Call fault_call, const std::string& kind, const std::string& key,
                            bool play) {
  const std::string args = kind.empty() ? key : kind + " " + key;
  if (auto f = TakeFault(fault_call, {key})) return Log(call, args, *f, "injected");
  const char* list = nullptr;
  if (kind.empty()) {
    if (!IsRaceKey(key)) return Log(call, args, kBadKey);
    list = "race.txt";
  } else if (kind == kVideoPaddock) {
    if (!IsRaceKey(key)) return Log(call, args, kBadKey);
    list = "paddock.txt";
  } else if (kind == kVideoTraining) {
    if (!IsVideoKey(key)) return Log(call, args, kBadKey);
  } else {
    return Log(call, args, kBadDataSpec);
  }
  bool found = false;
  if (list) {
    const auto entries = ReadVideoFile(list);
    found = std::find(entries.begin(), entries.end(), key) != entries.end();
  } else {
    for (const TrainingVideo& video : ReadTrainingVideos())
      if (video.entry == key) found = true;
  }
  if (play) return Log(call, args, found ? kOk : kNoData, found ? "playing" : "no such video");
  return Log(call, args, found ? 1 : 0);
}

int LocalJVLink::HasRaceVideo(const std::string& race_key) {
  return VideoCheck("HasRaceVideo", Call::kHasRaceVideo, "", race_key, false);
}

int LocalJVLink::PlayRaceVideo(const std::string& race_key) {
  return VideoCheck("PlayRaceVideo", Call::kPlayRaceVideo, "", race_key, true);
}

int LocalJVLink::HasVideoOfKind(const std::string& kind, const std::string& key) {
  return VideoCheck("HasVideoOfKind", Call::kHasVideoOfKind, kind, key, false);
}

int LocalJVLink::PlayVideoOfKind(const std::string& kind, const std::string& key) {
  return VideoCheck("PlayVideoOfKind", Call::kPlayVideoOfKind, kind, key, true);
}

int LocalJVLink::OpenVideoList(const std::string& kind, const std::string& key) {
  const std::string args = kind + " " + key;
  if (!initialized_) return Log("OpenVideoList", args, kNotInitialized);
  if (open_ != OpenKind::kNone) return Log("OpenVideoList", args, kAlreadyOpen);
  if (auto f = TakeFault(Call::kOpenVideoList, {key})) return Log("OpenVideoList", args, *f, "injected");
  const bool of_day = kind == kVideoTraining;
  if (of_day) {
    if (!IsDateKey(key)) return Log("OpenVideoList", args, kBadKey);
  } else if (kind == kVideoTrainingOfHorse) {
    if (!IsKettoNum(key)) return Log("OpenVideoList", args, kBadKey);
  } else {
    return Log("OpenVideoList", args, kBadDataSpec);
  }
  // A day's list holds the videos made for that race day; a horse's list every video of the horse.
  std::string list;
  for (const TrainingVideo& video : ReadTrainingVideos())
    if (of_day ? video.race_day == key : video.entry.compare(8, key.size(), key) == 0) list += video.entry;
  if (list.empty()) return Log("OpenVideoList", args, kNoData);
  ResetOpen();
  open_ = OpenKind::kVideoList;
  video_list_ = std::move(list);
  return Log("OpenVideoList", args, kOk, ToText(static_cast<long long>(video_list_.size() / kVideoEntryLength)) +
                                             " entries");
}

int LocalJVLink::ReadVideoList(std::string& buff, int buffer_size) {
  buff.clear();
  const std::string args = ToText(buffer_size);
  if (open_ != OpenKind::kVideoList) return Log("ReadVideoList", args, kNotOpen);
  if (auto f = TakeFault(Call::kReadVideoList, {})) return Log("ReadVideoList", args, *f, "injected");
  if (buffer_size < 1) return Log("ReadVideoList", args, kInternalError, "no room in the buffer");
  if (video_pos_ >= video_list_.size()) return Log("ReadVideoList", args, 0);
  // One entry per piece; a buffer smaller than an entry gets it in parts.
  const std::size_t left_in_entry = kVideoEntryLength - video_pos_ % kVideoEntryLength;
  const std::size_t len = std::min(left_in_entry, static_cast<std::size_t>(buffer_size));
  buff = video_list_.substr(video_pos_, len);
  video_pos_ += len;
  return Log("ReadVideoList", args, static_cast<int>(len), buff);
}

// --- Pictures -----------------------------------------------------------------------------------------------

int LocalJVLink::MakeSilksImageFile(const std::string& pattern, const std::string& file_path) {
  const std::string args = pattern + " " + file_path;
  if (auto f = TakeFault(Call::kMakeSilksImageFile, {file_path})) return Log("MakeSilksImageFile", args, *f, "injected");
  auto bitmap = DrawSilksBitmap(pattern);
  const int result = bitmap ? kOk : -1;
  try {
    WriteFileAtomic(file_path, bitmap ? *bitmap : SilksPlaceholderBitmap());
  } catch (const std::exception& e) {
    return Log("MakeSilksImageFile", args, -1, e.what());
  }
  return Log("MakeSilksImageFile", args, result, bitmap ? "drawn" : "placeholder");
}

int LocalJVLink::GetCourseImageFile(const std::string& course_key, std::string& file_path, std::string& explanation) {
  file_path.clear();
  explanation.clear();
  if (auto f = TakeFault(Call::kGetCourseImageFile, {course_key}))
    return Log("GetCourseImageFile", course_key, *f, "injected");
  if (!IsCourseKey(course_key)) return Log("GetCourseImageFile", course_key, kBadKey);
  std::string source;
  try {
    source = SourceFolder();
  } catch (const std::exception& e) {
    return Log("GetCourseImageFile", course_key, kInternalError, e.what());
  }
  const std::string folder = source + "course/";
  const std::string course = course_key.substr(8, 8);  // JyoCD + Kyori + TrackCD
  const std::string date = course_key.substr(0, 8);
  std::string best;  // stem <course>_<date> of the newest picture in use on the date
  for (const DirEntry& e : ListFolder(folder)) {
    if (e.is_directory || e.name.size() != 21 || e.name.compare(0, 8, course) != 0 || e.name[8] != '_' ||
        e.name.compare(17, 4, ".gif") != 0)
      continue;
    const std::string from = e.name.substr(9, 8);
    if (IsDigits(from) && from <= date && e.name.substr(0, 17) > best) best = e.name.substr(0, 17);
  }
  if (best.empty()) return Log("GetCourseImageFile", course_key, kNoData, "no picture");
  std::string error;
  auto gif = ReadWhole(folder + best + ".gif", kMaxCoursePictureBytes, &error);
  if (!gif) return Log("GetCourseImageFile", course_key, kDownloadFailed, error);
  const std::string target = CourseCacheFolder() + best + ".gif";
  try {
    CreateDirectories(CourseCacheFolder());
    WriteFileAtomic(target, *gif);
  } catch (const std::exception& e) {
    return Log("GetCourseImageFile", course_key, kDownloadFailed, e.what());
  }
  // The picture comes without its explanation when the explanation cannot be read; the log says why.
  std::string note = target;
  bool missing = false;
  if (auto text = ReadWhole(folder + best + ".txt", kMaxExplanationBytes, &error, &missing)) {
    std::string_view t = *text;
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.remove_suffix(1);
    explanation.assign(t);
  } else if (!missing) {
    note += " (no explanation: " + error + ")";
  }
  file_path = target;
  return Log("GetCourseImageFile", course_key, kOk, note);
}

}  // namespace kelto
