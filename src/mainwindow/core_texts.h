// The core's user texts (system error texts, removal outcomes, the MPEG information line) as the
// window shows them: through the window's catalogue. The core and brindlex-cli keep the designed
// texts; each is matched here to its English source text, and the catalogue of the window's
// language gives the text shown (the Polish catalogue the designed text again).
#pragma once

#include <QString>

#include <string>

// The window's text for a text of the core (UTF-8). A text the table does not know is shown
// as it stands.
QString CoreText(const std::string& text);
