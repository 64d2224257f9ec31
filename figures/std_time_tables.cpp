/*
 * Answers what a course's standard values are for one distance, out of rows compiled into the
 * program. InitStandardTimeTables splits the rows into shared in-memory tables, each with a hash
 * index on the course key, and has to run before the lookups can find anything. A lookup turns the
 * racecourse code into a column, finds the key's row and gives the cell as text or as a number, or
 * a "missing" value that differs between lookups. Filling and resetting change the tables in place
 * without a lock, so neither may overlap with a lookup. DistanceMultiplier uses none of this and
 * works from its own bands.
 */
#include "figures/std_time_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/text/sj.h"
#include "store/course_codes.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// The rows of one table and, built from them whenever they are filled, each row's values as the lookups
// give them, found by the row's key.
struct IndexedTable {
  // The source text of the rows, also exposed through the public table references. Position i here
  // is the same row as cells[i] and as block i of `numbers`.
  std::vector<std::string> rows;
  // Field i of a row (0 is the key's field), trimmed; `positive` when it reads as a number above 0, and
  // then what it reads as, as a number and as a time (TimeToTenths).
  struct Cell {
    std::string text;
    bool positive = false;
    // Both stay 0 unless `positive` is set. They differ for longer times: "1099" is 1099 as a
    // value but 1:09.9, so 699, in tenths.
    int value = 0, tenths = 0;
  };
  std::vector<std::vector<Cell>> cells;  // per row
  // The cells' numbers again, side by side in one block (`stride` a row), for the lookups of the figures.
  struct Number {
    int value = 0, tenths = 0;
    bool positive = false;
  };
  std::vector<Number> numbers;
  // Cell count of the widest row, key included: 12 for the course tables, 3 for the common one.
  std::size_t stride = 0;
  // Open addressing by key bytes: each key's first row, found in a probe or two (a table has 34 rows).
  struct Slot {
    std::uint64_t key = 0;
    // Index into `rows` and `cells`. This field, not `key`, tells whether the slot is taken, since
    // an empty lookup key also packs to 0.
    int row = -1;  // -1: empty
  };
  // Must stay above the row count: a probe for an unknown key ends only at an empty slot. It also
  // matches the seven hash bits SlotOf keeps.
  static constexpr std::size_t kSlots = 128;
  std::array<Slot, kSlots> slots{};  // all empty until the table is filled
};

// The values index `tables`, and kTableCount sizes that array and bounds the reset loop, so it has
// to remain last.
enum TableId { kTime, kWeighted, kVariantTime, kVariantWeighted, kPaceThreeF, kLastThreeF, kCommon, kTableCount };

// The tables, made (empty) before any use: a lookup reaches its table without a guard.
IndexedTable tables[kTableCount];

IndexedTable& Table(TableId id) { return tables[id]; }

}  // namespace

// These references stay bound through Fill and ResetStandardTimeTables, because both alter the
// table objects in place. References or views to single rows do not survive either call.
const std::vector<std::string>& StandardTimeTable = Table(kTime).rows;
const std::vector<std::string>& StandardWeightedTable = Table(kWeighted).rows;
const std::vector<std::string>& VariantStandardTimeTable = Table(kVariantTime).rows;
const std::vector<std::string>& VariantStandardWeightedTable = Table(kVariantWeighted).rows;
const std::vector<std::string>& PaceThreeFTable = Table(kPaceThreeF).rows;
const std::vector<std::string>& StandardLastThreeFTable = Table(kLastThreeF).rows;
const std::vector<std::string>& CommonStandardTable = Table(kCommon).rows;

