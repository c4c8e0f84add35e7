// Recording as a person trusts it with a tape: nothing captured is dropped
// without a word, the cycle record-extract-record works, the file acted on
// is the one chosen, the safe answer is the default, the recording streams
// to a WAV file that is whole while it grows, a full disk stops it with
// what was captured saved, the level is heard before Record, and a
// recording a killed run was making is offered back at the next start.
#include <sys/resource.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <csignal>

#include "frontend/file_list_box.h"
#include "frontend/level_meter.h"
#include "tests/frontend/record_again.h"
#include "tests/frontend/sound_input.h"
#include "tests/frontend/window_fixture.h"
#include "tests/support/program.h"
#include "tests/support/tape_recording.h"
#include "tests/support/temp_dir.h"
#include "tools/d64/d64.h"
#include "wave/wave.h"

using frontend_testing::BoxAnswers;
using frontend_testing::Data;
using frontend_testing::Le16;
using frontend_testing::LoudTone;
using frontend_testing::StartsWith;
using frontend_testing::Window;
namespace wm = wavedevice::wave_mode;

namespace {

constexpr int kWaitMs = 60000;  // a bound for a stuck device or program, not a measure

// The data size a WAV file's header gives, as a reader sees it now.
uint32_t HeaderDataSize(const std::string& path) {
  wave::WaveHeader header;
  if (!wave::ReadWaveInfo(header, path)) return 0;
  return header.data_size;
}

}  // namespace

class RecordingTest : public QObject {
  Q_OBJECT

 private slots:
  // A damaged tape played into the input: the failed disk, and where it
  // failed, is in the window while the recording goes on; "Record again"
  // with a second play merges the takes.
  void AFailedDiskIsShownWhileRecording() {
    Window w;
    frontend_testing::RecordAgainAfterAFailedDisk(w, BRINDLEX_PROGRAM);
  }

  void init() { qputenv("SDL_DISKAUDIODELAY", "1"); }

  // Extract D64s after a recording whose every disk was proved while it was
  // made asks before decoding it again; with an option changed it decodes.
  void ExtractAfterEveryDiskWasProvedAsksFirst() {
    constexpr int kWaitMs = 60000;  // a bound for a stuck device or program, not a measure
    Window w;
    std::filesystem::create_directories(w.program_dir);
    std::filesystem::create_symlink(BRINDLEX_PROGRAM,
                                    std::filesystem::path(w.program_dir) / "brindlex");
    testing_support::Record((w.dir.path() / "tape.raw.wav").string(),
                            {d64::EmptyDisk("GAMES 1", "01")}, {});
    std::vector<uint8_t> fed = Data(w.dir.path() / "tape.raw.wav");
    std::filesystem::remove(w.dir.path() / "tape.raw.wav");
    const size_t tape = fed.size();
    fed.resize(tape + 44100 * 2 * 600, 0);  // then silence, longer than the test
    w.Feed(fed);
    w.RecordUntil("tape.wav", 1000);
    QTRY_VERIFY_WITH_TIMEOUT(w.device.Frames() >= tape / 2, kWaitMs);
    w.Call("StopClicked");
    auto* disks = w.Find<QLabel>("liveDisks");
    QTRY_VERIFY2_WITH_TIMEOUT(disks->text().endsWith("Every disk was proved."),
                              qPrintable(disks->text()), kWaitMs);
    const size_t started = w.starter.requests.size();
    {
      BoxAnswers answers({QMessageBox::No});
      w.Call("ExtractClicked");
      QCOMPARE(answers.seen.size(), size_t{1});
      QVERIFY2(answers.seen[0].text.contains("proved while it was recorded, with these options. "
                                             "Decode it again?"),
               qPrintable(answers.seen[0].text));
      QCOMPARE(w.starter.requests.size(), started);
    }
    BoxAnswers hints;  // ticking a box may explain it
    w.Find<QCheckBox>("longNames")->click();
    w.Call("ExtractClicked");
    for (const auto& box : hints.seen) QVERIFY(!box.text.contains("Decode it again?"));
    QCOMPARE(w.starter.requests.size(), started + 1);
  }

  // Record during a recording neither restarts nor drops it.
  void RecordWhileRecordingDropsNothing() {
    Window w;
    const std::vector<uint8_t> fed = Le16(LoudTone());
    w.Feed(fed);
    w.RecordUntil("tape.wav", fed.size() / 2);
    QCOMPARE(w.Status(), QString("Recording"));
    auto* record = w.Find<QPushButton>("record");
    QVERIFY(!record->isEnabled());
    BoxAnswers answers;
    w.Call("RecordClicked");
    QCOMPARE(w.device.Mode(), wm::kRecording);
    QVERIFY(answers.seen.empty());
    w.Call("StopClicked");
    QVERIFY(record->isEnabled());
    QVERIFY(StartsWith(Data(w.dir.path() / "tape.wav"), fed));
  }

