// Recording and playback through the wave device on SDL's disk driver: what
// is fed to the capture comes out as the WAV saved, what is played goes to
// the output file; the status label, the level meter, the overwrite question
// and a save that fails without losing the old file.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "frontend/level_meter.h"
#include "tests/frontend/sound_input.h"
#include "tests/frontend/window_fixture.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"
#include "tools/d64/d64.h"
#include "wave/wave.h"

using frontend_testing::BoxAnswers;
using frontend_testing::Data;
using frontend_testing::Le16;
using frontend_testing::LoudTone;
using frontend_testing::StartsWith;
using frontend_testing::Window;

namespace {

constexpr int kWaitMs = 60000;  // a bound for a stuck device, not a measure

std::vector<std::filesystem::path> RegularFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  return files;
}

}  // namespace

class MediaTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { qputenv("SDL_DISKAUDIODELAY", "1"); }

  void RecordAndStop() {
    Window w;
    const std::vector<uint8_t> fed = Le16(LoudTone());
    w.Feed(fed);
    w.RecordUntil("new.wav", fed.size() / 2);
    QCOMPARE(w.Status(), QString("Recording"));
    QCOMPARE(w.Find<QLabel>("status")->palette().color(QPalette::Window), QColor(192, 0, 0));

    w.Find<QPushButton>("stop")->click();
    const auto saved = w.dir.path() / "new.wav";
    QVERIFY(std::filesystem::exists(saved));
    wave::WaveHeader header;
    const auto info = wave::ReadWaveInfo(header, saved.string());
    QVERIFY(info.has_value());
    QCOMPARE(info->rate, 44100u);
    QCOMPARE(info->bits, uint16_t{16});
    QCOMPARE(info->channels, uint16_t{1});
    QVERIFY(StartsWith(Data(saved), fed));
    QCOMPARE(header.data_size, static_cast<uint32_t>(Data(saved).size()));
    QVERIFY(w.Find<QListWidget>("soundFiles")->findItems("new.wav", Qt::MatchExactly).size() == 1);
    QCOMPARE(w.Status(), QString());
    QCOMPARE(w.device.FileName(), saved.string());  // reopened with the saved file
  }

  void NoFileName() {
    Window w;
    BoxAnswers answers;
    for (const char* name : {"*.wav", ""}) {
      w.Find<QLineEdit>("soundName")->setText(name);
      w.Call("RecordClicked");
    }
    QCOMPARE(answers.seen.size(), size_t{2});
    QCOMPARE(answers.seen[0].text, QString("No file name"));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Critical);
    QVERIFY(w.device.Mode() != wavedevice::wave_mode::kRecording);
  }

  // The old file stays until the new recording is saved over it.
  void Overwrite() {
    Window w;
    const auto old = w.dir.path() / "old.wav";
    testing_support::WriteFile(old, std::string("the old recording"));
    const std::vector<uint8_t> fed = Le16(LoudTone());
    w.Feed(fed);
    {
      BoxAnswers answers({QMessageBox::No});
      w.Find<QLineEdit>("soundName")->setText("old.wav");
      w.Call("RecordClicked");
      QCOMPARE(answers.seen.size(), size_t{1});
      QCOMPARE(answers.seen[0].text, QString("File old.wav exists. Overwrite?"));
      QCOMPARE(w.device.Mode(), wavedevice::wave_mode::kStopped);
    }
    BoxAnswers answers({QMessageBox::Yes});
    w.RecordUntil("old.wav", fed.size() / 2);
    QCOMPARE(testing_support::ReadText(old), std::string("the old recording"));
    w.Call("StopClicked");
    QVERIFY(StartsWith(Data(old), fed));
  }

  // A save that fails keeps the recording: Stop saves it again under the
  // name then typed, and nothing opens or closes the device over it.
  void FailedSaveLosesNothing() {
    Window w;
    const std::vector<uint8_t> fed = Le16(LoudTone());
    w.Feed(fed);
    BoxAnswers answers;
    w.RecordUntil("taken.wav", fed.size() / 2);
    // The name is taken by a folder while the recording goes on.
    std::filesystem::create_directory(w.dir.path() / "taken.wav");
    testing_support::WriteFile(w.dir.path() / "taken.wav" / "inside", std::string("kept"));
    w.Call("StopClicked");
    QCOMPARE(answers.seen.size(), size_t{1});
    QCOMPARE(answers.seen[0].icon, QMessageBox::Critical);
    QVERIFY(answers.seen[0].text.contains("could not be saved"));
    QCOMPARE(testing_support::ReadText(w.dir.path() / "taken.wav" / "inside"), std::string("kept"));
    QVERIFY(w.device.HoldsUnsavedRecording());
    QCOMPARE(w.Status(), QString());  // the timer runs again
    w.Call("PlayClicked");            // tries to save first, and plays nothing
    QCOMPARE(answers.seen.size(), size_t{2});
    QVERIFY(w.device.HoldsUnsavedRecording());
    // The input, and the recording, still beside the name it was meant for.
    QCOMPARE(RegularFiles(w.dir.path()).size(), size_t{2});
    QVERIFY(std::filesystem::exists(w.device.RecordingPath()));

    w.Find<QLineEdit>("soundName")->setText("other.wav");
    w.Call("StopClicked");
    QCOMPARE(answers.seen.size(), size_t{2});
    QVERIFY(!w.device.HoldsUnsavedRecording());
    QVERIFY(StartsWith(Data(w.dir.path() / "other.wav"), fed));
    QCOMPARE(RegularFiles(w.dir.path()).size(), size_t{2});  // no file of its own left behind
  }

  // A name that fills the file system's limit still leaves room for saving.
  void LongestNameSaves() {
    Window w;
    const std::vector<uint8_t> fed = Le16(LoudTone());
    w.Feed(fed);
    BoxAnswers answers;
    const QString name = QString(251, 'n') + ".wav";
    w.RecordUntil(name, fed.size() / 2);
    w.Call("StopClicked");
    QCOMPARE(answers.seen.size(), size_t{0});
    QVERIFY(StartsWith(Data(w.dir.path() / name.toStdString()), fed));
  }

  // A folder, or a folder that is not there, is refused before anything is
  // recorded.
  void RecordRefusesWhatCannotTakeARecording() {
    Window w;
    std::filesystem::create_directory(w.dir.path() / "folder.wav");
    w.Feed(Le16(LoudTone()));
    BoxAnswers answers;
    for (const char* name : {"folder.wav", "nowhere/a.wav"}) {
      w.Find<QLineEdit>("soundName")->setText(name);
      w.Call("RecordClicked");
      QCOMPARE(w.device.Mode(), wavedevice::wave_mode::kStopped);
    }
    QCOMPARE(answers.seen.size(), size_t{2});
    QCOMPARE(answers.seen[0].text, QString("No file name"));
    QVERIFY(answers.seen[1].text.startsWith("Cannot record into "));
  }

  // Play, "Extract D64s" and the transfer save a recording that is still
  // going on before they close the device.
  void ARecordingIsSavedBeforeTheDeviceCloses() {
    Window w;
    const std::vector<uint8_t> fed = Le16(LoudTone());
    w.Feed(fed);
    BoxAnswers answers;
    w.RecordUntil("kept.wav", fed.size() / 2);
    w.Call("ExtractClicked");
    QCOMPARE(answers.seen.size(), size_t{0});
    QVERIFY(StartsWith(Data(w.dir.path() / "kept.wav"), fed));
    QCOMPARE(w.starter.requests.back().argv.back(), (w.dir.path() / "kept.wav").string());
  }

  void RecordErrors() {
    Window w;
    qputenv("SDL_DISKAUDIOFILEIN", (w.dir.path() / "missing.raw").string().c_str());
    BoxAnswers answers;
    w.Find<QLineEdit>("soundName")->setText("a.wav");
    w.Call("RecordClicked");  // the device's reason comes with the error
    QCOMPARE(answers.seen.size(), size_t{1});
    QVERIFY(answers.seen[0].text.startsWith("The recording cannot start: "));
    QVERIFY(answers.seen[0].text.size() > 30);

    // "Extract D64s" closes the device; Record opens it again.
    w.Feed(Le16(LoudTone()));
    w.Call("ExtractClicked");
    QCOMPARE(w.Status(), QString("Not ready"));
    w.Find<QLineEdit>("soundName")->setText("a.wav");
    w.Call("RecordClicked");
    QVERIFY2(answers.seen.size() == 1, qPrintable(answers.seen.back().text));
    QCOMPARE(w.device.Mode(), wavedevice::wave_mode::kRecording);
    w.Call("StopClicked");
  }

  void PlayAndStop() {
    Window w;
    std::vector<uint8_t> samples;
    for (int i = 0; i < 11025; ++i) samples.push_back(static_cast<uint8_t>(i * 7));
    testing_support::WriteFile(w.dir.path() / "tone.wav",
                               testing_support::MakeWav({.rate = 22050}, samples));
    w.Find<QPushButton>("refresh")->click();
    w.Find<QLineEdit>("soundName")->setFocus();
    w.Call("SoundNameEntered");
    auto* files = w.Find<QListWidget>("soundFiles");
    files->setCurrentRow(0);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(w.Status(), QString("Playing"));
    QTRY_COMPARE_WITH_TIMEOUT(w.Status(), QString(), kWaitMs);  // played to its end
    QVERIFY(StartsWith(testing_support::ReadBytes(w.dir.path() / "played.raw"), samples));

    // Stop ends a playback early; on an idle device it does nothing.
    qputenv("SDL_DISKAUDIODELAY", "50");
    w.Call("PlayClicked");
    QCOMPARE(w.device.Mode(), wavedevice::wave_mode::kPlaying);
    w.Find<QPushButton>("stop")->click();
    QCOMPARE(w.device.Mode(), wavedevice::wave_mode::kStopped);
    w.Call("StopClicked");
    QCOMPARE(w.device.Mode(), wavedevice::wave_mode::kStopped);

    BoxAnswers answers;
    w.Find<QLineEdit>("soundName")->setText("*.wav");
    w.Call("PlayClicked");
    QCOMPARE(answers.seen.size(), size_t{1});
    QVERIFY(answers.seen[0].text.contains("File not found"));
  }

  void Blink() {
    Window w;
    auto* status = w.Find<QLabel>("status");
    const bool shown = status->isVisible();
    w.Call("Blink");
    QCOMPARE(status->isVisible(), !shown);
    w.Call("Blink");
    QCOMPARE(status->isVisible(), shown);
  }

  // The example played into the sound card and recorded through the window
  // decodes to the disk it holds.
  void RecordingDecodes() {
    Window w;
    frontend_testing::CaptureFourTimesFaster();
    const std::vector<int16_t> line = frontend_testing::ExampleLine(EXAMPLE_RECORDING);
    w.Feed(Le16(line));
    w.RecordUntil("tape.wav", line.size());
    w.Call("StopClicked");
    const auto result =
        testing_support::RunProgram(BRINDLEX_PROGRAM, {"-I", (w.dir.path() / "tape.wav").string()});
    QCOMPARE(result.status, 0);
    const auto image = w.dir.path() / "GAMES_DI.D64";
    QVERIFY2(std::filesystem::exists(image), result.out.c_str());
    QVERIFY(testing_support::ReadBytes(image) == d64::SmallRealDisk());
  }
};

QTEST_MAIN(MediaTest)
#include "media_test.moc"
