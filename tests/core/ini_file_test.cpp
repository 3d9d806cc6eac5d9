#include "core/platform/ini_file.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

using namespace brindlex;

TEST(IniFile, KeepsOrderUnknownKeysAndVerbatimValues) {
    TempDir dir;
    const std::string path = dir.file("sub/dir/brindlex.ini");
    WriteText(dir.file("seed.ini"), "; comment\n[Other]\nX=1\n\n[Settings]\r\nWindow=10,20,800,600\nUnknown= keep me \nD0=/a\n");
    IniFile seed(dir.file("seed.ini"));
    ASSERT_EQ(seed.load(), 0);
    EXPECT_EQ(seed.readString("settings", "WINDOW", "-"), "10,20,800,600");
    EXPECT_EQ(seed.readString("Settings", "Unknown", "-"), " keep me ");
    EXPECT_EQ(seed.readString("Settings", "Missing", "-"), "-");
    EXPECT_TRUE(seed.hasKey("Other", "x"));

    seed.writeString("Settings", "D0", "/b,c=d");
    seed.writeString("Settings", "LastDir", "/music");
    seed.writeString("New", "K", "");
    IniFile copy(path);
    copy.parse(seed.text());
    ASSERT_EQ(copy.save(), 0);  // creates the folder

    IniFile back(path);
    ASSERT_EQ(back.load(), 0);
    EXPECT_EQ(back.text(),
              "; comment\n\n[Other]\nX=1\n\n[Settings]\nWindow=10,20,800,600\nUnknown= keep me \nD0=/b,c=d\n"
              "LastDir=/music\n\n[New]\nK=\n");
    back.deleteKey("Settings", "d0");
    EXPECT_FALSE(back.hasKey("Settings", "D0"));
}

TEST(IniFile, MissingFileIsEmptyAndUnwritableFolderFails) {
    TempDir dir;
    IniFile none(dir.file("none.ini"));
    EXPECT_EQ(none.load(), 0);
    EXPECT_EQ(none.readString("Settings", "Window", "-"), "-");
    WriteText(dir.file("file"), "");
    IniFile bad(dir.file("file/inside.ini"));  // a file stands where the folder should be
    EXPECT_NE(bad.save(), 0);
}
