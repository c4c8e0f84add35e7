// The main window's settings on the real widgets: captions and hints, the
// long-name test, the coupled option boxes, the name box, the D64 list, the
// directory window, the about box and the hint switch.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "frontend/d64_listing.h"
#include "frontend/file_controls.h"
#include "tests/frontend/window_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/d64/d64.h"

using frontend_testing::BoxAnswers;
using frontend_testing::Window;

namespace {

QStringList Items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

void Touch(const std::filesystem::path& path) {
  testing_support::WriteFile(path, std::string("x"));
}

void Select(QListWidget* list, const QString& text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  QVERIFY(!found.isEmpty());
  list->setCurrentItem(found.front());
  found.front()->setSelected(true);
}

void DoubleClick(QListWidget* list) {
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
}

class TipCounter : public QObject {
 public:
  int tips = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTip) ++tips;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void CaptionsAndHints() {
    Window w;
    QCOMPARE(w.main->windowTitle(), QString("Pavolet - Brindlex Copy 1.0"));
    QVERIFY(!w.main->windowIcon().isNull());
    QCOMPARE(w.main->focusWidget(), w.Find<QLineEdit>("FileEdit"));
    QCOMPARE(w.Find<QLineEdit>("FileEdit")->text(), QString("*.wav"));
    QCOMPARE(w.Find<QLabel>("mplaystat")->text(), QString("record status"));
    const struct {
      const char* name;
      const char* caption;
      const char* hint;
    } controls[] = {
        {"Play", "Play", "Plays back selected WAV file"},
        {"BitBtn3", "Record", "Starts recording WAV. Type filename in the box."},
        {"BitBtn2", "Stop", "Stops playing  and recording."},
        {"Button2", "Extract D64s", "Extracts C64 disk  images from the selected WAV file."},
        {"refbut", "Refresh", "Updates D64 images box with any newly extraced image names."},
        {"Button1", "Show Log", "Show log file in notepad."},
        {"Button3", "Exit", "Exits brindlex Copy."},
        {"BitBtn1", "Show Info", "Shows copyright and disclaimer information."},
        {"CheckBox1", "Get image name(s) from disk names",
         "If ticked, disk images are named using the C64 disk labels. If not ticked, name input "
         "is required."},
        {"CheckBox2", "Overwrite existing image files",
         "If ticked, newly extracted images will overwrite existing images of the same name."},
        {"CheckBox3", "Use long filenames",
         "If ticked, long filenames are used (Only Windows 95/98/NT)"},
    };
    for (const auto& c : controls) {
      auto* button = w.Find<QAbstractButton>(c.name);
      QVERIFY2(button != nullptr, c.name);
      QCOMPARE(button->text(), QString(c.caption));
      QCOMPARE(button->toolTip(), QString(c.hint));
    }
    for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "recover"}) {
      QVERIFY(w.Find<QCheckBox>(box)->isChecked());
    }
    auto* threshold = w.Find<QComboBox>("treshold");
    QCOMPARE(threshold->count(), 17);
    QCOMPARE(threshold->itemText(16), QString("16"));
    QCOMPARE(threshold->currentIndex(), -1);
    QCOMPARE(threshold->currentText(), QString("0"));
    QCOMPARE(threshold->toolTip(), QString("Bit detection threshold."));
    QCOMPARE(w.Find<QLineEdit>("lfile")->toolTip(), QString("Write your log file name here."));
    QCOMPARE(w.Find<QWidget>("results")->toolTip(),
             QString("D64 files. Double click to see directory."));
    QCOMPARE(w.Find<QAction>("Exit2")->text(), QString("&Transfer the C64 Part to tape"));
    QCOMPARE(w.Find<QAction>("AboutBrindlexCopy1")->text(), QString("&About Brindlex Copy"));
    QVERIFY(w.Find<QAction>("hints")->isChecked());
    QCOMPARE(w.Find<QComboBox>("FilterComboBox1")->itemText(0), QString("Wav sound files (*.wav)"));
  }

  void LongNames_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("refusal");  // empty: the box may be ticked
    const QString nt = "Brindlex Copy does  not support long filenames with Windows NT.";
    const QString old = "This Windows version does  not support long filenames.";
    QTest::newRow("3.00") << 3 << 0 << old;
    QTest::newRow("3.09") << 3 << 9 << old;
    QTest::newRow("3.10") << 3 << 10 << nt;
    QTest::newRow("3.94") << 3 << 94 << nt;
    QTest::newRow("3.95") << 3 << 95 << QString();
    QTest::newRow("4.00") << 4 << 0 << QString();
  }

  void LongNames() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, refusal);
    Window w;
    auto* box = w.Find<QCheckBox>("CheckBox3");
    w.main->FormActivate(frontend::WindowsVersion{major, minor});
    QCOMPARE(box->isChecked(), refusal.isEmpty());
    BoxAnswers answers;
    box->click();
    if (refusal.isEmpty()) {
      QVERIFY(!box->isChecked());  // unticked freely
      QVERIFY(answers.seen.empty());
      w.main->FormActivate(frontend::WindowsVersion{major, minor});
      QVERIFY(box->isChecked());
    } else {
      QVERIFY(!box->isChecked());
      QCOMPARE(answers.seen.size(), size_t{1});
      QCOMPARE(answers.seen[0].caption, QString("Illegal option"));
      QCOMPARE(answers.seen[0].text, refusal);
    }
  }

  void OptionCoupling() {
    Window w;
    auto* label_names = w.Find<QCheckBox>("CheckBox1");
    auto* overwrite = w.Find<QCheckBox>("CheckBox2");
    BoxAnswers answers;
    overwrite->click();
    QVERIFY(overwrite->isChecked());
    QCOMPARE(answers.seen.size(), size_t{1});
    QCOMPARE(answers.seen[0].caption, QString("Illegal option"));
    QCOMPARE(answers.seen[0].text,
             QString("Disk images will be overwritten when image names are extracted from the "
                     "image."));
    label_names->click();
    overwrite->click();
    QVERIFY(!overwrite->isChecked());
    overwrite->click();
    QVERIFY(overwrite->isChecked());
    overwrite->click();
    label_names->click();  // ticks Overwrite too, silently
    QVERIFY(overwrite->isChecked());
    QCOMPARE(answers.seen.size(), size_t{1});
  }

  // Back from the about box or the directory window, the name box holds the
  // mask again, and the sound list shows no file chosen.
  void ReturnResetsNameBox() {
    Window w;
    Touch(w.dir.path() / "tape.wav");
    w.main->FileEditEnter();
    auto* files = w.Find<QListWidget>("FileListBox1");
    files->setCurrentRow(0);
    auto* name = w.Find<QLineEdit>("FileEdit");
    QCOMPARE(name->text(), QString("tape.wav"));
    w.Find<QAction>("AboutBrindlexCopy1")->trigger();
    w.about->findChild<QPushButton*>("OKButton")->click();
    QCOMPARE(name->text(), QString("*.wav"));
    QVERIFY(files->selectedItems().isEmpty());
    name->setText("tape.wav");
    w.dirWindow->show();
    w.dirWindow->findChild<QPushButton*>("closeb")->click();
    QVERIFY(!w.dirWindow->isVisible());
    QCOMPARE(name->text(), QString("*.wav"));
  }

  void NameBoxAndSoundList() {
    Window w;
    Touch(w.dir.path() / "TAPE1.WAV");
    Touch(w.dir.path() / "tape2.wav");
    Touch(w.dir.path() / "notes.txt");
    std::filesystem::create_directory(w.dir.path() / "older");
    Touch(w.dir.path() / "older" / "old.wav");
    auto* name = w.Find<QLineEdit>("FileEdit");
    auto* files = w.Find<QListWidget>("FileListBox1");
    auto* directories = w.Find<frontend::DirectoryListBox>("DirectoryListBox1");
    QFocusEvent focus(QEvent::FocusIn);  // entering the box re-reads the lists
    QApplication::sendEvent(name, &focus);
    QCOMPARE(Items(files), (QStringList{"TAPE1.WAV", "tape2.wav"}));

    Select(files, "tape2.wav");
    QCOMPARE(name->text(), QString("tape2.wav"));

    int returns = 0;
    connect(name, &QLineEdit::returnPressed, [&] { ++returns; });
    name->setText("*.TXT");
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(Items(files), QStringList{"notes.txt"});
    name->setText("older");
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(directories->Directory(), QString::fromStdString((w.dir.path() / "older").string()));
    QCOMPARE(returns, 0);  // the Enter key does not reach the edit box
    QCOMPARE(w.main->FileEditKeyPress('a'), int{'a'});

    name->setText("../tape2.wav");
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(directories->Directory(), QString::fromStdString(w.dir.path().string()));
  }

  void D64List() {
    Window w;
    std::filesystem::create_directory(w.dir.path() / "images");
    Touch(w.dir.path() / "images" / "TAPE1.D64");
    Touch(w.dir.path() / "images" / "disk.d64");
    Touch(w.dir.path() / "images" / "readme.txt");
    auto* results = w.Find<QListWidget>("results");
    QVERIFY(Items(results).isEmpty());
    frontend_testing::ChooseDirectory(w.Find<QWidget>("DirectoryListBox2"),
                                      QString::fromStdString((w.dir.path() / "images").string()));
    QCOMPARE(Items(results), (QStringList{"disk.d64", "TAPE1.D64"}));
    Touch(w.dir.path() / "images" / "NEW.D64");
    w.main->FormPaint();
    QCOMPARE(Items(results).size(), 2);  // the same mask: not read again
    w.Find<QPushButton>("refbut")->click();
    QCOMPARE(Items(results), (QStringList{"disk.d64", "NEW.D64", "TAPE1.D64"}));
  }

  void DirectoryWindow() {
    Window w;
    testing_support::WriteFile(w.dir.path() / "GAMES.D64", d64::SmallRealDisk());
    Touch(w.dir.path() / "BROKEN.D64");
    w.Find<QPushButton>("refbut")->click();
    auto* results = w.Find<QListWidget>("results");
    auto* lines = w.dirWindow->findChild<QListWidget*>("dirbox");

    results->clearSelection();
    DoubleClick(results);
    QVERIFY(!w.dirWindow->isVisible());  // nothing selected: nothing happens

    Select(results, "GAMES.D64");
    DoubleClick(results);
    QVERIFY(w.dirWindow->isVisible());
    QCOMPARE(w.dirWindow->windowTitle(), QString("dir"));
    QStringList expected;
    for (const auto& line : frontend::ListD64Bytes(d64::SmallRealDisk()).lines) {
      expected << QString::fromLatin1(line.c_str());
    }
    QCOMPARE(Items(lines), expected);
    QVERIFY(expected.first().startsWith("0 \"games disk"));
    QVERIFY(lines->font().fixedPitch() || QFontInfo(lines->font()).fixedPitch());

    Select(results, "BROKEN.D64");  // a right click lists the selected image
    emit results->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(Items(lines).isEmpty());  // too short: silently empty

    std::filesystem::remove(w.dir.path() / "BROKEN.D64");
    BoxAnswers answers;
    w.main->PopupMenu1Popup();
    QVERIFY(w.dirWindow->isVisible());
    QCOMPARE(answers.seen.size(), size_t{1});
    QCOMPARE(answers.seen[0].icon, QMessageBox::Critical);
    QVERIFY(answers.seen[0].text.contains("File not found"));
  }

  void AboutBox() {
    Window w;
    QAction* about = w.Find<QAction>("AboutBrindlexCopy1");
    about->trigger();
    about->trigger();
    QVERIFY(w.about->isVisible());
    QCOMPARE(w.about->windowTitle(), QString("About"));
    QCOMPARE(w.about->size(), QSize(384, 266));
    QCOMPARE(w.about->findChild<QLabel*>("ProductName")->text(),
             QString("Brindlex Copy 1.0 - Pavolet"));
    QVERIFY(w.about->findChild<QLabel*>("desc")->text().endsWith("tape by your  C64."));
    QCOMPARE(w.about->findChild<QLabel*>("ProgramIcon")->pixmap().size(), QSize(81, 71));
    int abouts = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      abouts += qobject_cast<frontend::TAboutBox*>(top) != nullptr && top->isVisible();
    }
    QCOMPARE(abouts, 1);
    w.about->findChild<QPushButton*>("OKButton")->click();
    QVERIFY(!w.about->isVisible());
  }

  // With hints off, no control gets to show its tool tip; the tips stay
  // set for the accessibility tools.
  void HintSwitch() {
    Window w;
    auto* play = w.Find<QPushButton>("Play");
    TipCounter counter;
    play->installEventFilter(&counter);
    auto ask = [&] {
      QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), play->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(play, &help);
    };
    ask();
    QCOMPARE(counter.tips, 1);
    w.Find<QAction>("hints")->trigger();
    QVERIFY(!w.Find<QAction>("hints")->isChecked());
    ask();
    QCOMPARE(counter.tips, 1);
    QCOMPARE(play->toolTip(), QString("Plays back selected WAV file"));
    w.Find<QAction>("hints")->trigger();
    ask();
    QCOMPARE(counter.tips, 2);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
