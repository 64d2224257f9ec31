#pragma once
// Every message box of the program: caption "KELTO2 Ver.2.01", the icon the caller names, CP932 text whose
// lines may be joined by CR LF.
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/message_icon.h"

class QWidget;

namespace kelto {

inline constexpr std::string_view kMessageCaption = "KELTO2 Ver.2.01";

enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MessageResult { kOk, kCancel, kYes, kNo };

// Shows a modal message box and returns the button the user pressed (closing the box counts as the
// last button: Cancel, No or OK). `parent` defaults to the active window.
MessageResult ShowMessage(std::string_view text, MessageIcon icon, MessageButtons buttons = MessageButtons::kOk,
                          QWidget* parent = nullptr);

// Tests: when set, ShowMessage calls the hook instead of showing a box. nullptr restores the real box.
using MessageHook = std::function<MessageResult(const std::string& text, MessageIcon icon, MessageButtons buttons)>;
void SetMessageHookForTests(MessageHook hook);

}  // namespace kelto