namespace {

using namespace kelto::literals;

// Rows in key order: turf 1000-3600, then dirt 1000-2600. Course tables: the values of the courses
// "01" .. "10", then the value of every other course.
constexpr std::string_view kStandardTimeRows[kStdTimeRowCount] = {
    "芝1000,580,579,581,553,,,583,,,576,"_sjv,
    "芝1200,1099,1104,1093,1093,,1083,1094,1087,1091,1090,"_sjv,
    "芝1400,,,,1216,1220,,1227,1218,1213,,"_sjv,
    "芝1500,1295,,,,,,,,,,"_sjv,
    "芝1600,,,,1343,1342,1343,1352,1344,1346,,"_sjv,
    "芝1700,,,1423,,,,1432,,,1411,"_sjv,
    "芝1800,1498,1503,1484,1472,1479,1487,1485,1470,1467,1481,"_sjv,
    "芝2000,2026,2032,2012,2001,2010,2014,2010,2009,2012,2011,"_sjv,
    "芝2200,,,,2142,2154,2151,2152,2148,2143,,"_sjv,
    "芝2300,,,,,2207,,,,,,"_sjv,
    "芝2400,,,,2276,2274,,,2272,2271,,"_sjv,
    "芝2500,,,,,2350,2348,2354,,2340,,"_sjv,
    "芝2600,2431,2442,2412,,,,,,2415,2417,"_sjv,
    "芝3000,,,,,,,3048,3058,3084,,"_sjv,
    "芝3200,,,,,3204,3221,,3200,3172,,"_sjv,
    "芝3400,,,,,3347,,,,,,"_sjv,
    "芝3600,,,,,,3498,,,,,"_sjv,
    "ダ1000,592,593,594,,,597,596,,,590,608"_sjv,
    "ダ1150,,,1088,,,,,,,,"_sjv,
    "ダ1200,,,,1121,1124,1123,1131,1125,1124,,1142"_sjv,
    "ダ1300,,,,,1188,,,,,,1208"_sjv,
    "ダ1400,,,,,1254,,1258,1250,1248,,1272"_sjv,
    "ダ1500,,,,,,,,,,,1339"_sjv,
    "ダ1600,,,,,1384,,1405,,,,1406"_sjv,
    "ダ1700,1463,1468,1464,1475,,,1471,,,1466,1490"_sjv,
    "ダ1800,,,,1538,,1550,1554,1532,1536,,1565"_sjv,
    "ダ1870,,,,,,,,,,,2030"_sjv,
    "ダ1900,,,,,,,2004,1598,,,2058"_sjv,
    "ダ2000,,,,,,,,,2065,,2096"_sjv,
    "ダ2100,,,,,2128,,,,,,2161"_sjv,
    "ダ2300,,,,,,,2292,,,,2324"_sjv,
    "ダ2400,2356,2365,2356,,2345,2376,,,,2362,2394"_sjv,
    "ダ2500,,,,2429,,2428,2449,,,,2462"_sjv,
    "ダ2600,,,,,,,,,,,2530"_sjv,
};

// Plain tenths rather than minute-second texts: the turf 2600 row runs 995, 1004, 986. They are
// therefore read through `value`, not `tenths`. The last column is blank in every row, so courses
// outside 01-10 have no weighted standard.
constexpr std::string_view kStandardWeightedRows[kStdTimeRowCount] = {
    "芝1000,464,464,466,441,,,466,,,460,"_sjv,
    "芝1200,526,531,523,520,,515,521,518,518,520,"_sjv,
    "芝1400,,,,584,583,,590,580,582,,"_sjv,
    "芝1500,626,,,,,,,,,,"_sjv,
    "芝1600,,,,640,644,648,653,644,647,,"_sjv,
    "芝1700,,,691,,,,697,,,682,"_sjv,
    "芝1800,728,733,721,707,713,721,720,710,705,718,"_sjv,
    "芝2000,792,797,786,773,778,783,784,782,784,785,"_sjv,
    "芝2200,,,,848,852,853,855,849,848,,"_sjv,
    "芝2300,,,,,880,,,,,,"_sjv,
    "芝2400,,,,915,913,,,911,912,,"_sjv,
    "芝2500,,,,,955,953,956,,948,,"_sjv,
    "芝2600,995,1004,986,,,,,,987,989,"_sjv,
    "芝3000,,,,,,,1102,1112,1120,,"_sjv,
    "芝3200,,,,,1183,1192,,1178,1169,,"_sjv,
    "芝3400,,,,,1253,,,,,,"_sjv,
    "芝3600,,,,,,1331,,,,,"_sjv,
    "ダ1000,475,477,478,,,481,480,,,475,"_sjv,
    "ダ1150,,,530,,,,,,,,"_sjv,
    "ダ1200,,,,547,546,550,555,547,546,,"_sjv,
    "ダ1300,,,,,578,,,,,,"_sjv,
    "ダ1400,,,,,612,,616,612,611,,"_sjv,
    "ダ1500,,,,,,,,,,,"_sjv,
    "ダ1600,,,,,678,,694,,,,"_sjv,
    "ダ1700,720,724,723,727,,,727,,,724,"_sjv,
    "ダ1800,,,,760,,769,768,753,757,,"_sjv,
    "ダ1870,,,,,,,,,,,"_sjv,
    "ダ1900,,,,,,,793,786,,,"_sjv,
    "ダ2000,,,,,,,,,822,,"_sjv,
    "ダ2100,,,,,852,,,,,,"_sjv,
    "ダ2300,,,,,,,937,,,,"_sjv,
    "ダ2400,971,977,971,,964,983,,,,973,"_sjv,
    "ダ2500,,,,1008,,1007,1014,,,,"_sjv,
    "ダ2600,,,,,,,,,,,"_sjv,
};

// Close to kStandardTimeRows but not the same: turf 1200 at course "06" is 1086 here and 1083
// there, and the shared last column is blank throughout. A change to one table does not carry over
// to the other.
constexpr std::string_view kVariantStandardTimeRows[kStdTimeRowCount] = {
    "芝1000,580,579,581,553,,,583,,,576,"_sjv,
    "芝1200,1099,1104,1093,1093,,1086,1095,1089,1092,1090,"_sjv,
    "芝1400,,,,1216,1220,,1227,1218,1213,,"_sjv,
    "芝1500,1295,,,,,,,,,,"_sjv,
    "芝1600,,,,1343,1345,1343,1352,1347,1346,,"_sjv,
    "芝1700,,,1423,,,,1432,,,1411,"_sjv,
    "芝1800,1498,1503,1484,1472,1479,1487,1485,1472,1467,1481,"_sjv,
    "芝2000,2026,2032,2012,2003,2010,2014,2010,2011,2012,2011,"_sjv,
    "芝2200,,,,2142,2154,2151,2152,2148,2143,,"_sjv,
    "芝2300,,,,,2207,,,,,,"_sjv,
    "芝2400,,,,2276,2274,,,2274,2271,,"_sjv,
    "芝2500,,,,,2350,2348,2354,,2340,,"_sjv,
    "芝2600,2431,2442,2412,,,,,,2415,2417,"_sjv,
    "芝3000,,,,,,,3048,3068,3084,,"_sjv,
    "芝3200,,,,,3204,3221,,3200,3172,,"_sjv,
    "芝3400,,,,,3350,,,,,,"_sjv,
    "芝3600,,,,,,3498,,,,,"_sjv,
    "ダ1000,592,593,594,,,597,596,,,590,"_sjv,
    "ダ1150,,,1088,,,,,,,,"_sjv,
    "ダ1200,,,,1121,1124,1125,1131,1125,1124,,"_sjv,
    "ダ1300,,,,,1188,,,,,,"_sjv,
    "ダ1400,,,,,1254,,1258,1250,1248,,"_sjv,
    "ダ1500,,,,,,,,,,,"_sjv,
    "ダ1600,,,,,1384,,1405,,,,"_sjv,
    "ダ1700,1463,1468,1464,1475,,,1471,,,1466,"_sjv,
    "ダ1800,,,,1538,,1550,1554,1534,1536,,"_sjv,
    "ダ1870,,,,,,,,,,,"_sjv,
    "ダ1900,,,,,,,2004,1598,,,"_sjv,
    "ダ2000,,,,,,,,,2068,,"_sjv,
    "ダ2100,,,,,2133,,,,,,"_sjv,
    "ダ2300,,,,,,,2292,,,,"_sjv,
    "ダ2400,2356,2365,2356,,2345,2376,,,,2362,"_sjv,
    "ダ2500,,,,2429,,2428,2449,,,,"_sjv,
    "ダ2600,,,,,,,,,,,"_sjv,
};

// Differs from kStandardWeightedRows in a few cells, such as turf 1200 at course "06" with 518
// against 515.
constexpr std::string_view kVariantStandardWeightedRows[kStdTimeRowCount] = {
    "芝1000,464,464,466,441,,,466,,,460,"_sjv,
    "芝1200,526,531,523,520,,518,524,518,518,520,"_sjv,
    "芝1400,,,,584,583,,590,582,582,,"_sjv,
    "芝1500,626,,,,,,,,,,"_sjv,
    "芝1600,,,,640,647,648,653,647,647,,"_sjv,
    "芝1700,,,691,,,,697,,,682,"_sjv,
    "芝1800,728,733,721,707,713,721,720,710,705,718,"_sjv,
    "芝2000,792,797,786,773,778,783,784,782,784,785,"_sjv,
    "芝2200,,,,848,852,853,855,849,848,,"_sjv,
    "芝2300,,,,,880,,,,,,"_sjv,
    "芝2400,,,,915,913,,,912,912,,"_sjv,
    "芝2500,,,,,955,953,956,,948,,"_sjv,
    "芝2600,995,1004,986,,,,,,987,989,"_sjv,
    "芝3000,,,,,,,1102,1118,1120,,"_sjv,
    "芝3200,,,,,1183,1192,,1178,1169,,"_sjv,
    "芝3400,,,,,1257,,,,,,"_sjv,
    "芝3600,,,,,,1331,,,,,"_sjv,
    "ダ1000,475,477,478,,,481,480,,,475,"_sjv,
    "ダ1150,,,530,,,,,,,,"_sjv,
    "ダ1200,,,,547,546,550,555,547,546,,"_sjv,
    "ダ1300,,,,,578,,,,,,"_sjv,
    "ダ1400,,,,,612,,616,612,611,,"_sjv,
    "ダ1500,,,,,,,,,,,"_sjv,
    "ダ1600,,,,,678,,694,,,,"_sjv,
    "ダ1700,720,724,723,727,,,727,,,724,"_sjv,
    "ダ1800,,,,760,,771,768,755,757,,"_sjv,
    "ダ1870,,,,,,,,,,,"_sjv,
    "ダ1900,,,,,,,793,786,,,"_sjv,
    "ダ2000,,,,,,,,,822,,"_sjv,
    "ダ2100,,,,,855,,,,,,"_sjv,
    "ダ2300,,,,,,,937,,,,"_sjv,
    "ダ2400,971,977,971,,964,983,,,,973,"_sjv,
    "ダ2500,,,,1008,,1007,1014,,,,"_sjv,
    "ダ2600,,,,,,,,,,,"_sjv,
};

// Read by LookupStandardL3F only. It covers some cells kStandardLastThreeFRows leaves blank, for
// example turf 1000 at "01" with 348.
constexpr std::string_view kPaceThreeFRows[kStdTimeRowCount] = {
    "芝1000,348,352,343,336,,,345,,,338,"_sjv,
    "芝1200,352,354,349,348,,344,347,347,348,347,"_sjv,
    "芝1400,,,,352,353,,356,351,353,,"_sjv,
    "芝1500,359,,,,,,,,,,"_sjv,
    "芝1600,,,,352,354,354,358,353,353,,"_sjv,
    "芝1700,,,361,,,,352,,,357,"_sjv,
    "芝1800,363,367,362,364,362,361,360,364,366,361,"_sjv,
    "芝2000,363,366,363,362,361,361,360,360,360,363,"_sjv,
    "芝2200,,,,360,359,360,373,358,361,,"_sjv,
    "芝2300,,,,,362,,,,,,"_sjv,
    "芝2400,,,,360,362,,,360,361,,"_sjv,
    "芝2500,,,,,361,365,363,,362,,"_sjv,
    "芝2600,366,372,365,,,,,,366,367,"_sjv,
    "芝3000,,,,,,,373,367,363,,"_sjv,
    "芝3200,,,,,369,367,,369,372,,"_sjv,
    "芝3400,,,,,368,,,,,,"_sjv,
    "芝3600,,,,,,361,,,,,"_sjv,
    "ダ1000,358,357,358,,,364,358,,,356,"_sjv,
    "ダ1150,,,358,,,,,,,,"_sjv,
    "ダ1200,,,,364,365,364,362,366,364,,"_sjv,
    "ダ1300,,,,,367,,,,,,"_sjv,
    "ダ1400,,,,,369,,366,370,369,,"_sjv,
    "ダ1500,,,,,,,,,,,"_sjv,
    "ダ1600,,,,,372,,371,,,,"_sjv,
    "ダ1700,378,381,381,378,,,383,,,382,"_sjv,
    "ダ1800,,,,383,,389,385,380,381,,"_sjv,
    "ダ1870,,,,,,,,,,,"_sjv,
    "ダ1900,,,,,,,379,382,,,"_sjv,
    "ダ2000,,,,,,,,,382,,"_sjv,
    "ダ2100,,,,,383,,,,,,"_sjv,
    "ダ2300,,,,,,,387,,,,"_sjv,
    "ダ2400,389,392,390,,386,395,,,,390,"_sjv,
    "ダ2500,,,,393,,400,401,,,,"_sjv,
    "ダ2600,,,,,,,,,,,"_sjv,
};

// Read by LookupStandardL3F2 and StandardL3F2Tenths. A course may have a standard time and still
// no entry here, as turf 1000 at "01" does.
constexpr std::string_view kStandardLastThreeFRows[kStdTimeRowCount] = {
    "芝1000,,,,332,,,,,,346,"_sjv,
    "芝1200,354,359,354,352,,349,351,344,349,351,"_sjv,
    "芝1400,,,,356,345,,353,348,353,,"_sjv,
    "芝1500,356,,,,,,,,,,"_sjv,
    "芝1600,,,,341,346,353,352,350,348,,"_sjv,
    "芝1700,,,354,,,,,,,351,"_sjv,
    "芝1800,356,362,358,343,345,352,355,348,346,354,"_sjv,
    "芝2000,358,364,360,349,346,355,357,349,354,357,"_sjv,
    "芝2200,,,,354,,354,353,348,355,,"_sjv,
    "芝2300,,,,,352,,,,,,"_sjv,
    "芝2400,,,,357,348,,,349,349,,"_sjv,
    "芝2500,,,,,355,354,356,,357,,"_sjv,
    "芝2600,359,365,360,,,,,,359,358,"_sjv,
    "芝3000,,,,,,,356,352,358,,"_sjv,
    "芝3200,,,,,,,,348,366,,"_sjv,
    "芝3400,,,,,355,,,,,,"_sjv,
    "芝3600,,,,,,354,,,,,"_sjv,
    "ダ1000,361,365,368,,,,366,,,363,"_sjv,
    "ダ1150,,,375,,,,,,,,"_sjv,
    "ダ1200,,,,375,,380,374,369,373,,"_sjv,
    "ダ1300,,,,,373,,,,,,"_sjv,
    "ダ1400,,,,,374,,377,375,377,,"_sjv,
    "ダ1500,,,,,,,,,,,"_sjv,
    "ダ1600,,,,,374,,,,,,"_sjv,
    "ダ1700,379,384,385,380,,,383,,,381,"_sjv,
    "ダ1800,,,,384,,392,382,376,380,,"_sjv,
    "ダ1870,,,,,,,,,,,"_sjv,
    "ダ1900,,,,,,,381,373,,,"_sjv,
    "ダ2000,,,,,,,,,373,,"_sjv,
    "ダ2100,,,,,374,,,,,,"_sjv,
    "ダ2300,,,,,,,381,,,,"_sjv,
    "ダ2400,386,389,387,,379,385,,,,380,"_sjv,
    "ダ2500,,,,386,,391,379,,,,"_sjv,
    "ダ2600,,,,,,,,,,,"_sjv,
};

// No course columns: field 1 is the time and field 2 the last 3F. Dirt 1500, 1870 and 2600 keep
// their rows with both fields blank, so they read as missing.
constexpr std::string_view kCommonStandardRows[kStdTimeRowCount] = {
    "芝1000,581,347"_sjv,
    "芝1200,1096,352"_sjv,
    "芝1400,1224,349"_sjv,
    "芝1500,1303,356"_sjv,
    "芝1600,1353,348"_sjv,
    "芝1700,1417,353"_sjv,
    "芝1800,1489,351"_sjv,
    "芝2000,2018,354"_sjv,
    "芝2200,2149,352"_sjv,
    "芝2300,2219,351"_sjv,
    "芝2400,2273,349"_sjv,
    "芝2500,2344,354"_sjv,
    "芝2600,2422,360"_sjv,
    "芝3000,3066,350"_sjv,
    "芝3200,3156,349"_sjv,
    "芝3400,3325,355"_sjv,
    "芝3600,3461,354"_sjv,
    "ダ1000,599,364"_sjv,
    "ダ1150,1094,375"_sjv,
    "ダ1200,1129,376"_sjv,
    "ダ1300,1199,373"_sjv,
    "ダ1400,1258,375"_sjv,
    "ダ1500,,"_sjv,
    "ダ1600,1391,375"_sjv,
    "ダ1700,1472,383"_sjv,
    "ダ1800,1549,384"_sjv,
    "ダ1870,,"_sjv,
    "ダ1900,1598,374"_sjv,
    "ダ2000,2058,373"_sjv,
    "ダ2100,2134,374"_sjv,
    "ダ2300,2284,382"_sjv,
    "ダ2400,2363,385"_sjv,
    "ダ2500,2432,386"_sjv,
    "ダ2600,,"_sjv,
};

// The field after the ten course columns. Only the dirt rows of kStandardTimeRows hold values in
// it, all except dirt 1150.
constexpr int kOtherCourseColumn = 11;
const std::string kNotFoundTime = "**";
// Reads as a number, unlike "**", and equals the -150 that StandardWeightedValue returns for a
// missing cell.
const std::string kNotFoundTenths = "-150";

// A key of up to six bytes as one number (its length in the top byte), so keys of different lengths differ.
std::uint64_t KeyBytes(std::string_view key) {
  // The copy below fills the low bytes on a little-endian machine and leaves the length byte
  // alone. That holds only up to seven bytes, and eight or more would run past the integer; Fill
  // cuts keys to six and RowOf turns longer ones away.
  std::uint64_t bytes = static_cast<std::uint64_t>(key.size()) << 56;
  if (key.size() == 6) std::memcpy(&bytes, key.data(), 6);  // the usual course key, copied as one
  else std::memcpy(&bytes, key.data(), key.size());
  return bytes;
}

// The first slot to probe for a key.
std::size_t SlotOf(std::uint64_t key) {
  // The shift keeps the top seven bits of the product, a number from 0 to 127, so each slot can be
  // a starting point.
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 57) % IndexedTable::kSlots;
}

