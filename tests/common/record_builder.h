#pragma once
// Records built by hand as the data control hands them over: the record's full length of spaces, its
// two-letter id at bytes 1-2, CR LF at the end, and fields written at record positions the test spells out
// (never taken from the layout tables, so a wrong table cannot pass by agreeing with itself).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelto::test {

// A record of `length` bytes: id, spaces, CR LF.
inline std::string BlankRecord(std::string_view id, std::size_t length) {
  std::string r(length, ' ');
  r.replace(0, 2, id);
  r[length - 2] = '\r';
  r[length - 1] = '\n';
  return r;
}

// Writes `text` at the 1-based record byte `pos`; a field past the record's end is the test's mistake.
inline void Put(std::string& record, int pos, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(pos - 1);
  if (pos < 1 || at + text.size() > record.size()) throw std::out_of_range("field past the record's end");
  record.replace(at, text.size(), text);
}

// The key every race record starts with: DataKubun 3, MakeDate 4, Year 12, MonthDay 16, JyoCD 20, Kaiji 22,
// Nichiji 24, RaceNum 26.
inline void PutRaceKey(std::string& record, std::string_view data_kubun, std::string_view make_date,
                       std::string_view year, std::string_view month_day, std::string_view jyo, std::string_view kaiji,
                       std::string_view nichiji, std::string_view race) {
  Put(record, 3, data_kubun);
  Put(record, 4, make_date);
  Put(record, 12, year);
  Put(record, 16, month_day);
  Put(record, 20, jyo);
  Put(record, 22, kaiji);
  Put(record, 24, nichiji);
  Put(record, 26, race);
}

// v as `width` digits with leading zeros (v from 0 to 10^width - 1).
inline std::string Digits(int v, int width) {
  std::string s(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0 && v > 0; --i, v /= 10) s[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
  return s;
}

// `len` bytes from the 1-based byte `pos` of a line: shorter past its end, empty from beyond it.
inline std::string At(std::string_view line, int pos, int len) {
  if (pos < 1 || static_cast<std::size_t>(pos - 1) >= line.size()) return "";
  return std::string(line.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len)));
}

}  // namespace kelto::test
