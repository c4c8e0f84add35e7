// The events of a run, each written as one line with a single write, so that
// a reader never sees half an event.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>

#include "decoder/events/events.h"

namespace decoder::events {

namespace {

constexpr char kPadding = static_cast<char>(d64::kFiller);

// One event under construction: its name first, then its fields in order.
class Line {
 public:
  explicit Line(std::string_view event) : text_("{\"event\":" + JsonString(event)) {}
  Line& Text(std::string_view key, std::string_view value) { return Raw(key, JsonString(value)); }
  Line& Number(std::string_view key, int64_t value) { return Raw(key, std::to_string(value)); }
  Line& Raw(std::string_view key, std::string_view json) {
    text_ += ",";
    text_ += JsonString(key);
    text_ += ":";
    text_ += json;
    return *this;
  }
  void WriteTo(const Stream& s) {
    text_ += "}\n";
    std::string_view rest = text_;
    while (!rest.empty()) {
      const ssize_t n = ::write(s.fd, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // a reader that has gone does not stop the run
      rest.remove_prefix(static_cast<size_t>(n));
    }
  }

 private:
  std::string text_;
};

// The position of frame in the recording: the frame and, with a known rate,
// the seconds to the millisecond.
Line& Position(Line& line, const Stream& s, int64_t frame) {
  line.Number("frame", frame);
  if (s.rate_hz == 0) return line.Raw("seconds", "null");
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(frame) / s.rate_hz);
  return line.Raw("seconds", text);
}

void BeginDisk(Stream& s) {
  ++s.disk;
  Line line("disk_begun");
  line.Number("disk", s.disk).Raw("label", "null");
  Position(line, s, s.found_at).WriteTo(s);
}

// With -M, the take an image's event comes from.
Line& Take(Line& line, const Stream& s) {
  return s.take > 0 ? line.Number("take", s.take) : line;
}

std::string_view WithoutPadding(std::string_view label) {
  while (!label.empty() && label.back() == kPadding) label.remove_suffix(1);
  return label;
}

}  // namespace

bool Open(Stream& s, std::string_view where) {
  if (where == "-" || where == "stderr") {
    s.fd = STDERR_FILENO;
    return true;
  }
  int fd = -1;
  const auto [end, error] = std::from_chars(where.data(), where.data() + where.size(), fd);
  if (error != std::errc{} || end != where.data() + where.size() || fd < 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
  s.fd = fd;
  return true;
}

std::string ImageLabel(const std::string& image) {
  std::ifstream file(image, std::ios::binary);
  std::string label(kLabelSize, kPadding);
  if (!file.seekg(kLabelOffset) || !file.read(label.data(), kLabelSize)) return {};
  return std::string(WithoutPadding(label));
}

void RecordingBegun(Stream& s, std::string_view name) {
  s.disk = 0;
  s.labelled = 0;
  s.found_at = 0;
  s.muted = false;
  if (s.open()) Line("recording_begun").Text("recording", name).WriteTo(s);
}

void RecordingEnded(Stream& s, std::string_view name, int status, int64_t frames) {
  if (!s.open()) return;
  Line line("recording_ended");
  line.Text("recording", name).Number("status", status).Number("disks", s.disk);
  Position(line, s, frames).WriteTo(s);
}

void BlockFound(Stream& s, int64_t frame) {
  s.found_at = frame;
}

void SegmentRead(Stream& s, int segment) {
  if (!s.speaks()) return;
  if (segment == 1) BeginDisk(s);
  Line("segment_read").Number("disk", s.disk).Number("segment", segment).WriteTo(s);
}

void SegmentFailed(Stream& s, int segment, std::string_view reason) {
  if (!s.speaks()) return;
  if (segment == 1) BeginDisk(s);
  Line line("segment_failed");
  line.Number("disk", s.disk).Number("segment", segment).Text("reason", reason);
  Position(line, s, s.found_at).WriteTo(s);
}

void BlockFailed(Stream& s, std::string_view reason) {
  if (!s.speaks()) return;
  Line line("block_failed");
  line.Text("reason", reason);
  Position(line, s, s.found_at).WriteTo(s);
}

void Repaired(Stream& s, int segment, std::string_view how) {
  if (!s.speaks()) return;
  Line("repaired").Number("disk", s.disk).Number("segment", segment).Text("how", how).WriteTo(s);
}

void DiskLabelled(Stream& s, std::string_view name_field) {
  if (!s.speaks() || s.disk == 0 || s.labelled == s.disk) return;
  s.labelled = s.disk;
  Line("disk_labelled").Number("disk", s.disk).Text("label", WithoutPadding(name_field)).WriteTo(s);
}

void ImageProved(Stream& s, const std::string& image) {
  if (!s.speaks()) return;
  Line line("image_proved");
  line.Number("disk", s.disk).Text("image", image).Text("label", ImageLabel(image));
  Take(line, s).WriteTo(s);
}

void ImageFailed(Stream& s, const std::string& image, std::string_view reason) {
  if (!s.speaks()) return;
  Line line("image_failed");
  line.Number("disk", s.disk).Text("image", image).Text("label", ImageLabel(image));
  line.Text("reason", reason);
  Take(line, s).WriteTo(s);
}

void RunEnded(Stream& s, int status) {
  if (s.open()) Line("run_ended").Number("status", status).WriteTo(s);
}

}  // namespace decoder::events