  // Record tape 1, extract, record tape 2: the device is closed while the
  // decoder runs and opened again for the next recording; a Play of a file
  // that is not there leaves it open.
  void RecordExtractRecord() {
    Window w;
    const std::vector<uint8_t> fed = Le16(LoudTone());
    for (const char* name : {"tape1.wav", "tape2.wav"}) {
      w.Feed(fed);
      w.RecordUntil(name, fed.size() / 2);
      w.Call("StopClicked");
      QVERIFY(StartsWith(Data(w.dir.path() / name), fed));
      w.Call("ExtractClicked");
      QCOMPARE(w.starter.requests.back().argv.back(), (w.dir.path() / name).string());
      QCOMPARE(w.Status(), QString("Not ready"));
    }
    BoxAnswers answers;
    w.Find<QLineEdit>("soundName")->setText("new.wav");
    w.Call("PlayClicked");
    QCOMPARE(answers.seen.size(), size_t{1});
    QVERIFY(answers.seen[0].text.contains("File not found"));
    QCOMPARE(w.device.Mode(), wm::kStopped);
    w.Feed(fed);
    w.RecordUntil("new.wav", fed.size() / 2);
    w.Call("StopClicked");
    QVERIFY(StartsWith(Data(w.dir.path() / "new.wav"), fed));
  }

  // A double click plays the file double-clicked; after a save the new
  // file is the one chosen.
  void TheFileChosenIsTheFileUsed() {
    Window w;
    const std::vector<uint8_t> tone(2000, 0x40);
    testing_support::WriteFile(w.dir.path() / "example.wav", testing_support::MakeWav({}, tone));
    testing_support::WriteFile(w.dir.path() / "rec1.wav", testing_support::MakeWav({}, tone));
    w.Call("SoundNameEntered");
    auto* files = w.Find<frontend::FileListBox>("soundFiles");
    files->SelectName("rec1.wav");
    const QRect example =
        files->visualItemRect(files->findItems("example.wav", Qt::MatchExactly)[0]);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, example.center());
    QCOMPARE(w.device.FileName(), (w.dir.path() / "example.wav").string());
    QCOMPARE(files->SelectedName(), QString("example.wav"));
    w.Call("StopClicked");

