#include <gtest/gtest.h>

#include "decoder/frame/frame.h"

namespace {

using decoder::SplitFileName;

void ExpectSplit(const char* path, const char* dir, const char* name, const char* ext) {
  const decoder::FileNameParts p = SplitFileName(path);
  EXPECT_EQ(p.dir, dir) << path;
  EXPECT_EQ(p.name, name) << path;
  EXPECT_EQ(p.ext, ext) << path;
}

TEST(SplitFileName, CutsAPathIntoDirectoryNameAndExtension) {
  ExpectSplit("C:\\A\\B.WAV", "C:\\A\\", "B", ".WAV");
  ExpectSplit("DISK1.WAV", "", "DISK1", ".WAV");
  ExpectSplit("C:TAPE.WAV", "C:", "TAPE", ".WAV");
  ExpectSplit("/home/me/tape1.wav", "/home/me/", "tape1", ".wav");
  ExpectSplit("MYDISK", "", "MYDISK", "");
  ExpectSplit("./tapes/x.y.z", "./tapes/", "x", ".y.z");
  ExpectSplit("", "", "", "");
  // Parts are cut, never refused.
  ExpectSplit("MYLONGDISKNAME.D64X", "", "MYLONGDI", ".D64");
  ExpectSplit((std::string(70, 'd') + "\\N.E").c_str(), std::string(67, 'd').c_str(), "N", ".E");
}

TEST(SplitFileName, CutsBetweenTheCharactersOfAUtf8Name) {
  ExpectSplit("B\xc3\xa4ND \xe2\x98\x83.WAV", "", "B\xc3\xa4ND ",
              ".WAV");  // the snowman goes whole
  ExpectSplit("ABCDEFG\xc3\xa4.D64", "", "ABCDEFG", ".D64");
  ExpectSplit("ABCDEF\xc3\xa4.D64", "", "ABCDEF\xc3\xa4", ".D64");
  ExpectSplit("A.\xf0\x9f\x92\xbe", "", "A", ".");  // a 4-byte character after the dot
  // Bytes that are not UTF-8 are cut where they stand.
  ExpectSplit("ABCDEFG\x84\x84\x84", "", "ABCDEFG\x84", "");
  ExpectSplit("ABCDEFG\xe2\x41\x41", "", "ABCDEFG\xe2", "");
}

TEST(UpperText, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(decoder::UpperText("tape1.wav -s:x\x84\xc3\xa4"), "TAPE1.WAV -S:X\x84\xc3\xa4");
}

TEST(NumberText, IsPlainDecimal) {
  EXPECT_EQ(decoder::NumberText(0), "0");
  EXPECT_EQ(decoder::NumberText(-5), "-5");
  EXPECT_EQ(decoder::NumberText(174848), "174848");
  EXPECT_EQ(decoder::NumberText(INT32_MIN), "-214748364");  // cut to 10 characters
}

TEST(TrimRight, KeepsOneBlankOfABlankText) {
  EXPECT_EQ(decoder::TrimRight("NAME.D64   "), "NAME.D64");
  EXPECT_EQ(decoder::TrimRight("   "), " ");
  EXPECT_EQ(decoder::TrimRight(""), "");
  EXPECT_EQ(decoder::TrimRight(" A B "), " A B");
}

TEST(ShortName, IsTheNameItself) {
  const std::string name = "/home/me/My Recordings/a long tape name.wav";
  EXPECT_EQ(decoder::ShortName(name), name);
}

}  // namespace
