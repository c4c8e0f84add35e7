// The file, directory, drive and filter controls of the main window: flat
// lists whose items' text is exactly the file or directory name, so that
// accessibility tools see every item.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QString>

namespace frontend {

// Whether a name box holds a mask ("*.wav") rather than a file's name.
bool HasWildcard(const QString& text);

// The files of a directory whose names match a mask ("*.wav"; several
// masks separated by ";"), regardless of case, sorted by name.
class FileListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit FileListBox(const QString& mask, QWidget* parent = nullptr);

  QString Directory() const { return m_directory; }
  void SetDirectory(const QString& directory);
  QString Mask() const { return m_mask; }
  // A mask with a directory part ("/images/*.d64") also moves the list
  // there. The names are read again only when the text differs.
  void SetMask(const QString& mask);
  // Reads the file names again, keeping the selected name when it is still
  // there.
  void Update();
  // The box that shows the selected file's name, or the mask when no file
  // is selected.
  void SetNameBox(QLineEdit* box) { m_nameBox = box; }
  // Selects the file of that name; a name not listed goes into the name
  // box as it is.
  void SelectName(const QString& name);

 private:
  void Read(const QString& keep);
  void WriteNameBox();

  QString m_directory;
  QString m_mask;
  QString m_maskText;  // as last set, directory part included
  QLineEdit* m_nameBox = nullptr;
};

// The path from the root down to the current directory, then the
// directories in it. Activating an item (double click, Enter) moves there.
class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  QString Directory() const { return m_directory; }
  // Moves to directory; false when it is not a directory.
  bool SetDirectory(const QString& directory);
  // Reads the tree again and passes the directory on to the file list.
  void Update();
  void SetPathLabel(QLabel* label);
  void SetFileList(FileListBox* list) { m_fileList = list; }

 signals:
  void Change();

 private:
  void Read();
  void ShowPath();

  QString m_directory;
  QLabel* m_pathLabel = nullptr;
  FileListBox* m_fileList = nullptr;
};

// "/" and every mounted volume, by mount point; choosing one moves the
// directory list there. It shows the volume that holds the list's directory.
class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveComboBox(DirectoryListBox* list, QWidget* parent = nullptr);

 private:
  void Follow();
  DirectoryListBox* m_list;
};

// The one file-type filter of the sound file list.
class FilterComboBox : public QComboBox {
  Q_OBJECT

 public:
  FilterComboBox(const QString& filter, FileListBox* list, QWidget* parent = nullptr);
};

// The text of a path, shortened in the middle to fit the label's width.
// The label's accessible name stays the whole path.
class PathLabel : public QLabel {
  Q_OBJECT

 public:
  explicit PathLabel(QWidget* parent = nullptr);
  void SetPath(const QString& path);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();
  QString m_path;
};

// The name box's Enter: a directory moves the directory list there, a name
// with "*" or "?" becomes the file list's mask, a plain name selects that
// file. False (with nothing changed) for a directory part that is no
// directory.
bool ApplyFilePath(const QString& text, DirectoryListBox& directories, FileListBox& files);

}  // namespace frontend
