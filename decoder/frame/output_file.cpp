// Creating the log, the images and the temporary files, and giving an image
// its final name.
#include <algorithm>
#include <optional>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

namespace dos = platform::dos;

// The file that a long name is given to by renaming, made in the directory of
// the file to create, so that the rename never crosses file systems.
constexpr char kTemporaryName[] = "!1z4x5v9.tmp";
// How many variants of a temporary name are tried before giving up.
constexpr int kTemporaryVariants = 1000;

int CreateShortNamed(platform::DosFile& file, bool overwrite, std::string_view name) {
  platform::DosFile probe;
  int r = probe.OpenReadWrite(name);
  probe.Close();
  if ((r == dos::kOk && overwrite) || r == dos::kFileNotFound) {
    r = file.Create(name);
  } else if (r == dos::kOk) {
    r = dos::kAccessDenied;
  }
  return r;
}

std::string DirectoryOf(std::string_view name) {
  const std::string path = platform::ResolveName(name);
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A long name comes about by renaming an empty file, and the rename never
// replaces a file: an existing one is reported, or deleted first when it may
// be replaced. The temporary file stays open through the renames, so the
// file opened is the one that now carries the name.
int CreateLongNamed(platform::DosFile& file, bool overwrite, std::string_view name) {
  platform::DosFile temporary;
  if (const int r = CreateTemporaryFile(temporary, DirectoryOf(name) + kTemporaryName);
      r != dos::kOk) {
    return r;
  }
  const std::string temporary_name = temporary.name();
  int r = platform::RenameFile(temporary_name, name);
  if (r == dos::kAccessDenied && overwrite) {
    if (platform::DeleteFile(ShortName(name)) != dos::kOk) {
      platform::DeleteFile(temporary_name);
      return dos::kAccessDenied;
    }
    r = platform::RenameFile(temporary_name, name);
  }
  if (r != dos::kOk) {
    platform::DeleteFile(temporary_name);
    return r;
  }
  temporary.Rename(ShortName(name));
  file = std::move(temporary);
  return dos::kOk;
}

// The name with the number at the end of its name part raised by n:
// temp9876.d64, temp9877.d64, ...
std::string TemporaryVariant(std::string_view name, int n) {
  if (n == 0) return std::string(name);
  const size_t start = name.find_last_of("\\/") + 1;  // npos + 1 is 0
  const size_t dot = name.find('.', start);
  const size_t end = dot == std::string_view::npos ? name.size() : dot;
  size_t digits = end;
  while (digits > start && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  const long number = digits < end ? std::stol(std::string(name.substr(digits, end - digits))) : 0;
  return std::string(name.substr(0, digits)) + std::to_string(number + n) +
         std::string(name.substr(end));
}

}  // namespace

int CreateOutputFile(platform::DosFile& file, bool overwrite, std::string_view name,
                     bool long_names) {
  return long_names ? CreateLongNamed(file, overwrite, name)
                    : CreateShortNamed(file, overwrite, name);
}

int CreateTemporaryFile(platform::DosFile& file, std::string_view name) {
  for (int n = 0; n < kTemporaryVariants; ++n) {
    const int r = file.CreateTemporary(TemporaryVariant(name, n));
    if (r != dos::kWriteProtected) return r;  // anything but a name in use
  }
  return dos::kWriteProtected;
}

bool NamesSoundFile(const Decoder& d, std::string_view name) {
  const std::optional<platform::FileId> target = platform::IdentifyFile(name);
  if (!target) return false;
  const auto names = [&](const std::string& sound) {
    return target == (IsStandardInput(sound) ? platform::IdentifyStandardInput()
                                             : platform::IdentifyFile(sound));
  };
  const Settings& s = d.Settings;
  return names(s.SoundFileName) ||
         std::any_of(s.SoundFileNames.begin(), s.SoundFileNames.end(), names);
}

void RememberImage(Decoder& d, std::string_view name) {
  if (const std::optional<platform::FileId> id = platform::IdentifyFile(name)) {
    d.ImagesWritten.push_back(*id);
  }
}

bool WrittenByRun(const Decoder& d, std::string_view name) {
  const std::optional<platform::FileId> id = platform::IdentifyFile(name);
  return id &&
         std::find(d.ImagesWritten.begin(), d.ImagesWritten.end(), *id) != d.ImagesWritten.end();
}

std::string NameNotWrittenByRun(const Decoder& d, std::string_view name) {
  // The number goes before the extension, which begins at the name part's
  // first dot.
  const size_t start = name.find_last_of("\\/") + 1;  // npos + 1 is 0
  const size_t dot = std::min(name.find('.', start), name.size());
  std::string candidate(name);
  for (int n = 2; WrittenByRun(d, candidate); ++n) {
    candidate =
        std::string(name.substr(0, dot)) + "_" + std::to_string(n) + std::string(name.substr(dot));
  }
  return candidate;
}

bool ReplaceFile(platform::DosFile& file, std::string_view source, std::string_view target,
                 bool long_names) {
  // With long names the target is reached through its short name, which is
  // the name itself here; both forms come to the same.
  const std::string to = long_names ? ShortName(target) : std::string(target);
  // Already under that name (names match regardless of case): deleting the
  // target would delete the file itself.
  if (platform::ResolveName(source) == platform::ResolveName(to)) {
    file.Rename(to);
    return true;
  }
  platform::DeleteFile(to);
  if (platform::RenameFile(source, target) != dos::kOk) return false;
  file.Rename(to);
  return true;
}

}  // namespace decoder
