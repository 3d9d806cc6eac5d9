#include "core/batch/folder_scan.h"

#include "core/batch/file_list.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"

namespace brindlex {

bool ScanFolder(const std::string& folder, const std::string& extension, std::size_t batchSize,
                const std::function<void(std::vector<ScannedFile>&&)>& onBatch, const std::atomic<bool>& cancel) {
    if (batchSize == 0) batchSize = 1;
    const std::vector<std::string> names = ListFiles(folder, extension);
    std::vector<ScannedFile> batch;
    for (const std::string& name : names) {
        if (cancel.load(std::memory_order_relaxed)) return false;
        ScannedFile row{name, ReadId3v1Tag(JoinPath(folder, name)), false};
        row.HasTag = row.Tag.IsTagged();
        batch.push_back(std::move(row));
        if (batch.size() == batchSize) {
            onBatch(std::move(batch));
            batch.clear();
        }
    }
    if (!batch.empty()) onBatch(std::move(batch));
    return !cancel.load(std::memory_order_relaxed);
}

std::string ProposedNameFromTag(const ScannedFile& file, const NameRules& rules) {
    const std::string built = BuildFileName(file.Tag, rules.Pattern, rules.ProtectedWords, rules.Modes);
    return built.empty() ? file.Name : ToUtf8(built);
}

} // namespace brindlex