// A row is the key, a comma and the comma-separated values; its key is the first six bytes of the trimmed row
// (bytes 0x00-0x20 off both ends), and a lookup's value is the trimmed field.
void Fill(TableId id, const std::string_view (&rows)[kStdTimeRowCount]) {
  IndexedTable& table = Table(id);
  // Copies the rows into strings the table owns. The views taken in the loop below point into
  // them, so `rows` must not change until the loop ends.
  table.rows.assign(std::begin(rows), std::end(rows));
  // Makes a repeated fill possible: cells are appended below, and slots left from an earlier fill
  // would count as taken.
  table.cells.clear();
  table.slots.fill(IndexedTable::Slot{});
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const std::string_view row = TrimView(table.rows[i]);
    std::vector<IndexedTable::Cell>& cells = table.cells.emplace_back();
    // A trailing comma yields one more, empty field. "芝1000,580,579,581,553,,,583,,,576," gives 12
    // cells: the key, ten course values (553 for "04", blank for "05") and a blank for the other
    // courses.
    for (std::size_t start = 0;;) {
      const std::size_t comma = row.find(',', start);
      IndexedTable::Cell& cell = cells.emplace_back();
      cell.text = Trim(row.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      // Blank, non-numeric, zero and negative fields all fail this test and count as missing in
      // the lookups.
      cell.positive = StrToIntDef(cell.text, -1) > 0;
      if (cell.positive) {
        cell.value = StrToIntDef(cell.text, -1);
        cell.tenths = TimeToTenths(cell.text);
      }
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    // The first row of a key wins, as a scan from the top would find it.
    const std::uint64_t key = KeyBytes(row.substr(0, 6));
    // Linear probing with wrap-around. It ends because 34 rows cannot fill 128 slots.
    for (std::size_t at = SlotOf(key);; at = (at + 1) % IndexedTable::kSlots) {
      IndexedTable::Slot& slot = table.slots[at];
      if (slot.row < 0) {
        slot = {key, static_cast<int>(i)};
        break;
      }
      if (slot.key == key) break;
    }
  }
  // The block needs rows of equal width. Shorter rows are padded with default numbers whose
  // `positive` is false, so FindNumber can check a column against the stride alone and still get
  // "missing" for a padded one.
  table.stride = 0;
  for (const std::vector<IndexedTable::Cell>& cells : table.cells) table.stride = std::max(table.stride, cells.size());
  table.numbers.assign(table.cells.size() * table.stride, IndexedTable::Number{});
  for (std::size_t i = 0; i < table.cells.size(); ++i)
    for (std::size_t column = 0; column < table.cells[i].size(); ++column) {
      const IndexedTable::Cell& cell = table.cells[i][column];
      table.numbers[i * table.stride + column] = {cell.value, cell.tenths, cell.positive};
    }
}

// Field `column` (1-based after the key) of the row whose key is `course_key`, when it is a number above 0;
// else nullptr.
// The row of `table` whose key is `course_key`; -1 when there is none.
int RowOf(const IndexedTable& table, std::string_view course_key) {
  // Row keys have at most six bytes, so a longer key cannot match. The key is compared byte for
  // byte and not trimmed here; one with padding is not found.
  if (course_key.size() > 6) return -1;
  const std::uint64_t key = KeyBytes(course_key);
  std::size_t at = SlotOf(key);
  while (table.slots[at].row >= 0 && table.slots[at].key != key) at = (at + 1) % IndexedTable::kSlots;
  // The probe stops at the matching key or at an empty slot, whose row is -1, so the same return
  // serves both outcomes.
  return table.slots[at].row;
}

// The pointer leads into the table and is good only until the next fill or reset.
const IndexedTable::Cell* FindCell(TableId id, std::string_view course_key, int column) {
  if (column < 0) return nullptr;
  const IndexedTable& table = Table(id);
  const int row = RowOf(table, course_key);
  if (row < 0) return nullptr;
  const std::vector<IndexedTable::Cell>& cells = table.cells[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(column) >= cells.size() || !cells[column].positive) return nullptr;
  return &cells[column];
}

// FindCell's cell as its numbers, from the block of them.
const IndexedTable::Number* FindNumber(TableId id, std::string_view course_key, int column) {
  // Has to agree with FindCell on which cells are missing, since the text and number lookups of
  // one table use different ones. Fill keeps them in step by copying the numbers from the cells.
  const IndexedTable& table = Table(id);
  if (column < 0 || static_cast<std::size_t>(column) >= table.stride) return nullptr;
  const int row = RowOf(table, course_key);
  if (row < 0) return nullptr;
  const IndexedTable::Number& number =
      table.numbers[static_cast<std::size_t>(row) * table.stride + static_cast<std::size_t>(column)];
  return number.positive ? &number : nullptr;
}

// The cell's text, or `not_found`.
const std::string& FindValue(TableId id, std::string_view course_key, int column, const std::string& not_found) {
  // The result refers to the table's own string or to the caller's `not_found`. The public lookups
  // return by value, which copies it before a refill could replace it.
  const IndexedTable::Cell* const cell = FindCell(id, course_key, column);
  return cell ? cell->text : not_found;
}

// The JRA course's own column, every other course the shared one.
int ColumnOf(std::string_view jyo_cd) {
  // A code that reads as 0 or below also lands in the shared column. The standard time lookups
  // reject such codes before choosing a column.
  const int course = FieldNumber(jyo_cd, 0);
  return IsJraCourse(course) ? course : kOtherCourseColumn;
}

// Gives the cell's text as stored, with no conversion to tenths: a cell of "1086" comes back as
// "1086". A missing cell gives "-150".
std::string LookupTenths(TableId id, std::string_view jyo_cd, std::string_view course_key) {
  return FindValue(id, course_key, ColumnOf(jyo_cd), kNotFoundTenths);
}

// The key LookupStandardTime reads, or an empty key (found nowhere) for a JyoCD of 0 or below.
std::string_view StandardTimeKey(int course, std::string_view course_key) {
  // The empty key packs to 0, which no row has, so the probe ends at an empty slot. Only the kTime
  // lookups go through this function: dirt 1860 outside 01-10 gets the 1870 standard, 2030, but
  // the weighted lookup finds no row for it.
  if (course <= 0) return {};
  // No standard of its own for the 1860 m dirt course; the 1870 m one is close enough.
  return SameText(course_key, "ダ1860"_sjv) ? "ダ1870"_sjv : course_key;
}

}  // namespace

