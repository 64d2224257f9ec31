#pragma once
// What a child window that shows one race (the race card, the race result) offers to the main window's
// race-video poll: its header label texts and its video buttons. The window's caption tells the poll what
// kind of window it is.
#include <string>

class QAbstractButton;

namespace kelto {

class RaceVideoPollTarget {
 public:
  virtual ~RaceVideoPollTarget() = default;
  virtual std::string PollDateLabel() const = 0;       // lbl_Date (CP932)
  virtual std::string PollRaceLabel() const = 0;       // lbl_RaceNum (CP932)
  virtual std::string PollStartTimeLabel() const = 0;  // lbl_h_time (CP932)
  virtual QAbstractButton* RaceVideoButton() = 0;      // btnVtr
  virtual QAbstractButton* PaddockVideoButton() = 0;   // btnPdk; nullptr where the window has none
};

}  // namespace kelto
