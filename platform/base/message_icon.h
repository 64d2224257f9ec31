#pragma once
// The icon a message box shows. Logic that decides what the user is told names the icon here and hands
// the text to its window, which shows it through platform/ui/message_box.h.
namespace kelto {

enum class MessageIcon { kNone, kInformation, kWarning, kError, kQuestion };

}  // namespace kelto
