#pragma once
// One entry of a horse's race index as the past-run analysis keeps it (PastRun): its runner line, once
// looked up, and what the analysis derives from the line alone whatever today's race, each made when a walk
// first needs it; and what a past race gives each of its runners alike (RaceFacts). Within a read cache
// scope the past-run store (figures/past_run_store.h) keeps them for the scope's later walks.
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "figures/past_run_line.h"
#include "figures/past_run_result.h"
#include "figures/speed_figures.h"
#include "store/text_helpers.h"

namespace kelto::pastrun {

// The value in `slot`, made by `make` the first time it is asked for.
template <class T, class Make>
const T& Once(std::optional<T>& slot, Make make) {
  if (!slot) slot.emplace(make());
  return *slot;
}

// A short text kept in place (a figure, the track variants): up to `N` bytes; a longer one is not kept.
template <std::size_t N = 15>
class ShortText {
 public:
  bool Has() const { return size_ != kNone; }
  std::string_view View() const { return {data_, size_}; }
  void Keep(std::string_view text) {
    if (text.size() > sizeof(data_)) return;
    std::memcpy(data_, text.data(), text.size());
    size_ = static_cast<unsigned char>(text.size());
  }

 private:
  static constexpr unsigned char kNone = 0xFF;
  static_assert(N < kNone);
  char data_[N];
  unsigned char size_ = kNone;
};

// The text in `slot`, made by `make` the first time it is asked for.
template <std::size_t N, class Make>
std::string Once(ShortText<N>& slot, Make make) {
  if (slot.Has()) return std::string(slot.View());
  std::string text = make();
  slot.Keep(text);
  return text;
}

// IntToStr(value) written into `buffer`.
inline std::string_view NumberText(char (&buffer)[16], int value) {
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

// A figure's text, what it reads as (FigureOf) and whether it is a number at all.
struct FigureView {
  std::string_view text;
  int value = kNoFigure;
  bool number = false;
};

inline FigureView ViewOf(std::string_view text) {
  FigureView view{text};
  int value = 0;
  view.number = TryStrToInt(text, value);
  if (view.number) view.value = value;
  return view;
}

// A figure kept in place with what it reads as, read once.
class KeptFigure {
 public:
  bool Has() const { return text_.Has(); }
  FigureView View() const { return {text_.View(), value_, number_}; }
  void Keep(std::string_view text) {
    text_.Keep(text);
    const FigureView view = ViewOf(text);
    value_ = view.value;
    number_ = view.number;
  }
  // A figure of TimeFigureNumber's kind, kept as FigureNumberText's text reads, without the text made first.
  void KeepNumber(int figure) {
    if (figure == kStarsFigure || figure <= kDashesFigure) {
      text_.Keep(figure == kStarsFigure ? "**" : "--");
      value_ = kNoFigure;
      number_ = false;
      return;
    }
    char digits[16];
    text_.Keep(NumberText(digits, figure));  // at most ten digits: always kept
    value_ = figure;
    number_ = true;
  }

 private:
  ShortText<10> text_;
  bool number_ = false;
  int value_ = kNoFigure;
};

// The figure in `slot`, made by `make` the first time it is asked for. A text too long to keep stays in
// `made` (and the view reads it there).
template <class Make>
FigureView Once(KeptFigure& slot, std::string& made, Make make) {
  if (slot.Has()) return slot.View();
  made = make();
  slot.Keep(made);
  return slot.Has() ? slot.View() : ViewOf(made);
}

// The figure in `slot`, made as a number by `make` the first time it is asked for.
template <class Make>
FigureView OnceNumber(KeptFigure& slot, Make make) {
  if (!slot.Has()) slot.KeepNumber(make());
  return slot.View();
}

// One entry of a horse's race index: its runner line, once looked up, and what the analysis derives from the
// line alone (whatever today's race), each made when a walk first needs it. What today's race changes (which
// days count, the figure chosen, the comparisons) is worked out by each walk.
struct PastRun {
  bool found = false;  // a runner line of the horse on that day
  StoredRun line;
  // The race's (as RaceFacts has them): going, track variants.
  ShortText<3> going_turf, going_dirt;
  ShortText<> variants;
  // The first and second four bytes of the variants, trimmed (once `variants_read`).
  ShortText<6> variant, variant2;
  bool variants_read = false;
  KeptFigure class_figure, time_figure, local_figure, jump_figure, second_figure, overseas_figure;
  // Values the row shows no text of, kept as numbers (the inner nullopt: a marker, no number).
  std::optional<std::optional<int>> early_pace, std_diff;
  std::optional<int> std_minus_time, common_time, common_l3f;
  // StandardTimeTenths of the run's course, which three of the values above start from.
  std::optional<int> standard_time;
};

// What a past race gives each of its runners alike, made when a walk first needs it.
struct RaceFacts {
  ShortText<3> going_turf, going_dirt;  // SibaBabaCD, DirtBabaCD
  ShortText<> variants;                 // its track variants
  std::optional<int> top3_arrival;      // AverageTop3TimeByArrival
};

}  // namespace kelto::pastrun
