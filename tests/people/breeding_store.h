#pragma once
// A small hand-made store of horses, breeding horses and trainers for the tests of the horse lists and the
// breeding window: stored lines built field by field through the store's own layouts (these tests check
// what the lists make of the fields, the store's tests spell the positions out) and appended to the files
// the finders read.
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/text/sj.h"
#include "store/breeding_kinds.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/owner_breeder_masters.h"
#include "store/person_masters.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/common/test_files.h"

namespace kelto::test {

using namespace kelto::literals;

class StoredLine {
 public:
  explicit StoredLine(const KindLayout& layout)
      : layout_(&layout), line_(static_cast<std::size_t>(layout.line_length - 2), ' ') {}
  StoredLine& Set(std::string_view name, std::string_view text) {
    const FieldSpec* f = layout_->Find(name);
    if (!f || static_cast<int>(text.size()) > f->length) throw std::out_of_range(std::string(name));
    line_.replace(static_cast<std::size_t>(f->start - 1), text.size(), text);
    return *this;
  }
  const std::string& str() const { return line_; }
  // Appends the line (CR LF) to `path`, making its folders.
  void AppendTo(const std::string& path) const {
    if (path.empty()) throw std::invalid_argument("no path for the line");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line_ << "\r\n";
  }

 private:
  const KindLayout* layout_;
  std::string line_;
};

// A breeding horse (HN).
inline void StoreBreedingHorse(std::string_view number, std::string_view name, std::string_view english,
                               std::string_view birth_year, std::string_view sire = "", std::string_view dam = "",
                               std::string_view ketto = "", std::string_view import_year = "0000") {
  StoredLine l(HnLayout());
  l.Set("HansyokuNum", number).Set("Bamei", name).Set("BameiEng", english).Set("BirthYear", birth_year);
  l.Set("HansyokuFNum", sire).Set("HansyokuMNum", dam).Set("KettoNum", ketto).Set("ImportYear", import_year);
  l.Set("KeiroCD", "03").Set("SanchiName", "日高"_sjv);
  l.AppendTo(HnFilePath(number));
}

// A foal (SK) of sire, dam and dam's sire; `file_number` picks another file of the same year folder.
inline void StoreFoal(std::string_view ketto, std::string_view birth_date, std::string_view sire, std::string_view dam,
                      std::string_view dam_sire, std::string_view breeder = "00000001") {
  StoredLine l(SkLayout());
  l.Set("KettoNum", ketto).Set("BirthDate", birth_date).Set("SexCD", "2").Set("BreederCode", breeder);
  l.Set("HansyokuNum1", sire).Set("HansyokuNum2", dam).Set("HansyokuNum5", dam_sire);
  l.AppendTo(SkFilePath(ketto));
}

struct Racehorse {
  std::string ketto, name, birth_date, del_kubun = "0", trainer_code, trainer_name, tozai = "1";
  std::string chaku = "001002000003000004";  // 1 win, 2 seconds, 0 thirds, 3 + 0 + 4 out
  std::string prize = "000012340";           // units of 100 yen
  std::string sire, sire_num, dam, dam_num, dam_sire, dam_sire_num;
  std::string owner = "owner", owner_code = "000001";
};

// A registered horse (UM).
inline void StoreRacehorse(const Racehorse& h) {
  StoredLine l(UmLayout());
  l.Set("KettoNum", h.ketto).Set("Bamei", h.name).Set("BirthDate", h.birth_date).Set("DelKubun", h.del_kubun);
  l.Set("SexCD", "1").Set("ChokyosiCode", h.trainer_code).Set("ChokyosiRyakusyo", h.trainer_name);
  l.Set("TozaiCD", h.tozai).Set("ChakuChuo", h.chaku).Set("RuikeiSyutokuHeichi", h.prize);
  l.Set("Ketto3InfoBamei1", h.sire).Set("Ketto3InfoHansyokuNum1", h.sire_num);
  l.Set("Ketto3InfoBamei2", h.dam).Set("Ketto3InfoHansyokuNum2", h.dam_num);
  l.Set("Ketto3InfoBamei5", h.dam_sire).Set("Ketto3InfoHansyokuNum5", h.dam_sire_num);
  l.Set("BanusiName", h.owner).Set("BanusiCode", h.owner_code);
  l.Set("BreederName", "breeder").Set("BreederCode", "00000001");
  l.AppendTo(UmFilePath(h.ketto, "datn"));
}

// A trainer (CH).
inline void StoreTrainer(std::string_view code, std::string_view short_name, std::string_view kana,
                         std::string_view tozai = "1") {
  StoredLine l(ChLayout());
  l.Set("ChokyosiCode", code).Set("ChokyosiRyakusyo", short_name).Set("ChokyosiName", short_name);
  l.Set("ChokyosiNameKana", kana).Set("TozaiCD", tozai).Set("DelKubun", "0");
  l.AppendTo(ChFilePath(code));
}

// A fixed clock in 2024 for the ages.
inline DateTime Clock2024() { return DateTime{2024, 6, 1, 12, 0, 0}; }

}  // namespace kelto::test
