/*
 * The file chooser's window, which lets the user browse folders and hands the chosen name to
 * FileChooser. m_directory is the shared state: OpenDirectory alone moves to a new folder and then
 * refills both lists from it, whether the move came from the drive box, the directory list or the
 * constructor. Confirming composes the name with m_directory and acquires the file on channel
 * FileNumber, so the caller sets FileNumber, pattern, caption and access before showing the
 * window. The window closes as accepted only once strFileName is filled.
 */
#include "dialogs/frmFileOpen.h"

#include "common/Prompter.h"
#include "common/WindowGeometry.h"
#include "dialogs/FileChooser.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

#include <utility>

namespace plix {
namespace {

constexpr int kClientWidthTwips = 7380;
constexpr int kClientHeightTwips = 4110;
constexpr const char* kListErrorTitle = "Error";
constexpr int kPathRole = Qt::UserRole;

// "/" and the folders above `directory`, outermost first.
QStringList Ancestors(const QString& directory)
{
    // "/a/b" gives "/", "/a" and "/a/b"; the root alone gives just "/", because empty parts are
    // skipped.
    QStringList paths{QStringLiteral("/")};
    QString path;
    for (const QString& part : directory.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        paths.append(path);
    }
    return paths;
}

QListWidgetItem* DirectoryItem(const QString& path, int depth)
{
    // QFileInfo finds no file name in "/", so the root is shown by its path. The indent is for
    // display only; the full path travels in kPathRole.
    const QString name = path == QLatin1String("/") ? path : QFileInfo(path).fileName();
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name);
    item->setData(kPathRole, path);
    return item;
}

bool CanList(const QString& directory)
{
    return FileChooser::CanList(directory.toStdString());
}

// The current folder when it can be listed; when it cannot (unreadable,
// deleted, or too long to be named), the home folder, and failing that the root.
QString StartFolder()
{
    const QString candidates[] = {QDir::currentPath(), QString::fromStdString(FileChooser::HomeFolder())};
    // HOME may hold a relative path, which would not fit m_directory, so only absolute candidates
    // count.
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && CanList(folder)) return folder;
    return QStringLiteral("/");
}

}  // namespace

frmFileOpen::frmFileOpen(FileChannels& channels, Prompter& prompter, QWidget* parent, const QString& folder)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_channels(channels),
      m_prompter(prompter)
{
    // The widgets must exist first, as OpenDirectory fills the lists.
    CreateWidgets();
    // Names are composed from m_directory, so it always names the folder the lists show.
    if (!(!folder.isEmpty() && OpenDirectory(folder)) && !OpenDirectory(StartFolder()))
        m_directory = QStringLiteral("/");
    // Filled before the signals are connected: selecting the current drive would otherwise run
    // OnDriveChanged and move the lists from the start folder to that drive's top.
    FillDrives();
    ConnectWidgets();
    txtFileOpen->setFocus();
}

void frmFileOpen::CreateWidgets()
{
    setWindowTitle(QStringLiteral("Open File"));
    setFont(WindowFont());
    // 7380 by 4110 twips come to 492 by 274 pixels.
    setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));

    lblOpen = new QLabel(QStringLiteral("Open File"), this);
    txtFileOpen = new QLineEdit(this);
    dirDialog = new QListWidget(this);
    filDialog = new QListWidget(this);
    drvDialog = new QComboBox(this);
    cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Enter in the name field thereby presses Open.
    cmdOpen->setDefault(true);

    // In tab order; the label takes no focus.
    const std::pair<QWidget*, QRect> layout[] = {
        {lblOpen, TwipsRect(270, 180, 1050, 285)},     {txtFileOpen, TwipsRect(1395, 90, 5865, 375)},
        {dirDialog, TwipsRect(135, 720, 3075, 2520)},  {filDialog, TwipsRect(3330, 720, 3975, 2730)},
        {drvDialog, TwipsRect(135, 3585, 3120, 360)},  {cmdOpen, TwipsRect(4005, 3510, 1590, 510)},
        {cmdCancel, TwipsRect(5715, 3510, 1590, 510)},
    };
    // Each widget is chained to the one before it, so the order of the table is the tab order,
    // starting at txtFileOpen.
    QWidget* previous = nullptr;
    for (const auto& [widget, rect] : layout) {
        widget->setGeometry(rect);
        if (widget == lblOpen) continue;
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }
    lblOpen->setObjectName(QStringLiteral("lblOpen"));
    txtFileOpen->setObjectName(QStringLiteral("txtFileOpen"));
    dirDialog->setObjectName(QStringLiteral("dirDialog"));
    filDialog->setObjectName(QStringLiteral("filDialog"));
    drvDialog->setObjectName(QStringLiteral("drvDialog"));
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
}

void frmFileOpen::ConnectWidgets()
{
    connect(cmdOpen, &QPushButton::clicked, this, &frmFileOpen::OnOpenClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFileOpen::reject);
    connect(drvDialog, &QComboBox::currentIndexChanged, this, &frmFileOpen::OnDriveChanged);
    connect(dirDialog, &QListWidget::itemActivated, this, &frmFileOpen::OnDirectoryActivated);
    connect(filDialog, &QListWidget::itemSelectionChanged, this, &frmFileOpen::OnFileSelected);
    // Clicking the file that is already selected changes no selection, so the click is handled
    // too; it puts the name back after the user has edited the field.
    connect(filDialog, &QListWidget::itemClicked, this, &frmFileOpen::OnFileSelected);
    // Enter in the directory list opens the directory rather than confirming.
    dirDialog->installEventFilter(this);
}

