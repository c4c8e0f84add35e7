// Line input: the overwrite-mode line editor, plain typed lines, key waits.
#include <algorithm>
#include <optional>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

namespace key = platform::key;

// Blanks put after the offered text before it is cut to the field's width; the resize that follows
// fills a field wider than text and padding together.
constexpr size_t kFieldPadding = 57;

void Redraw(Decoder& d, const std::string& field, int column, int row) {
  d.Host.screen.GotoXY(column, row);
  d.Host.screen.Write(field);
}

// Removes the character at pos; the field keeps its width.
void RemoveAt(std::string& field, int pos) {
  // Deleting at 1 in "ABCD" leaves "ACD ": the blank added at the end keeps the length at the
  // field's width, which EditLine relies on when it indexes by pos.
  field.erase(static_cast<size_t>(pos), 1);
  field += ' ';
}

}  // namespace

// The field is exactly width characters and pos stays within 0 to width - 1, so the key handling
// can write or erase at pos without a check of its own.
std::string EditLine(Decoder& d, std::string_view initial, int width, int column, int row) {
  width = std::max(width, 1);
  std::string field =
      CutText(std::string(initial) + std::string(kFieldPadding, ' '), static_cast<size_t>(width));
  field.resize(static_cast<size_t>(width), ' ');
  if (d.Host.plain != nullptr) {
    const std::optional<std::string> line = d.Host.plain->ReadLine();
    // An empty line or the end of input leaves the offered text standing as the answer.
    if (line && !line->empty()) field = CutText(*line, static_cast<size_t>(width));
    return TrimRight(field);
  }
  platform::Keyboard& keyboard = d.Host.keyboard;
  int pos = 0;
  d.Host.screen.GotoXY(column, row);
  uint8_t last = 0;
  do {
    last = keyboard.ReadKey();
    if (last == key::kExtended || last == '@') {
      // An extended key arrives as two reads, the second being its code; the at sign comes alone
      // and goes into the switch as it is.
      if (last == key::kExtended) last = keyboard.ReadKey();
      switch (last) {
        case key::kRight:
        case key::kF6:  // also the at sign, which moves on rather than being typed
          ++pos;
          break;
        case key::kLeft:
          --pos;
          break;
        case key::kDel:
          RemoveAt(field, pos);
          Redraw(d, field, column, row);
          break;
        default:
          AlertSound(d);
          break;
      }
    } else if (last > 27 && last < 192) {
      field[static_cast<size_t>(pos)] = static_cast<char>(last);
      ++pos;
      Redraw(d, field, column, row);
    } else if (last == key::kBackspace && pos > 0) {
      RemoveAt(field, pos - 1);
      Redraw(d, field, column, row);
      --pos;
    } else if (last != key::kEnter && last != key::kEsc) {
      AlertSound(d);
    }
    // Typing in the last column of a field of 8 takes pos from 7 to 8 and back to 7, so the next
    // character replaces that one.
    pos = std::clamp(pos, 0, width - 1);
    d.Host.screen.GotoXY(column + pos, row);
  } while (last != key::kEnter && last != key::kEsc);
  // Enter on a blank field gives a single blank, which keeps it distinct from the empty text of
  // Esc.
  return last == key::kEnter ? TrimRight(field) : std::string();
}

std::string ReadTextLine(Decoder& d) {
  if (d.Host.plain != nullptr) return CutText(d.Host.plain->ReadLine().value_or(""));
  platform::TextScreen& screen = d.Host.screen;
  std::string line;
  for (;;) {
    const uint8_t k = d.Host.keyboard.ReadKey();
    if (k == key::kEnter) break;
    if (k == key::kExtended) {
      // The second read takes the key's code, which would otherwise be typed as a character on the
      // next pass.
      d.Host.keyboard.ReadKey();  // cursor and function keys do nothing here
    } else if (k == key::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        // Steps back, blanks the character and steps back again; with an empty line nothing is
        // written, so text before the input stays.
        screen.Write("\b \b");
      }
    } else if (k >= ' ' && line.size() < kMaxText) {
      line += static_cast<char>(k);
      screen.Write(std::string(1, static_cast<char>(k)));
    }
  }
  screen.WriteLn();
  return line;
}

void WaitForKey(Decoder& d) {
  if (d.Host.plain != nullptr) {
    // Plain input comes by the line, so a whole line stands for the key.
    d.Host.plain->ReadLine();
  } else {
    d.Host.keyboard.ReadKey();
  }
}

}  // namespace decoder
