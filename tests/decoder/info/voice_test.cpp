// Finding the sound in a Creative Voice File through its header and blocks.
#include <gtest/gtest.h>

#include "decoder/info/detail/info_screen.h"

namespace {

using decoder::info::ReadVoice;
using decoder::info::StoredVoice;
using Bytes = std::vector<uint8_t>;

Bytes Header(uint16_t first_block = 26, uint16_t version = 0x010A) {
  const std::string signature = "Creative Voice File\x1a";
  Bytes f(signature.begin(), signature.end());
  const uint16_t check = static_cast<uint16_t>(~version + 0x1234);
  for (uint16_t v : {first_block, version, check}) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
  }
  f.resize(first_block, 0);
  return f;
}

void Block(Bytes& f, uint8_t type, const Bytes& data) {
  f.push_back(type);
  for (int shift : {0, 8, 16}) f.push_back(static_cast<uint8_t>(data.size() >> shift));
  f.insert(f.end(), data.begin(), data.end());
}

TEST(ReadVoice, FindsTheStoredSound) {
  const auto v = ReadVoice(StoredVoice());
  ASSERT_TRUE(v);
  EXPECT_EQ(StoredVoice().size(), 40374u);
  EXPECT_EQ(v->time_constant, 166);
  EXPECT_EQ(v->rate_hz, 11111u);
  EXPECT_EQ(v->samples.size(), 40341u);
  EXPECT_EQ(v->samples.data(), StoredVoice().data() + 32);
}

TEST(ReadVoice, FollowsTheHeaderAndSkipsOtherBlocks) {
  Bytes f = Header(30);
  Block(f, 5, {'h', 'i', 0});         // text
  Block(f, 1, {156, 0, 10, 20, 30});  // 10000 samples a second
  f.push_back(0);
  const auto v = ReadVoice(f);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->rate_hz, 10000u);
  EXPECT_EQ(Bytes(v->samples.begin(), v->samples.end()), (Bytes{10, 20, 30}));
}

TEST(ReadVoice, RefusesWhatIsNotAnEightBitSound) {
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases;
  const Bytes header = Header();
  Bytes f = header;
  Block(f, 1, {166, 0, 1, 2});
  f[0] = 'c';
  cases.push_back({"signature", f});
  f = Header();
  f[24] ^= 1;
  Block(f, 1, {166, 0, 1, 2});
  cases.push_back({"check", f});
  f = Header();
  Block(f, 1, {166, 1, 1, 2});
  cases.push_back({"4-bit packing", f});
  f = Header();
  Block(f, 1, {166, 0, 1, 2, 3});
  f.resize(f.size() - 1);
  cases.push_back({"block longer than the file", f});
  f = Header();
  Block(f, 1, {166, 0});
  cases.push_back({"no samples", f});
  f = Header();
  f.push_back(0);
  Block(f, 1, {166, 0, 1, 2});
  cases.push_back({"terminator first", f});
  cases.push_back({"header only", Header()});
  cases.push_back({"short header", Bytes(header.begin(), header.begin() + 25)});
  f = Header(2000);
  cases.push_back({"first block past the end", f});
  for (const Case& c : cases) EXPECT_FALSE(ReadVoice(c.file)) << c.what;
}

}  // namespace
