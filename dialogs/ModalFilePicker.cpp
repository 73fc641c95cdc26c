/*
 * Runs one frmFileOpen per request, passing it the caller's channels and the request's settings
 * before it is shown, and returns the path left in it once the modal run ends.
 */
#include "dialogs/ModalFilePicker.h"

#include "common/WindowGeometry.h"
#include "dialogs/frmFileOpen.h"

namespace plix {

std::string ModalFilePicker::PickFile(const FileRequest& request, FileChannels& channels)
{
    frmFileOpen chooser(channels, m_prompter, &m_owner);
    // The cast keeps only channel numbers from 0 to 255.
    chooser.FileNumber = static_cast<std::uint8_t>(request.channel);
    chooser.setWindowTitle(QString::fromStdString(request.caption));
    chooser.SetPattern(request.pattern);
    chooser.SetOpenButtonCaption(request.openButtonCaption);
    chooser.SetOpenAccess(request.access);
    ExecCentredOver(chooser, m_owner);
    return chooser.strFileName;
}

}  // namespace plix
