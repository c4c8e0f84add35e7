// The whole info screen on the in-memory screen with a virtual clock: the
// blinking request, the animation on the tick, the keys, the sound and the
// clean-up. A handler put on the tick before the screen starts watches it.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "decoder/frame/frame.h"
#include "decoder/info/detail/info_screen.h"
#include "decoder/info/info.h"
#include "tests/support/memory_host.h"

namespace {

using namespace decoder::info;
using Kind = platform::SoundLog::Event::Kind;
using Cell = platform::Cell;

// Keys that come at given ticks, and the input that may end at a tick.
class TimedKeyboard : public platform::Keyboard {
 public:
  explicit TimedKeyboard(const platform::TickSource& ticks) : ticks_(ticks) {}
  void At(uint32_t tick, std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes) keys_.push_back({tick, c});
  }
  void EndAt(uint32_t tick) { end_ = tick; }
  bool KeyPressed() override { return !keys_.empty() && keys_.front().first <= ticks_.Ticks(); }
  uint8_t ReadKey() override {
    const uint8_t c = keys_.front().second;
    keys_.pop_front();
    return c;
  }
  bool Ended() const override { return keys_.empty() && ticks_.Ticks() >= end_; }

 private:
  const platform::TickSource& ticks_;
  std::deque<std::pair<uint32_t, uint8_t>> keys_;
  uint32_t end_ = UINT32_MAX;
};

// What the screen showed at one tick.
struct Snapshot {
  platform::TextMode mode;
  std::string row10;
  uint8_t row10_attr;
  platform::Cell first_cell;
  std::string notice;
  uint8_t notice_attr;
  platform::Rgb6 colour1;
  uint64_t window;  // a hash of lines 1 to 49
};

uint64_t WindowHash(const platform::TextScreen& s) {
  uint64_t h = 14695981039346656037u;
  for (int row = 1; row <= 49; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const platform::Cell c = s.At(column, row);
      h = (h ^ (c.ch | (c.attr << 8))) * 1099511628211u;
    }
  }
  return h;
}

class InfoScreenTest : public ::testing::Test {
 protected:
  InfoScreenTest() {
    host.keyboard = keys;
    host.sound = &card;
    // A decoder's screen before: the info screen must put it back.
    mh.screen.SetMode(platform::TextMode::k80x25);
    mh.ticks.InstallHandler([this] {
      const platform::TextScreen& s = mh.screen;
      snapshots.push_back({s.mode(), s.RowText(10), s.At(8, 10).attr, s.At(1, 1), s.RowText(50),
                           s.At(1, 50).attr, s.ColourRegister(1), WindowHash(s)});
    });
  }

  void Run() { decoder::ShowInfoScreen(d); }
  // After the screen: the mode, the cursor and the colours are back, and
  // ticks run the handler from before again, the animation no more.
  void ExpectPutBack(int ticks) {
    EXPECT_EQ(mh.screen.mode(), platform::TextMode::k80x25);
    EXPECT_TRUE(mh.screen.CursorVisible());
    EXPECT_EQ(mh.screen.ColourRegister(1), platform::StandardTextRegisters()[1]);
    const size_t seen = snapshots.size();
    const uint64_t version = mh.screen.version();
    mh.ticks.AdvanceTicks(ticks);
    EXPECT_EQ(snapshots.size(), seen + static_cast<size_t>(ticks));
    EXPECT_EQ(mh.screen.version(), version);
  }

  // Where the animation has put the window after a number of frames.
  static Motion After(int frames) {
    Motion m;
    for (int i = 0; i < frames; ++i) Move(m);
    return m;
  }

  testing_support::MemoryHost mh;
  TimedKeyboard keys{mh.ticks};
  platform::Host host{mh.screen, keys, mh.ticks, mh.speaker, nullptr};
  platform::SoundLog card{mh.ticks, true};
  decoder::Decoder d{host};
  std::vector<Snapshot> snapshots;  // index: the tick
};

TEST_F(InfoScreenTest, BlinksTheRequestThenAnimatesAndEndsOnAnEscapeTypedEarly) {
  keys.At(3, {27});
  Run();
  // Ten blinks of five ticks in 40x25, light blue and cyan by turns.
  ASSERT_GE(snapshots.size(), 50u);
  for (size_t tick = 1; tick <= 49; ++tick) {
    const Snapshot& s = snapshots[tick - 1];
    EXPECT_EQ(s.mode, platform::TextMode::k40x25) << tick;
    EXPECT_EQ(s.row10, "       Please switch to full screen     ") << tick;
    EXPECT_EQ(s.row10_attr, (tick - 1) / 5 % 2 == 0 ? 1 : 3) << tick;
    EXPECT_EQ(s.colour1, (platform::Rgb6{0, 0, 60})) << tick;
  }
  // The Escape waited and ended the animation at its first poll, before the
  // next tick; with a card the alert is not played.
  EXPECT_EQ(snapshots.size(), 50u);
  ASSERT_EQ(card.events().size(), 5u);
  EXPECT_EQ(card.events()[2].kind, Kind::kPlay);
}

