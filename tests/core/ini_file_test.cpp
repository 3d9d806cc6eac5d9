/*
 * Checks IniFile's round trip: Load and Parse keep comments, section and key order and unknown
 * keys, lookups ignore the case of section and key, and values keep their spaces. Save creates
 * missing folders, a missing file loads as empty, and a file standing in a folder's place makes
 * Save fail.
 */
#include "core/platform/ini_file.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

using namespace brindlex;

TEST(IniFile, KeepsOrderUnknownKeysAndVerbatimValues) {
    TempDir dir;
    const std::string path = dir.file("sub/dir/brindlex.ini");
    // The [Settings] line ends in CRLF, which the saved text turns into a plain newline.
    WriteText(dir.file("seed.ini"), "; comment\n[Other]\nX=1\n\n[Settings]\r\nWindow=10,20,800,600\nUnknown= keep me \nD0=/a\n");
    IniFile seed(dir.file("seed.ini"));
    ASSERT_EQ(seed.Load(), 0);
    EXPECT_EQ(seed.ReadString("settings", "WINDOW", "-"), "10,20,800,600");
    EXPECT_EQ(seed.ReadString("Settings", "Unknown", "-"), " keep me ");
    EXPECT_EQ(seed.ReadString("Settings", "Missing", "-"), "-");
    EXPECT_TRUE(seed.HasKey("Other", "x"));

    seed.WriteString("Settings", "D0", "/b,c=d");
    seed.WriteString("Settings", "LastDir", "/music");
    seed.WriteString("New", "K", "");
    IniFile copy(path);
    copy.Parse(seed.Text());
    ASSERT_EQ(copy.Save(), 0);  // creates the folder

    IniFile back(path);
    ASSERT_EQ(back.Load(), 0);
    // The saved text puts a blank line before each section, adds a new key at the end of its
    // section and a new section at the end of the file.
    EXPECT_EQ(back.Text(),
              "; comment\n\n[Other]\nX=1\n\n[Settings]\nWindow=10,20,800,600\nUnknown= keep me \nD0=/b,c=d\n"
              "LastDir=/music\n\n[New]\nK=\n");
    back.DeleteKey("Settings", "d0");
    EXPECT_FALSE(back.HasKey("Settings", "D0"));
}

TEST(IniFile, MissingFileIsEmptyAndUnwritableFolderFails) {
    TempDir dir;
    IniFile none(dir.file("none.ini"));
    EXPECT_EQ(none.Load(), 0);
    EXPECT_EQ(none.ReadString("Settings", "Window", "-"), "-");
    WriteText(dir.file("file"), "");
    IniFile bad(dir.file("file/inside.ini"));  // a file stands where the folder should be
    EXPECT_NE(bad.Save(), 0);
}
