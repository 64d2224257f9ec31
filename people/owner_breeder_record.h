#pragma once
// The owner and breeder record windows' logic (TfrBnData "馬主データ", TfrBrData "生産者データ"): the person's
// stored master line (BN / BR) as the texts of the window's header: name lines, the data date, and the
// accumulated results of this year and of the career. The two windows are twins; OwnerBreederKind (shared with
// the owner and breeder lists) holds their differences. people/ui/owner_breeder_window.h binds it to widgets and adds the silks of an owner.
//
// A code without a stored line gives empty name lines, the date "//", counts and prize 0 and the empty
// rates of people/person_results.h. FileError when the master file exists but cannot be read.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "people/owner_breeder_lists.h"  // OwnerBreederKind

namespace kelto {

// One results row: "2024年：" (the stored year text as it stands) or "通算：", then the columns.
struct OwnerBreederResultRow {
  std::string caption;
  std::string first, second, third, out, total;  // [１着] [２着] [３着] [４着以下] [ﾚｰｽ数]
  std::string counts;                           // first－second－third－out
  std::string win_rate, top2_rate, top3_rate;   // [勝率] [連対率] [複勝率]
  std::string prize;                            // [賞金(万)]
  std::string per_start;                        // [1走賞金]
  std::int64_t prize_man_yen = 0;
};

struct OwnerBreederRecord {
  bool found = false;
  std::string code;
  // ("馬主名：", BanusiName_Co), ("カナ：", ...), ("欧字：", ...) and for a breeder ("所在地：", Address).
  std::vector<std::pair<std::string, std::string>> name_lines;
  std::string make_date;  // "YYYY/MM/DD"
  std::array<OwnerBreederResultRow, 2> rows;  // this year, career
  std::string silks_description;  // an owner's Fukusyoku, trimmed
};

// "馬主データ - " / "生産者データ - " + name.
std::string OwnerBreederCaption(OwnerBreederKind kind, std::string_view name);
// The column captions of a results row, in order: "[１着]" .. "[1走賞金]".
const std::array<std::string, 10>& OwnerBreederResultCaptions();

// ShowOwner / ShowBreeder: the record of `code` (trimmed) from FindBNRecord / FindBRRecord.
OwnerBreederRecord ShowOwnerBreeder(OwnerBreederKind kind, std::string_view code);

}  // namespace kelto
