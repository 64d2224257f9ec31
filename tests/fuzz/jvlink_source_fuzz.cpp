// Fuzz target: the data control stand-in reading a source folder: its manifest and its record files, its
// video lists and a course picture's explanation.
//
// Input: the manifest of the data id RACE, then for each record file a line "----" and the file's bytes;
// the files are named F1.txt, F2.txt, ... (the seeds list them in the manifest; a listed file that is not
// there is a failed download). A stored-data open in setup mode from 1986 is downloaded and read to its end;
// a record whose third byte is "9" is followed by a skip of the rest of its file. Inputs whose size is a
// multiple of 7 are read with a 64-byte buffer, so that records get cut. The whole input is also the race,
// paddock and training video lists and the explanation of a course picture, asked for before the records.
//
// Promises checked: a video check answers 0 or 1 and a training video list only well-formed entries; the
// explanation is the input without its line ends at the end; the open answers a known code; every read
// gives at most the buffer's size and, when not cut, one record ending CR LF; the reads end (0 or an error)
// within one call per line and file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/jvlink/local_jvlink.h"
#include "tests/common/test_files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace kelto;

// The input's parts: the manifest first, then the files.
std::vector<std::string_view> Parts(std::string_view input) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = input.find("\n----");
    while (at != std::string_view::npos && !(at + 5 == input.size() || input[at + 5] == '\n' ||
                                             (input[at + 5] == '\r' && at + 6 < input.size() && input[at + 6] == '\n')))
      at = input.find("\n----", at + 1);
    if (at == std::string_view::npos) {
      parts.push_back(input);
      return parts;
    }
    parts.push_back(input.substr(0, at + 1));
    std::size_t next = input.find('\n', at + 1);
    input.remove_prefix(next == std::string_view::npos ? input.size() : next + 1);
  }
}

bool KnownOpenCode(int rc) {
  return rc == JVLink::kOk || rc == JVLink::kNoData || rc == JVLink::kInternalError;
}

// The video lists and the course picture's explanation, each the whole input.
void CheckSideFiles(LocalJVLink& link, const std::string& src, std::string_view input) {
  for (const char* list : {"race.txt", "paddock.txt", "training.txt"}) test::WriteAll(src + "video/" + list, input);
  test::WriteAll(src + "course/05160011_19900101.gif", "GIF89a");
  test::WriteAll(src + "course/05160011_19900101.txt", input);
  // The input's first line as the key when it has a key's length, so that some checks find their video;
  // such a line that is no race key is refused as one.
  const std::string_view first = input.substr(0, input.find_first_of("\r\n"));
  const bool own_key = first.size() == 12;
  const std::string race_key = own_key ? std::string(first) : "202401060511";
  for (int found : {link.HasRaceVideo(race_key), link.HasVideoOfKind("01", race_key)})
    fuzz::Check(found == 0 || found == 1 || (own_key && found == JVLink::kBadKey),
                "a video check answered " + std::to_string(found));
  if (link.OpenVideoList("11", race_key.substr(0, 8)) == JVLink::kOk) {
    std::string piece;
    for (int n; (n = link.ReadVideoList(piece, 18)) > 0;)
      fuzz::Check(n == 18 && piece.find_first_not_of("0123456789") == std::string::npos, "a training video entry");
  }
  link.JVClose();
  std::string path, explanation;
  fuzz::Check(link.GetCourseImageFile("2005010105160011", path, explanation) == JVLink::kOk, "the course picture");
  // An explanation longer than the stand-in reads (64 KiB) comes as none.
  std::string_view want = input.size() > (std::size_t{64} << 10) ? std::string_view{} : input;
  while (!want.empty() && (want.back() == '\r' || want.back() == '\n')) want.remove_suffix(1);
  fuzz::Check(explanation == want, "the explanation is the file's text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = fuzz::ScratchFolder("source");
  const std::string src = root + "src/";
  std::filesystem::remove_all(src);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = Parts(input);
  test::WriteAll(src + "RACE/manifest.txt", parts[0]);
  std::size_t lines = 0;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    test::WriteAll(src + "RACE/F" + std::to_string(i) + ".txt", parts[i]);
    for (char c : parts[i]) lines += c == '\n';
    ++lines;
  }

  static LocalJVLink* link = [&] {
    auto* l = new LocalJVLink(root + "app/");
    std::filesystem::create_directories(root + "app/");
    l->SetSourceFolder(src);
    l->SetClock("20250101000000");
    l->Initialize("KELTO2FUZZ");
    return l;
  }();
  link->ForgetDownloads();
  link->ClearCallLog();
  CheckSideFiles(*link, src, input);

  int read_count = 0, download_count = 0;
  std::string last;
  const int rc = link->JVOpen("RACE", "19860101000000", JVLink::kOptionSetup, read_count, download_count, last);
  fuzz::Check(KnownOpenCode(rc), "JVOpen answered " + std::to_string(rc));
  if (rc != JVLink::kOk) return 0;
  fuzz::Check(read_count > 0 && download_count == read_count, "JVOpen counts");
  for (int i = 0; i < download_count; ++i) fuzz::Check(link->JVStatus() == i + 1, "JVStatus counts one file more");

  const int buffer_size = size % 7 == 0 ? 64 : 110000;
  std::string buff, file_name;
  const std::size_t most_calls = lines + 2 * static_cast<std::size_t>(read_count) + 2;
  std::size_t calls = 0;
  for (;; ++calls) {
    fuzz::Check(calls <= most_calls, "the reads do not end");
    const int n = link->JVRead(buff, buffer_size, file_name);
    if (n == 0) break;
    if (n == JVLink::kFileEnd) continue;
    if (n < 0) {
      fuzz::Check(n == JVLink::kDownloadFailed, "JVRead answered " + std::to_string(n));
      break;
    }
    fuzz::Check(static_cast<std::size_t>(n) == buff.size() && n <= buffer_size, "a read's size");
    const bool cut = n == buffer_size;
    fuzz::Check(cut || (buff.size() >= 3 && buff.compare(buff.size() - 2, 2, "\r\n") == 0 &&
                        buff.find('\n') == buff.size() - 1),
                "a read is one record ending CR LF");
    if (buff.size() > 2 && buff[2] == '9') link->SkipFile();
  }
  link->JVClose();
  return 0;
}
