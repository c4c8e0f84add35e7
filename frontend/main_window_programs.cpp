// Starting the other programs: the decoder ("Extract D64s", "Show Info"),
// tpgen for the C64 part, the text editor for the log; and the two windows
// the main window owns.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "formats/transfer_tape.h"
#include "frontend/about_box.h"
#include "frontend/commands.h"
#include "frontend/dialogs.h"
#include "frontend/directory_window.h"
#include "frontend/editor.h"
#include "frontend/file_list_box.h"
#include "frontend/main_window.h"
#include "frontend/program_starter.h"
#include "platform/dos_file.h"

namespace frontend {

namespace {

// A terminal's font follows the screen's scale: xterm's own is 13 pixels
// high at 96 dots an inch.
constexpr double kTerminalFontPx = 13;
// Each terminal opens this far below and to the right of the one before,
// so that without a window manager they do not hide one another.
constexpr int kCascadePx = 32;
constexpr int kCascadeSteps = 8;

}  // namespace

const std::vector<std::string>& MainWindow::ToCommandBuffer(std::vector<std::string> command) {
  m_commandBuffer = std::move(command);
  return m_commandBuffer;
}

void MainWindow::ShowStartError(int code) {
  MessageBox(this, Text(ExecErrorText(code)), "Execution error");
}

int MainWindow::StartInTerminal(std::vector<std::string> argv, const std::string& directory,
                                const QString& title) {
  const QScreen* screen = this->screen();
  const double scale =
      screen != nullptr ? screen->devicePixelRatio() * screen->logicalDotsPerInch() / 96.0 : 1.0;
  TerminalLook look;
  look.title = title.toStdString();
  look.font_px = static_cast<int>(kTerminalFontPx * scale + 0.5);
  const int step = m_terminalsStarted++ % kCascadeSteps;
  // In the X server's pixels, from the main window's corner.
  const QPoint corner = frameGeometry().topLeft() * (screen ? screen->devicePixelRatio() : 1.0);
  look.x = std::max(0, corner.x() + static_cast<int>(kCascadePx * scale * (step + 1)));
  look.y = std::max(0, corner.y() + static_cast<int>(kCascadePx * scale * (step + 1)));
  return m_host.starter.Start({ToCommandBuffer(std::move(argv)), directory, true, look});
}

// The decoder on the chosen file with the window's options, or (info) on
// its notice screen.
DecoderOptions MainWindow::ChosenOptions(bool& valid) {
  DecoderOptions options;
  options.threshold_item = ThresholdOption(valid);
  options.name_from_label = m_nameFromLabel->isChecked();
  options.overwrite = m_overwrite->isChecked();
  options.long_names = m_longNames->isChecked();
  options.recover = m_recover->isChecked();
  options.log_name = m_logFile->text().toStdString();
  return options;
}

void MainWindow::StartDecoder(bool info) {
  const std::string decoder = JoinDirName(m_host.program_dir, "brindlex");
  std::vector<std::string> command;
  QString title = "brindlex -info";
  if (info) {
    command = InfoCommand(decoder);
  } else {
    const QString name = m_soundName->text();
    if (HasWildcard(name) || name.isEmpty()) {
      ErrorDialog(this, "No file name");
      return;
    }
    bool valid = true;
    DecoderOptions options = ChosenOptions(valid);
    if (!valid) {
      ThresholdEdited();
      return;
    }
    options.sound_file = SoundFilePath();
    command = DecoderCommand(decoder, options);
    if (!DecodeAgain(command)) return;
    title = "brindlex - " + QFileInfo(name).fileName();
  }
  if (!SaveRecordingFirst()) return;
  // The device is closed while the decoder runs: the recording must not stay
  // open while it is read, and the decoder may open the sound card.
  m_host.device.Close();
  m_host.device.StopMonitoring();
  m_listening = false;
  const std::string target = TargetDirectory();
  if (!QDir::setCurrent(Text(target))) {
    const int code = QFileInfo::exists(Text(target)) ? platform::dos::kAccessDenied
                                                     : platform::dos::kPathNotFound;
    IoErrorBox(this, "Cannot change to " + Text(target), code);
    return;
  }
  const int code = StartInTerminal(std::move(command), target, title);
  if (code < 32) ShowStartError(code);
}

void MainWindow::ExtractClicked() {
  StartDecoder(false);
}

void MainWindow::ShowInfoClicked() {
  StartDecoder(true);
}

void MainWindow::TransferClicked() {
  if (!SaveRecordingFirst()) return;
  const std::string wav = JoinDirName(m_startDir, formats::kTransferWaveName);
  bool started = false;
  if (!QFileInfo::exists(Text(wav))) {
    // Beside pavolet first, then wherever the search path finds it.
    std::string tpgen = JoinDirName(m_host.program_dir, "tpgen");
    if (!QFileInfo(Text(tpgen)).isExecutable()) {
      tpgen = platform::FindProgram("tpgen").value_or(tpgen);
    }
    const int code = StartInTerminal({tpgen}, m_startDir, "tpgen");
    if (code < 32) {
      ShowStartError(code);
      return;
    }
    started = true;
  }
  wavedevice::WaveDevice& device = m_host.device;
  device.SetFileName(wav);
  // The instructions go in the box itself: a title is cut or not shown.
  if (started && !OkCancelBox(this, "Please wait until WAV File is fully expanded.",
                              "Click OK when ready.", windowTitle())) {
    return;
  }
  if (!OkCancelBox(this, "Press Record & Play on your tape!", "Ready to start recording? ",
                   windowTitle())) {
    return;
  }
  if (!device.Open() || !device.Play()) ErrorDialog(this, Text(device.ErrorText()));
  ShowStatus();
}

// The log the decoder wrote: its name as typed, in the target directory,
// found exactly or else regardless of case (as the decoder finds names).
void MainWindow::ShowLogClicked() {
  const std::string typed = m_logFile->text().toStdString();
  const std::string target = TargetDirectory();
  if (typed.empty()) {
    ErrorDialog(this, "No log file name");
    return;
  }
  const std::string file = platform::ResolveName(JoinDirName(target, typed));
  if (!QFileInfo(Text(file)).isFile()) {
    ErrorDialog(this, "There is no log file " + Text(typed) + " in " + Text(target) + ".");
    return;
  }
  const auto request =
      EditorRequest(QFileInfo(Text(file)).absoluteFilePath().toStdString(), target);
  const int code = request ? m_host.starter.Start(*request) : kFileNotFoundCode;
  if (request) ToCommandBuffer(request->argv);
  if (code < 32) ShowStartError(code);
}

void MainWindow::AboutClicked() {
  m_aboutBox->show();
  m_aboutBox->raise();
  m_aboutBox->activateWindow();
}

void MainWindow::ShowImageDirectory() {
  const QString name = m_images->SelectedName();
  if (name.isEmpty()) return;
  m_directoryWindow->ShowD64Directory(Text(JoinDirName(TargetDirectory(), name.toStdString())));
}

}  // namespace frontend
