// A tiny tmpfs for full-disk cases: files are written onto it, the rest of its space is taken by a
// filler, and the next page any file needs is refused with ENOSPC.
#pragma once

#include "support/test_files.h"

#include <cstddef>
#include <string>

class SmallDisk {
public:
    // Mounts a tmpfs of `bytes` on a fresh folder; unmounted at scope end.
    explicit SmallDisk(size_t bytes = 256 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // False where this process may not mount (not root, or a sandbox that refuses): skip then.
    bool mounted() const { return mounted_; }
    const std::string& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    // Takes every free page with a filler file.
    void Fill();

private:
    TempDir dir_;
    bool mounted_ = false;
};
