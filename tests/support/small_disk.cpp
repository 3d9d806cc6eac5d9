/*
 * Mounts a size-limited tmpfs over a TempDir folder so that writes can run out of space. The
 * destructor unmounts first; the folder member is removed only afterwards.
 */
#include "support/small_disk.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

SmallDisk::SmallDisk(size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    // If mounting fails, mounted_ stays false and the folder stays an ordinary one.
    mounted_ = ::mount("brindlex-small-disk", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unmounts even while files are still open.
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
    const int fd = ::open(file(".filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    // Page by page, then byte by byte for what a short write left.
    for (size_t n : {block.size(), size_t{1}}) {
        while (::write(fd, block.data(), n) > 0) {
        }
    }
    ::close(fd);
}
