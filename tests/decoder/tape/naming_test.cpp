/*
 * Tests how the image file gets its name and is created by NameImageFile. A name already in the
 * settings, or label naming, skips the prompt; otherwise the user is offered DefaultImageName and
 * may type another. If the file exists, the user is asked whether to replace it, unless
 * OverwriteImages is set, and a no leads to a prompt for a new name. Answers come from scripted
 * keys or, in plain mode, from console lines, and must be queued before the call in the order they
 * are asked for.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "decoder/tape/tape.h"
#include "tests/support/recording.h"

namespace {

namespace fs = std::filesystem;
namespace key = platform::key;
using testing_support::ReadText;
using testing_support::RecordingTest;
using testing_support::WriteFile;

class NamingTest : public RecordingTest, public ::testing::Test {
 protected:
  NamingTest() { d.Settings.DefaultImageName = "TAPE1.D64"; }
  // Collects the rows written so far. LineRow is the next row to be written, so it is left out.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 1; r < d.Out.LineRow; ++r) rows.push_back(mh.Row(r));
    return rows;
  }
};

TEST_F(NamingTest, EnterTakesTheOfferedName) {
  OpenLog();
  mh.keyboard.Press(key::kEnter);
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_TRUE(d.Run.ImageFileOpen);
  EXPECT_TRUE(fs::exists("TAPE1.D64"));
  // The answer goes on the prompt's own line.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Please enter disk image name: TAPE1.D64"}));
  EXPECT_EQ(
      Log(),
      "Please enter disk image name: TAPE1.D64\r\n\r\nTAPE1.D64 entered as disk image name.\r\n");
  EXPECT_FALSE(mh.screen.CursorVisible());
}

TEST_F(NamingTest, AShortNameDropsTheDirectoryAndKeeps8Dot3) {
  OpenLog();
  // The directory goes, the name is cut to eight characters, MYLONGDI, and the extension stays.
  mh.keyboard.Type("C:\\IMAGES\\MYLONGDISKNAME.D64");
  mh.keyboard.Press(key::kEnter);
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_EQ(d.Settings.ImageName, "MYLONGDI.D64");
  EXPECT_TRUE(fs::exists("MYLONGDI.D64"));
  // The log has the prompt as it was written, with the offered name.
  EXPECT_EQ(Log().substr(0, 41), "Please enter disk image name: TAPE1.D64\r\n");
}

TEST_F(NamingTest, ALongNameIsTakenWholeWithItsDirectory) {
  // The directory must exist beforehand, because a long name keeps its path and the file is
  // created inside it.
  fs::create_directory("images");
  d.Settings.LongNames = true;
  mh.keyboard.Type("images/My Long Disk Name.d64");
  mh.keyboard.Press(key::kEnter);
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_TRUE(fs::exists("images/My Long Disk Name.d64"));
}

TEST_F(NamingTest, TheSaveAsNameAndLabelNamingAskNothing) {
  d.Settings.ImageName = "MINE.D64";
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_TRUE(fs::exists("MINE.D64"));
  WriteFile("temp9876.d64", std::string("earlier"));
  RecordingTest label;
  // Overwriting is switched on because the working file of label naming exists already. Its size
  // of 0 below shows that it was replaced.
  label.d.Settings.NameFromLabel = label.d.Settings.OverwriteImages = true;
  ASSERT_TRUE(decoder::NameImageFile(label.d));
  EXPECT_EQ(label.d.Settings.ImageName, "temp9876.d64");
  EXPECT_EQ(fs::file_size("temp9876.d64"), 0u);
  EXPECT_EQ(label.mh.Row(1), "");
  // No keys were scripted, so any attempt to read one would show up in these counts.
  EXPECT_EQ(mh.keyboard.reads_past_end() + label.mh.keyboard.reads_past_end(), 0);
}

TEST_F(NamingTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  WriteFile("TAPE1.D64", std::string("keep"));
  mh.keyboard.Press(key::kEnter);  // the offered name
  mh.keyboard.Press('x');          // neither y nor n: asked again
  mh.keyboard.Press(key::kEnter);
  mh.keyboard.Press(key::kEnter);  // the offered y
  ASSERT_TRUE(decoder::NameImageFile(d));
  // Creating the file empties it, so a size of 0 is the sign that the old contents were replaced.
  EXPECT_EQ(fs::file_size("TAPE1.D64"), 0u);
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], "File TAPE1.D64 exists. Overwrite (y/n)? x");
  EXPECT_EQ(rows[2], "File TAPE1.D64 exists. Overwrite (y/n)? y");
}

// A keyboard that notes where the cursor is whenever a key is read.
class WatchingKeyboard : public platform::Keyboard {
 public:
  WatchingKeyboard(platform::ScriptedKeyboard& keys, const platform::TextScreen& screen)
      : keys_(keys), screen_(screen) {}
  bool KeyPressed() override { return keys_.KeyPressed(); }
  // The column is noted before the key is handed on, so it shows where the cursor stood while the
  // user was being waited for. Columns count from 1, which leaves 0 free to mean hidden.
  uint8_t ReadKey() override {
    columns.push_back(screen_.CursorVisible() ? screen_.WhereX() : 0);
    return keys_.ReadKey();
  }
  std::vector<int> columns;  // 0 where the cursor was hidden

 private:
  platform::ScriptedKeyboard& keys_;
  const platform::TextScreen& screen_;
};

TEST_F(NamingTest, AnswersAreTypedWithTheCursorOnTheirField) {
  WriteFile("TAPE1.D64", std::string("keep"));
  WatchingKeyboard keyboard(mh.keyboard, mh.screen);
  platform::Host host{mh.screen, keyboard, mh.ticks, mh.speaker, nullptr};
  // A second decoder on the same screen and keys, differing in that its key reads pass through the
  // watching keyboard.
  decoder::Decoder watched(host);
  watched.Settings.DefaultImageName = "TAPE1.D64";
  mh.keyboard.Press(key::kEnter);  // the name offered
  mh.keyboard.Press(key::kEsc);    // no answer: asked again
  mh.keyboard.Press('n');
  mh.keyboard.Press(key::kEnter);
  mh.keyboard.Type("OTHER.D64");
  mh.keyboard.Press(key::kEnter);
  ASSERT_TRUE(decoder::NameImageFile(watched));
  EXPECT_EQ(ReadText("TAPE1.D64"), "keep");
  EXPECT_TRUE(fs::exists("OTHER.D64"));
  EXPECT_EQ(watched.Settings.ImageName, "OTHER.D64");
  // The name field after the 30-character prompt; the y after the question;
  // the new name after its prompt, moving on as it is typed.
  const std::vector<int> expected = {31, 41, 41, 41, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
  EXPECT_EQ(keyboard.columns, expected);
  EXPECT_FALSE(mh.screen.CursorVisible());
}

TEST_F(NamingTest, ANewNameThatExistsTooIsQuestionedInTurn) {
  WriteFile("TAPE1.D64", std::string("keep"));
  // In lower case on purpose: typing OTHER.D64 must still find it, so names are compared without
  // regard to case. Otherwise the second n would have no question to answer.
  WriteFile("other.d64", std::string("also"));
  mh.keyboard.Press(key::kEnter);
  mh.keyboard.Press('n');
  mh.keyboard.Press(key::kEnter);
  mh.keyboard.Type("OTHER.D64");
  mh.keyboard.Press(key::kEnter);
  mh.keyboard.Press('n');
  mh.keyboard.Press(key::kEnter);
  mh.keyboard.Type("THIRD.D64");
  mh.keyboard.Press(key::kEnter);
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_EQ(ReadText("other.d64"), "also");
  EXPECT_TRUE(fs::exists("THIRD.D64"));
}

TEST_F(NamingTest, OverwriteReplacesWithoutAQuestion) {
  WriteFile("TAPE1.D64", std::string("old"));
  d.Settings.OverwriteImages = true;
  mh.keyboard.Press(key::kEnter);
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_EQ(fs::file_size("TAPE1.D64"), 0u);
  // The one row is the name prompt, so no question about overwriting was shown.
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(NamingTest, ANameThatCannotBeCreatedEndsTheRun) {
  OpenLog();
  d.Settings.ImageName = "NODIR\\X.D64";
  // Long names keep the directory part, and NODIR was never made, so the file cannot be created. A
  // short name would have lost the directory and succeeded.
  d.Settings.LongNames = true;
  EXPECT_FALSE(decoder::NameImageFile(d));
  EXPECT_EQ(d.Run.ErrorText, "Illegal filename, file not created.");
  EXPECT_FALSE(d.Run.ImageFileOpen);
  // The name is logged before the file is created, so the line is there even though creation
  // fails.
  EXPECT_EQ(Log(), "NODIR\\X.D64 entered as disk image name.\r\n");
}

TEST_F(NamingTest, InPlainModeTheEndOfInputReplacesNothingAndSaysSo) {
  WriteFile("TAPE1.D64", std::string("keep"));
  mh.UsePlainMode();
  OpenLog();
  // With no answers queued, input ends at once. The offered name is still taken, but the question
  // counts as n and not as the y on offer, and the new name stays empty, which ends the run.
  ASSERT_FALSE(decoder::NameImageFile(d));
  EXPECT_EQ(ReadText("TAPE1.D64"), "keep");
  EXPECT_EQ(d.Run.ErrorText, "Could not create file.");
  // The answer taken, not the one offered.
  const std::vector<std::string> transcript = {"Please enter disk image name: TAPE1.D64",
                                               "",
                                               "File TAPE1.D64 exists. Overwrite (y/n)? n",
                                               "",
                                               "Please enter new image name: ",
                                               ""};
  EXPECT_EQ(mh.console.lines, transcript);
  EXPECT_NE(Log().find("File TAPE1.D64 exists. Overwrite (y/n)? n\r\n"), std::string::npos);
}

TEST_F(NamingTest, TheTranscriptShowsTheAnswerTyped) {
  WriteFile("TAPE1.D64", std::string("old"));
  mh.UsePlainMode();
  OpenLog();
  // The empty line accepts the offered name, and the y answers the question that follows.
  mh.console.answers = {"", "y"};
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_EQ(mh.console.lines[2], "File TAPE1.D64 exists. Overwrite (y/n)? y");
  EXPECT_NE(Log().find("File TAPE1.D64 exists. Overwrite (y/n)? y\r\n"), std::string::npos);
}

TEST_F(NamingTest, ReplacingWithoutAQuestionSparesTheRunsOwnImages) {
  WriteFile("TAPE1.D64", std::string("first disk"));
  // TAPE1.D64 now counts as this run's own, while OLD.D64 below does not. Overwriting therefore
  // moves the first to TAPE1_2.D64 and replaces the second.
  decoder::RememberImage(d, "TAPE1.D64");
  WriteFile("OLD.D64", std::string("an older run's"));
  d.Settings.OverwriteImages = true;
  d.Settings.ImageName = "TAPE1.D64";
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_EQ(d.Settings.ImageName, "TAPE1_2.D64");
  EXPECT_EQ(ReadText("TAPE1.D64"), "first disk");
  // The first call left the file open, and the next one creates its file through the same
  // ImageFile.
  d.Run.ImageFile.Close();
  d.Settings.ImageName = "OLD.D64";
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_EQ(fs::file_size("OLD.D64"), 0u);
}

TEST_F(NamingTest, InPlainModeAnEmptyLineAcceptsTheOffers) {
  WriteFile("TAPE1.D64", std::string("old"));
  mh.UsePlainMode();
  // Two empty lines, one for the name and one for the y. An empty line accepts what is offered,
  // whereas the end of input would have refused to overwrite.
  mh.console.answers = {"", ""};
  ASSERT_TRUE(decoder::NameImageFile(d));
  EXPECT_EQ(fs::file_size("TAPE1.D64"), 0u);
}

}  // namespace
