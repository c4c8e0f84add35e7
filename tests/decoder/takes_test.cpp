// Takes merged (-M) through the real program: two plays of one tape, each
// failing a different disk, give every disk; a play that is clean gives what
// recovery mode alone gives; takes that cannot be merged are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/program.h"
#include "tests/support/program_test.h"
#include "tests/support/tape_recording.h"
#include "tests/support/temp_dir.h"
#include "tools/d64/d64.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EventLines;
using testing_support::ProgramResult;
using testing_support::ReadBytes;
using testing_support::Record;
using testing_support::Recording;

// The disk's label, in the directory sector, padded with shifted spaces.
void Label(std::vector<uint8_t>& disk, const std::string& name) {
  constexpr size_t kLabelOffset = 91536;
  for (size_t i = 0; i < 16; ++i) {
    disk[kLabelOffset + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0xA0;
  }
}

class TakesTest : public testing_support::ProgramTest {
 protected:
  void SetUp() override {
    for (uint32_t i = 0; i < 3; ++i) {
      disks_.push_back(d64::TextDisk(i + 1));
      Label(disks_.back(), "DISK " + std::to_string(i + 1));
    }
  }
  // A play whose dropout ruins the first segment of one disk.
  Recording Damaged(int disk, uint32_t seed) const {
    Recording r;
    r.signal.noise = 0.02;
    r.signal.seed = seed;
    r.damage.dropouts = {{disk, 1, 500, 40}};
    return r;
  }
  // Every disk's image, found by the name its label gives.
  void ExpectEveryDisk(const std::string& what) const {
    for (size_t i = 0; i < disks_.size(); ++i) {
      const std::string name = "DISK_" + std::to_string(i + 1) + ".D64";
      ASSERT_TRUE(fs::exists(name)) << what << ": " << name;
      EXPECT_EQ(ReadBytes(name), disks_[i]) << what << ": " << name;
    }
  }

  std::vector<std::vector<uint8_t>> disks_;
};

TEST_F(TakesTest, TwoTakesFailingDifferentDisksGiveEveryDisk) {
  Record("first.wav", disks_, Damaged(2, 3));
  // The second play is faster, turned over and fails the third disk; bits
  // flipped in the first disk's second segment fail that one too.
  Recording second = Damaged(3, 4);
  second.signal.speed = 1.03;
  second.signal.invert = true;
  for (int i = 0; i < 6; ++i) second.damage.flips.push_back({1, 2, 300 + 97 * size_t(i), i});
  Record("second.wav", disks_, second);
  for (const char* take : {"first.wav", "second.wav"}) {
    EXPECT_EQ(Decode({"-A", "-I", take}).status, 1) << take << " alone fails a disk";
  }
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.path().extension() == ".D64") fs::remove(entry.path());
  }
  const ProgramResult r = Decode({"-M", "-I", "-L:takes.log", "first.wav", "second.wav"});
  EXPECT_EQ(r.status, 0) << r.out;
  ExpectEveryDisk("merged");
  const std::string log = testing_support::ReadText("takes.log");
  for (const char* line : {"Takes merged:", "Disk 1, DISK_1.D64: every segment from take 1.",
                           "Disk 2, DISK_2.D64: every segment from take 2.",
                           "Disk 3, DISK_3.D64: every segment from take 1.",
                           // The first disk, read again in the second take, is not repaired.
                           "Recovery: segment 2 failed its check byte; an earlier take proved "
                           "the disk, no repair is sought"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(testing_support::CountLines(r.out, "Proved from take 1; read again, not kept"), 2u)
      << r.out;
  // The first and third disks, proved by the first take, fail in the
  // second: no error.
  EXPECT_EQ(testing_support::CountLines(
                r.out, "Not read cleanly in this take; the image proved before stands"),
            2u)
      << r.out;
  EXPECT_EQ(testing_support::CountLines(r.out, "Decoding error: Failed checksum in segment"), 1u)
      << "only the first take's failure of the second disk\n"
      << r.out;
  EXPECT_FALSE(fs::exists("take9876.d64"));
}

// Two disks that begin alike (two blank disks, the same or with labels of
// their own) are told apart by their place on the tape: the second, failed
// in the first take, is read from a second take of the whole tape, whose
// first disk may fail, or of its last part.
TEST_F(TakesTest, DisksThatBeginAlikeAreToldApartByTheirPlace) {
  const std::vector<uint8_t> blank = d64::EmptyDisk("BLANK", "01");
  std::vector<uint8_t> programs = d64::TextDisk(9);
  Label(programs, "PROGRAMS");
  struct Case {
    const char* what;
    const char* second_label;
    bool whole;        // the second take holds the whole tape, or its last two disks
    int second_fails;  // the disk of the second take ruined, 0 for none
  };
  const Case cases[] = {
      {"the whole tape again", "BLANK", true, 0},
      {"the whole tape, failing its first disk", "BLANK", true, 1},
      {"the tape from the failed disk on", "BLANK", false, 0},
      {"labels of their own, the whole tape", "EMPTY", true, 0},
      {"labels of their own, the whole tape failing its first disk", "EMPTY", true, 1},
      {"labels of their own, from the failed disk on", "EMPTY", false, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> second_blank = d64::EmptyDisk(c.second_label, "01");
    const std::vector<std::vector<uint8_t>> tape = {blank, second_blank, programs};
    Record("first.wav", tape, Damaged(2, 8));
    Recording second = Damaged(c.second_fails, 9);
    if (c.second_fails == 0) second.damage.dropouts.clear();
    second.signal.speed = 1.02;
    Record("second.wav", c.whole ? tape : std::vector{second_blank, programs}, second);
    const ProgramResult r = Decode({"-M", "-I", "-L:takes.log", "first.wav", "second.wav"});
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out;
    const std::string second_name =
        std::string(c.second_label) == "BLANK" ? "BLANK_2.D64" : "EMPTY.D64";
    const std::pair<std::string, std::vector<uint8_t>> images[] = {
        {"BLANK.D64", blank}, {second_name, second_blank}, {"PROGRAMS.D64", programs}};
    for (const auto& [name, disk] : images) {
      ASSERT_TRUE(fs::exists(name)) << c.what << ": " << name << "\n" << r.out;
      EXPECT_EQ(ReadBytes(name), disk) << c.what << ": " << name;
    }
    size_t images_left = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
      images_left += entry.path().extension() == ".D64" ? 1 : 0;
    }
    EXPECT_EQ(images_left, 3u) << c.what << ": one image a disk";
    // The account numbers the disks in tape order.
    const std::string log = testing_support::ReadText("takes.log");
    const std::string account = log.substr(std::min(log.find("Takes merged:"), log.size()));
    for (const std::string& line :
         {std::string("Disk 1, BLANK.D64: every segment from take 1."),
          "Disk 2, " + second_name + ": every segment from take 2.",
          std::string("Disk 3, PROGRAMS.D64: every segment from take 1.")}) {
      EXPECT_NE(account.find(line), std::string::npos) << c.what << ": " << line << "\n" << log;
    }
    EXPECT_EQ(account.find("Disk 4"), std::string::npos) << c.what << "\n" << log;
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.path().extension() == ".D64") fs::remove(entry.path());
    }
  }
}

