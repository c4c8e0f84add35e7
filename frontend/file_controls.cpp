// The flat file, directory, drive and filter lists.
#include "frontend/file_controls.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include "frontend/commands.h"

namespace frontend {

bool HasWildcard(const QString& text) {
  return text.contains('*') || text.contains('?');
}

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndentPx = 14;

QString Join(const QString& directory, const QString& name) {
  return QString::fromStdString(JoinDirName(directory.toStdString(), name.toStdString()));
}

QStringList SortedNames(QStringList names) {
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

// Indents each directory by its depth below the root.
class TreeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(option.rect.left() + kIndentPx * index.data(kLevelRole).toInt());
    QStyledItemDelegate::paint(painter, shifted, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += kIndentPx * index.data(kLevelRole).toInt();
    return size;
  }
};

QStringList Texts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

}  // namespace

FileListBox::FileListBox(const QString& mask, QWidget* parent)
    : QListWidget(parent), m_directory(QDir::currentPath()), m_mask(mask), m_maskText(mask) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemSelectionChanged, this, &FileListBox::WriteNameBox);
  Read(QString());
}

void FileListBox::SetDirectory(const QString& directory) {
  if (directory == m_directory) return;
  m_directory = directory;
  Read(QString());
  WriteNameBox();
}

void FileListBox::SetMask(const QString& mask) {
  if (mask == m_maskText) return;
  m_maskText = mask;
  const int slash = mask.lastIndexOf('/');
  if (slash >= 0) {
    m_directory = slash == 0 ? "/" : mask.left(slash);
    m_mask = mask.mid(slash + 1);
  } else {
    m_mask = mask;
  }
  Read(QString());
  WriteNameBox();
}

void FileListBox::Update() {
  const QListWidgetItem* selected = currentItem();
  Read(selected != nullptr && selected->isSelected() ? selected->text() : QString());
}

void FileListBox::SelectName(const QString& name) {
  const auto found = findItems(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (!found.isEmpty()) {
    setCurrentItem(found.front());
    found.front()->setSelected(true);
  } else if (m_nameBox != nullptr) {
    m_nameBox->setText(name);  // a name still to be recorded
  }
}

void FileListBox::Read(const QString& keep) {
  QList<QRegularExpression> patterns;
  for (const QString& m : m_mask.split(';', Qt::SkipEmptyParts)) {
    patterns.push_back(QRegularExpression::fromWildcard(m.trimmed(), Qt::CaseInsensitive));
  }
  QStringList names;
  const QDir dir(m_directory);
  for (const QString& name : dir.entryList(QDir::Files | QDir::System)) {
    for (const QRegularExpression& p : patterns) {
      if (p.match(name).hasMatch()) {
        names.push_back(name);
        break;
      }
    }
  }
  names = SortedNames(names);
  const QSignalBlocker quiet(this);
  // The same names are left as they are: no flicker, and the items that
  // accessibility tools hold stay valid.
  if (Texts(*this) != names) {
    clear();
    addItems(names);
  }
  clearSelection();
  const auto kept = findItems(keep, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (!keep.isEmpty() && !kept.isEmpty()) {
    setCurrentItem(kept.front());
    kept.front()->setSelected(true);
  } else {
    setCurrentItem(nullptr);
  }
}

void FileListBox::WriteNameBox() {
  if (m_nameBox == nullptr) return;
  const QListWidgetItem* selected = currentItem();
  m_nameBox->setText(selected != nullptr && selected->isSelected() ? selected->text() : m_mask);
}

DirectoryListBox::DirectoryListBox(QWidget* parent)
    : QListWidget(parent), m_directory(QDir::currentPath()) {
  setItemDelegate(new TreeDelegate(this));
  connect(this, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { SetDirectory(item->data(kPathRole).toString()); });
  Read();
}

bool DirectoryListBox::SetDirectory(const QString& directory) {
  const QFileInfo info(directory);
  if (!info.isDir()) return false;
  const QString path = QDir::cleanPath(info.absoluteFilePath());
  const bool changed = path != m_directory;
  m_directory = path;
  Read();
  ShowPath();
  if (m_fileList != nullptr) m_fileList->SetDirectory(m_directory);
  if (changed) emit Change();
  return true;
}

void DirectoryListBox::Update() {
  if (!QFileInfo(m_directory).isDir()) m_directory = "/";
  Read();
  ShowPath();
  if (m_fileList != nullptr) {
    m_fileList->SetDirectory(m_directory);
    m_fileList->Update();
  }
}

void DirectoryListBox::SetPathLabel(QLabel* label) {
  m_pathLabel = label;
  ShowPath();
}

void DirectoryListBox::Read() {
  struct Entry {
    QString text;
    QString path;
    int level;
  };
  std::vector<Entry> entries{{"/", "/", 0}};
  const QStringList parts = m_directory.split('/', Qt::SkipEmptyParts);
  QString path = "/";
  for (int i = 0; i < parts.size(); ++i) {
    path = Join(path, parts[i]);
    entries.push_back({parts[i], path, i + 1});
  }
  const size_t current = entries.size() - 1;
  const QDir dir(m_directory);
  for (const QString& name :
       SortedNames(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort))) {
    entries.push_back({name, Join(m_directory, name), static_cast<int>(parts.size()) + 1});
  }

  const QSignalBlocker quiet(this);
  bool same = static_cast<size_t>(count()) == entries.size();
  for (size_t i = 0; same && i < entries.size(); ++i) {
    same = item(static_cast<int>(i))->data(kPathRole).toString() == entries[i].path;
  }
  if (!same) {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (size_t i = 0; i < entries.size(); ++i) {
      auto* item = new QListWidgetItem(i <= current ? open : closed, entries[i].text, this);
      item->setData(kPathRole, entries[i].path);
      item->setData(kLevelRole, entries[i].level);
    }
  }
  setCurrentItem(item(static_cast<int>(current)));
}

void DirectoryListBox::ShowPath() {
  if (auto* label = qobject_cast<PathLabel*>(m_pathLabel)) {
    label->SetPath(m_directory);
  } else if (m_pathLabel != nullptr) {
    m_pathLabel->setText(m_directory);
  }
}

DriveComboBox::DriveComboBox(DirectoryListBox* list, QWidget* parent)
    : QComboBox(parent), m_list(list) {
  QStringList mounts{"/"};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady() && !mounts.contains(volume.rootPath())) {
      mounts.push_back(volume.rootPath());
    }
  }
  std::sort(mounts.begin() + 1, mounts.end());
  addItems(mounts);
  connect(this, &QComboBox::activated, this, [this](int i) { m_list->SetDirectory(itemText(i)); });
  connect(m_list, &DirectoryListBox::Change, this, &DriveComboBox::Follow);
  Follow();
}

