// The image's file name: from the options, typed at the prompt, or made up for
// label naming; and the question when a file of that name exists.
#include "decoder/tape/tape.h"

namespace decoder {

namespace {

constexpr char kLabelTemporary[] = "temp9876.d64";

// A prompt on its own report line, with the cursor shown for the answer on
// the same line.
void Prompt(Decoder& d, const std::string& text) {
  ReportLine(d, text);
  --d.Out.LineRow;
  SetCursorShape(d, kShowCursor);
}

void EndPrompt(Decoder& d) {
  SetCursorShape(d, kHideCursor);
  ReportLine(d, "");
}

// Without an answer to be had (the end of input in plain mode) the question
// is answered no: nothing is replaced that nobody agreed to lose.
bool InputEnded(const Decoder& d) {
  return d.Host.plain != nullptr && d.Host.plain->Ended();
}

// The first prompt, asked again while the name typed is refused. False when
// a refused name is all the input had.
bool AskImageName(Decoder& d, int column) {
  Settings& s = d.Settings;
  for (;;) {
    Prompt(d, "Please enter disk image name: " + s.DefaultImageName);
    s.ImageName = EditLine(d, s.DefaultImageName, 50, column + 30, d.Out.LineRow);
    EndPrompt(d);
    if (!s.LongNames) {
      // Short names: no directory, 8.3 parts; the image goes here.
      const FileNameParts parts = SplitFileName(s.ImageName);
      s.ImageName = parts.name + parts.ext;
    }
    if (!NamesSoundFile(d, s.ImageName)) return true;
    if (InputEnded(d)) return false;  // the run ends, saying why
    ReportLine(d, kSoundFileRefused + s.ImageName);
  }
}

// Label naming writes the disk into a temporary file of the run's own. A disk
// begun again after an error is written into the file it already has.
int CreateLabelTemporary(Decoder& d) {
  if (d.Run.ImageFileOpen) {
    d.Run.ImageFile.Truncate();
    return 0;
  }
  d.Settings.ImageName = kLabelTemporary;
  const int r = CreateTemporaryFile(d.Run.ImageFile, kLabelTemporary);
  if (r == 0) d.Settings.ImageName = d.Run.ImageFile.name();
  d.Run.ImageIsTemporary = r == 0;
  return r;
}

// A refusal to create a file: the question is asked only when the file is
// really there, not when the directory refuses a new one.
bool Exists(int r, const std::string& name) {
  return r == platform::dos::kAccessDenied && platform::FileExists(name);
}

}  // namespace

bool NameImageFile(Decoder& d) {
  Settings& s = d.Settings;
  const int column = d.Out.LineColumn;
  std::string failure;
  int r = 0;
  bool refused = false;  // the name leads to the sound file
  if (s.NameFromLabel) {
    r = CreateLabelTemporary(d);
  } else {
    refused = s.ImageName.empty() ? !AskImageName(d, column) : NamesSoundFile(d, s.ImageName);
    // Replacing without a question never replaces an image of this run.
    if (s.OverwriteImages) s.ImageName = NameNotWrittenByRun(d, s.ImageName);
    if (!refused) {
      r = CreateOutputFile(d.Run.ImageFile, s.OverwriteImages, s.ImageName, s.LongNames);
    }
  }
  if (refused) {
    failure = kSoundFileRefused + s.ImageName;
  } else if (Exists(r, s.ImageName)) {
    std::string answer;
    for (;;) {
      const std::string reply = UpperText(answer);
      if (reply == "Y") {
        if (CreateOutputFile(d.Run.ImageFile, true, s.ImageName, s.LongNames) != 0) {
          failure = "Could not create file.";
        }
        break;
      }
      if (reply == "N") {
        answer.clear();
        Prompt(d, "Please enter new image name: ");
        d.Host.screen.GotoXY(column + 30, d.Out.LineRow);
        s.ImageName = ReadTextLine(d);
        EndPrompt(d);
        if (NamesSoundFile(d, s.ImageName)) {
          ReportLine(d, kSoundFileRefused + s.ImageName);
          answer = "N";  // asked for another name again
          continue;
        }
        r = CreateOutputFile(d.Run.ImageFile, false, s.ImageName, s.LongNames);
        if (Exists(r, s.ImageName)) continue;
        if (r != 0) failure = "Could not create file.";
        break;
      }
      // The transcript shows the answer taken, not the one offered.
      const std::string question = "File " + s.ImageName + " exists. Overwrite (y/n)? ";
      ReportQuestion(d, question, "y");
      SetCursorShape(d, kShowCursor);
      answer =
          EditLine(d, "y", 1, column + 31 + static_cast<int>(s.ImageName.size()), d.Out.LineRow);
      if (InputEnded(d)) answer = "n";
      ReportAnswer(d, question, answer);
      EndPrompt(d);
    }
  } else if (r == platform::dos::kAccessDenied) {
    failure = "Could not create file.";
  } else if (r != 0) {
    failure = "Illegal filename, file not created.";
  }
  LogLine(d, s.ImageName + " entered as disk image name.");
  if (!failure.empty()) {
    d.Run.ErrorText = failure;
    return false;
  }
  d.Run.ImageFileOpen = true;
  return true;
}

}  // namespace decoder