TEST_F(InfoScreenTest, RunsThirtyThreeFramesATickAndRestartsTheSoundEvery65Ticks) {
  keys.At(400, {27});
  Run();
  // The animation's ticks: the frames so far put the window where Move does.
  const auto& events = card.events();
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[0].kind, Kind::kOpen);
  EXPECT_EQ(events[1].kind, Kind::kSpeakerOn);
  std::vector<uint32_t> plays;
  for (const auto& e : events) {
    if (e.kind != Kind::kPlay) continue;
    EXPECT_EQ(e.samples, 40341u);
    EXPECT_EQ(e.rate_hz, 11111u);
    plays.push_back(e.tick);
  }
  ASSERT_GE(plays.size(), 5u);
  for (size_t i = 1; i < plays.size(); ++i) EXPECT_EQ(plays[i] - plays[i - 1], 65u) << i;
  const uint32_t start = plays[0];  // the tick on which the hook went on
  EXPECT_EQ(events[events.size() - 2].kind, Kind::kSpeakerOff);
  EXPECT_EQ(events.back().kind, Kind::kClose);

  const CellPicture picture = BuildCellPicture(ExpandPicture(StoredPicture()));
  for (uint32_t tick : {start + 1, start + 100, start + 300}) {
    const Motion m = After(33 * static_cast<int>(tick - start));
    EXPECT_EQ(snapshots[tick - 1].first_cell, picture.Row(m.y)[m.x]) << tick;
  }
  // 99 frames a fade step, 30 steps a notice line: line 2 after 90 ticks.
  EXPECT_EQ(snapshots[start + 92].notice.substr(0, 79), CentredNoticeLine(NoticeText()[1]));
  EXPECT_EQ(snapshots[start + 45].notice_attr, kFadeTable[14]);
}

TEST_F(InfoScreenTest, SpaceStopsTheWindowAndAnArrowSetsItMovingAgain) {
  // At tick 88 the window is on the palm, gliding left and up.
  keys.At(88, {' '});
  keys.At(150, {0, 77});
  keys.At(200, {27});
  Run();
  EXPECT_NE(snapshots[86].window, snapshots[87].window);
  for (int tick = 90; tick < 150; ++tick) {
    EXPECT_EQ(snapshots[tick].window, snapshots[89].window) << tick;
  }
  EXPECT_NE(snapshots[195].window, snapshots[149].window);
}

TEST_F(InfoScreenTest, OfKeysWaitingAtOnePollOnlyTheLastActs) {
  keys.At(88, {' ', 'A'});  // the space is overtaken by a key that does nothing
  keys.At(120, {27});
  Run();
  EXPECT_NE(snapshots[95].window, snapshots[100].window);
}

TEST_F(InfoScreenTest, WithoutACardSoundsTheAlertOnceAndAnimatesTheSame) {
  platform::SoundLog absent{mh.ticks, false};
  host.sound = &absent;
  keys.At(100, {27});
  Run();
  EXPECT_EQ(absent.events().size(), 1u) << "only the attempt to open it";
  EXPECT_NE(snapshots[80].window, snapshots[90].window);
  EXPECT_EQ(mh.speaker.events().size(), 5u);  // four tones, then off
  EXPECT_EQ(snapshots[90].mode, platform::TextMode::k80x50);
}

TEST_F(InfoScreenTest, PutsTheModeTheColoursTheCursorAndTheTickBack) {
  const uint8_t dark_blue[] = {0, 3, 38};
  mh.screen.SetColourRegisters(0, dark_blue);
  decoder::SetCursorShape(d, decoder::kHideCursor);
  keys.At(60, {27});
  Run();
  ExpectPutBack(5);
}

TEST_F(InfoScreenTest, EndsWhenTheKeyboardEndsAndPutsEverythingBackAsEscapeDoes) {
  // The terminal went away with no Escape typed: the space typed before it
  // still acts, then the screen ends at the next poll.
  keys.At(88, {' '});
  keys.EndAt(100);
  Run();
  EXPECT_EQ(snapshots.size(), 100u);
  EXPECT_EQ(snapshots[95].window, snapshots[99].window);
  const auto& events = card.events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2].kind, Kind::kSpeakerOff);
  EXPECT_EQ(events.back().kind, Kind::kClose);
  ExpectPutBack(3);
}

TEST(InfoScreen, WithNoTerminalPrintsTheNoticeText) {
  testing_support::MemoryHost mh;
  mh.UsePlainMode();
  decoder::Decoder d(mh.host);
  decoder::ShowInfoScreen(d);
  ASSERT_EQ(mh.console.lines.size(), 19u);
  EXPECT_EQ(mh.console.lines[0], NoticeText()[0]);
  EXPECT_EQ(mh.console.lines[18], NoticeText()[18]);
}

}  // namespace
