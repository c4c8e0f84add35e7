// Texts and file names as the decoder handles them.
#include <algorithm>

#include "decoder/frame/frame.h"

namespace decoder {

std::string CutText(std::string_view text, size_t limit) {
  return std::string(text.substr(0, std::min(text.size(), limit)));
}

std::string UpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string NumberText(int32_t value) {
  return CutText(std::to_string(value), 10);
}

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 1 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

namespace {

// Cut to at most limit bytes, but never inside a UTF-8 character: file names
// here are UTF-8, and half a character is no name.
std::string CutName(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const auto continues = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  // The character that the cut would split begins at most 3 bytes earlier.
  size_t start = limit;
  while (start > 0 && limit - start < 3 && continues(start)) --start;
  const uint8_t lead = byte(start);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  bool split = start < limit && lead >= 0xC0 && lead < 0xF8 && start + length > limit;
  for (size_t i = start + 1; split && i < start + length; ++i) split = continues(i);
  // Bytes that are not UTF-8 are cut where they stand.
  return std::string(text.substr(0, split ? start : limit));
}

}  // namespace

FileNameParts SplitFileName(std::string_view path) {
  const size_t dir_end = path.find_last_of("\\/:");
  const size_t name_start = dir_end == std::string_view::npos ? 0 : dir_end + 1;
  const std::string_view rest = path.substr(name_start);
  const size_t dot = rest.find('.');
  FileNameParts parts;
  parts.dir = CutName(path.substr(0, name_start), 67);
  parts.name = CutName(rest.substr(0, dot), 8);
  if (dot != std::string_view::npos) parts.ext = CutName(rest.substr(dot), 4);
  return parts;
}

std::string ShortName(std::string_view name) {
  return std::string(name);
}

}  // namespace decoder
