// The animation the timer tick runs: the window gliding over the picture,
// steered by the keys, and the notice line fading in and out below it.
#include <algorithm>
#include <cmath>

#include "decoder/info/detail/info_screen.h"
#include "platform/keyboard.h"

namespace decoder::info {

namespace {

constexpr int kWindowColumns = 80;
constexpr int kWindowRows = 49;
constexpr int kLastX = kPictureWidth - kWindowColumns;  // 240
constexpr int kLastY = 149;
constexpr int kNoticeRow = 50;
constexpr size_t kNoticeWidth = 79;
constexpr uint8_t kFrameCounterEnd = 99;

}  // namespace

void Steer(Motion& m, uint8_t key) {
  switch (key) {
    case platform::key::kRight:  // also the letter M
      m.x_speed += 0.0002;
      break;
    case platform::key::kLeft:  // K
      m.x_speed -= 0.0002;
      break;
    case ' ':
      m.x_speed = 0;
      m.y_speed = 0;
      break;
    case platform::key::kDown:  // P
      m.y_speed -= 0.0001;
      break;
    case platform::key::kUp:  // H
      m.y_speed += 0.0001;
      break;
    default:
      break;
  }
}

void Move(Motion& m) {
  m.x = static_cast<int>(std::sin(m.x_phase) * 120) + 120;
  m.y_phase += m.y_speed;
  m.x = std::clamp(m.x, 0, kLastX);
  m.y = static_cast<int>(std::cos(m.y_phase) * 75) + 75;
  m.x_phase -= m.x_speed;
  m.y = std::clamp(m.y, 0, kLastY);
}

std::string CentredNoticeLine(const std::string& line) {
  std::string text(40 - std::min<size_t>(line.size() / 2, 40), ' ');
  text += line;
  text.resize(kNoticeWidth, ' ');
  return text;
}

void ShowNoticeLine(platform::TextScreen& screen, Animation& a) {
  screen.GotoXY(1, kNoticeRow);
  screen.Write(CentredNoticeLine(NoticeText()[a.notice_line]));
  a.notice_line = a.notice_line == kNoticeLines - 1 ? 0 : a.notice_line + 1;
}

void InfoFrame(platform::TextScreen& screen, const CellPicture& picture, Animation& a) {
  // Taken and cleared at once, so that a key acts on one frame only and none
  // typed meanwhile is lost.
  Steer(a.motion, a.last_key.exchange(kNoKey));
  Move(a.motion);
  for (int i = 0; i < kWindowRows; ++i) {
    const platform::Cell* row = picture.Row(a.motion.y + i) + a.motion.x;
    screen.PutCells(1, 1 + i, std::span(row, kWindowColumns));
  }
  if (++a.frame_counter == kFrameCounterEnd) {
    a.frame_counter = 0;
    screen.SetRowAttr(kNoticeRow, kFadeTable[a.fade_step]);
    if (++a.fade_step == kFadeTable.size()) {
      a.fade_step = 0;
      ShowNoticeLine(screen, a);
    }
  }
}

}  // namespace decoder::info