// A disk whose first header no take could read is missing from the run,
// and the run says so; where another take read that stretch of the tape
// cleanly, the block was that take's disk.
TEST_F(TakesTest, ABlockNoTakeReadFailsTheRun) {
  Recording unreadable;
  unreadable.damage.names = {{2, 1, "GARBAGE"}};
  Record("unreadable.wav", disks_, unreadable);
  unreadable.signal.speed = 1.02;
  Record("unreadable_too.wav", disks_, unreadable);
  Recording clean;
  clean.signal.speed = 1.02;
  Record("clean.wav", disks_, clean);
  const std::string says =
      "A block between disk 1 and disk 2 was read in no take: a disk may be missing there";
  struct Case {
    const char* second;
    int status;
  };
  for (const Case& c : {Case{"unreadable_too.wav", 1}, Case{"clean.wav", 0}}) {
    const ProgramResult r = Decode({"-M", "-I", "-L:takes.log", "unreadable.wav", c.second});
    EXPECT_EQ(r.status, c.status) << c.second << "\n" << r.out;
    const std::string log = testing_support::ReadText("takes.log");
    const size_t said = log.find(says);
    EXPECT_EQ(said != std::string::npos, c.status == 1) << c.second << "\n" << log;
    EXPECT_EQ(said, log.rfind(says)) << "said once\n" << log;
    if (c.status == 0) ExpectEveryDisk(c.second);
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.path().extension() == ".D64") fs::remove(entry.path());
    }
  }
}

