// The window's reading of the decoder's events, from the real program's
// output: each disk as it went, and where a failed one failed.
#include <QTest>

#include "frontend/disk_progress.h"
#include "tests/support/program.h"
#include "tests/support/tape_recording.h"
#include "tests/support/temp_dir.h"
#include "tools/d64/d64.h"

namespace {

using frontend::DiskProgress;
using frontend::DiskState;
using testing_support::Record;
using testing_support::Recording;

// The decoder's events for a recording, read as the window reads them.
DiskProgress Decode(const std::vector<std::string>& args) {
  setenv("SDL_AUDIODRIVER", "none", 1);
  const testing_support::ProgramResult r = testing_support::RunProgram(BRINDLEX_PROGRAM, args);
  DiskProgress progress;
  progress.FeedText(QByteArray::fromStdString(r.err));
  return progress;
}

}  // namespace

class DiskProgressTest : public QObject {
  Q_OBJECT

 private slots:
  void EachDiskAsItWentAndWhereTheFailedOneFailed() {
    testing_support::TempDir dir;
    Recording r;
    r.damage.flips = {{2, 2, 100, 3}};  // the second disk's second segment
    Record("tape.wav", {d64::EmptyDisk("GAMES 1", "01"), d64::EmptyDisk("GAMES 2", "02")}, r);
    const DiskProgress progress = Decode({"--events=-", "-I", "tape.wav"});
    QCOMPARE(progress.status(), std::optional<int>(1));
    const std::vector<DiskState>& disks = progress.disks();
    QCOMPARE(disks.size(), size_t{2});
    QCOMPARE(disks[0].end, DiskState::End::kProved);
    QCOMPARE(disks[0].label, QString("GAMES 1"));
    QCOMPARE(disks[0].segments, QStringList({"read", "read", "read"}));
    QCOMPARE(disks[1].end, DiskState::End::kFailed);
    QCOMPARE(disks[1].segments, QStringList({"read", "failed"}));
    QVERIFY(disks[1].begun_seconds > disks[0].begun_seconds);
    QVERIFY(disks[1].failed_seconds > disks[1].begun_seconds);
    // The label comes with the directory sector: a disk that failed before
    // it has none yet.
    const QStringList failures = progress.Failures();
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures[0], "Disk 2: segment 2 failed at " +
                              DiskProgress::Clock(disks[1].failed_seconds) + " of the recording");
    // Each disk one line, the failure said once.
    QCOMPARE(DiskProgress::Line(disks[0]),
             "Disk 1, GAMES 1 at " + DiskProgress::Clock(disks[0].begun_seconds) +
                 ": segment 1 read, segment 2 read, segment 3 read, GAMES_1.D64 proved");
    QCOMPARE(DiskProgress::Line(disks[1]), failures[0]);
  }

  // With recovery the label comes only with the image's event, also for an
  // image that failed.
  void ARecoveredRunNamesAFailedImage() {
    testing_support::TempDir dir;
    Recording r;
    r.damage.wrong_crc = {2};
    Record("tape.wav", {d64::EmptyDisk("GAMES 1", "01"), d64::EmptyDisk("GAMES 2", "02")}, r);
    const DiskProgress progress = Decode({"--events=-", "-I", "-A", "tape.wav"});
    const std::vector<DiskState>& disks = progress.disks();
    QCOMPARE(disks.size(), size_t{2});
    QCOMPARE(disks[0].label, QString("GAMES 1"));
    QCOMPARE(disks[1].end, DiskState::End::kFailed);
    QVERIFY2(progress.Failures() ==
                 QStringList({"Disk 2, GAMES 2 at " + DiskProgress::Clock(disks[1].begun_seconds) +
                              ": segment 1 read, segment 2 read, segment 3 read, the image "
                              "GAMES_2.D64 failed: " +
                              disks[1].reason}),
             qPrintable(progress.Failures().join('\n')));
    QVERIFY(disks[1].reason.contains("CRC"));
  }

  // The line of a disk as the events come, from a stream written out.
  void LinesAsTheEventsCome_data() {
    QTest::addColumn<QByteArray>("events");
    QTest::addColumn<QString>("line");
    const QByteArray begun = R"({"event":"recording_begun"})"
                             "\n"
                             R"({"event":"disk_begun","disk":1,"label":null,"seconds":18.0})"
                             "\n"
                             R"({"event":"segment_read","disk":1,"segment":1})"
                             "\n";
    QTest::newRow("open") << begun + R"({"event":"repaired","disk":1,"segment":2})"
                          << "Disk 1 at 0:18: segment 1 read, segment 2 repaired";
    QTest::newRow("label known after the failure")
        << begun +
               R"({"event":"segment_failed","disk":1,"segment":2,"reason":"R","seconds":23.4})"
               "\n"
               R"({"event":"image_failed","disk":1,"image":"L.D64","label":"LETTERS","reason":"C"})"
        << "Disk 1, LETTERS: segment 2 failed at 0:23 of the recording";
    QTest::newRow("a segment event after the proof")
        << begun + R"({"event":"image_proved","disk":1,"image":"A.D64","label":"A"})"
                   "\n"
                   R"({"event":"repaired","disk":1,"segment":1})"
        << "Disk 1, A at 0:18: segment 1 read, A.D64 proved";
    QTest::newRow("a later take")
        << begun + R"({"event":"recording_begun"})"
                   "\n"
                   R"({"event":"disk_begun","disk":1,"label":null,"seconds":75})"
                   "\n"
                   R"({"event":"segment_failed","disk":1,"segment":3,"reason":"R","seconds":80})"
        << "Disk 1: segment 3 failed at 1:20 of take 2";
  }
  void LinesAsTheEventsCome() {
    QFETCH(QByteArray, events);
    QFETCH(QString, line);
    DiskProgress progress;
    progress.FeedText(events + "\n");
    QCOMPARE(DiskProgress::Line(progress.disks().back()), line);
  }

  void AFailureAfterTheDirectorySectorNamesTheDisk() {
    testing_support::TempDir dir;
    Recording r;
    r.damage.flips = {{2, 3, 100, 3}};  // the second disk's last segment
    Record("tape.wav", {d64::EmptyDisk("GAMES 1", "01"), d64::EmptyDisk("GAMES 2", "02")}, r);
    const DiskProgress progress = Decode({"--events=-", "-I", "tape.wav"});
    const std::vector<DiskState>& disks = progress.disks();
    QCOMPARE(disks.size(), size_t{2});
    QCOMPARE(disks[1].segments, QStringList({"read", "read", "failed"}));
    QCOMPARE(progress.Failures(),
             QStringList({"Disk 2, GAMES 2: segment 3 failed at " +
                          DiskProgress::Clock(disks[1].failed_seconds) + " of the recording"}));
  }

  void AStreamInPiecesAndLinesOfNoEvent() {
    DiskProgress progress;
    progress.FeedText("{\"event\":\"disk_begun\",\"disk\":1,\"label\":null,\"fra");
    QVERIFY(progress.disks().empty());
    progress.FeedText(
        "me\":44100,\"seconds\":754.5}\nnot json\n{\"event\":\"image_failed\",\"disk\":1,"
        "\"image\":\"a.D64\",\"label\":\"X\",\"reason\":\"CRC\"}\n");
    QCOMPARE(progress.disks().size(), size_t{1});
    QCOMPARE(progress.Failures(), QStringList({"Disk 1, X at 12:34: the image a.D64 failed: CRC"}));
    QVERIFY(!progress.Feed("[1,2]"));
  }
};

QTEST_GUILESS_MAIN(DiskProgressTest)
#include "disk_progress_test.moc"
