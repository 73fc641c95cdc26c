#include "dialogs/ModalFilePicker.h"

#include "common/WindowGeometry.h"
#include "dialogs/frmFileOpen.h"

namespace plix {

std::string ModalFilePicker::PickFile(const FileRequest& request, FileChannels& channels)
{
    frmFileOpen chooser(channels, m_prompter, &m_owner);
    CentreOver(chooser, m_owner);
    chooser.FileNumber = static_cast<std::uint8_t>(request.channel);
    chooser.setWindowTitle(QString::fromStdString(request.caption));
    chooser.SetPattern(request.pattern);
    chooser.SetOpenButtonCaption(request.openButtonCaption);
    // The outer frame is only known once the window is shown, so the
    // centring is repeated then, before the modal loop paints anything.
    chooser.setWindowModality(Qt::ApplicationModal);
    chooser.show();
    CentreOver(chooser, m_owner);
    chooser.exec();
    return chooser.strFileName;
}

}  // namespace plix
