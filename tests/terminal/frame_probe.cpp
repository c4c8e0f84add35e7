// Runs pieces of the decoder's frame on the real terminal, for the terminal
// test: "scroll" writes 30 report lines under the progress bar and waits for a
// key; "edit" runs the image-name line editor and reports what it returned.
#include <string>
#include <vector>

#include "decoder/frame/frame.h"
#include "platform/host.h"

namespace {

void Scroll(decoder::Decoder& d) {
  for (int i = 1; i <= 30; ++i) decoder::ReportLine(d, "line " + std::to_string(i));
  d.Out.SoundFileSize = 100;
  d.Reader.BytesRead = 50;
  decoder::DrawProgress(d);
  decoder::WaitForKey(d);
}

void Edit(decoder::Decoder& d) {
  decoder::ReportLine(d, "Please enter disk image name: TAPE1.D64");
  --d.Out.LineRow;
  decoder::SetCursorShape(d, decoder::kShowCursor);
  const std::string name =
      decoder::EditLine(d, "TAPE1.D64", 50, d.Out.LineColumn + 30, d.Out.LineRow);
  decoder::SetCursorShape(d, decoder::kHideCursor);
  decoder::ReportLine(d, "");
  decoder::ReportLine(d, "Result: [" + name + "]");
  decoder::ReportLine(d, "Press enter to exit.");
  decoder::ReadTextLine(d);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  platform::ProgramHost program;
  decoder::Decoder d(program.host());
  decoder::SetupScreen(d);
  decoder::SetCursorShape(d, decoder::kHideCursor);
  if (args.size() > 1 && args[1] == "scroll") Scroll(d);
  if (args.size() > 1 && args[1] == "edit") Edit(d);
  decoder::SetCursorShape(d, decoder::kShowCursor);
  program.host().screen.SetMode(platform::TextMode::k80x25);
  program.Close();
  return 0;
}
