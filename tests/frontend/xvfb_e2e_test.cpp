// The whole way under an X server, in one run of the window: a tape
// recorded through SDL's disk driver, "Extract D64s" starting the real
// decoder in a terminal, the image listed by itself and its directory
// shown; then a second tape recorded and extracted the same way. And a
// damaged tape: the failed disk shown while recording, and Record again.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "frontend/d64_listing.h"
#include "frontend/directory_list_box.h"
#include "frontend/directory_window.h"
#include "frontend/main_window.h"
#include "frontend/program_starter.h"
#include "tests/frontend/record_again.h"
#include "tests/frontend/sound_input.h"
#include "tests/support/temp_dir.h"
#include "tools/d64/d64.h"

namespace {

constexpr int kWaitMs = 120000;  // a bound for a program that never ends, not a measure

bool Finished(const std::filesystem::path& log) {
  return std::filesystem::exists(log) &&
         testing_support::ReadText(log).find("Disk Images extracted") != std::string::npos;
}

}  // namespace

class XvfbTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { frontend_testing::CaptureFourTimesFaster(); }

  void RecordExtractRecordExtract() {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.path() / "sounds");
    std::filesystem::create_directory(dir.path() / "images");
    qputenv("SDL_DISKAUDIOFILE", (dir.path() / "played.raw").string().c_str());
    wavedevice::WaveDevice device;
    frontend::SystemStarter starter;
    frontend::MainWindow main(
        {device, starter, BRINDLEX_DIR, QString::fromStdString((dir.path() / "s.conf").string())});
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.findChild<frontend::DirectoryListBox*>("soundDirectories")
                ->SetDirectory(QString::fromStdString((dir.path() / "sounds").string())));
    QVERIFY(main.findChild<frontend::DirectoryListBox*>("targetDirectories")
                ->SetDirectory(QString::fromStdString((dir.path() / "images").string())));
    QVERIFY(main.findChild<QCheckBox*>("recover")->isChecked());
    const std::vector<int16_t> line = frontend_testing::ExampleLine(SAMPLES_DIR "/example.wav");
    auto* results = main.findChild<QListWidget*>("images");

    for (const char* tape : {"tape1", "tape2"}) {
      frontend_testing::Feed(dir.path() / "input.raw", frontend_testing::Le16(line));
      main.findChild<QLineEdit*>("soundName")->setText(tape);
      main.findChild<QPushButton*>("record")->click();
      QCOMPARE(device.Mode(), wavedevice::wave_mode::kRecording);
      QTRY_VERIFY_WITH_TIMEOUT(device.Frames() >= line.size(), kWaitMs);
      main.findChild<QPushButton*>("stop")->click();
      const std::string wav = std::string(tape) + ".wav";
      QVERIFY(std::filesystem::exists(dir.path() / "sounds" / wav));
      QCOMPARE(device.FramesLost(), uint64_t{0});
      QCOMPARE(main.findChild<QLineEdit*>("soundName")->text(), QString::fromStdString(wav));

      // The check that followed the recording ends before its images are cleared.
      QTRY_VERIFY_WITH_TIMEOUT(
          main.findChild<QLabel*>("liveDisks")->text().endsWith("disk was proved."), kWaitMs);
      std::filesystem::remove_all(dir.path() / "images");
      std::filesystem::create_directory(dir.path() / "images");
      main.findChild<QLineEdit*>("logFile")->setText(QString(tape) + ".txt");
      main.findChild<QPushButton*>("extract")->click();
      QTRY_VERIFY_WITH_TIMEOUT(
          !main.CommandBuffer().empty() &&
              main.CommandBuffer().back() == (dir.path() / "sounds" / wav).string(),
          kWaitMs);
      QVERIFY(std::count(main.CommandBuffer().begin(), main.CommandBuffer().end(), "-a") == 1);
      const auto log = dir.path() / "images" / (std::string(tape) + ".txt");
      QTRY_VERIFY_WITH_TIMEOUT(Finished(log), kWaitMs);

      // Listed without a Refresh, under the disk's label once the decoder has
      // renamed its temporary file (temp9876.d64).
      const auto named = [&] {
        return results->count() == 1 &&
               !results->item(0)->text().startsWith("temp", Qt::CaseInsensitive);
      };
      QTRY_VERIFY_WITH_TIMEOUT(named(), kWaitMs);
      const std::string image = results->item(0)->text().toStdString();
      QVERIFY(testing_support::ReadBytes(dir.path() / "images" / image) == d64::SmallRealDisk());
      const QRect first = results->visualItemRect(results->item(0));
      QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, first.center());
      QVERIFY(main.Directory()->isVisible());
      auto* lines = main.Directory()->findChild<QListWidget*>("listing");
      const auto expected = frontend::ListD64Bytes(d64::SmallRealDisk()).lines;
      QCOMPARE(static_cast<size_t>(lines->count()), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(lines->item(static_cast<int>(i))->text(),
                 QString::fromLatin1(expected[i].c_str()));
      }
      main.Directory()->close();
    }
  }

  void ADamagedTapeAndRecordAgain() {
    frontend_testing::Window w;
    frontend_testing::RecordAgainAfterAFailedDisk(w, BRINDLEX_PROGRAM);
  }
};

QTEST_MAIN(XvfbTest)
#include "xvfb_e2e_test.moc"
