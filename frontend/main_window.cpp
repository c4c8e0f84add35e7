// The main window's construction, the events bound to its handlers, files
// from the desktop, and its end.
#include "frontend/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include "frontend/about_box.h"
#include "frontend/accessibility.h"
#include "frontend/contrast.h"
#include "frontend/dialogs.h"
#include "frontend/directory_list_box.h"
#include "frontend/directory_window.h"
#include "frontend/file_list_box.h"
#include "frontend/hint_switch.h"
#include "frontend/pictures.h"

namespace frontend {

namespace {

const QColor kRecordRed(192, 0, 0);

bool IsEnter(const QEvent* event) {
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The local WAV or D64 file a drop brings, if any.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return {};
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return {};
  const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
  return suffix == "wav" || suffix == "d64" ? url.toLocalFile() : QString();
}

}  // namespace

MainWindow::MainWindow(FrontEndHost host, QWidget* parent)
    : QMainWindow(parent),
      m_host(std::move(host)),
      m_settings(std::make_unique<QSettings>(m_host.settings_file, QSettings::IniFormat)) {
  setObjectName("mainWindow");
  setWindowTitle("Pavolet - Brindlex Copy " BRINDLEX_VERSION);
  setWindowIcon(HandIcon());
  setAcceptDrops(true);
  QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  bold.setBold(true);
  setFont(bold);
  m_startDir = QDir::currentPath().toStdString();
  m_hintSwitch = new HintSwitch(this);
  InstallAccessibleComboBoxes();
  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName("scroll");
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  setCentralWidget(m_scroll);
  BuildControls();
  BuildMenu();
  BuildLayout();
  ShowRecordCaption();
  m_aboutBox = new AboutBox(this);
  m_directoryWindow = new DirectoryWindow(this);
  m_watcher = new QFileSystemWatcher(this);
  // The device is opened as the window is created: a new, empty sound.
  m_host.device.SetDeviceType(wavedevice::WaveDeviceType::kWaveAudio);
  m_host.device.Open();
  LoadSettings();
  FillInputDevices();
  ConnectHandlers();
  WatchDirectories();
  m_soundName->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::ConnectHandlers() {
  m_soundName->installEventFilter(this);
  for (FileListBox* list : {m_soundFiles, m_images}) {
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
  }
  for (QAbstractButton* button : m_scroll->widget()->findChildren<QAbstractButton*>()) {
    if (qobject_cast<QCheckBox*>(button) == nullptr) button->installEventFilter(this);
  }
  connect(m_play, &QPushButton::clicked, this, &MainWindow::PlayClicked);
  connect(m_record, &QPushButton::clicked, this, &MainWindow::RecordClicked);
  connect(m_stop, &QPushButton::clicked, this, &MainWindow::StopClicked);
  connect(m_extract, &QPushButton::clicked, this, &MainWindow::ExtractClicked);
  connect(m_recordAgain, &QPushButton::clicked, this, &MainWindow::RecordAgainClicked);
  connect(m_nameFromLabel, &QCheckBox::toggled, this, &MainWindow::NameFromLabelClicked);
  connect(m_overwrite, &QCheckBox::toggled, this, &MainWindow::OverwriteClicked);
  connect(m_longNames, &QCheckBox::toggled, this, &MainWindow::LongNamesClicked);
  connect(m_threshold, &QComboBox::currentIndexChanged, this, [this](int item) {
    if (item < 0) return;
    m_thresholdChosen = true;
    m_lastThreshold = m_threshold->itemText(item);
  });
  connect(m_threshold->lineEdit(), &QLineEdit::textEdited, this,
          [this] { m_thresholdChosen = true; });
  connect(m_threshold->lineEdit(), &QLineEdit::editingFinished, this, &MainWindow::ThresholdEdited);
  connect(m_inputDevice, &QComboBox::activated, this, &MainWindow::InputDeviceChosen);
  connect(m_refresh, &QPushButton::clicked, this, &MainWindow::RefreshClicked);
  connect(m_refreshAction, &QAction::triggered, this, &MainWindow::RefreshClicked);
  connect(m_images, &QWidget::customContextMenuRequested, this, &MainWindow::ShowImageDirectory);
  connect(m_targetDirectories, &DirectoryListBox::Change, this,
          &MainWindow::TargetDirectoryChanged);
  connect(m_soundDirectories, &DirectoryListBox::Change, this, &MainWindow::SoundDirectoryChanged);
  connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &MainWindow::RefreshClicked);
  connect(m_showInfo, &QToolButton::clicked, this, &MainWindow::ShowInfoClicked);
  connect(m_showLog, &QPushButton::clicked, this, &MainWindow::ShowLogClicked);
  connect(m_exit, &QPushButton::clicked, this, &MainWindow::ExitClicked);
  connect(m_transfer, &QAction::triggered, this, &MainWindow::TransferClicked);
  connect(m_quit, &QAction::triggered, this, &MainWindow::ExitClicked);
  connect(m_about, &QAction::triggered, this, &MainWindow::AboutClicked);
  connect(m_showHints, &QAction::triggered, this, &MainWindow::HintsClicked);
  connect(m_statusTimer, &QTimer::timeout, this, &MainWindow::ShowStatus);
  connect(m_blinkTimer, &QTimer::timeout, this, &MainWindow::Blink);
  m_statusTimer->start();
  m_blinkTimer->start();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == m_soundName && type == QEvent::FocusIn) {
    SoundNameEntered();
  } else if (watched == m_soundName && type == QEvent::KeyPress) {
    if (IsEnter(event) && SoundNameKeyPress(13) == 0) return true;
  } else if (type == QEvent::MouseButtonDblClick &&
             (watched == m_soundFiles->viewport() || watched == m_images->viewport())) {
    // The item double-clicked is the one acted on, whatever was chosen before.
    FileListBox* list = watched == m_images->viewport() ? m_images : m_soundFiles;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (QListWidgetItem* item = list->itemAt(mouse->position().toPoint())) {
      list->SelectName(item->text());
      list == m_images ? ShowImageDirectory() : PlayChosen();
    }
    return true;
  } else if (type == QEvent::KeyPress && (watched == m_soundFiles || watched == m_images)) {
    // Enter on a list does what a double click does.
    if (IsEnter(event)) {
      watched == m_images ? ShowImageDirectory() : PlayChosen();
      return true;
    }
  } else if (type == QEvent::KeyPress && IsEnter(event)) {
    // Enter presses the focused button, as Space does.
    if (auto* button = qobject_cast<QAbstractButton*>(watched); button && button->isEnabled()) {
      button->animateClick();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) ShowRecordCaption();
  // Back in the window (from the decoder's terminal, say): the input is
  // heard again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    m_listening = true;
    KeepListening();
  }
}

