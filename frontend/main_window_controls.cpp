// The main window's controls and its menu: captions, hints, accessible
// names and the settings that matter.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include "frontend/directory_list_box.h"
#include "frontend/drive_combo_box.h"
#include "frontend/file_list_box.h"
#include "frontend/filter_combo_box.h"
#include "frontend/level_meter.h"
#include "frontend/main_window.h"
#include "frontend/path_label.h"
#include "frontend/pictures.h"

namespace frontend {

namespace {

// Returns the pointer it was given with its own type W, so a control can be created, named and
// stored in its member in one expression. It needs only setObjectName from W, so timers and
// actions pass through it as well as widgets.
template <typename W>
W* Named(W* object, const char* name) {
  object->setObjectName(name);
  return object;
}

// The third argument chooses this overload, which also sets the tool tip.
template <typename W>
W* Named(W* widget, const char* name, const QString& hint) {
  widget->setObjectName(name);
  widget->setToolTip(hint);
  return widget;
}

// A label whose mnemonic focuses its box; the box is named by the label.
QLabel* LabelFor(const QString& text, const char* name, QWidget* buddy, QWidget* parent) {
  auto* label = Named(new QLabel(text, parent), name);
  label->setBuddy(buddy);
  // QString::remove edits the string in place, so it works on a copy and the label keeps its mark:
  // "Sound File &Name:" is shown with N underlined, and the box is named "Sound File Name:".
  QString plain = text;
  buddy->setAccessibleName(plain.remove('&'));
  return label;
}

// The & in the caption makes the next letter the button's Alt key. The parent owns the new button.
QPushButton* Button(const QString& caption, const char* name, const QString& hint,
                    QWidget* parent) {
  return Named(new QPushButton(caption, parent), name, hint);
}

QCheckBox* CheckBox(const QString& caption, const char* name, const QString& hint,
                    QWidget* parent) {
  return Named(new QCheckBox(caption, parent), name, hint);
}

}  // namespace

// Creates the controls as children of one plain widget c and joins the ones that work together,
// but places none of them: BuildLayout does that later, reaching c through m_scroll->widget().
// m_scroll must therefore exist before this runs, and this must run before BuildLayout. Qt also
// takes the default Tab order from the order of creation, so moving a block changes how the
// keyboard walks the window.
void MainWindow::BuildControls() {
  auto* c = new QWidget;
  c->setObjectName("controls");

  // The box is made before its label, since LabelFor needs it as the buddy.
  m_soundName = Named(new QLineEdit("*.wav", c), "soundName");
  m_soundNameLabel = LabelFor("Sound File &Name:", "soundNameLabel", m_soundName, c);
  m_soundFiles = Named(new FileListBox("*.wav", c), "soundFiles");
  m_soundFiles->setAccessibleName("Sound files");
  m_soundFiles->SetNameBox(m_soundName);
  m_soundFilter =
      Named(new FilterComboBox("Wav sound files (*.wav)|*.wav", m_soundFiles, c), "soundFilter");
  m_soundFilter->setAccessibleName("Sound file type");

  m_soundDirectories = Named(new DirectoryListBox(c), "soundDirectories");
  m_soundDirectoriesLabel =
      LabelFor("&Directories:", "soundDirectoriesLabel", m_soundDirectories, c);
  m_soundPath = Named(new PathLabel(c), "soundPath");
  m_soundDirectories->SetPathLabel(m_soundPath);
  m_soundDirectories->SetFileList(m_soundFiles);
  // The drive box is handed the directory list, which was handed the path label and the file list
  // above, so each must be created before the one that refers to it.
  m_soundDrive = Named(new DriveComboBox(m_soundDirectories, c), "soundDrive");
  m_soundDrive->setAccessibleName("Drive");

  m_status = Named(new QLabel("record status", c), "status");
  // A QLabel leaves its background unpainted by default; with this set, the background colour of
  // its palette shows.
  m_status->setAutoFillBackground(true);
  m_status->setAlignment(Qt::AlignCenter);
  // Fixes a floor for the width at the caption plus 16 pixels, so a shorter text does not narrow
  // the label: a caption 80 pixels wide gives at least 96.
  m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance("record status") + 16);
  // sizePolicy() returns a copy, so the change counts only once it is set back.
  QSizePolicy keep = m_status->sizePolicy();
  keep.setRetainSizeWhenHidden(true);  // blinking does not move the buttons
  m_status->setSizePolicy(keep);
  m_level = Named(new LevelMeter(c), "level");
  m_level->setAccessibleName("Input level");
  m_level->setToolTip(
      "Peak level of the input, in dB of full scale. CLIP: too loud, the tops are cut off.");
  m_recordingInfo = Named(new QLabel(c), "recordingInfo");
  m_recordingInfo->setAccessibleName("Recording time");
  m_playProgress = Named(new QProgressBar(c), "playProgress");
  m_playProgress->setAccessibleName("Playback");
  // Unlike the status label, the hidden bar gives up its room in the layout.
  m_playProgress->setVisible(false);
  m_inputDevice = Named(new QComboBox(c), "inputDevice", "The sound card input to record from.");
  // The width follows the 12 characters set below and not the longest entry, so a long device name
  // cannot widen the player's column.
  m_inputDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_inputDevice->setMinimumContentsLength(12);
  m_inputLabel = LabelFor("Input de&vice:", "inputLabel", m_inputDevice, c);

