// Recordings of any content through the whole decoder, as a WAV file or as a
// raw one, with label naming or with the prompts answered by the end of input,
// faithful or in recovery mode.
#include <cstdint>
#include <filesystem>

#include "decoder/brindlex.h"
#include "tests/fuzz/fuzz_directory.h"
#include "tests/support/memory_host.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::WorkDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* name = (data[0] & 1) ? "TAPE.WAV" : "TAPE.RAW";
  testing_support::WriteFile(name, std::vector<uint8_t>(data + 1, data + size));
  testing_support::MemoryHost mh;
  mh.UsePlainMode();
  std::vector<std::string> args = {"brindlex", name};
  if (data[0] & 2) args.push_back("-I");
  if (data[0] & 4) args.push_back("-A");
  decoder::RunBrindlex(mh.host, args);
  // Each run starts from an empty directory but for the recording.
  for (const auto& entry : std::filesystem::directory_iterator(fuzzing::WorkDirectory())) {
    if (entry.path().filename() != name) std::filesystem::remove(entry.path());
  }
  return 0;
}
