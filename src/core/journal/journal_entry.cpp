#include "core/journal/journal_entry.h"

namespace brindlex {

FileStamp StampOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), st.st_size,
            int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

JournalEntry::~JournalEntry() = default;
void JournalEntry::BeforeSplice(const SpliceRecord&) {}
void JournalEntry::BeforeTempFile(const std::string&) {}
void JournalEntry::SpliceDone(const struct stat&) {}

} // namespace brindlex
