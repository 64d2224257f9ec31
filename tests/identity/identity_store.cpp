#include "tests/identity/identity_store.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <vector>

#include "figures/compute_options.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "platform/fs/files.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"

namespace kelto::identity {
namespace {

namespace fs = std::filesystem;

// Counts of the values of one field, each with a name that goes with it.
class Tally {
 public:
  void Add(const std::string& code, const std::string& name) {
    if (code.empty() || StrToIntDef(code, 0) == 0) return;  // blank and all-zero codes stand for nobody
    auto& [count, first_name] = counts_[code];
    if (count++ == 0) first_name = name;
  }
  // The most frequent code and its name; the smallest code of equal counts.
  std::pair<std::string, std::string> Top() const {
    std::pair<std::string, std::string> top;
    int best = 0;
    for (const auto& [code, entry] : counts_)
      if (entry.first > best) {
        best = entry.first;
        top = {code, entry.second};
      }
    if (best == 0) throw std::runtime_error("the store holds no value to pick");
    return top;
  }

 private:
  std::map<std::string, std::pair<int, std::string>> counts_;
};

// Every line of the files under a folder of the store whose names end with `extension`.
void ForEachLine(const std::string& folder, std::string_view extension, int line_length,
                 const std::function<void(std::string_view)>& each) {
  std::vector<std::string> files;
  ListFiles(DataDir + folder, files, "*.*", true);  // the mask picks the subfolders entered too
  for (const std::string& path : files) {
    if (!path.ends_with(extension)) continue;
    const auto content = ReadFileIfExists(path);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, line_length)) each(line);
  }
}

Picks PickFromStore() {
  Tally jockeys, trainers, owners, breeders, sires, dams, dam_sires, name_parts;
  ForEachLine("SE/", ".dat", SeLayout().line_length, [&](std::string_view line) {
    const auto f = [line](std::string_view name) { return TrimSpaces(GetSEField(line, name)); };
    jockeys.Add(f("KisyuCode"), f("KisyuRyakusyo"));
    trainers.Add(f("ChokyosiCode"), f("ChokyosiRyakusyo"));
  });
  ForEachLine("UM/", ".datn", UmLayout().line_length, [&](std::string_view line) {
    const auto f = [line](std::string_view name) { return TrimSpaces(GetUMField(line, name)); };
    owners.Add(f("BanusiCode"), f("BanusiName"));
    breeders.Add(f("BreederCode"), f("BreederName"));
    sires.Add(f("Ketto3InfoHansyokuNum1"), f("Ketto3InfoBamei1"));
    dams.Add(f("Ketto3InfoHansyokuNum2"), f("Ketto3InfoBamei2"));
    dam_sires.Add(f("Ketto3InfoHansyokuNum5"), f("Ketto3InfoBamei5"));
    // The first character of the name: a full-width kana takes two bytes. Its codes as the key.
    const std::string first = Copy(f("Bamei"), 1, 2);
    if (first.size() == 2)
      name_parts.Add(IntToStr(static_cast<unsigned char>(first[0]) * 256 + static_cast<unsigned char>(first[1])), first);
  });
  Picks p;
  std::tie(p.jockey_code, p.jockey_name) = jockeys.Top();
  std::tie(p.trainer_code, p.trainer_name) = trainers.Top();
  std::tie(p.owner_code, p.owner_name) = owners.Top();
  std::tie(p.breeder_code, p.breeder_name) = breeders.Top();
  std::tie(p.sire_num, p.sire_name) = sires.Top();
  std::tie(p.dam_num, p.dam_name) = dams.Top();
  p.dam_sire_name = dam_sires.Top().second;
  p.name_part = name_parts.Top().second;
  return p;
}

}  // namespace

DateTime FixedNow() { return DateTime{2024, 12, 22, 9, 0, 0}; }

const IdentityStore& IdentityStore::Get() {
  static const IdentityStore store;
  return store;
}

IdentityStore::IdentityStore() {
  base_ = (fs::temp_directory_path() / ("kelto_identity_" + std::to_string(::getpid()))).string() + "/";
  source_ = base_ + "src/";
  program_ = base_ + "program/";
  SetClockForTests(&FixedNow);
  SourceOptions options;
  options.size = SourceSize::kDemo;
  options.seed = 1;
  options.anchor = kFixedSourceAnchor;
  const std::string failed = test::LoadSourceOfSize(base_, options, &summary_, [](LocalJVLink& link) -> std::string {
    const HillTrainingLoad hill = LoadHillTraining(link, "19860101");
    return hill.ok ? "" : "adding the hill training failed: " + hill.error;
  });
  if (!failed.empty()) throw std::runtime_error("loading the demo source failed: " + failed);
  test::BuildTrackVariantsAsTheSetupDoes();
  // The setup's last step: the marker that sends the sire ranking to the SD lines the load wrote.
  WriteFileAtomic(DataDir + "sdmkfin.dat", FormatDateTimeSep(FixedNow(), "") + "\r\n");
  picks_ = PickFromStore();
  ResetAfterUse();
}

IdentityStore::~IdentityStore() {
  std::error_code ec;
  fs::remove_all(base_, ec);
}

void IdentityStore::Use() const {
  SetFolders(program_);
  SetClockForTests(&FixedNow);
  ResetRunnerTables();
  ResetComputeSettings();
  ResetStandardTimeTables();
  ResetWindowHandover();
  ResetPaceTexts();
  // As the program's start-up leaves them.
  InitStandardTimeTables();
}

void ResetAfterUse() {
  ResetRunnerTables();
  ResetComputeSettings();
  ResetStandardTimeTables();
  ResetWindowHandover();
  ResetPaceTexts();
  SetClockForTests(nullptr);
  ResetFolders();
}

}  // namespace kelto::identity
