// The arrangement of the main window: the sound file and sound directory
// columns with the player and the options at the right; below them the D64
// images, the target directory and the Show Info, Show Log and Exit buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "frontend/Fileform.h"
#include "frontend/file_controls.h"

namespace frontend {

namespace {

QVBoxLayout* Column(std::initializer_list<QWidget*> widgets, QWidget* stretching) {
  auto* column = new QVBoxLayout;
  for (QWidget* w : widgets) column->addWidget(w, w == stretching ? 1 : 0);
  return column;
}

}  // namespace

void TFileCtrls::BuildLayout() {
  auto* grid = new QGridLayout(centralWidget());
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(12);

  grid->addLayout(Column({m_Label2, m_FileEdit, m_FileListBox1, m_FilterComboBox1}, m_FileListBox1),
                  0, 0);
  grid->addLayout(
      Column({m_Label3, m_PathLabel, m_DirectoryListBox1, m_DriveComboBox1}, m_DirectoryListBox1),
      0, 1);

  auto* player = new QVBoxLayout;
  auto* status = new QHBoxLayout;
  status->addWidget(m_mplaystat);
  status->addWidget(m_level, 1);
  player->addLayout(status);
  auto* buttons = new QGridLayout;
  buttons->addWidget(m_Play, 0, 0);
  buttons->addWidget(m_BitBtn3, 0, 1);
  buttons->addWidget(m_BitBtn2, 1, 0);
  buttons->addWidget(m_Button2, 1, 1);
  player->addLayout(buttons);
  player->addSpacing(8);
  for (QCheckBox* box : {m_CheckBox1, m_CheckBox2, m_CheckBox3, m_recover}) {
    player->addWidget(box);
  }
  auto* fields = new QGridLayout;
  fields->addWidget(m_Label6, 0, 0);
  fields->addWidget(m_treshold, 0, 1);
  fields->addWidget(m_Label7, 1, 0);
  fields->addWidget(m_lfile, 1, 1);
  fields->setColumnStretch(1, 1);
  player->addLayout(fields);
  player->addStretch();
  grid->addLayout(player, 0, 2);

  grid->addLayout(Column({m_Label5, m_results, m_refbut}, m_results), 1, 0);
  grid->addLayout(Column({m_Label8, m_ResPathLabel, m_DirectoryListBox2, m_DriveComboBox2},
                         m_DirectoryListBox2),
                  1, 1);
  auto* info = new QVBoxLayout;
  info->addWidget(m_BitBtn1, 0, Qt::AlignHCenter);
  auto* last = new QHBoxLayout;
  last->addWidget(m_Button1);
  last->addWidget(m_Button3);
  info->addLayout(last);
  info->addStretch();
  grid->addLayout(info, 1, 2);

  for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 1);
}

}  // namespace frontend
