/*
 * Holds one process-wide message handler that prints to stderr by default; SetMessageHandler swaps
 * it and ShowMessage calls it.
 */
#include "core/platform/messages.h"

#include <cstdio>
#include <utility>

namespace brindlex {

namespace {
MessageHandler& CurrentHandler() {
    static MessageHandler handler = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    return handler;
}
} // namespace

MessageHandler SetMessageHandler(MessageHandler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

void ShowMessage(const std::string& text) {
    // An empty handler drops messages.
    if (CurrentHandler()) CurrentHandler()(text);
}

} // namespace brindlex