void DriveComboBox::Follow() {
  const QString dir = m_list->Directory();
  int best = 0;
  for (int i = 1; i < count(); ++i) {
    const QString mount = itemText(i);
    if ((dir == mount || dir.startsWith(mount + "/")) && mount.size() > itemText(best).size()) {
      best = i;
    }
  }
  const QSignalBlocker quiet(this);
  setCurrentIndex(best);
}

FilterComboBox::FilterComboBox(const QString& filter, FileListBox* list, QWidget* parent)
    : QComboBox(parent) {
  // "Description|mask" pairs.
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) addItem(parts[i], parts[i + 1]);
  connect(this, &QComboBox::activated, this,
          [this, list](int i) { list->SetMask(itemData(i).toString()); });
}

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) {
  setMinimumWidth(1);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void PathLabel::SetPath(const QString& path) {
  m_path = path;
  setAccessibleName(path);
  Fit();
}

void PathLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void PathLabel::Fit() {
  setText(fontMetrics().elidedText(m_path, Qt::ElideMiddle, width()));
}

bool ApplyFilePath(const QString& text, DirectoryListBox& directories, FileListBox& files) {
  const QString current = directories.Directory();
  const QString whole = QDir::isAbsolutePath(text) ? text : Join(current, text);
  if (!text.isEmpty() && QFileInfo(whole).isDir()) return directories.SetDirectory(whole);
  const int slash = text.lastIndexOf('/');
  const QString name = text.mid(slash + 1);
  if (slash >= 0) {
    const QString part = slash == 0 ? "/" : text.left(slash);
    if (!directories.SetDirectory(QDir::isAbsolutePath(part) ? part : Join(current, part))) {
      return false;
    }
  }
  if (HasWildcard(name)) {
    files.SetMask(name);
  } else if (!name.isEmpty()) {
    files.SelectName(name);
  }
  return true;
}

}  // namespace frontend
