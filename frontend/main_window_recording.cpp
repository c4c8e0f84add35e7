// Recording and playback through the wave-audio device: the status label,
// the level meter, the time and size of a recording, the room left on the
// disk, a full disk, and the playback's progress.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "frontend/dialogs.h"
#include "frontend/directory_list_box.h"
#include "frontend/disk_progress.h"
#include "frontend/file_list_box.h"
#include "frontend/level_meter.h"
#include "frontend/main_window.h"
#include "platform/dos_file.h"
#include "wave/wave.h"

namespace frontend {

namespace wm = wavedevice::wave_mode;

namespace {

// Less room than this on the disk is said before a recording starts.
constexpr double kLeastRoomSeconds = 60;

QString ModeText(int mode) {
  switch (mode) {
    case wm::kNotReady:
      return "Not ready";
    case wm::kPlaying:
      return "Playing";
    case wm::kRecording:
      return "Recording";
    default:
      return QString();
  }
}

QString Size(uint64_t bytes) {
  if (bytes < 1000 * 1000) return QString("%1 kB").arg((bytes + 999) / 1000);
  return QString("%1 MB").arg(static_cast<double>(bytes) / 1e6, 0, 'f', 1);
}

bool NoName(const QString& name) {
  return name.startsWith('*') || name.isEmpty();
}

// A name without an extension gets ".wav": the list shows only WAV files,
// and the decoder reads a file of another name as raw samples.
QString WithWavExtension(const QString& name) {
  return QFileInfo(name).suffix().isEmpty() ? name + ".wav" : name;
}

}  // namespace

QString MainWindow::Clock(double seconds) {
  return DiskProgress::Clock(seconds);
}

void MainWindow::RecordClicked() {
  wavedevice::WaveDevice& device = m_host.device;
  // Never a second recording over the one being made.
  if (device.Mode() == wm::kRecording) return;
  if (NoName(m_soundName->text())) {
    ErrorDialog(this, "No file name");
    return;
  }
  const QString name = WithWavExtension(m_soundName->text());
  if (name != m_soundName->text()) m_soundFiles->SelectName(name);
  const std::string path = SoundFilePath();
  const QFileInfo file(Text(path));
  // Refused now, not when the recording is to be saved: a folder is no file,
  // and a folder that is not there takes none.
  if (file.isDir()) {
    ErrorDialog(this, "No file name");
    return;
  }
  if (!file.dir().exists()) {
    IoErrorBox(this, "Cannot record into " + file.dir().path(), platform::dos::kPathNotFound);
    return;
  }
  if (device.HoldsUnsavedRecording()) {
    if (!ConfirmDialog(this, "The last recording has not been saved. Record a new one?")) return;
    const std::string old = device.RecordingPath();
    device.DiscardRecording();
    NoteRecording(old, {});
  }
  if (file.exists()) {
    const QString file_part = Text(path.substr(path.find_last_of('/') + 1));
    // The old file stays until the new recording has been saved over it.
    if (!ConfirmDialog(this, "File " + file_part + " exists. Overwrite?")) return;
  }
  if (const auto room = wavedevice::BytesFree(file.dir().path().toStdString())) {
    const double seconds = wavedevice::RecordingSeconds(*room);
    if (seconds < kLeastRoomSeconds &&
        !ConfirmDialog(
            this, "The disk has room for " + Clock(seconds) + " of recording. Record anyway?")) {
      return;
    }
  }
  device.SetDeviceType(wavedevice::WaveDeviceType::kWaveAudio);
  device.SetFileName(path);
  if (!device.StartRecording()) {
    ErrorDialog(this, Text(device.ErrorText()));
    return;
  }
  NoteRecording(device.RecordingPath(), path);
  StartLiveDecoding();
  ShowStatus();
}

void MainWindow::StopClicked() {
  wavedevice::WaveDevice& device = m_host.device;
  const int mode = device.Mode();
  // A recording whose save failed is saved again, under the name now typed.
  const bool unsaved = mode != wm::kRecording && device.HoldsUnsavedRecording();
  if (unsaved) {
    if (NoName(m_soundName->text())) {
      ErrorDialog(this, "No file name");
      return;
    }
    m_soundName->setText(WithWavExtension(m_soundName->text()));
    device.SetFileName(SoundFilePath());
  }
  if (mode == wm::kRecording || unsaved) {
    device.Stop();
    FinishLiveDecoding();
    if (SaveRecording()) m_listening = true;
  } else if (mode != wm::kNotReady) {
    device.Stop();
  }
  ShowStatus();
}

// Saves the recording the device holds under its file name. Nothing is lost
// when that fails: the old file is untouched and the recording stays on
// disk, for Stop to save under another name (or for the next start).
bool MainWindow::SaveRecording() {
  wavedevice::WaveDevice& device = m_host.device;
  m_statusTimer->stop();
  m_status->setText("Saving...");
  m_status->setVisible(true);
  m_status->repaint();
  const std::string recording = device.RecordingPath();
  const uint64_t lost = device.FramesLost();
  const bool saved = device.Save();
  if (!saved) {
    ErrorDialog(this, Text(device.ErrorText()) +
                          " Type another name and press Stop to save the recording.");
  } else {
    NoteRecording(recording, {});
    const QString file = Text(device.FileName());
    device.Close();
    if (!device.Open()) ErrorDialog(this, Text(device.ErrorText()));
    m_soundFiles->Update();
    // The new file is the one chosen now.
    if (QFileInfo(file).absolutePath() == m_soundDirectories->Directory()) {
      m_soundFiles->SelectName(QFileInfo(file).fileName());
    }
    ListImages();
    if (m_recordingTake) TakeRecorded(file);
    if (lost > 0) {
      ErrorDialog(this, "The disk did not keep up with the recording: " +
                            Clock(static_cast<double>(lost) / wavedevice::kRecordingRateHz) +
                            " of it could not be written. Record the tape again.");
    }
  }
  m_statusTimer->start();
  return saved;
}

// A recording still being made, or one whose save failed, is saved before
// the device is opened or closed for something else: nothing recorded is
// thrown away by a click. False when it could not be saved.
bool MainWindow::SaveRecordingFirst() {
  wavedevice::WaveDevice& device = m_host.device;
  if (device.Mode() == wm::kRecording || device.HoldsUnsavedRecording()) StopClicked();
  return !device.HoldsUnsavedRecording();
}

// The disk took no more: the recording ends, and what it holds is saved.
void MainWindow::StopFullRecording() {
  wavedevice::WaveDevice& device = m_host.device;
  const QString reason = Text(device.RecordingWriteError());
  device.Stop();
  FinishLiveDecoding();
  const QString written =
      Clock(static_cast<double>(device.Frames()) / wavedevice::kRecordingRateHz);
  if (SaveRecording()) {
    MessageBox(this,
               "The recording was stopped: " + reason + ". What was recorded (" + written +
                   ") has been saved as " + QFileInfo(Text(device.FileName())).fileName() + ".",
               windowTitle());
  }
}

void MainWindow::PlayClicked() {
  if (!SaveRecordingFirst()) return;
  wavedevice::WaveDevice& device = m_host.device;
  device.SetDeviceType(wavedevice::WaveDeviceType::kAutoSelect);
  device.SetFileName(SoundFilePath());
  if (!device.Open() || !device.Play()) ErrorDialog(this, Text(device.ErrorText()));
  ShowStatus();
}

void MainWindow::PlayChosen() {
  if (!m_soundFiles->SelectedName().isEmpty()) PlayClicked();
}

// Listens to the input while the window is idle, so that the level can be
// set before Record; an input that cannot be heard is tried again only
// when another is chosen or the window is returned to.
void MainWindow::KeepListening() {
  wavedevice::WaveDevice& device = m_host.device;
  const int mode = device.Mode();
  if (!m_listening || mode == wm::kPlaying || mode == wm::kRecording || device.Monitoring()) return;
  if (!device.StartMonitoring()) m_listening = false;
}

void MainWindow::ShowStatus() {
  wavedevice::WaveDevice& device = m_host.device;
  int mode = device.Mode();
  if (mode == wm::kRecording && device.RecordingWriteFailed()) {
    StopFullRecording();
    mode = device.Mode();
  }
  const bool recording = mode == wm::kRecording;
  m_status->setText(ModeText(mode));
  QPalette palette = m_status->palette();
  const QPalette& window = QApplication::palette();
  // White on this red reads at 5.9:1, whatever the palette.
  palette.setColor(QPalette::Window,
                   recording ? QColor(192, 0, 0) : window.color(QPalette::Button));
  palette.setColor(QPalette::WindowText,
                   recording ? QColor(Qt::white) : window.color(QPalette::ButtonText));
  m_status->setPalette(palette);
  m_record->setEnabled(!recording);

  KeepListening();
  const wavedevice::InputLevel level = device.TakeInputLevel();
  if (recording || device.Monitoring()) {
    m_level->ShowLevel(level.peak, level.clipped, QDateTime::currentMSecsSinceEpoch());
  } else {
    m_level->Clear();
  }
  ShowRecordingInfo(mode);
}

// While recording, its time and size; while playing, how far it is; else
// the room on the sound directory's disk, in minutes of recording.
void MainWindow::ShowRecordingInfo(int mode) {
  wavedevice::WaveDevice& device = m_host.device;
  const bool playing = mode == wm::kPlaying;
  m_playProgress->setVisible(playing);
  if (mode == wm::kRecording) {
    const uint64_t frames = device.Frames();
    m_recordingInfo->setText(Clock(static_cast<double>(frames) / wavedevice::kRecordingRateHz) +
                             "  " +
                             Size(wave::kHeaderSize + frames * wavedevice::kRecordingBits / 8));
  } else if (playing) {
    const double rate = device.RateHz() > 0 ? device.RateHz() : 1.0;
    const int total = static_cast<int>(device.Frames() / rate);
    const int played = static_cast<int>(device.PlayedFrames() / rate);
    m_playProgress->setRange(0, std::max(total, 1));
    m_playProgress->setValue(std::min(played, total));
    m_playProgress->setFormat(Clock(played) + " / " + Clock(total));
    m_recordingInfo->clear();
  } else if (const auto room = wavedevice::BytesFree(SoundDirectory())) {
    const auto minutes = static_cast<qint64>(wavedevice::RecordingSeconds(*room) / 60);
    m_recordingInfo->setText(QString("Room for %1 min").arg(minutes));
  } else {
    m_recordingInfo->clear();
  }
}

void MainWindow::Blink() {
  m_status->setVisible(!m_status->isVisible());
}

}  // namespace frontend
