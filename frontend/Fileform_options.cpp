// The main window's settings: activation and the long-name test, the coupled
// option boxes, the hint switch, the name box and the D64 list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "frontend/Fileform.h"
#include "frontend/commands.h"
#include "frontend/dialogs.h"
#include "frontend/file_controls.h"
#include "frontend/hint_switch.h"
#include "platform/dos_file.h"

namespace frontend {

void TFileCtrls::FormActivate() {
  FormActivate(WindowsVersion{});
}

void TFileCtrls::FormActivate(WindowsVersion version) {
  // The list shows no file chosen, as the name box is about to say: a file
  // left highlighted would look chosen to "Extract D64s", which takes none.
  m_FileListBox1->clearSelection();
  m_FileEdit->setText("*.wav");
  if (version.major == 3 && version.minor < 95) {
    m_CheckBox3->setChecked(false);
    m_NoLongNames = true;
    if (version.minor >= 10) m_NoLongNamesOnNT = true;
  } else {
    m_NoLongNames = false;
    m_CheckBox3->setChecked(true);
  }
}

void TFileCtrls::CheckBox1Click() {
  if (m_CheckBox1->isChecked()) m_CheckBox2->setChecked(true);
}

void TFileCtrls::CheckBox2Click() {
  if (m_CheckBox1->isChecked() && !m_CheckBox2->isChecked()) {
    MessageBox(this,
               "Disk images will be overwritten when image names are extracted from the image.",
               "Illegal option");
    m_CheckBox2->setChecked(true);
  }
}

void TFileCtrls::CheckBox3Click() {
  if (m_NoLongNames && m_CheckBox3->isChecked()) {
    MessageBox(this,
               m_NoLongNamesOnNT ? "Brindlex Copy does  not support long filenames with Windows NT."
                                 : "This Windows version does  not support long filenames.",
               "Illegal option");
    m_CheckBox3->setChecked(false);
  }
}

void TFileCtrls::hintsClick() {
  m_hintSwitch->SetOn(m_hints->isChecked());
}

void TFileCtrls::FileEditEnter() {
  m_DirectoryListBox1->Update();
}

int TFileCtrls::FileEditKeyPress(int key) {
  if (key != 13) return key;
  if (!ApplyFilePath(m_FileEdit->text(), *m_DirectoryListBox1, *m_FileListBox1)) {
    IoErrorBox(this, "Cannot change to " + m_FileEdit->text(), platform::dos::kPathNotFound);
  }
  return 0;
}

// A typed threshold is no list item: as in a drop-down box, editing the text
// leaves no item selected, and the decoder then uses its own default.
void TFileCtrls::UnselectEditedThreshold(const QString& text) {
  if (m_treshold->currentIndex() < 0) return;
  const QSignalBlocker quiet(m_treshold);
  const int cursor = m_treshold->lineEdit()->cursorPosition();
  m_treshold->setCurrentIndex(-1);
  m_treshold->setEditText(text);
  m_treshold->lineEdit()->setCursorPosition(cursor);
}

void TFileCtrls::FormPaint() {
  m_results->SetMask(QString::fromStdString(JoinDirName(TargetDirectory(), "*.d64")));
  m_results->viewport()->update();
}

void TFileCtrls::DirectoryListBox2Change() {
  FormPaint();
}

void TFileCtrls::refbutClick() {
  m_results->Update();
  FormPaint();
}

std::string TFileCtrls::SoundDirectory() const {
  return m_DirectoryListBox1->Directory().toStdString();
}

std::string TFileCtrls::TargetDirectory() const {
  return m_DirectoryListBox2->Directory().toStdString();
}

std::string TFileCtrls::SoundFilePath() const {
  return JoinDirName(SoundDirectory(), m_FileEdit->text().toStdString());
}

}  // namespace frontend