// May be called again; each table is rebuilt from scratch. Every TableId needs its line here, as a
// table left out stays empty and answers everything as missing.
void InitStandardTimeTables() {
  Fill(kTime, kStandardTimeRows);
  Fill(kWeighted, kStandardWeightedRows);
  Fill(kVariantTime, kVariantStandardTimeRows);
  Fill(kVariantWeighted, kVariantStandardWeightedRows);
  Fill(kPaceThreeF, kPaceThreeFRows);
  Fill(kLastThreeF, kStandardLastThreeFRows);
  Fill(kCommon, kCommonStandardRows);
}

void ResetStandardTimeTables() {
  // Assigning a fresh table drops the contents and marks all slots empty, so later lookups answer
  // as for missing cells until the next fill.
  for (int id = 0; id < kTableCount; ++id) Table(static_cast<TableId>(id)) = IndexedTable{};
}

// Text form of the standard time, "**" when the code is 0 or below, the row is unknown or the cell
// is blank.
std::string LookupStandardTime(std::string_view jyo_cd, std::string_view course_key) {
  const int course = FieldNumber(jyo_cd, 0);
  if (course <= 0) return kNotFoundTime;
  return FindValue(kTime, StandardTimeKey(course, course_key), IsJraCourse(course) ? course : kOtherCourseColumn,
                   kNotFoundTime);
}

