// Decoding while recording: the decoder follows the recording as it is
// written, and the window lists each disk as it goes and where one failed.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "frontend/dialogs.h"
#include "frontend/directory_list_box.h"
#include "frontend/live_decoder.h"
#include "frontend/main_window.h"

namespace frontend {

namespace {

// NAME-take2.wav beside the first take NAME.wav, or the first of
// NAME-take3.wav, ... that is not there.
QString NextTakeName(const QString& first) {
  const QFileInfo file(first);
  const QDir dir = file.dir();
  QString name;
  for (int n = 2; name.isEmpty() || dir.exists(name); ++n) {
    name = file.completeBaseName() + QString("-take%1.").arg(n) + file.suffix();
  }
  return name;
}

QString MergingText(qsizetype takes) {
  return QString("Merging the %1 takes...").arg(takes);
}

}  // namespace

void MainWindow::StartLiveDecoding() {
  m_recordAgain->setVisible(false);
  if (m_recordingTake) {
    // The disk list of the first take stays; the takes are merged when this
    // one is saved.
    ShowLiveText(QString("Recording take %1. Press Stop when the tape has played past "
                         "the failed disks.")
                     .arg(m_takes.size() + 1));
    return;
  }
  m_takes = QStringList{QString::fromStdString(SoundFilePath())};
  m_liveCommand.clear();
  m_liveStatus.reset();
  m_extractAfterLive = false;
  ShowLiveText({});
  if (!m_decodeLive->isChecked()) return;
  bool valid = true;
  const DecoderOptions options = ChosenOptions(valid);
  if (!valid) return;  // Extract D64s says what is wrong with the threshold
  std::vector<std::string> command =
      DecoderCommand(JoinDirName(m_host.program_dir, "brindlex"), options);
  command.pop_back();  // the recording comes on standard input
  delete m_liveDecoder;
  m_liveDecoder = new LiveDecoder(this);
  connect(m_liveDecoder, &LiveDecoder::Changed, this, &MainWindow::ShowLiveDisks);
  connect(m_liveDecoder, &LiveDecoder::Ended, this, [this](int status) {
    m_liveStatus = status;
    ShowLiveDisks();
    if (m_extractAfterLive) {
      m_extractAfterLive = false;
      QTimer::singleShot(0, this, &MainWindow::ExtractClicked);
    }
  });
  QString error;
  if (!m_liveDecoder->Start(command, QString::fromStdString(TargetDirectory()),
                            QString::fromStdString(m_host.device.RecordingPath()),
                            options.overwrite, error)) {
    ShowLiveText("The disks cannot be checked while recording: " + error);
    return;
  }
  ShowLiveText("Checking disks while recording...");
  // Extract D64s compares against the command as it would be for the saved file.
  command.push_back(SoundFilePath());
  m_liveCommand = command;
}

void MainWindow::FinishLiveDecoding() {
  if (m_liveDecoder != nullptr) m_liveDecoder->Finish();
}

void MainWindow::ShowLiveDisks() {
  if (m_liveDecoder == nullptr) return;
  const DiskProgress& progress = m_liveDecoder->progress();
  const std::vector<DiskState> disks = progress.Result();
  QStringList lines;
  for (const DiskState& disk : disks) lines << DiskProgress::Line(disk);
  const bool failed = m_liveStatus && *m_liveStatus != 0;
  if (m_liveStatus) {
    const QString takes = m_liveDecoder->Merging()
                              ? QString(" by the %1 takes merged").arg(m_takes.size())
                              : QString();
    lines << (failed ? "Not every disk was proved" + takes + "."
                     : QString("Every disk was proved."));
  } else if (m_liveDecoder->Merging()) {
    // The takes are files: the merge reads them far faster than they were
    // played, yet a long tape takes a while.
    lines << MergingText(m_takes.size());
  }
  if (!m_liveStatus && m_extractAfterLive) {
    lines << "Extract D64s waits for the disks' check to end...";
  }
  // The next take must hold the failed disk from its beginning: that is
  // where the decoder knows it again.
  const auto first = std::find_if(disks.begin(), disks.end(), [](const DiskState& disk) {
    return disk.end != DiskState::End::kProved;
  });
  // A run in which a disk failed (status 1) offers another take even when
  // its list shows every disk proved (a block that begins no disk, two
  // disks that begin alike); a recording with no disk has nothing to merge.
  const bool again = m_liveStatus && *m_liveStatus == 1 && !disks.empty() && !m_recordingTake;
  if (again && first == disks.end()) {
    lines << QString(
        "To read the failed disk from another play of the tape, rewind the tape to before it, "
        "press Record again and play the tape.");
  } else if (again) {
    // Said whole: the failed disks' lines may be scrolled out of sight.
    const auto unproved = std::count_if(disks.begin(), disks.end(), [](const DiskState& disk) {
      return disk.end != DiskState::End::kProved;
    });
    lines << QString(
                 "To read %1 from another play of the tape, rewind the tape to before %2, "
                 "where disk %3 begins, press Record again and play the tape.")
                 .arg(unproved > 1 ? QString("the failed disks") : QString("the failed disk"))
                 .arg(DiskProgress::Clock(first->begun_seconds))
                 .arg(first->number);
  }
  m_recordAgain->setVisible(again);
  ShowLiveText(lines.join('\n'));
}

void MainWindow::ShowLiveText(const QString& text) {
  m_liveDisks->setText(text);
  m_liveDisksView->setVisible(!text.isEmpty());
  // Once the label has its new height.
  QTimer::singleShot(0, m_liveDisksView, [view = m_liveDisksView] {
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  });
}

void MainWindow::RecordAgainClicked() {
  if (m_takes.isEmpty() || m_host.device.Mode() == wavedevice::wave_mode::kRecording) return;
  const QString take = NextTakeName(m_takes.first());
  // The take is recorded beside the first one, under the name it shows.
  const QString directory = QFileInfo(m_takes.first()).absolutePath();
  if (directory != m_soundDirectories->Directory()) m_soundDirectories->SetDirectory(directory);
  m_soundName->setText(take);
  m_recordingTake = true;
  RecordClicked();
  if (m_host.device.Mode() != wavedevice::wave_mode::kRecording) {
    m_recordingTake = false;
    ShowLiveDisks();
  }
}

void MainWindow::TakeRecorded(const QString& file) {
  m_recordingTake = false;
  m_takes << file;
  // Said at once: the merge starts when the saving is done.
  ShowLiveText(MergingText(m_takes.size()));
  QTimer::singleShot(0, this, &MainWindow::MergeTakes);
}

void MainWindow::MergeTakes() {
  bool valid = true;
  const DecoderOptions options = ChosenOptions(valid);
  if (!valid) {
    ShowLiveText(
        "The takes cannot be merged while the threshold is not a number the decoder takes.");
    return;
  }
  if (m_takes.size() < 2) return;
  std::vector<std::string> command =
      DecoderCommand(JoinDirName(m_host.program_dir, "brindlex"), options);
  command.pop_back();  // the takes follow
  delete m_liveDecoder;
  m_liveDecoder = new LiveDecoder(this);
  m_liveStatus.reset();
  m_liveCommand.clear();  // Extract D64s decodes a take as any other file
  connect(m_liveDecoder, &LiveDecoder::Changed, this, &MainWindow::ShowLiveDisks);
  connect(m_liveDecoder, &LiveDecoder::Ended, this, [this](int status) {
    m_liveStatus = status;
    ShowLiveDisks();
  });
  QString error;
  if (!m_liveDecoder->StartMerge(command, QString::fromStdString(TargetDirectory()), m_takes,
                                 options.overwrite, error)) {
    ShowLiveText("The takes cannot be merged: " + error);
    return;
  }
  ShowLiveDisks();
}

bool MainWindow::DecodeAgain(const std::vector<std::string>& command) {
  if (m_liveDecoder == nullptr) return true;
  // Never two decoders writing the same images: Extract goes on when the
  // check has read the rest of the recording, far faster than it was played.
  if (m_liveDecoder->Running()) {
    m_extractAfterLive = true;
    ShowLiveDisks();
    return false;
  }
  if (command != m_liveCommand || !m_liveStatus || *m_liveStatus != 0) return true;
  // Images deleted or moved since are decoded again without a question.
  const QDir target(QString::fromStdString(TargetDirectory()));
  for (const DiskState& disk : m_liveDecoder->progress().disks()) {
    if (!target.exists(disk.image)) return true;
  }
  return ConfirmDialog(this,
                       "Every disk of this recording was proved while it was recorded, with "
                       "these options. Decode it again?");
}

}  // namespace frontend