  m_play = Button("&Play", "play", "Plays back selected WAV file", c);
  m_record = Button("&Record", "record", "Starts recording WAV. Type filename in the box.", c);
  QFont bold = m_record->font();
  bold.setBold(true);
  m_record->setFont(bold);
  m_stop = Button("&Stop", "stop", "Stops playing  and recording.", c);
  m_extract = Button("Extr&act D64s", "extract",
                     "Extracts C64 disk  images from the selected WAV file.", c);

  m_nameFromLabel = CheckBox("&Get image name(s) from disk names", "nameFromLabel",
                             "If ticked, disk images are named using the C64 disk labels. If "
                             "not ticked, name input is required.",
                             c);
  m_overwrite = CheckBox("&Overwrite existing image files", "overwrite",
                         "If ticked, newly extracted images will overwrite existing images of "
                         "the same name.",
                         c);
  m_longNames = CheckBox("&Use long filenames", "longNames",
                         "If ticked, long filenames are used (the image name as typed, and the "
                         "disk's whole label)",
                         c);
  m_recover = CheckBox("Re&cover damaged recordings", "recover",
                       "If ticked, the decoder also tries to repair noisy, inverted and damaged "
                       "recordings, and keeps an image only when its checksum proves it.",
                       c);
  m_decodeLive = CheckBox("Chec&k disks while recording", "decodeLive",
                          "If ticked, the decoder reads the recording while it is made, writes "
                          "the images into the target directory and lists each disk as it is "
                          "proved or fails.",
                          c);
  for (QCheckBox* box : {m_nameFromLabel, m_overwrite, m_longNames, m_recover, m_decodeLive}) {
    box->setChecked(true);
  }
  m_liveDisks = Named(new QLabel(c), "liveDisks");
  m_liveDisks->setAccessibleName("Disks found while recording");
  m_liveDisks->setWordWrap(true);
  m_liveDisks->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long tape's list scrolls in a few lines instead of pushing the image
  // list out of the window.
  m_liveDisksView = Named(new QScrollArea(c), "liveDisksView");
  m_liveDisksView->setWidget(m_liveDisks);
  // The label takes the width of the view, so its long lines wrap there; with the horizontal bar
  // off, they could not be reached otherwise. The height still grows with the text and gives the
  // vertical bar its range, which ShowLiveText uses to scroll to the end.
  m_liveDisksView->setWidgetResizable(true);
  m_liveDisksView->setFrameShape(QFrame::NoFrame);
  m_liveDisksView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Heights follow the font: with a line spacing of 15 pixels the view stays between 75 and 120
  // pixels, five to eight lines.
  const int line = m_liveDisks->fontMetrics().lineSpacing();
  m_liveDisksView->setMinimumHeight(line * 5);
  m_liveDisksView->setMaximumHeight(line * 8);
  // ShowLiveText shows the view for a text and hides it again for an empty one.
  m_liveDisksView->setVisible(false);
  m_recordAgain = Button("Record agai&n", "recordAgain",
                         "Records the tape again from before the failed disk, as a second take, "
                         "and keeps each disk from the take that proves it.",
                         c);
  // ShowLiveDisks shows the button once a run has ended with status 1 and at least one disk
  // listed, unless a take is being recorded.
  m_recordAgain->setVisible(false);

