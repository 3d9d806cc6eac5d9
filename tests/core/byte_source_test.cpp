// The bytes a head-cached file gives are the file's, wherever a read falls: in its first bytes,
// in its last 4 KiB (read once), across either edge, past the end; View shows the first bytes only.
#include "core/platform/byte_source.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace brindlex;

TEST(HeadCachedSource, ReadsGiveTheFilesBytes) {
    TempDir dir;
    Bytes bytes(20000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    WriteBytes(dir.file("a"), bytes);
    FileHandle file;
    struct stat st {};
    ASSERT_EQ(OpenRegularFileForReading(file, dir.file("a"), st), 0);
    const HeadCachedSource source(file, st.st_size, 1000);
    const int64_t size = 20000, tail = size - 4096;
    const struct {
        int64_t offset;
        size_t n;
    } reads[] = {{0, 10},     {990, 20},         {5000, 300},     {size - 128, 128}, {tail - 2, 10}, {tail, 4096},
                 {size - 4, 8}, {size, 4},         {size + 10, 4},  {12000, 0},        {tail + 100, 0}, {0, 1000}};
    for (const auto& r : reads) {
        SCOPED_TRACE(std::to_string(r.offset) + " " + std::to_string(r.n));
        Bytes got(r.n + 1, 0xEE);
        const int64_t n = source.ReadAt(got.data(), r.n, r.offset);
        const int64_t expected = std::clamp<int64_t>(size - r.offset, 0, static_cast<int64_t>(r.n));
        ASSERT_EQ(n, expected);
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, bytes.begin() + std::min(r.offset, size)));
        EXPECT_EQ(got[static_cast<size_t>(n)], 0xEE);  // nothing written past what was read
    }
    EXPECT_NE(source.View(0, 1000), nullptr);
    EXPECT_EQ(source.View(999, 2), nullptr);
    EXPECT_EQ(source.View(size - 128, 128), nullptr);
}
