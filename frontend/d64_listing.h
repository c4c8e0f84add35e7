// The directory of a D64 image as the directory window lists it: the header
// line, one line per file, the free blocks. Lines are text in the Windows
// character set (byte 163 is the pound sign).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// The character shown for a PETSCII byte of a name, an ID or a DOS type.
char PetsciiToText(uint8_t byte);

// The listing's text for a directory entry's type byte; empty for an entry
// that is not listed.
std::string_view FileTypeText(uint8_t type);

// An image's bytes, read where the listing asks.
class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  // The byte at offset; nothing at or beyond the end of the file. A read
  // failure throws platform::RuntimeError.
  virtual std::optional<uint8_t> ByteAt(uint64_t offset) = 0;
};

struct D64Listing {
  std::vector<std::string> lines;
  int error = 0;  // 0, or the DOS error code that ended the listing
};

D64Listing ListD64Directory(ImageBytes& image);
// The image file of that name (resolved as DOS names are).
D64Listing ListD64File(const std::string& path);
D64Listing ListD64Bytes(std::span<const uint8_t> bytes);

}  // namespace frontend
