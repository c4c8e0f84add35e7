// Report lines on the screen and in the log, log-only lines, the progress bar.
#include <algorithm>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

constexpr uint8_t kLastReportRow = 24;
constexpr uint8_t kTrack = 176;
// The phases of the moving mark; the first equals the track's character, so the mark blends into
// the track once a cycle.
constexpr uint8_t kSpinner[6] = {176, 177, 178, 219, 178, 177};

}  // namespace

namespace {

void ScreenLine(Decoder& d, const std::string& line) {
  Output& out = d.Out;
  platform::TextScreen& screen = d.Host.screen;
  screen.GotoXY(out.LineColumn, out.LineRow);
  screen.Write(line);
  // A line written on row 24 would move LineRow to 25. It is held at 24 instead, and the line end
  // written from row 25, the bottom of the screen, scrolls everything up by one, which frees row
  // 24 for the next line.
  if (++out.LineRow > kLastReportRow) {
    out.LineRow = kLastReportRow;
    screen.GotoXY(out.LineColumn, kLastReportRow + 1);
  }
  screen.WriteLn();
}

}  // namespace

// The text is cut once, so screen, plain output and log all get the same line.
void ReportLine(Decoder& d, std::string_view text) {
  const std::string line = CutText(text);
  ScreenLine(d, line);
  if (d.Host.plain != nullptr) d.Host.plain->WriteLine(line);
  LogLine(d, line);
}

void ReportQuestion(Decoder& d, std::string_view question, std::string_view offer) {
  ScreenLine(d, CutText(std::string(question) + std::string(offer)));
  // ScreenLine has moved on to the next line. One step back is the question's row in both cases:
  // from row 10 it went to 11, and on row 24 the scroll took the question up to 23 while LineRow
  // stayed at 24.
  --d.Out.LineRow;
  if (d.Host.plain != nullptr) d.Host.plain->Write(CutText(question));
}

void ReportAnswer(Decoder& d, std::string_view question, std::string_view answer) {
  if (d.Host.plain != nullptr) d.Host.plain->WriteLine(CutText(answer));
  // The question was not logged when asked, so it goes into the log here, on one line with its
  // answer.
  LogLine(d, std::string(question) + std::string(answer));
}

void LogLine(Decoder& d, std::string_view text) {
  if (!d.Out.LogOpen) return;
  // One write a line, so that what is logged is on disk however the run ends.
  std::string line = CutText(text);
  // Added after the cut, so that even a text of full length keeps its line end.
  line += "\r\n";
  d.Out.LogFile.Write(line.data(), line.size());
}

void ConsoleLine(Decoder& d, std::string_view text) {
  const std::string line = CutText(text);
  d.Host.screen.Write(line);
  d.Host.screen.WriteLn();
  if (d.Host.plain != nullptr) d.Host.plain->WriteErrorLine(line);
}

void DrawProgress(Decoder& d) {
  Output& out = d.Out;
  platform::TextScreen& screen = d.Host.screen;
  screen.GotoXY(49, 1);
  screen.Write("Start ");
  out.Spinner = out.Spinner == 5 ? 0 : out.Spinner + 1;
  std::string track(20, static_cast<char>(kTrack));
  int p = 1;  // an empty file stays at the start
  if (out.SoundFileSize > 0) {
    // The share read, scaled to 20 places counted from 1: half the file gives 0.5 * 20 + 1 = 11.
    // The whole file gives 21, which the clamp brings back to 20, the last place in the track.
    p = static_cast<int>(static_cast<double>(d.Reader.BytesRead) /
                         static_cast<double>(out.SoundFileSize) * 20) +
        1;
  }
  p = std::clamp(p, 1, 20);
  track[p - 1] = static_cast<char>(kSpinner[out.Spinner]);
  screen.Write(track);
  screen.Write(" End");
}

}  // namespace decoder
