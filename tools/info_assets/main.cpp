// Makes the info screen's built-in picture and sound from plain samples:
//   info_assets picture GREY OUT   320x200 grey levels, one byte a pixel, to
//                                  a "mhwanh" picture with a grey palette,
//                                  packet-coded
//   info_assets voice U8 OUT       unsigned 8-bit mono samples at 11111 Hz
//                                  to a Creative Voice File of version 1.10
// tools/info_assets/remake.sh renders and synthesises those inputs.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/tapesynth/tapesynth.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr uint8_t kTimeConstant = 166;  // 1000000 / (256 - 166): 11111 samples a second

std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteAll(const char* path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void Put16Msb(std::vector<uint8_t>& out, unsigned value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void Put16Lsb(std::vector<uint8_t>& out, unsigned value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The picture: signature, version 3, size and colour count, the palette of
// 256 greys, the pixels; then the whole of it packet-coded.
std::vector<uint8_t> Picture(const std::vector<uint8_t>& grey) {
  std::vector<uint8_t> raw = {'m', 'h', 'w', 'a', 'n', 'h'};
  Put16Msb(raw, 3);
  Put16Msb(raw, kWidth);
  Put16Msb(raw, kHeight);
  Put16Msb(raw, 256);
  for (int i = 0; i < 256; ++i) raw.insert(raw.end(), 3, static_cast<uint8_t>(i));
  raw.insert(raw.end(), grey.begin(), grey.end());
  return tapesynth::Compress(raw);
}

// The file header, one sound-data block, the terminator.
std::vector<uint8_t> Voice(const std::vector<uint8_t>& samples) {
  const std::string signature = "Creative Voice File\x1a";
  std::vector<uint8_t> voc(signature.begin(), signature.end());
  Put16Lsb(voc, 26);                              // where the first block begins
  Put16Lsb(voc, 0x010A);                          // version 1.10
  Put16Lsb(voc, (~0x010Au + 0x1234u) & 0xFFFFu);  // its check
  const size_t length = samples.size() + 2;
  voc.push_back(1);  // sound data
  for (int shift : {0, 8, 16}) voc.push_back(static_cast<uint8_t>(length >> shift));
  voc.push_back(kTimeConstant);
  voc.push_back(0);  // unsigned 8-bit mono
  voc.insert(voc.end(), samples.begin(), samples.end());
  voc.push_back(0);  // terminator
  return voc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: info_assets picture GREY OUT | info_assets voice U8 OUT\n");
    return 2;
  }
  const std::string what = argv[1];
  const std::vector<uint8_t> in = ReadAll(argv[2]);
  std::vector<uint8_t> out;
  if (what == "picture") {
    if (in.size() != static_cast<size_t>(kWidth * kHeight)) {
      std::fprintf(stderr, "info_assets: %s is not %dx%d grey levels\n", argv[2], kWidth, kHeight);
      return 1;
    }
    out = Picture(in);
  } else if (what == "voice") {
    if (in.empty() || in.size() > 0xFFFFFF - 2) {
      std::fprintf(stderr, "info_assets: %s holds no samples, or too many\n", argv[2]);
      return 1;
    }
    out = Voice(in);
  } else {
    std::fprintf(stderr, "info_assets: no such asset: %s\n", argv[1]);
    return 2;
  }
  if (!WriteAll(argv[3], out)) {
    std::fprintf(stderr, "info_assets: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
