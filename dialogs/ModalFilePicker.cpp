/*
 * Runs one frmFileOpen per request: the request's fields are copied into it, it blocks until
 * closed, and its strFileName is the answer.
 */
#include "dialogs/ModalFilePicker.h"

#include "common/QtChangeProgress.h"
#include "common/WindowGeometry.h"
#include "dialogs/frmFileOpen.h"

namespace plix {

std::string ModalFilePicker::PickFile(const FileRequest& request, FileChannels& channels)
{
    QWidget* acting = QtChangeProgress::Over::Window();
    // A hidden acting window is passed over for m_owner, since the chooser is centred over this
    // one.
    QWidget& owner = acting && acting->isVisible() ? *acting : m_owner;
    frmFileOpen chooser(channels, m_prompter, &owner, QString::fromStdString(request.folder));
    chooser.FileNumber = static_cast<std::uint8_t>(request.channel);
    chooser.setWindowTitle(QString::fromStdString(request.caption));
    chooser.SetPattern(request.pattern);
    chooser.SetOpenButtonCaption(request.openButtonCaption);
    chooser.SetOpenAccess(request.access);
    chooser.SetSaveExtension(request.saveExtension);
    ExecCentredOver(chooser, owner);
    return chooser.strFileName;
}

}  // namespace plix