// Same choice of key and column as LookupStandardTime, without making a string. Turf 1200 at "01"
// is stored as 1099 and returns 699; at "05" the cell is blank and the result is 0.
int StandardTimeTenths(std::string_view jyo_cd, std::string_view course_key) {
  const int course = FieldNumber(jyo_cd, 0);
  if (course <= 0) return 0;
  const IndexedTable::Number* const cell =
      FindNumber(kTime, StandardTimeKey(course, course_key), IsJraCourse(course) ? course : kOtherCourseColumn);
  return cell ? cell->tenths : 0;
}

// Returns the plain number, since this table is already in tenths: turf 3000 at "07" gives 1102,
// where a reading as minutes and seconds would give 702. Missing is -150 here, not 0 as in the
// other numeric lookups.
int StandardWeightedValue(std::string_view jyo_cd, std::string_view course_key) {
  const IndexedTable::Number* const cell = FindNumber(kWeighted, course_key, ColumnOf(jyo_cd));
  return cell ? cell->value : -150;
}

// Missing is 0 here but "-150" in LookupStandardL3F2, which reads the same cell, so a caller
// switching between the two must change its test as well.
int StandardL3F2Tenths(std::string_view jyo_cd, std::string_view course_key) {
  const IndexedTable::Number* const cell = FindNumber(kLastThreeF, course_key, ColumnOf(jyo_cd));
  return cell ? cell->tenths : 0;
}

