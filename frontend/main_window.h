// The main window: sound files, recording and playback, the decoder's
// options, the D64 images of the target directory. It owns the about box
// and the directory window.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/commands.h"
#include "wavedevice/wave_device.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSettings;
class QTimer;
class QToolButton;

namespace frontend {

class AboutBox;
class DirectoryListBox;
class DirectoryWindow;
class DriveComboBox;
class FileListBox;
class FilterComboBox;
class HintSwitch;
class LevelMeter;
class LiveDecoder;
class PathLabel;
class ProgramStarter;

// The Windows version the long-name test asks about: this host's supports
// long file names.
struct WindowsVersion {
  int major = 4;
  int minor = 0;
};

// What the window works with beyond its controls.
struct FrontEndHost {
  wavedevice::WaveDevice& device;
  ProgramStarter& starter;
  std::string program_dir;  // where brindlex and tpgen lie
  QString settings_file;    // where the user's choices are kept
};

class MainWindow final : public QMainWindow {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(MainWindow)

 public:
  explicit MainWindow(FrontEndHost host, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The long-name test, run once as the window opens.
  void Activate(WindowsVersion version = {});
  // A file from the desktop (the command line, a drop): a WAV file is
  // chosen in its directory, a D64 image listed. False for a file of
  // neither kind, or one that is not there.
  bool OpenFile(const QString& path);
  // Recordings that an earlier run was making when it ended without saving
  // them: each is offered back, to keep or to delete.
  void OfferInterruptedRecordings();

  AboutBox* About() const { return m_aboutBox; }
  DirectoryWindow* Directory() const { return m_directoryWindow; }
  // The command of the last start of another program.
  const std::vector<std::string>& CommandBuffer() const { return m_commandBuffer; }
  const std::string& StartDirectory() const { return m_startDir; }

 signals:
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  void SoundNameEntered();
  void NameFromLabelClicked();
  void OverwriteClicked();
  void LongNamesClicked();
  void HintsClicked();
  void TargetDirectoryChanged();
  void SoundDirectoryChanged();
  void RefreshClicked();
  void ExitClicked();
  void InputDeviceChosen(int index);
  void ThresholdEdited();

  void RecordClicked();
  void StopClicked();
  void RecordAgainClicked();
  void PlayClicked();
  void PlayChosen();
  void ShowStatus();
  void Blink();

  void ExtractClicked();
  void ShowInfoClicked();
  void TransferClicked();
  void ShowLogClicked();
  void AboutClicked();
  void ShowImageDirectory();

 private:
  void BuildControls();
  void BuildMenu();
  void BuildLayout();
  void ConnectHandlers();
  void ShowRecordCaption();
  void FitScreen();
  // Returns the key as it is left for the edit box: 0 when it was taken.
  int SoundNameKeyPress(int key);
  void ListImages();
  void WatchDirectories();
  void FillInputDevices();
  void KeepListening();
  std::optional<std::string> ThresholdOption(bool& valid);
  std::string SoundFilePath() const;
  std::string TargetDirectory() const;
  std::string SoundDirectory() const;
  const std::vector<std::string>& ToCommandBuffer(std::vector<std::string> command);
  void ShowStartError(int code);
  int StartInTerminal(std::vector<std::string> argv, const std::string& directory,
                      const QString& title);
  void StartDecoder(bool info);
  DecoderOptions ChosenOptions(bool& valid);
  // Decoding while recording: started with the recording, given its end.
  void StartLiveDecoding();
  void FinishLiveDecoding();
  void ShowLiveDisks();
  // The disk list says text, its last line in sight.
  void ShowLiveText(const QString& text);
  // A take of a tape already recorded is saved as file: it is merged with
  // the takes before it.
  void TakeRecorded(const QString& file);
  void MergeTakes();
  // Whether "Extract D64s" is to decode command's recording, which the
  // decoder read while it was recorded; asks when that proved every disk.
  bool DecodeAgain(const std::vector<std::string>& command);
  bool SaveRecordingFirst();
  bool SaveRecording();
  // Keeps (or, with no target, forgets) where a recording streams to and
  // the name it is for, for the next start should this run end first.
  void NoteRecording(const std::string& recording, const std::string& target);
  void StopFullRecording();
  void ShowRecordingInfo(int mode);
  // Minutes and seconds, as the window shows a sound's length.
  static QString Clock(double seconds);
  void LoadSettings();
  void SaveSettings();

  FrontEndHost m_host;
  std::unique_ptr<QSettings> m_settings;
  std::string m_startDir;
  bool m_noLongNames = true;
  bool m_noLongNamesOnNT = false;
  bool m_activated = false;
  bool m_listening = true;  // the input is heard while idle
  bool m_thresholdChosen = false;
  QString m_lastThreshold = "0";
  int m_terminalsStarted = 0;
  std::vector<std::string> m_commandBuffer;
  AboutBox* m_aboutBox = nullptr;  // children of the window: it owns them
  DirectoryWindow* m_directoryWindow = nullptr;
  HintSwitch* m_hintSwitch = nullptr;
  QFileSystemWatcher* m_watcher = nullptr;
  QScrollArea* m_scroll = nullptr;

  QLabel* m_soundNameLabel = nullptr;
  QLineEdit* m_soundName = nullptr;
  FileListBox* m_soundFiles = nullptr;
  FilterComboBox* m_soundFilter = nullptr;
  QLabel* m_soundDirectoriesLabel = nullptr;
  DirectoryListBox* m_soundDirectories = nullptr;
  PathLabel* m_soundPath = nullptr;
  DriveComboBox* m_soundDrive = nullptr;
  QLabel* m_status = nullptr;
  LevelMeter* m_level = nullptr;
  QLabel* m_recordingInfo = nullptr;
  QProgressBar* m_playProgress = nullptr;
  QLabel* m_inputLabel = nullptr;
  QComboBox* m_inputDevice = nullptr;
  QPushButton* m_play = nullptr;
  QPushButton* m_record = nullptr;
  QPushButton* m_stop = nullptr;
  QPushButton* m_extract = nullptr;
  QCheckBox* m_nameFromLabel = nullptr;
  QCheckBox* m_overwrite = nullptr;
  QCheckBox* m_longNames = nullptr;
  QCheckBox* m_recover = nullptr;
  QCheckBox* m_decodeLive = nullptr;
  QLabel* m_liveDisks = nullptr;
  QScrollArea* m_liveDisksView = nullptr;  // holds m_liveDisks; hidden while it is empty
  LiveDecoder* m_liveDecoder = nullptr;
  // The command the live decoding ran, with the recording's saved name, and
  // its status once it ended.
  std::vector<std::string> m_liveCommand;
  std::optional<int> m_liveStatus;
  // Extract D64s was clicked while the live decoding was ending: it goes on
  // when that has ended.
  bool m_extractAfterLive = false;
  QPushButton* m_recordAgain = nullptr;
  // The recordings of one tape a failed disk was recorded again in, the
  // first take first; recording the next one of them.
  QStringList m_takes;
  bool m_recordingTake = false;
  QLabel* m_thresholdLabel = nullptr;
  QComboBox* m_threshold = nullptr;
  QLabel* m_logFileLabel = nullptr;
  QLineEdit* m_logFile = nullptr;
  QLabel* m_imagesLabel = nullptr;
  QPushButton* m_refresh = nullptr;
  FileListBox* m_images = nullptr;
  QLabel* m_targetLabel = nullptr;
  PathLabel* m_targetPath = nullptr;
  DirectoryListBox* m_targetDirectories = nullptr;
  DriveComboBox* m_targetDrive = nullptr;
  QToolButton* m_showInfo = nullptr;
  QPushButton* m_showLog = nullptr;
  QPushButton* m_exit = nullptr;
  QTimer* m_statusTimer = nullptr;
  QTimer* m_blinkTimer = nullptr;
  QAction* m_transfer = nullptr;
  QAction* m_quit = nullptr;
  QAction* m_about = nullptr;
  QAction* m_showHints = nullptr;
  QAction* m_refreshAction = nullptr;
};

}  // namespace frontend