    const std::vector<uint8_t> fed = Le16(LoudTone());
    w.Feed(fed);
    w.RecordUntil("fresh", fed.size() / 2);  // gets its .wav
    w.Call("StopClicked");
    QCOMPARE(files->SelectedName(), QString("fresh.wav"));
    QCOMPARE(w.Find<QLineEdit>("soundName")->text(), QString("fresh.wav"));
    QVERIFY(StartsWith(Data(w.dir.path() / "fresh.wav"), fed));
    QVERIFY(!std::filesystem::exists(w.dir.path() / "fresh"));
  }

  // Every question that could lose something defaults to the answer that
  // does not; Exit during a recording asks first.
  void SafeAnswersAreTheDefault() {
    Window w;
    testing_support::WriteFile(w.dir.path() / "old.wav", std::string("old"));
    const std::vector<uint8_t> fed = Le16(LoudTone());
    w.Feed(fed);
    {
      BoxAnswers answers({QMessageBox::No});
      w.Find<QLineEdit>("soundName")->setText("old.wav");
      w.Call("RecordClicked");
      QCOMPARE(answers.seen.size(), size_t{1});
      QCOMPARE(answers.seen[0].default_button, QMessageBox::No);
    }
    w.RecordUntil("kept.wav", fed.size() / 2);
    {
      BoxAnswers answers({QMessageBox::No});
      w.main->close();
      QCOMPARE(answers.seen.size(), size_t{1});
      QCOMPARE(answers.seen[0].text,
               QString("A recording is being made. Stop it, save it and exit?"));
      QCOMPARE(answers.seen[0].default_button, QMessageBox::No);
      QVERIFY(w.main->isVisible());
      QCOMPARE(w.device.Mode(), wm::kRecording);
    }
    // A save that fails: Exit asks again, No the default.
    std::filesystem::create_directory(w.dir.path() / "taken.wav");
    w.Find<QLineEdit>("soundName")->setText("taken.wav");
    w.device.SetFileName((w.dir.path() / "taken.wav").string());
    BoxAnswers answers({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    w.main->close();
    QCOMPARE(answers.seen.size(), size_t{3});
    QCOMPARE(answers.seen[2].text, QString("The recording has not been saved. Exit anyway?"));
    QCOMPARE(answers.seen[2].default_button, QMessageBox::No);
    QVERIFY(w.main->isVisible());
    QVERIFY(w.device.HoldsUnsavedRecording());
  }

  // The recording is a whole WAV file while it grows: its header is brought
  // up to date as it goes; the window shows the time and size.
  void StreamedWhileRecording() {
    Window w;
    std::vector<uint8_t> fed;
    for (int i = 0; i < 40; ++i) {
      const auto tone = Le16(LoudTone());
      fed.insert(fed.end(), tone.begin(), tone.end());  // 8 seconds
    }
    w.Feed(fed);
    frontend_testing::CaptureFourTimesFaster();
    w.RecordUntil("long.wav", fed.size() / 2);
    const std::string streaming = w.device.RecordingPath();
    QVERIFY(!streaming.empty());
    QTRY_VERIFY_WITH_TIMEOUT(HeaderDataSize(streaming) >= fed.size(), kWaitMs);
    QVERIFY(StartsWith(Data(streaming), fed));
    w.Call("ShowStatus");
    const QString info = w.Find<QLabel>("recordingInfo")->text();
    QVERIFY2(info.contains(QRegularExpression("^\\d+:\\d\\d  [0-9.]+ [kM]B$")), qPrintable(info));
    w.Call("StopClicked");
    QCOMPARE(w.device.FramesLost(), uint64_t{0});
    QVERIFY(!std::filesystem::exists(streaming));
    QCOMPARE(HeaderDataSize((w.dir.path() / "long.wav").string()),
             static_cast<uint32_t>(Data(w.dir.path() / "long.wav").size()));
    w.Call("ShowStatus");
    QVERIFY(w.Find<QLabel>("recordingInfo")->text().startsWith("Room for "));
  }

  // A disk that takes no more stops the recording; what it holds is saved.
  void FullDiskStopsCleanly() {
    Window w;
    std::vector<uint8_t> fed;
    for (int i = 0; i < 20; ++i) {
      const auto tone = Le16(LoudTone());
      fed.insert(fed.end(), tone.begin(), tone.end());
    }
    w.Feed(fed);
    // The file may grow to 64 kB, as on a disk that is nearly full.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    BoxAnswers answers;
    w.Find<QLineEdit>("soundName")->setText("full.wav");
    w.Call("RecordClicked");
    QTRY_VERIFY_WITH_TIMEOUT(w.Status() != "Recording", kWaitMs);
    setrlimit(RLIMIT_FSIZE, &old);
    QCOMPARE(answers.seen.size(), size_t{1});
    QVERIFY2(answers.seen[0].text.startsWith("The recording was stopped: the disk is full."),
             qPrintable(answers.seen[0].text));
    const auto saved = w.dir.path() / "full.wav";
    const std::vector<uint8_t> data = Data(saved);
    QVERIFY(data.size() > 30000);
    QCOMPARE(HeaderDataSize(saved.string()), static_cast<uint32_t>(data.size()));
    QVERIFY(StartsWith(fed, data));
    QVERIFY(!w.device.HoldsUnsavedRecording());
  }

  // While the window is idle the chosen input is heard: its level shows
  // before Record; the clipping mark holds for two seconds.
  void LevelBeforeRecording() {
    Window w;
    // Ten seconds of a loud tone, heard as fast as it plays.
    std::vector<uint8_t> fed;
    for (int i = 0; i < 50; ++i) {
      const auto tone = Le16(LoudTone());
      fed.insert(fed.end(), tone.begin(), tone.end());
    }
    w.Feed(fed);
    qunsetenv("SDL_DISKAUDIODELAY");
    emit w.Find<QComboBox>("inputDevice")->activated(0);  // listens again, to the new input
    auto* level = w.Find<frontend::LevelMeter>("level");
    // Each look takes the peak since the last: the first loud one is kept.
    bool heard = false;
    QTRY_VERIFY_WITH_TIMEOUT(
        heard || (w.Call("ShowStatus"), heard = level->ClipShown() && level->value() >= -1),
        kWaitMs);
    QVERIFY(w.device.Monitoring());
    QCOMPARE(w.device.Mode(), wm::kStopped);

    frontend::LevelMeter meter;
    meter.ShowLevel(32767, true, 1000);
    QVERIFY(meter.ClipShown());
    meter.ShowLevel(100, false, 2999);
    QVERIFY(meter.ClipShown());
    meter.ShowLevel(100, false, 3000);
    QVERIFY(!meter.ClipShown());
    QCOMPARE(frontend::PeakDb(32768), 0);
    QCOMPARE(frontend::PeakDb(3277), -20);
    QCOMPARE(frontend::PeakDb(0), frontend::LevelMeter::kFloorDb);
  }

  // The input chosen is remembered; one that is not there now stays chosen.
  void InputDeviceRemembered() {
    Window w;
    auto* input = w.Find<QComboBox>("inputDevice");
    QCOMPARE(input->itemText(0), QString("Default"));
    input->addItem("USB Audio CODEC");
    input->setCurrentIndex(input->count() - 1);
    emit input->activated(input->count() - 1);
    QCOMPARE(w.device.CaptureDevice(), std::string("USB Audio CODEC"));
    w.main->close();
    w.Restart();
    input = w.Find<QComboBox>("inputDevice");
    QCOMPARE(input->currentText(), QString("USB Audio CODEC"));
    // Recording from it fails with the sound card's reason, and nothing is lost.
    BoxAnswers answers;
    w.Find<QLineEdit>("soundName")->setText("usb.wav");
    w.Call("RecordClicked");
    QCOMPARE(answers.seen.size(), size_t{1});
    QVERIFY(answers.seen[0].text.startsWith("The recording cannot start: "));
    emit input->activated(0);
    QCOMPARE(w.device.CaptureDevice(), std::string());
  }

  // A run killed while it records leaves a whole WAV file, at most a second
  // behind; the next start offers it, keeps it under its name, and it
  // decodes to the disk on the tape. (The recording here is the 28-second
  // example, captured faster than real time, killed once it is all on disk:
  // the same as a kill after 60 seconds of a real tape.)
  void KilledRecordingIsOfferedBack() {
    Window w;
    const std::vector<int16_t> line = frontend_testing::ExampleLine(EXAMPLE_RECORDING);
    w.Feed(Le16(line));
    frontend_testing::CaptureFourTimesFaster();
    w.main->close();
    QProcess recorder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "disk");
    recorder.setProcessEnvironment(env);
    recorder.start(RECORDER_PROGRAM, {QString::fromStdString(w.settings_file.string()),
                                      QString::fromStdString(w.dir.path().string()), "tape1.wav"});
    QVERIFY(recorder.waitForStarted());
    std::string streaming;
    QTRY_VERIFY_WITH_TIMEOUT(
        (streaming =
             QSettings(QString::fromStdString(w.settings_file.string()), QSettings::IniFormat)
                 .value("recordings/unsaved")
                 .toStringList()
                 .value(0)
                 .toStdString(),
         !streaming.empty() && HeaderDataSize(streaming) >= line.size() * 2),
        kWaitMs);
    recorder.kill();  // SIGKILL
    QVERIFY(recorder.waitForFinished());
    QVERIFY(!std::filesystem::exists(w.dir.path() / "tape1.wav"));

    w.Restart();
    {
      BoxAnswers answers({QMessageBox::Save});
      w.main->OfferInterruptedRecordings();
      QCOMPARE(answers.seen.size(), size_t{1});
      QVERIFY(answers.seen[0].text.startsWith("The recording of tape1.wav ("));
      QCOMPARE(answers.seen[0].default_button, QMessageBox::Save);
    }
    const auto kept = w.dir.path() / "tape1.wav";
    QVERIFY(std::filesystem::exists(kept));
    QVERIFY(!std::filesystem::exists(streaming));
    QCOMPARE(w.Find<frontend::FileListBox>("soundFiles")->SelectedName(), QString("tape1.wav"));
    const auto result = testing_support::RunProgram(BRINDLEX_PROGRAM, {"-I", kept.string()});
    QCOMPARE(result.status, 0);
    QVERIFY(testing_support::ReadBytes(w.dir.path() / "GAMES_DI.D64") == d64::SmallRealDisk());
    // Offered once: the next start finds nothing.
    BoxAnswers none;
    w.Restart();
    w.main->OfferInterruptedRecordings();
    QVERIFY(none.seen.empty());
  }

  // Delete takes the file away; Ask Later leaves it for the next start.
  void InterruptedRecordingDeletedOrLeft() {
    Window w;
    const auto leftover = w.dir.path() / ".pavolet-recording-abcdef.wav";
    testing_support::WriteFile(leftover,
                               testing_support::MakeWav({}, std::vector<uint8_t>(100, 1)));
    QSettings(QString::fromStdString(w.settings_file.string()), QSettings::IniFormat)
        .setValue("recordings/unsaved",
                  QStringList{QString::fromStdString(leftover.string()),
                              QString::fromStdString((w.dir.path() / "t.wav").string())});
    w.Restart();
    {
      BoxAnswers answers({QMessageBox::Ignore});
      w.main->OfferInterruptedRecordings();
      QCOMPARE(answers.seen.size(), size_t{1});
      QVERIFY(std::filesystem::exists(leftover));
    }
    BoxAnswers answers({QMessageBox::Discard});
    w.main->OfferInterruptedRecordings();
    QCOMPARE(answers.seen.size(), size_t{1});
    QVERIFY(!std::filesystem::exists(leftover));
    QVERIFY(!std::filesystem::exists(w.dir.path() / "t.wav"));
  }
};

QTEST_MAIN(RecordingTest)
#include "recording_test.moc"