int CommonStandardTenths(std::string_view course_key, int which) {
  // Keeps field 0, the key, out of reach. For turf 1600, 1 gives 953 (from 1353) and 2 gives 348.
  if (which != 1 && which != 2) return 0;
  const IndexedTable::Number* const cell = FindNumber(kCommon, course_key, which);
  return cell ? cell->tenths : 0;
}

std::string LookupStandardWeighted(std::string_view jyo_cd, std::string_view course_key) {
  return LookupTenths(kWeighted, jyo_cd, course_key);
}

// Takes the course key first and the racecourse code second, the reverse of the non-variant
// lookups. Both are string views, so swapped arguments compile and simply find nothing.
// LookupVariantStandardWeighted has the same order.
std::string LookupVariantStandardTime(std::string_view course_key, std::string_view jyo_cd) {
  return LookupTenths(kVariantTime, jyo_cd, course_key);
}

std::string LookupVariantStandardWeighted(std::string_view course_key, std::string_view jyo_cd) {
  return LookupTenths(kVariantWeighted, jyo_cd, course_key);
}

std::string LookupStandardL3F(std::string_view jyo_cd, std::string_view course_key) {
  // Courses outside 01-10 have no values in this table, so they are answered without a search.
  if (!IsJraCourse(FieldNumber(jyo_cd, 0))) return kNotFoundTenths;
  return LookupTenths(kPaceThreeF, jyo_cd, course_key);
}

