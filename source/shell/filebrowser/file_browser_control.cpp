/*
 * Wraps one file browser in a dockable panel and passes the panel's requests on to it. The
 * constructor makes the browser as the central widget, and FocusContent sends the focus to its
 * file list. WriteState and ReadState carry the browser's layout as one byte array inside a tagged
 * chunk, so both must use the same tag names.
 */
#include "shell/filebrowser/file_browser_control.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/help/help_link.h"
#include "shell/filebrowser/file_browser.h"
#include "shell/filebrowser/file_browser_file_view.h"

namespace {

constexpr int kFileBrowserFeatures = 89;
constexpr int kPlacedWithoutFrame = 1;
const QSize kFramedSize(900, 400);
const QSize kMinimumSize(500, 200);

TContent FileBrowserContent()
{
    return TContent(ContentRegistry().value("FileBrowserWindow"),
                    TFileBrowserControl::tr("<color1>FILE</color1><color2>BROWSER</color2>"),
                    GetNamedIcon(QStringLiteral("file_browser 12")), kFileBrowserFeatures);
}

int OpenableKinds()
{
    TDocManager* manager = TDocManager::GetInstance();
    // Without a document manager the browser still gets a usable argument, the fixed value 1.
    return manager ? manager->GetOpenableKinds() : 1;
}

} // namespace

TFileBrowserControl::TFileBrowserControl(QWidget* parent, TMainWindow* mainWindow)
    : TToolPanel(parent, "FileBrowserControlRegistry", "MenuBarFileBrowser", FileBrowserContent())
{
    setObjectName(QStringLiteral("FileBrowserWindow"));
    m_browser = new TFileBrowser(this, mainWindow, OpenableKinds(), TFileBrowser::kToolWindow, kFileActionOpen);
    setCentralWidget(m_browser);
    setWhatsThis(tr("File browser") + MakeHelpLinkText(QStringLiteral("file_browser.html")));
}

QSize TFileBrowserControl::sizeHint() const
{
    if (DockState() == kPlacedWithoutFrame)
        return TToolPanel::sizeHint();
    return kFramedSize;
}

QSize TFileBrowserControl::minimumSizeHint() const
{
    // expandedTo takes the larger value for each dimension: a panel minimum of 300 by 250 gives
    // 500 by 250.
    return TToolPanel::minimumSizeHint().expandedTo(kMinimumSize);
}

void TFileBrowserControl::FocusContent()
{
    // The focus is set by a deferred call, so the file list does not have it yet when this method
    // returns.
    TSingleShotTimer::CallLater(m_browser->m_fileView, "setFocus", 1);
}

void TFileBrowserControl::WriteState(TTaggedOutputStream& stream, const char* tag, int index) const
{
    stream.OpenChunk(tag, index);
    // Without a browser the chunk is still opened and closed, only with no layout in it.
    if (m_browser)
        stream.WriteBytes(m_browser->SaveLayoutState(), "Ds");
    stream.CloseChunk();
}

bool TFileBrowserControl::ReadState(TTaggedInputStream& stream, const char* tag, int index)
{
    const TReadScope scope = stream.Chunk(tag, index);
    // A chunk that cannot be entered leaves the browser's current layout untouched and is reported
    // to the caller as false.
    if (!scope)
        return false;
    if (m_browser) {
        QByteArray layout;
        stream.ReadByteArray(layout, "Ds");
        m_browser->RestoreLayoutState(layout);
    }
    return true;
}

// Deliberately empty: a change of the focused document does not affect what the browser shows.
void TFileBrowserControl::_OnNewFocusedDocument(TDocument*, TDocument*) {}
