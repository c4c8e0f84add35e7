// The arrangement of the main window: the sound file and sound directory
// columns with the player and the options at the right; below them the D64
// images, the target directory and the Show Info, Show Log and Exit
// buttons. All of it in layouts inside a scroll area, so that the window
// fits any screen and every control can be reached.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include "frontend/dialogs.h"
#include "frontend/directory_list_box.h"
#include "frontend/drive_combo_box.h"
#include "frontend/file_list_box.h"
#include "frontend/filter_combo_box.h"
#include "frontend/level_meter.h"
#include "frontend/main_window.h"
#include "frontend/path_label.h"

namespace frontend {

namespace {

constexpr QSize kDesignedSize(837, 604);
constexpr int kInfoPicturePx = 161;

QVBoxLayout* Column(std::initializer_list<QWidget*> widgets, QWidget* stretching) {
  auto* column = new QVBoxLayout;
  for (QWidget* w : widgets) column->addWidget(w, w == stretching ? 1 : 0);
  return column;
}

}  // namespace

void MainWindow::BuildLayout() {
  auto* grid = new QGridLayout(m_scroll->widget());
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(12);

  grid->addLayout(
      Column({m_soundNameLabel, m_soundName, m_soundFiles, m_soundFilter}, m_soundFiles), 0, 0);
  grid->addLayout(Column({m_soundDirectoriesLabel, m_soundPath, m_soundDirectories, m_soundDrive},
                         m_soundDirectories),
                  0, 1);

  auto* player = new QVBoxLayout;
  auto* status = new QHBoxLayout;
  status->addWidget(m_status);
  status->addWidget(m_recordingInfo, 1);
  player->addLayout(status);
  player->addWidget(m_level);
  player->addWidget(m_playProgress);
  auto* input = new QHBoxLayout;
  input->addWidget(m_inputLabel);
  input->addWidget(m_inputDevice, 1);
  player->addLayout(input);
  auto* buttons = new QGridLayout;
  buttons->addWidget(m_play, 0, 0);
  buttons->addWidget(m_record, 0, 1);
  buttons->addWidget(m_stop, 1, 0);
  buttons->addWidget(m_extract, 1, 1);
  player->addLayout(buttons);
  for (QCheckBox* box : {m_nameFromLabel, m_overwrite, m_longNames, m_recover, m_decodeLive}) {
    player->addWidget(box);
  }
  player->addWidget(m_liveDisksView);
  player->addWidget(m_recordAgain, 0, Qt::AlignLeft);
  auto* fields = new QGridLayout;
  fields->addWidget(m_thresholdLabel, 0, 0);
  fields->addWidget(m_threshold, 0, 1);
  fields->addWidget(m_logFileLabel, 1, 0);
  fields->addWidget(m_logFile, 1, 1);
  fields->setColumnStretch(1, 1);
  player->addLayout(fields);
  player->addStretch();
  grid->addLayout(player, 0, 2);

  grid->addLayout(Column({m_imagesLabel, m_images, m_refresh}, m_images), 1, 0);
  grid->addLayout(Column({m_targetLabel, m_targetPath, m_targetDirectories, m_targetDrive},
                         m_targetDirectories),
                  1, 1);
  auto* info = new QVBoxLayout;
  info->addWidget(m_showInfo, 0, Qt::AlignHCenter);
  auto* last = new QHBoxLayout;
  last->addWidget(m_showLog);
  last->addWidget(m_exit);
  info->addLayout(last);
  info->addStretch();
  grid->addLayout(info, 1, 2);

  for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 1);
  for (QWidget* list : std::initializer_list<QWidget*>{m_soundFiles, m_soundDirectories, m_images,
                                                       m_targetDirectories}) {
    list->setMinimumHeight(list->fontMetrics().height() * 4);
  }
  FitScreen();
}

// The designed size where the screen holds it, else the screen's room;
// the Show Info picture shrinks on a screen too low for it.
void MainWindow::FitScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const int picture = std::clamp(room.height() / 6, 48, kInfoPicturePx);
  m_showInfo->setIconSize({picture, picture});
  setMinimumSize(std::min(480, room.width()), std::min(320, room.height()));
  resize(std::min(kDesignedSize.width(), room.width()),
         std::min(kDesignedSize.height(), room.height() - 32));
  CentreOnScreen(this);
}

}  // namespace frontend