// Bits flipped in six bytes of a segment of disk 2, from byte first on: more
// than the repair search finds alone.
std::vector<tapesynth::BitFlip> Flips(int segment, size_t first) {
  std::vector<tapesynth::BitFlip> flips;
  for (int i = 0; i < 6; ++i) flips.push_back({2, segment, first + 97 * static_cast<size_t>(i), i});
  return flips;
}

// A disk that fails in both takes, each damaged elsewhere, is rebuilt from
// their pieces: a whole segment where the other take read it, the bits of
// one segment where the two were damaged in different places.
TEST_F(TakesTest, ADiskFailingInEveryTakeIsRebuiltFromTheirPieces) {
  struct Case {
    const char* what;
    std::vector<tapesynth::BitFlip> first;
    std::vector<tapesynth::BitFlip> second;
    std::vector<tapesynth::SegmentDropout> second_dropouts;
    const char* log;
    const char* account;
  };
  const Case cases[] = {
      {"different segments",
       Flips(1, 300),
       Flips(2, 700),
       {},
       "Disk 2: segment 1 from take 2, segment 2 from take 1, segment 3 from take 1",
       "Disk 2, DISK_2.D64: segment 1 from take 2, segment 2 from take 1, segment 3 from take 1."},
      {"one segment, different bits",
       Flips(1, 300),
       Flips(1, 2000),
       {},
       "Disk 2: segment 1 combined from takes 1 and 2",
       "Disk 2, DISK_2.D64: segment 1 combined from takes 1 and 2, segment 2 from take 1, segment "
       "3 from take 1. Repaired: segment 1 ("},
      // The second take loses the wave too long to repair in its first
      // segment, which the first take read; it reads on to the last, which
      // only it reads cleanly.
      {"a take ending the disk early",
       Flips(3, 300),
       {},
       {{2, 1, 500, 40}},
       "Takes: segment 1 is taken from take 1, which read it cleanly",
       "Disk 2, DISK_2.D64: segment 1 from take 1, segment 2 from take 2, segment 3 from take 2."},
  };
  for (const Case& c : cases) {
    Recording first = Damaged(2, 6);
    first.damage.dropouts.clear();
    first.damage.flips = c.first;
    Recording second = Damaged(2, 7);
    second.damage.dropouts = c.second_dropouts;
    second.damage.flips = c.second;
    second.signal.speed = 0.98;
    Record("first.wav", disks_, first);
    Record("second.wav", disks_, second);
    for (const char* take : {"first.wav", "second.wav"}) {
      EXPECT_EQ(Decode({"-A", "-I", take}).status, 1) << c.what << ": " << take << " alone";
    }
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.path().extension() == ".D64") fs::remove(entry.path());
    }
    const ProgramResult r = Decode({"-M", "-I", "-L:takes.log", "first.wav", "second.wav"});
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out;
    ExpectEveryDisk(c.what);
    const std::string log = testing_support::ReadText("takes.log");
    EXPECT_NE(log.find(c.log), std::string::npos) << c.what << "\n" << log;
    // The run's account of every disk, after the takes.
    const std::string account = log.substr(std::min(log.find("Takes merged:"), log.size()));
    for (const char* line : {"Disk 1, DISK_1.D64: every segment from take 1", c.account,
                             "Disk 3, DISK_3.D64: every segment from take 1"}) {
      EXPECT_NE(account.find(line), std::string::npos) << c.what << ": " << line << "\n" << log;
    }
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.path().extension() == ".D64") fs::remove(entry.path());
    }
  }
}

size_t Count(const std::vector<std::string>& events, const std::string& part) {
  return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const std::string& e) {
    return e.find(part) != std::string::npos;
  }));
}

