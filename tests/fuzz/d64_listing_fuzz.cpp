// Any bytes as a D64 image file: the directory window lists it or stops
// quietly, and never reads beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/d64_listing.h"
#include "tests/fuzz/fuzz_directory.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image = fuzzing::WorkDirectory() / "IMAGE.D64";
  testing_support::WriteFile(image, std::vector<uint8_t>(data, data + size));
  const frontend::D64Listing from_file = frontend::ListD64File(image.string());
  const frontend::D64Listing from_bytes = frontend::ListD64Bytes({data, size});
  if (from_file.lines != from_bytes.lines || from_file.error != 0) __builtin_trap();
  for (const auto& line : from_bytes.lines) {
    if (line.size() > 40) __builtin_trap();  // no field grows beyond its width
  }
  return 0;
}
