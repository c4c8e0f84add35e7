// The sample disks: random bytes, a small user's disk of games, one of
// letters and one holding a file of random data.
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "tools/d64/d64.h"
#include "tools/d64/detail/basic.h"

namespace d64 {

namespace {

using detail::BasicLine;

std::vector<uint8_t> GuessTheNumber() {
  return detail::TokenizeBasic({
      {10, "REM *** GUESS THE NUMBER ***"},
      {20, "PRINT CHR$(147):POKE 53280,6:POKE 53281,6"},
      {30, "N=INT(RND(0)*100)+1:G=0"},
      {40, "PRINT \"I AM THINKING OF A NUMBER\""},
      {50, "PRINT \"BETWEEN 1 AND 100.\":PRINT"},
      {60, "INPUT \"YOUR GUESS\";A"},
      {70, "G=G+1"},
      {80, "IF A<N THEN PRINT \"TOO LOW!\":GOTO 60"},
      {90, "IF A>N THEN PRINT \"TOO HIGH!\":GOTO 60"},
      {100, "PRINT:PRINT \"RIGHT! YOU NEEDED\";G;\"TRIES.\""},
      {110, "IF G<7 THEN PRINT \"WELL DONE!\""},
      {120, "INPUT \"PLAY AGAIN (Y/N)\";A$"},
      {130, "IF A$=\"Y\" THEN 20"},
      {140, "END"},
  });
}

// A bar of w set bits in the middle of a 24-pixel sprite row.
uint32_t Centered(int w) {
  return w <= 0 ? 0 : ((1u << w) - 1) << ((24 - w) / 2);
}

// A rocket, a rock and a star as 24x21 sprites, drawn row by row.
uint8_t SpriteByte(int sprite, int row, int column) {
  const int d = row > 10 ? row - 10 : 10 - row;
  int w = 0;
  if (sprite == 0) w = row < 16 ? 2 + 2 * (row / 2) : (row < 19 ? 20 : 6);
  if (sprite == 1) w = 22 - 2 * d;
  if (sprite == 2) w = d == 0 ? 24 : 8 - 2 * d;
  return static_cast<uint8_t>(Centered(w) >> (16 - 8 * column));
}

std::vector<uint8_t> SpaceRace() {
  std::vector<BasicLine> lines{
      {10, "REM SPACE RACE - M.K. 1986"},
      {20, "V=53248:POKE V+21,0:PRINT CHR$(147)"},
      {30, "FOR I=0 TO 188:READ A:POKE 832+I,A:NEXT"},
      {40, "POKE 2040,13:POKE 2041,14:POKE 2042,15"},
      {50, "POKE V+39,1:POKE V+40,12:POKE V+41,7"},
      {60, "X=160:Y=220:S=0:L=3"},
      {70, "POKE V,X:POKE V+1,Y:POKE V+21,7"},
      {80, "GET K$:IF K$=\"Z\" THEN X=X-4"},
      {90, "IF K$=\"X\" THEN X=X+4"},
      {100, "R=INT(RND(0)*200)+30:B=B+3:IF B>240 THEN B=40:S=S+10"},
      {110, "POKE V+2,R:POKE V+3,B:POKE V+4,255-R:POKE V+5,B/2+20"},
      {120, "IF PEEK(V+30)AND 1 THEN L=L-1:POKE 54296,15:GOSUB 500"},
      {130, "PRINT CHR$(19);\"SCORE\";S;TAB(30);\"SHIPS\";L"},
      {140, "IF L>0 THEN 70"},
      {150, "PRINT \"GAME OVER\":POKE V+21,0:END"},
      {500, "FOR J=1 TO 200:NEXT:B=40:RETURN"},
  };
  int number = 1000;
  for (int sprite = 0; sprite < 3; ++sprite) {
    for (int row = 0; row < 21; row += 3) {
      std::string data = "DATA ";
      for (int r = row; r < row + 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          if (r != row || c != 0) data += ',';
          data += std::to_string(SpriteByte(sprite, r, c));
        }
      }
      lines.push_back({number, data});
      number += 10;
    }
  }
  return detail::TokenizeBasic(lines);
}

std::vector<uint8_t> HighScores() {
  std::vector<BasicLine> lines{
      {10, "REM HIGH SCORE TABLE"},
      {20, "DIM N$(10),S(10)"},
      {30, "FOR I=1 TO 10:READ N$(I),S(I):NEXT"},
      {40, "PRINT CHR$(147);TAB(12);\"HALL OF FAME\":PRINT"},
      {50, "FOR I=1 TO 10:PRINT TAB(8);I;TAB(14);N$(I);TAB(26);S(I):NEXT"},
      {60, "END"},
  };
  const char* names[] = {"ACE", "MKB", "ZAP", "JOE", "ANN", "BOB", "SUE", "MAX", "TIM", "KIM"};
  for (int i = 0; i < 10; ++i) {
    lines.push_back({100 + 10 * i, "DATA " + std::string(names[i]) + "," +
                                       std::to_string(25000 - 2150 * i + 37 * (i % 3))});
  }
  return detail::TokenizeBasic(lines);
}

// A character set at 0x3000: 128 glyphs of 8 rows, left-right mirrored
// shapes with an empty top and bottom row, as a font editor leaves them.
std::vector<uint8_t> Charset() {
  std::vector<uint8_t> out{0x00, 0x30};
  uint32_t state = 0x2F6B1D;
  for (int glyph = 0; glyph < 128; ++glyph) {
    for (int row = 0; row < 8; ++row) {
      state = state * 1103515245u + 12345u;
      const auto half = static_cast<uint8_t>((state >> 16) & 0x0F);
      uint8_t mirrored = 0;
      for (int b = 0; b < 4; ++b) {
        if (half & (1 << b))
          mirrored = static_cast<uint8_t>(mirrored | (0x80 >> (3 - b)) | (1 << (3 - b)));
      }
      out.push_back(row == 0 || row == 7 || glyph == 32 ? 0 : mirrored);
    }
  }
  return out;
}

// A BASIC line "10 SYS2061" followed by a routine that flashes the border
// until a key is pressed, its colour table and a sine table for later.
std::vector<uint8_t> Flasher() {
  std::vector<uint8_t> out = detail::TokenizeBasic({{10, "SYS2061"}});
  const std::vector<uint8_t> code{
      0x78,              // SEI
      0xA2, 0x00,        // LDX #0
      0xBD, 0x30, 0x08,  // LDA table,X
      0x8D, 0x20, 0xD0,  // STA $D020
      0xA0, 0x00,        // LDY #0
      0x88,              // DEY
      0xD0, 0xFD,        // BNE -3
      0xE8,              // INX
      0xE0, 0x10,        // CPX #16
      0xD0, 0xF0,        // BNE -16
      0xA5, 0xC5,        // LDA $C5
      0xC9, 0x40,        // CMP #64
      0xF0, 0xE8,        // BEQ -24
      0x58,              // CLI
      0x60,              // RTS
  };
  out.insert(out.end(), code.begin(), code.end());
  out.resize(0x0830 - 0x0801 + 2, 0xEA);  // NOP up to the table
  for (uint8_t c : {0, 11, 12, 15, 1, 15, 12, 11, 0, 6, 14, 3, 1, 3, 14, 6}) out.push_back(c);
  for (int i = 0; i < 256; ++i) {
    out.push_back(
        static_cast<uint8_t>(std::lround(128 + 127 * std::sin(i * 2 * std::numbers::pi / 256))));
  }
  return out;
}

// Text as a word processor of the time saved it: lines of words in PETSCII,
// each ended by a carriage return, behind a load address.
std::vector<uint8_t> Letter(std::mt19937& random, size_t bytes) {
  static const char* const kWords[] = {
      "THE",   "TAPE", "DISK",  "DEAR", "FRIEND", "WRITE",    "SOON",   "GAME",  "HIGH",
      "SCORE", "AND",  "OF",    "TO",   "WE",     "PLAYED",   "ALL",    "NIGHT", "YOUR",
      "NEW",   "DEMO", "WORKS", "ON",   "MY",     "COMPUTER", "THANKS", "FOR",   "SENDING",
      "IT",    "IS",   "GREAT", "SEE",  "YOU",    "AT",       "CLUB",   "NEXT",  "WEEK",
  };
  std::vector<uint8_t> text{0x00, 0x40};  // load address $4000
  size_t column = 0;
  while (text.size() < bytes) {
    const std::vector<uint8_t> word = Petscii(kWords[random() % std::size(kWords)]);
    if (column + word.size() >= 39) {
      text.push_back(13);
      column = 0;
    } else if (column > 0) {
      text.push_back(' ');
      ++column;
    }
    text.insert(text.end(), word.begin(), word.end());
    column += word.size();
  }
  text.push_back(13);
  return text;
}

}  // namespace

