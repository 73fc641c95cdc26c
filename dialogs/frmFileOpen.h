#pragma once

#include "dialogs/FilePicker.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace plix {

class FileChannels;
class Prompter;

// The modal file chooser. The caller sets FileNumber, the window title, the
// file pattern and (to save) the Open button's caption, runs it, and then
// reads strFileName: non-empty means that file is open on channel FileNumber.
class frmFileOpen : public QDialog {
    Q_OBJECT

public:
    // The lists start in `folder` where it can be listed, else in the current folder.
    frmFileOpen(FileChannels& channels, Prompter& prompter, QWidget* parent = nullptr,
                const QString& folder = {});

    std::uint8_t FileNumber = 1;
    std::string strFileName;

    // The file list's wildcard, matched without regard to letter case.
    void SetPattern(const std::string& pattern);
    // "&Open" keeps open mode; any other caption (the save caller's "&Save") is save mode.
    void SetOpenButtonCaption(const std::string& caption);
    // How open mode holds the file; save mode always acquires a replacement.
    void SetOpenAccess(OpenAccess access) { m_access = access; }
    // What save mode adds to a name that does not end in it (".pat" unless set).
    void SetSaveExtension(const std::string& extension) { m_saveExtension = extension; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateWidgets();
    void ConnectWidgets();

    void OnOpenClicked();
    void OnDriveChanged(int index);
    void OnDirectoryActivated(QListWidgetItem* item);
    void OnFileSelected();

    // Shows `directory` in the directory and file lists; false when it cannot be read.
    bool OpenDirectory(const QString& directory);
    void FillDrives();
    void FillDirectoryList();
    void FillFileList();

    FileChannels& m_channels;
    Prompter& m_prompter;
    QString m_directory;  // the directory of the file list
    QString m_pattern = QStringLiteral("*.pxr");
    std::string m_saveExtension = ".pat";
    OpenAccess m_access = OpenAccess::ExclusiveReadWrite;

    QLabel* lblOpen = nullptr;
    QLineEdit* txtFileOpen = nullptr;
    QListWidget* dirDialog = nullptr;
    QListWidget* filDialog = nullptr;
    QComboBox* drvDialog = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace plix
