// The engines' few user messages ("???" from the trailer writer). The window installs a
// handler that shows a message box; the command line prints to stderr; tests record them.
#pragma once

#include <functional>
#include <string>

namespace brindlex {

using MessageHandler = std::function<void(const std::string& text)>;

// Installs the handler and returns the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);
void ShowMessage(const std::string& text);

} // namespace brindlex
