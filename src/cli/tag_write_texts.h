// The English words of the tag writes' outcomes, shared by the commands that write tags.
#pragma once

#include "core/id3v2/tag_writer.h"

// Why an ID3v2 tag was left as it is.
const char* TagWriteRefusalText(brindlex::TagWriteRefusal refusal);