// The red of Record, and the glyphs, are made readable on the buttons of
// the palette in use, light or dark.
void MainWindow::ShowRecordCaption() {
  const QColor face = palette().color(QPalette::Button);
  const QColor red = ReadableOn(kRecordRed, face);
  QPalette p = m_record->palette();
  p.setColor(QPalette::ButtonText, red);
  m_record->setPalette(p);
  m_record->setIcon(GlyphIcon(Glyph::kRecord, red));
  const QColor text = palette().color(QPalette::ButtonText);
  m_play->setIcon(GlyphIcon(Glyph::kPlay, text));
  m_stop->setIcon(GlyphIcon(Glyph::kStop, text));
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous() && !m_activated) {
    // Activation without a window manager's help: the window is the
    // program's active one as it opens. The long-name test runs once.
    Activate();
    ListImages();
    KeepListening();
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString file = DroppedFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  if (!OpenFile(file)) ErrorDialog(this, "Cannot open " + file + ": File not found.");
}

bool MainWindow::OpenFile(const QString& path) {
  const QFileInfo file(path);
  const QString suffix = file.suffix().toLower();
  if (!file.isFile() || (suffix != "wav" && suffix != "d64")) return false;
  if (suffix == "wav") {
    m_soundDirectories->SetDirectory(file.absolutePath());
    m_soundFiles->Update();
    m_soundFiles->SelectName(file.fileName());
    m_soundFiles->setFocus();
  } else {
    m_targetDirectories->SetDirectory(file.absolutePath());
    m_images->Update();
    m_images->SelectName(file.fileName());
    ShowImageDirectory();
  }
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_host.device.Mode() == wavedevice::wave_mode::kRecording &&
      !ConfirmDialog(this, "A recording is being made. Stop it, save it and exit?")) {
    event->ignore();
    return;
  }
  if (!SaveRecordingFirst() &&
      !ConfirmDialog(this, "The recording has not been saved. Exit anyway?")) {
    event->ignore();
    return;
  }
  SaveSettings();
  event->accept();
  emit Closed();
}

void MainWindow::ExitClicked() {
  close();
}

}  // namespace frontend
