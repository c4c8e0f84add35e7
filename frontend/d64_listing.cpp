// Reading a D64 image's directory: the free blocks from the block
// availability map, the disk's header and the directory chain on track 18.
#include "frontend/d64_listing.h"

#include <array>

#include "formats/d64_layout.h"
#include "platform/dos_file.h"

namespace frontend {

namespace {

constexpr uint64_t kDirectoryTrack = d64::kBamOffset;  // track 18, sector 0
constexpr uint64_t kHeader = d64::kLabelOffset;
constexpr size_t kHeaderSize = d64::kLabelSize;
constexpr uint8_t kShiftedSpace = d64::kFiller;
constexpr int kMostDirectorySectors = 18;

uint64_t Sector(int s) {
  return kDirectoryTrack + 256 * static_cast<uint64_t>(s);
}

// The listing stops quietly at the first byte beyond the end of the file.
struct EndOfImage {};

uint8_t Read(ImageBytes& image, uint64_t offset) {
  const auto b = image.ByteAt(offset);
  if (!b) throw EndOfImage{};
  return *b;
}

std::string EntryLine(ImageBytes& image, uint64_t entry) {
  std::string name;
  for (int i = 0; i < 16; ++i) {
    const uint8_t b = Read(image, entry + 5 + i);
    if (b != kShiftedSpace) name += PetsciiToText(b);
  }
  const unsigned blocks = Read(image, entry + 30) + 256u * Read(image, entry + 31);
  const std::string block_field = (std::to_string(blocks) + "     ").substr(0, 5);
  const std::string name_field = (name + "\"" + std::string(16, ' ')).substr(0, 17);
  return block_field + "\"" + name_field + std::string(FileTypeText(Read(image, entry + 2)));
}

void List(ImageBytes& image, std::vector<std::string>& lines) {
  uint32_t free_blocks = 0;
  for (int t = 1; t <= d64::kTracks; ++t) {
    const uint8_t free_sectors = Read(image, kDirectoryTrack + 4 * static_cast<uint64_t>(t));
    if (t != d64::kDirectoryTrack) free_blocks += free_sectors;
  }
  std::string header;
  for (size_t i = 0; i < kHeaderSize; ++i) {
    const uint8_t b = Read(image, kHeader + i);
    // The file's last byte ends the listing here, before the line is added.
    if (!image.ByteAt(kHeader + i + 1)) throw EndOfImage{};
    header += i == 16 ? '"' : PetsciiToText(b);
  }
  lines.push_back("0 \"" + header);

  int s = 1;
  for (int count = 0;;) {
    const uint8_t next_track = Read(image, Sector(s));
    const uint8_t next_sector = Read(image, Sector(s) + 1);
    for (int e = 0; e < 8; ++e) {
      const uint64_t entry = Sector(s) + 32 * static_cast<uint64_t>(e);
      if (FileTypeText(Read(image, entry + 2)).empty()) continue;
      lines.push_back(EntryLine(image, entry));
    }
    ++count;
    s = next_sector;
    if ((next_track == 0 && next_sector == 255) || count >= kMostDirectorySectors) break;
  }
  lines.push_back(std::to_string(free_blocks) + " blocks free.");
}

class MemoryImage : public ImageBytes {
 public:
  explicit MemoryImage(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::optional<uint8_t> ByteAt(uint64_t offset) override {
    if (offset >= bytes_.size()) return std::nullopt;
    return bytes_[offset];
  }

 private:
  std::span<const uint8_t> bytes_;
};

// Reads the file a block at a time: the listing asks for a few hundred
// bytes, most of them from the same sectors.
class FileImage : public ImageBytes {
 public:
  explicit FileImage(platform::DosFile& file) : file_(file), size_(file.Size()) {}
  std::optional<uint8_t> ByteAt(uint64_t offset) override {
    if (offset >= static_cast<uint64_t>(size_)) return std::nullopt;
    const uint64_t start = offset - offset % block_.size();
    if (start != block_start_) {
      file_.Seek(static_cast<int64_t>(start));
      block_length_ = file_.Read(block_.data(), block_.size());
      block_start_ = start;
    }
    const uint64_t at = offset - start;
    if (at >= block_length_) throw platform::RuntimeError{platform::dos::kReadError};
    return block_[at];
  }

 private:
  platform::DosFile& file_;
  int64_t size_;
  std::array<uint8_t, 256> block_{};
  uint64_t block_start_ = UINT64_MAX;
  size_t block_length_ = 0;
};

}  // namespace

char PetsciiToText(uint8_t b) {
  if (b == 32 || b == 33 || (b >= 35 && b <= 62) || b == 64 || b == 91 || b == 93 || b == 94 ||
      b == 163) {
    return static_cast<char>(b);
  }
  if (b >= 65 && b <= 90) return static_cast<char>(b + 32);
  if (b >= 193 && b <= 218) return static_cast<char>(b - 128);
  return ' ';
}

std::string_view FileTypeText(uint8_t type) {
  switch (type) {
    case 1:
      return "*seq";
    case 2:
      return "*prg";
    case 3:
      return "*usr";
    case 128:
    case 160:
      return " del";
    case 129:
    case 161:
      return " seq";
    case 130:
    case 162:
      return " prg";
    case 131:
    case 163:
      return " usr";
    case 132:
      return " rel";
    case 192:
      return " del<";
    case 193:
      return " seq<";
    case 194:
      return " prg<";
    case 195:
      return " usr<";
    case 196:
      return " rel<";
    default:
      return "";
  }
}

D64Listing ListD64Directory(ImageBytes& image) {
  D64Listing listing;
  try {
    List(image, listing.lines);
  } catch (const EndOfImage&) {
  } catch (const platform::RuntimeError& e) {
    listing.error = e.code;
  }
  return listing;
}

D64Listing ListD64File(const std::string& path) {
  platform::DosFile file;
  D64Listing listing;
  listing.error = file.OpenRead(path);
  if (listing.error != platform::dos::kOk) return listing;
  try {
    FileImage image(file);
    return ListD64Directory(image);
  } catch (const platform::RuntimeError& e) {
    listing.error = e.code;
    return listing;
  }
}

D64Listing ListD64Bytes(std::span<const uint8_t> bytes) {
  MemoryImage image(bytes);
  return ListD64Directory(image);
}

}  // namespace frontend
