/*
 * Maps each refusal of a tag write to a short English phrase naming why the tag was left as it is.
 */
#include "cli/tag_write_texts.h"

using namespace brindlex;

const char* TagWriteRefusalText(TagWriteRefusal refusal) {
    switch (refusal) {
    // None gives no reason, so it falls through to the empty text below.
    case TagWriteRefusal::None: break;
    case TagWriteRefusal::Unreadable: return "the tag cannot be read";
    case TagWriteRefusal::UnknownVersion: return "a version other than 2.3 and 2.4";
    case TagWriteRefusal::UnknownFlags: return "header flags of no known meaning";
    case TagWriteRefusal::Crc: return "the tag carries a CRC";
    case TagWriteRefusal::EncryptedOrGrouped: return "a frame to change is encrypted or grouped";
    case TagWriteRefusal::UndecodableFrame: return "a comment frame cannot be decoded";
    case TagWriteRefusal::NoNewFile: return "the tag outgrew its room and the folder takes no new file";
    }
    // Also reached by any value not listed above.
    return "";
}