void frmFileOpen::SetPattern(const std::string& pattern)
{
    m_pattern = QString::fromStdString(pattern);
    // The constructor has already listed the files, so a new pattern needs a fresh listing.
    FillFileList();
}

void frmFileOpen::SetOpenButtonCaption(const std::string& caption)
{
    // The caption also sets the mode, because OnOpenClicked passes the button's text to Confirm:
    // "&Open" opens, any other text saves.
    cmdOpen->setText(QString::fromStdString(caption));
}

bool frmFileOpen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dirDialog && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (dirDialog->currentItem()) OnDirectoryActivated(dirDialog->currentItem());
            // Swallowed even when no item is current, so Enter in this list does not reach the
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmFileOpen::OnOpenClicked()
{
    FileChooser chooser(m_channels, m_prompter);
    strFileName = chooser.Confirm(m_directory.toStdString(), txtFileOpen->text().toStdString(), FileNumber,
                                  cmdOpen->text().toStdString(), m_access, m_saveExtension);
    // An empty path means a failure or a declined overwrite; the window then stays open for
    // another try.
    if (!strFileName.empty()) accept();
}

void frmFileOpen::OnDriveChanged(int index)
{
    // The drive list keeps showing the chosen drive even when it fails.
    const QString drive = drvDialog->itemText(index);
    // Tested here as well as in OpenDirectory so that an unreachable drive gets its own message.
    // The lists stay on the old folder.
    if (!CanList(drive)) {
        m_prompter.ShowMessage(kListErrorTitle, "Error accessing drive");
        return;
    }
    if (!OpenDirectory(drive)) m_prompter.ShowMessage(kListErrorTitle, "Error accessing path");
}

void frmFileOpen::OnDirectoryActivated(QListWidgetItem* item)
{
    // OpenDirectory clears the list and so deletes `item`. Its path is copied out by toString()
    // beforehand, and `item` must not be used after the call.
    if (!OpenDirectory(item->data(kPathRole).toString()))
        m_prompter.ShowMessage(kListErrorTitle, "Error accessing path");
}

void frmFileOpen::OnFileSelected()
{
    const QList<QListWidgetItem*> selected = filDialog->selectedItems();
    // With nothing selected, as after the list is refilled, the name in the field is kept.
    if (!selected.isEmpty()) txtFileOpen->setText(selected.first()->text());
}

bool frmFileOpen::OpenDirectory(const QString& directory)
{
    // Checked before anything changes, so on false the folder and both lists are as they were.
    if (!CanList(directory)) return false;
    // The cleaned path has no trailing slash except for the root, which the prefix in
    // FillDirectoryList and the matching in FillDrives count on. It is set before the two fills
    // because both read it.
    m_directory = QDir::cleanPath(QDir(directory).absolutePath());
    FillDirectoryList();
    FillFileList();
    return true;
}

void frmFileOpen::FillDrives()
{
    QStringList drives{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !drives.contains(volume.rootPath()))
            drives.append(volume.rootPath());
    if (!drives.contains(QDir::homePath())) drives.append(QDir::homePath());
    drvDialog->addItems(drives);

    // Show the drive the lists' directory lies on: the longest that holds it.
    const QString& current = m_directory;
    // Entry 0 is "/", which holds every absolute path, so there is always a match to start from.
    int best = 0;
    for (int i = 0; i < drives.size(); ++i) {
        const QString& drive = drives[i];
        // The added slash keeps "/home" from claiming "/home2". For "/home/u/x" with drives "/",
        // "/home" and "/home/u", the last is chosen as the longest.
        const bool holds = current == drive || current.startsWith(drive.endsWith('/') ? drive : drive + '/');
        if (holds && drive.size() > drives[best].size()) best = i;
    }
    drvDialog->setCurrentIndex(best);
}

void frmFileOpen::FillDirectoryList()
{
    dirDialog->clear();
    const QStringList ancestors = Ancestors(m_directory);
    for (int depth = 0; depth < ancestors.size(); ++depth)
        dirDialog->addItem(DirectoryItem(ancestors[depth], depth));
    // The last row at this point is the open folder itself, so this must run before its subfolders
    // are added.
    dirDialog->setCurrentRow(dirDialog->count() - 1);
    const QDir current(m_directory);
    // Avoids "//name" below the root. In "/a/b" the ancestors take depths 0 to 2 and the
    // subfolders depth 3.
    const QString prefix = m_directory == QLatin1String("/") ? m_directory : m_directory + '/';
    for (const QString& name :
         current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        dirDialog->addItem(DirectoryItem(prefix + name, static_cast<int>(ancestors.size())));
}

void frmFileOpen::FillFileList()
{
    filDialog->clear();
    const QDir current(m_directory);
    // Bare names suffice, since Confirm joins them to m_directory. QDir matches the pattern
    // without regard to case here, so "*.pxr" also lists "A.PXR".
    filDialog->addItems(current.entryList({m_pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

}  // namespace plix