// Reads a different table from LookupStandardL3F: turf 1200 at "01" is "354" here and "352" there.
std::string LookupStandardL3F2(std::string_view jyo_cd, std::string_view course_key) {
  return LookupTenths(kLastThreeF, jyo_cd, course_key);
}

// `which` must be exactly "1" or "2"; anything else gives "**", the same answer as a blank cell.
std::string LookupCommonStandard(std::string_view course_key, std::string_view which) {
  int column = 0;
  if (which == "1") column = 1;
  else if (which == "2") column = 2;
  else return kNotFoundTime;
  return FindValue(kCommon, course_key, column, kNotFoundTime);
}

// The UseDistanceMultiplier option is not consulted here, so applying it is up to the caller. The
// result is narrowed to a 32-bit float, and widening the type could shift figures that fall close
// to a rounding boundary.
float DistanceMultiplier(std::string_view course_key) {
  struct Band {
    int from;  // lowest distance of the band
    double value;
  };
  // Bands must stay in descending order, because the search takes the first one whose lower bound
  // the distance reaches. Turf 1900 misses 2000 and gets the 1800 band, 0.99.
  static constexpr Band kTurf[] = {
      {3600, 0.93}, {3400, 0.935}, {3200, 0.94}, {3000, 0.945}, {2600, 0.95}, {2500, 0.96},
      {2400, 0.965}, {2300, 0.97}, {2200, 0.975}, {2000, 0.98}, {1800, 0.99}, {1700, 0.995},
      {1600, 1.0},  {1500, 1.01},  {1400, 1.02},  {1200, 1.025}, {1000, 1.03}};
  // The bounds differ from turf: there is no 2200 band, so dirt 2200 falls to 2100 and gets 0.96,
  // while dirt 1860 gets 0.985 from 1800.
  static constexpr Band kDirt[] = {
      {2600, 0.93},  {2500, 0.94}, {2400, 0.95},  {2300, 0.955}, {2100, 0.96}, {2000, 0.97},
      {1900, 0.975}, {1800, 0.985}, {1700, 0.995}, {1600, 1.0},   {1500, 1.005}, {1400, 1.01},
      {1300, 1.015}, {1200, 1.02}, {1150, 1.025}, {1000, 1.03}};
  constexpr double kShorter = 1.035;  // below 1000 m on either surface

  // Positions count bytes from 1: the surface character takes two in this encoding and the
  // distance the next four.
  const std::string_view surface = CopyView(course_key, 1, 2);
  // A distance that is not a number becomes 0, below every band, and so ends up with kShorter.
  const int distance = StrToIntDef(CopyView(course_key, 3, 4), 0);
  const Band* first = nullptr;
  const Band* last = nullptr;
  if (surface == "芝"_sjv) {
    first = std::begin(kTurf);
    last = std::end(kTurf);
  } else if (surface == "ダ"_sjv) {
    first = std::begin(kDirt);
    last = std::end(kDirt);
  } else {
    // A key that starts with neither surface, an empty one included, leaves the figure unscaled.
    return static_cast<float>(1.0);
  }
  for (const Band* band = first; band != last; ++band)
    if (distance >= band->from) return static_cast<float>(band->value);
  return static_cast<float>(kShorter);
}

}  // namespace kelto