// One image event a disk over the takes, with the take its image came from;
// a disk an earlier take proved is not told again; a disk no take proved is
// told failed once, after the last take.
TEST_F(TakesTest, MergedEventsTellEachDiskOnce) {
  struct Case {
    const char* what;
    Recording first;
    Recording second;
    int status;
    std::vector<std::string> images;  // each image event, in order
    size_t second_take_disks;
  };
  Recording crc_wrong;  // the check bytes hold, the disk's CRC does not
  crc_wrong.damage.flips = {{2, 3, 300, 0, true}, {2, 3, 301, 0, true}};
  Recording second = Damaged(3, 4);
  second.signal.speed = 1.03;
  const Case cases[] = {
      {"each take fails another disk",
       Damaged(2, 3),
       second,
       0,
       {R"("image_proved","disk":1,"image":"DISK_1.D64","label":"DISK 1","take":1})",
        R"("image_proved","disk":3,"image":"DISK_3.D64","label":"DISK 3","take":1})",
        R"("image_proved","disk":1,"image":"DISK_2.D64","label":"DISK 2","take":2})"},
       1},
      {"a disk every take fails",
       crc_wrong,
       crc_wrong,
       1,
       {R"("image_proved","disk":1,"image":"DISK_1.D64","label":"DISK 1","take":1})",
        R"("image_proved","disk":3,"image":"DISK_3.D64","label":"DISK 3","take":1})",
        R"("image_failed","disk":1,"image":"DISK_2_2.D64","label":"DISK 2","reason":)"},
       1},
  };
  for (const Case& c : cases) {
    Record("first.wav", disks_, c.first);
    Record("second.wav", disks_, c.second);
    const ProgramResult r = Decode({"--events=-", "-M", "-I", "first.wav", "second.wav"});
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
    const std::vector<std::string> events = EventLines(r);
    std::vector<std::string> images;
    for (const std::string& e : events) {
      if (e.starts_with(R"({"event":"image_)")) images.push_back(e.substr(9));
    }
    ASSERT_EQ(images.size(), c.images.size()) << c.what << "\n" << r.err;
    for (size_t i = 0; i < images.size(); ++i) {
      EXPECT_TRUE(images[i].starts_with(c.images[i])) << c.what << ": " << images[i];
    }
    // The second take tells only the disks it reads for the run.
    const auto second_take = std::find_if(events.begin(), events.end(), [](const std::string& e) {
      return e.find(R"("recording":"second.wav")") != std::string::npos;
    });
    const std::vector<std::string> rest(second_take, events.end());
    EXPECT_EQ(Count(rest, R"("event":"disk_begun")"), c.second_take_disks) << c.what << "\n"
                                                                           << r.err;
    for (const char* failure : {R"("event":"segment_failed")", R"("event":"block_failed")"}) {
      EXPECT_EQ(Count(rest, failure), 0u) << c.what << ": " << failure << "\n" << r.err;
    }
    EXPECT_TRUE(
        events.back().starts_with(R"({"event":"run_ended","status":)" + std::to_string(c.status)))
        << c.what;
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.path().extension() == ".D64") fs::remove(entry.path());
    }
  }
}

TEST_F(TakesTest, OneCleanTakeGivesWhatRecoveryAloneGives) {
  Record("clean.wav", disks_, Recording{});
  // The second take holds only the part of the tape where the last disk is.
  Record("part.wav", {disks_[2]}, Damaged(1, 5));
  const ProgramResult r = Decode({"-M", "-I", "clean.wav", "part.wav"});
  EXPECT_EQ(r.status, 0) << r.out;
  ExpectEveryDisk("merged");
  std::vector<std::vector<uint8_t>> merged;
  for (size_t i = 0; i < disks_.size(); ++i) {
    merged.push_back(ReadBytes("DISK_" + std::to_string(i + 1) + ".D64"));
  }
  EXPECT_FALSE(fs::exists("DISK_3_2.D64")) << "a disk proved once is kept once";
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.path().extension() == ".D64") fs::remove(entry.path());
  }
  EXPECT_EQ(Decode({"-A", "-I", "clean.wav"}).status, 0);
  for (size_t i = 0; i < disks_.size(); ++i) {
    EXPECT_EQ(ReadBytes("DISK_" + std::to_string(i + 1) + ".D64"), merged[i]);
  }
}

TEST_F(TakesTest, TakesThatCannotBeMergedAreRefused) {
  Record("clean.wav", disks_, Recording{});
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {"one take", {"-M", "clean.wav"}, "Error: -M merges two takes or more of one tape."},
      {"standard input",
       {"-M", "clean.wav", "-"},
       "Error: -M cannot take standard input as a take."},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Decode(c.args);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << c.what << "\n" << r.out << r.err;
  }
}

}  // namespace