  m_threshold = Named(new QComboBox(c), "threshold", "Bit detection threshold.");
  m_threshold->setEditable(true);
  // A typed value is not added to the list, which keeps its entries 0 to 16.
  m_threshold->setInsertPolicy(QComboBox::NoInsert);
  for (int i = 0; i <= 16; ++i) m_threshold->addItem(QString::number(i));
  // The first item added became the current one. Clearing the index also clears the edit text, so
  // the "0" must be set after this: the box then shows 0 with no entry chosen.
  m_threshold->setCurrentIndex(-1);
  m_threshold->setEditText("0");
  m_threshold->setMinimumContentsLength(3);
  m_thresholdLabel = LabelFor("&Threshold", "thresholdLabel", m_threshold, c);
  m_logFile = Named(new QLineEdit(c), "logFile", "Write your log file name here.");
  m_logFileLabel = LabelFor("&Log file:", "logFileLabel", m_logFile, c);

  m_images =
      Named(new FileListBox("*.d64", c), "images", "D64 files. Double click to see directory.");
  // A right click now emits customContextMenuRequested instead of going to the list's own
  // contextMenuEvent.
  m_images->setContextMenuPolicy(Qt::CustomContextMenu);
  m_imagesLabel = LabelFor("D64 I&mages:", "imagesLabel", m_images, c);
  m_refresh = Button("R&efresh", "refresh",
                     "Updates D64 images box with any newly extraced image names.", c);
  m_targetDirectories = Named(new DirectoryListBox(c), "targetDirectories");
  m_targetLabel = LabelFor("Target director&y:", "targetLabel", m_targetDirectories, c);
  m_targetPath = Named(new PathLabel(c), "targetPath");
  m_targetDirectories->SetPathLabel(m_targetPath);
  // The same wiring as for the sound files, here with the image list, which is why m_images is
  // created first.
  m_targetDirectories->SetFileList(m_images);
  m_targetDrive = Named(new DriveComboBox(m_targetDirectories, c), "targetDrive");
  m_targetDrive->setAccessibleName("Target drive");

  m_showInfo = Named(new QToolButton(c), "showInfo", "Shows copyright and disclaimer information.");
  m_showInfo->setText("Show &Info");
  m_showInfo->setIcon(HandIcon());
  // A tool button shows only its icon by default. The icon's size is set in FitScreen: a sixth of
  // the screen's free height, held between 48 and 161 pixels, so 768 gives 128.
  m_showInfo->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  m_showLog = Button("Sho&w Log", "showLog", "Show log file in the text editor.", c);
  m_exit = Button("E&xit", "exit", "Exits brindlex Copy.", c);
  // Screen readers say the caption without the mnemonic's mark.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           m_play, m_record, m_stop, m_extract, m_recordAgain, m_refresh, m_showInfo, m_showLog,
           m_exit, m_nameFromLabel, m_overwrite, m_longNames, m_recover}) {
    // text() returns a copy, so the button keeps its mark: "Extr&act D64s" is read out as "Extract
    // D64s".
    b->setAccessibleName(b->text().remove('&'));
  }

  // Both timers belong to the window and only get their intervals here, in milliseconds; neither
  // ticks until it is started.
  m_statusTimer = Named(new QTimer(this), "statusTimer");
  m_statusTimer->setInterval(250);
  m_blinkTimer = Named(new QTimer(this), "blinkTimer");
  m_blinkTimer->setInterval(1000);
  // The scroll area takes ownership of c, which had no parent until now.
  m_scroll->setWidget(c);
}

// Builds the menus and keeps the actions in members; nothing is connected to them here.
void MainWindow::BuildMenu() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("fileMenu");
  m_transfer = Named(file->addAction("&Transfer the C64 Part to tape"), "transfer");
  m_quit = Named(file->addAction("&Exit"), "quit");
  m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("helpMenu");
  m_about = Named(help->addAction("&About Brindlex Copy"), "about");
  m_about->setShortcut(QKeySequence(Qt::Key_F1));
  m_showHints = Named(help->addAction("Show hints"), "showHints");
  // Must come before the tick, which only a checkable action shows. setChecked emits toggled but
  // not triggered.
  m_showHints->setCheckable(true);
  m_showHints->setChecked(true);
  // F5 reads both lists again, as Refresh and entering the name box do.
  m_refreshAction = Named(new QAction("Refresh", this), "refreshAction");
  m_refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
  // The action is in no menu, and having the window as its parent is not enough: its shortcut
  // works only once it has been added to a widget.
  addAction(m_refreshAction);
}

}  // namespace frontend