std::vector<uint8_t> TextDisk(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> disk = EmptyDisk("LETTERS", "87");
  AddFile(disk, "TO JOHN", Letter(random, 6000));
  AddFile(disk, "TO THE CLUB", Letter(random, 9000));
  AddFile(disk, "NOTES", Letter(random, 4000));
  return disk;
}

std::vector<uint8_t> DataDisk(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> data{0x00, 0x20};  // load address $2000
  for (int i = 0; i < 16384; ++i) data.push_back(static_cast<uint8_t>(random() >> 24));
  std::vector<uint8_t> disk = EmptyDisk("SAMPLES", "5X");
  AddFile(disk, "SAMPLED DRUMS", data);
  return disk;
}

std::vector<uint8_t> RandomDisk(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> disk(kImageSize);
  for (uint8_t& b : disk) b = static_cast<uint8_t>(random() >> 24);
  return disk;
}

std::vector<uint8_t> SmallRealDisk() {
  std::vector<uint8_t> disk = EmptyDisk("GAMES DISK", "01");
  AddFile(disk, "GUESS NUMBER", GuessTheNumber());
  AddFile(disk, "SPACE RACE", SpaceRace());
  AddFile(disk, "HIGH SCORES", HighScores());
  AddFile(disk, "FLASHER", Flasher());
  AddFile(disk, "CHARSET", Charset());
  return disk;
}

}  // namespace d64
