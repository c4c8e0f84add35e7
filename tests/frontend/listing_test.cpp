// The directory window's listing over small D64 images made in code: the
// header, the entries' fields and types, the free blocks, the end of the
// directory chain and images that are short or long.
#include <QTest>

#include "frontend/d64_listing.h"
#include "tests/support/temp_dir.h"
#include "tools/d64/d64.h"

Q_DECLARE_METATYPE(std::vector<uint8_t>)

namespace {

using Disk = std::vector<uint8_t>;
constexpr size_t kBam = 91392;

size_t Entry(int sector, int e) {
  return kBam + 256 * static_cast<size_t>(sector) + 32 * e;
}

// Puts a directory entry in place: type, name (padded with 160), blocks.
void PutEntry(Disk& d, int sector, int e, uint8_t type, const std::vector<uint8_t>& name,
              unsigned blocks) {
  const size_t at = Entry(sector, e);
  d[at + 2] = type;
  for (size_t i = 0; i < 16; ++i) d[at + 5 + i] = i < name.size() ? name[i] : 160;
  d[at + 30] = static_cast<uint8_t>(blocks & 0xFF);
  d[at + 31] = static_cast<uint8_t>(blocks >> 8);
}

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

Disk Games() {
  Disk d = d64::EmptyDisk("GAMES", "01");
  PutEntry(d, 1, 0, 0x82, Bytes("HELLO"), 12);
  PutEntry(d, 1, 1, 0xC1, Bytes("DATA"), 3);
  d[kBam + 4 * 17] -= 15;  // 664 - 15 = 649 blocks free
  return d;
}

QStringList Lines(const frontend::D64Listing& listing) {
  QStringList out;
  for (const std::string& line : listing.lines) out << QString::fromLatin1(line.c_str());
  return out;
}

const QString kTestHeader = "0 \"test            \" ab 2a";

}  // namespace

class ListingTest : public QObject {
  Q_OBJECT

 private slots:
  void Listing_data() {
    QTest::addColumn<Disk>("disk");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("fresh disk") << d64::EmptyDisk("TEST", "AB")
                                << QStringList{kTestHeader, "664 blocks free."};
    QTest::newRow("two files") << Games()
                               << QStringList{"0 \"games           \" 01 2a",
                                              "12   \"hello\"            prg",
                                              "3    \"data\"             seq<", "649 blocks free."};
    {
      Disk d = d64::EmptyDisk("TEST", "AB");
      PutEntry(d, 1, 0, 0x82, {'A', 'B', 160, 'C', 'D'}, 1);
      PutEntry(d, 1, 1, 0x81, {193, 218, 'A', 'Z', '0', '9'}, 2);
      PutEntry(d, 1, 2, 0x83, {34, 63, 92, 95, 163, 1, 255}, 3);
      QTest::newRow("shifted space, cases, unshown bytes, pound")
          << d
          << QStringList{kTestHeader, "1    \"abcd\"             prg",
                         "2    \"AZaz09\"           seq", "3    \"    £  \"          usr",
                         "664 blocks free."};
    }
    {
      Disk d = d64::EmptyDisk("TEST", "AB");
      const uint8_t types[] = {0, 164, 4, 160, 161, 162, 163, 1, 2, 3, 132, 192, 196};
      for (size_t i = 0; i < std::size(types); ++i) {
        PutEntry(d, 1 + static_cast<int>(i / 8), static_cast<int>(i % 8), types[i], Bytes("F"), 1);
      }
      d[Entry(1, 0) + 0] = 18;  // 18/1 links to 18/2, which ends the chain
      d[Entry(1, 0) + 1] = 2;
      d[Entry(2, 0) + 0] = 0;
      d[Entry(2, 0) + 1] = 255;
      QStringList lines{kTestHeader};
      for (const char* t :
           {" del", " seq", " prg", " usr", "*seq", "*prg", "*usr", " rel", " del<", " rel<"}) {
        lines << QString("1    \"f\"               ") + t;
      }
      lines << "664 blocks free.";
      QTest::newRow("types, two directory sectors") << d << lines;
    }
    {
      Disk d = d64::EmptyDisk("TEST", "AB");
      PutEntry(d, 1, 0, 0x82, Bytes("BIG"), 1000);
      PutEntry(d, 1, 1, 0x82, Bytes("EMPTY"), 0);
      PutEntry(d, 1, 2, 0x82, Bytes("SIXTEENCHARSLONG"), 65535);
      QTest::newRow("block fields")
          << d
          << QStringList{kTestHeader, "1000 \"big\"              prg",
                         "0    \"empty\"            prg", "65535\"sixteencharslong\" prg",
                         "664 blocks free."};
    }
    {
      Disk d = d64::EmptyDisk("TEST", "AB");
      PutEntry(d, 1, 0, 0x82, Bytes("LOOP"), 1);
      d[Entry(1, 0)] = 18;  // links to itself: 18 sectors are read, then the end
      d[Entry(1, 0) + 1] = 1;
      QStringList lines{kTestHeader};
      for (int i = 0; i < 18; ++i) lines << "1    \"loop\"             prg";
      lines << "664 blocks free.";
      QTest::newRow("endless chain") << d << lines;
    }
    {
      Disk d = Games();
      d.resize(Entry(1, 1) + 10);  // ends inside the second entry's name
      QTest::newRow("short after the first entry")
          << d << QStringList{"0 \"games           \" 01 2a", "12   \"hello\"            prg"};
    }
    {
      Disk d = Games();
      d.resize(kBam + 144 + 23);  // the header's last byte is the file's last byte
      QTest::newRow("ends with the header") << d << QStringList{};
      d.resize(kBam + 144 + 24);
      QTest::newRow("one byte beyond the header")
          << d << QStringList{"0 \"games           \" 01 2a"};
      d.resize(kBam + 40);
      QTest::newRow("ends in the block map") << d << QStringList{};
      QTest::newRow("empty file") << Disk{} << QStringList{};
    }
    {
      Disk d = Games();
      d.resize(196608, 0x11);  // 40 tracks: the tracks above 35 are not counted
      QTest::newRow("40 tracks") << d
                                 << QStringList{"0 \"games           \" 01 2a",
                                                "12   \"hello\"            prg",
                                                "3    \"data\"             seq<",
                                                "649 blocks free."};
    }
  }

  void Listing() {
    QFETCH(Disk, disk);
    QFETCH(QStringList, lines);
    const frontend::D64Listing listing = frontend::ListD64Bytes(disk);
    QCOMPARE(Lines(listing), lines);
    QCOMPARE(listing.error, 0);
  }

  // The file reader gives the same lines as the bytes, and says why a file
  // cannot be read.
  void FromFile() {
    testing_support::TempDir dir;
    testing_support::WriteFile(dir.path() / "GAMES.D64", Games());
    QCOMPARE(Lines(frontend::ListD64File("GAMES.D64")), Lines(frontend::ListD64Bytes(Games())));
    QCOMPARE(Lines(frontend::ListD64File("games.d64")).size(), 4);  // found as DOS names are

    const frontend::D64Listing missing = frontend::ListD64File("NONE.D64");
    QVERIFY(missing.lines.empty());
    QCOMPARE(missing.error, 2);
    const frontend::D64Listing directory = frontend::ListD64File(dir.path().string());
    QVERIFY(directory.lines.empty());
    QVERIFY(directory.error != 0);
  }
};

QTEST_APPLESS_MAIN(ListingTest)
#include "listing_test.moc"
