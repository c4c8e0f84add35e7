// The Record again run, shared by the window suites of each platform.
#include "tests/frontend/record_again.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <set>

#include "tests/frontend/sound_input.h"
#include "tests/support/tape_recording.h"
#include "tools/d64/d64.h"

namespace frontend_testing {

namespace wm = wavedevice::wave_mode;

void RecordAgainAfterAFailedDisk(Window& w, const std::string& brindlex) {
  constexpr int kWaitMs = 60000;  // a bound for a stuck device or program, not a measure
  std::filesystem::create_directories(w.program_dir);
  std::filesystem::create_symlink(brindlex, std::filesystem::path(w.program_dir) / "brindlex");
  testing_support::Recording damaged;
  // Four bits wrong in one segment: more than recovery can repair.
  damaged.damage.flips = {{2, 2, 100, 3}, {2, 2, 300, 5}, {2, 2, 700, 1}, {2, 2, 900, 6}};
  // Two blank disks: they begin alike, and the takes tell them apart by
  // their place on the tape.
  std::vector<testing_support::Image> disks{d64::EmptyDisk("GAMES 1", "01"),
                                            d64::EmptyDisk("GAMES 2", "02")};
  testing_support::Record((w.dir.path() / "tape.raw.wav").string(), disks, damaged);
  const std::vector<uint8_t> tape = Data(w.dir.path() / "tape.raw.wav");
  std::vector<uint8_t> fed = tape;
  fed.resize(tape.size() + 44100 * 2 * 600, 0);  // then silence, longer than the test
  w.Feed(fed);
  w.RecordUntil("take1.wav", 1000);
  auto* disks_shown = w.Find<QLabel>("liveDisks");
  // The second disk's failure, said where it happened; the tape goes on.
  const QRegularExpression failure(
      "\\nDisk 2(, GAMES 2)?: segment [23] failed at 0:[0-9]{2} of the recording");
  QTRY_VERIFY2_WITH_TIMEOUT(failure.match(disks_shown->text()).hasMatch(),
                            qPrintable(disks_shown->text()), 60000);
  QCOMPARE(w.device.Mode(), wm::kRecording);
  QVERIFY2(disks_shown->text().startsWith("Disk 1, GAMES 1 at 0:01: segment 1 read, segment 2 "
                                          "read, segment 3 read, GAMES_1"),
           qPrintable(disks_shown->text()));
  QTRY_VERIFY_WITH_TIMEOUT(w.device.Frames() >= tape.size() / 2, kWaitMs);
  w.Call("StopClicked");
  auto* again = w.Find<QPushButton>("recordAgain");
  QTRY_VERIFY2_WITH_TIMEOUT(again->isVisible(), qPrintable(disks_shown->text()), kWaitMs);
  QVERIFY2(disks_shown->text().contains("Not every disk was proved.\nTo read the failed disk "
                                        "from another play of the tape, rewind the tape to "
                                        "before 0:"),
           qPrintable(disks_shown->text()));

  // A second play as damaged as the first, then a third, good where they
  // failed: every disk proved, each once.
  testing_support::Record((w.dir.path() / "tape.raw.wav").string(), disks, {});
  const std::vector<uint8_t> good = Data(w.dir.path() / "tape.raw.wav");
  std::filesystem::remove(w.dir.path() / "tape.raw.wav");
  for (const int take : {2, 3}) {
    const std::vector<uint8_t>& played = take == 2 ? tape : good;
    std::vector<uint8_t> input = played;
    input.resize(played.size() + 44100 * 2 * 600, 0);
    w.Feed(input);
    // The tape rewound: the input begins again at its start.
    w.device.Close();
    QVERIFY(w.device.Open());
    again->click();
    QCOMPARE(w.device.Mode(), wm::kRecording);
    QCOMPARE(w.Find<QLineEdit>("soundName")->text(), QString("take1-take%1.wav").arg(take));
    QTRY_VERIFY_WITH_TIMEOUT(w.device.Frames() >= played.size() / 2, kWaitMs);
    w.Call("StopClicked");
    // Said while the merge runs; its result replaces it.
    QCOMPARE(disks_shown->text(), QString("Merging the %1 takes...").arg(take));
    if (take == 2) {
      QTRY_VERIFY2_WITH_TIMEOUT(again->isVisible(), qPrintable(disks_shown->text()), kWaitMs);
      QVERIFY2(disks_shown->text().contains(
                   "Not every disk was proved by the 2 takes merged.\nTo read the failed disk"),
               qPrintable(disks_shown->text()));
    }
  }
  QTRY_VERIFY2_WITH_TIMEOUT(disks_shown->text().endsWith("Every disk was proved."),
                            qPrintable(disks_shown->text()), kWaitMs);
  QVERIFY(!again->isVisible());
  QVERIFY(!disks_shown->text().contains("Merging"));
  std::set<std::filesystem::path> images;
  for (const auto& entry : std::filesystem::directory_iterator(w.dir.path())) {
    if (entry.path().extension() == ".D64") images.insert(entry.path());
  }
  QCOMPARE(images.size(), disks.size());
  QVERIFY(testing_support::ReadBytes(*images.begin()) == disks[0]);
  QVERIFY(testing_support::ReadBytes(*images.rbegin()) == disks[1]);
}

}  // namespace frontend_testing
