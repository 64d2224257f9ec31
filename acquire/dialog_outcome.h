#pragma once
// What a dialog's handler ends with, for its window to carry out: a message box (empty text: none) and
// whether the dialog closes.
#include <string>

#include "platform/base/message_icon.h"

namespace kelto {

struct DialogOutcome {
  std::string message;
  MessageIcon icon = MessageIcon::kNone;
  bool close = false;
};

}  // namespace kelto
