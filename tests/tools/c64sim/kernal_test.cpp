// The KERNAL's channels as the model serves them, the way the ROM does.
#include <gtest/gtest.h>

#include "tests/tools/c64sim/run_code.h"

namespace {

using c64sim::Stop;
using c64sim_test::Bench;
using c64sim_test::RunCode;

constexpr uint8_t kCarry = 0x01;

// OPEN 15,8,15,"I0": the error in $2000, P in $2001.
const std::vector<uint8_t> kOpenWithName = {
    0xA9, 0x02, 0xA2, 0x00, 0xA0, 0x11, 0x20, 0xBD, 0xFF,  // setnam 2, $1100
    0xA9, 0x0F, 0xA2, 0x08, 0xA0, 0x0F, 0x20, 0xBA, 0xFF,  // setlfs 15, 8, 15
    0x20, 0xC0, 0xFF,                                      // jsr open
    0x8D, 0x00, 0x20, 0x08, 0x68, 0x8D, 0x01, 0x20,        // sta $2000 : php : pla : sta $2001
    0x60};

TEST(Kernal, AFailedOpenLeavesItsFileInTheTable) {
  Bench b;
  b.c64.Poke(0x1100, 'I');
  b.c64.Poke(0x1101, '0');
  b.drive.present = false;
  ASSERT_EQ(RunCode(b.c64, kOpenWithName), Stop::kReturned);
  EXPECT_EQ(b.c64.Peek(0x2000), 5);  // device not present
  EXPECT_TRUE(b.c64.Peek(0x2001) & kCarry);
  EXPECT_EQ(b.c64.Peek(0x90), 0x80);
  EXPECT_EQ(b.c64.open_files(), 1u);
  b.drive.present = true;
  ASSERT_EQ(RunCode(b.c64, kOpenWithName), Stop::kReturned);
  EXPECT_EQ(b.c64.Peek(0x2000), 2);  // file open
  EXPECT_EQ(b.drive.commands(), 0);
  ASSERT_EQ(RunCode(b.c64, {0xA9, 0x0F, 0x20, 0xC3, 0xFF, 0x60}), Stop::kReturned);  // close 15
  EXPECT_EQ(b.c64.open_files(), 0u);
  ASSERT_EQ(RunCode(b.c64, kOpenWithName), Stop::kReturned);
  EXPECT_FALSE(b.c64.Peek(0x2001) & kCarry);
  EXPECT_EQ(b.drive.commands(), 1);  // the drive got its I0
}

// OPEN 15,8,15 without a name (no bus traffic), then CHKIN or CHKOUT 15: the
// error in $2000, P in $2001; then a character read, or "U" written.
std::vector<uint8_t> OpenAndChannel(bool output) {
  const uint8_t checkin = output ? 0xC9 : 0xC6;
  const std::vector<uint8_t> chrout = {0xA9, 0x55, 0x20, 0xD2, 0xFF};
  const std::vector<uint8_t> chrin = {0x20, 0xCF, 0xFF, 0x8D, 0x02, 0x20};
  // clang-format off
  std::vector<uint8_t> code = {
      0xA9, 0x00, 0x20, 0xBD, 0xFF,                          // setnam 0
      0xA9, 0x0F, 0xA2, 0x08, 0xA0, 0x0F, 0x20, 0xBA, 0xFF,  // setlfs 15, 8, 15
      0x20, 0xC0, 0xFF,                                      // jsr open
      0xA2, 0x0F, 0x20, checkin, 0xFF,                       // ldx #15 : jsr chkin / chkout
      0x8D, 0x00, 0x20, 0x08, 0x68, 0x8D, 0x01, 0x20};       // sta $2000 : php : pla : sta $2001
  // clang-format on
  for (const uint8_t byte : output ? chrout : chrin) code.push_back(byte);
  code.push_back(0x60);
  return code;
}

TEST(Kernal, ChannelsToADriveThatIsGoneFailAndLeaveKeyboardAndScreen) {
  {
    Bench b;
    b.drive.present = false;
    // CHKIN fails; CHRIN then reads the keyboard: a line ended by RETURN.
    ASSERT_EQ(RunCode(b.c64, OpenAndChannel(false)), Stop::kWaitingForKey);
    EXPECT_EQ(b.c64.Peek(0x2000), 5);
    EXPECT_TRUE(b.c64.Peek(0x2001) & kCarry);
    EXPECT_EQ(b.c64.Peek(0x99), 0);  // input from the keyboard
    b.c64.TypeKeys("HI\r");
    ASSERT_EQ(b.c64.Continue(100000), Stop::kReturned);
    EXPECT_EQ(b.c64.Peek(0x2002), 'H');
  }
  {
    Bench b;
    b.drive.present = false;
    // CHKOUT fails; CHROUT then prints on the screen.
    ASSERT_EQ(RunCode(b.c64, OpenAndChannel(true)), Stop::kReturned);
    EXPECT_EQ(b.c64.Peek(0x2000), 5);
    EXPECT_TRUE(b.c64.Peek(0x2001) & kCarry);
    EXPECT_EQ(b.c64.printed(), "U");
  }
}

TEST(Kernal, ChrinFromTheDriveGivesReturnsOnceTheStatusIsSet) {
  Bench b;
  // OPEN 15,8,15, CHKIN 15, 40 times CHRIN into $2000..., ST into $2050.
  const std::vector<uint8_t> code = {
      0xA9, 0x00, 0x20, 0xBD, 0xFF,                          // setnam 0
      0xA9, 0x0F, 0xA2, 0x08, 0xA0, 0x0F, 0x20, 0xBA, 0xFF,  // setlfs 15, 8, 15
      0x20, 0xC0, 0xFF,                                      // jsr open
      0xA2, 0x0F, 0x20, 0xC6, 0xFF,                          // ldx #15 : jsr chkin
      0xA0, 0x00,                                            // ldy #0
      0x20, 0xCF, 0xFF, 0x99, 0x00, 0x20,                    // jsr chrin : sta $2000,y
      0xC8, 0xC0, 0x28, 0xD0, 0xF5,                          // iny : cpy #40 : bne
      0xA5, 0x90, 0x8D, 0x50, 0x20, 0x60};                   // lda $90 : sta $2050 : rts
  ASSERT_EQ(RunCode(b.c64, code, 1'000'000), Stop::kReturned);
  std::string read;
  for (uint16_t i = 0; i < 40; ++i) read += static_cast<char>(b.c64.Peek(0x2000 + i));
  const std::string message = "73,CBM DOS V2.6 1541,00,00\r";
  EXPECT_EQ(read, message + std::string(40 - message.size(), '\r'));
  EXPECT_EQ(b.c64.Peek(0x2050), 0x40);  // end of the data
}

TEST(Kernal, StopSaysRunStopIsDownAndEmptiesTheKeyboardBuffer) {
  const std::vector<uint8_t> code = {0x20, 0xE1, 0xFF, 0xD0, 0xFB,  // jsr stop : bne -5
                                     0xA5, 0xC6, 0x8D, 0x00, 0x20, 0x60};
  Bench b;
  EXPECT_EQ(RunCode(b.c64, code, 200000), Stop::kCycleLimit);
  b.c64.PressRunStop();
  ASSERT_EQ(b.c64.Continue(100000), Stop::kReturned);
  EXPECT_EQ(b.c64.Peek(0x2000), 0);
}

}  // namespace
