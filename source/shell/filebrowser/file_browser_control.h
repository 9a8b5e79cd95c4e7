#pragma once

#include "qtx/docking/tool_panel.h"

class TFileBrowser;
class TMainWindow;

/// The dockable tool window "FileBrowserWindow": one file browser in its tool-window context, opening files into the
/// workspace. It stores the browser's splitter and column layout with the workspace layout. Made by the main
/// workspace's tool-window table and owned by the docking system. Main thread.
class TFileBrowserControl : public TToolPanel {
    Q_OBJECT

public:
    TFileBrowserControl(QWidget* parent, TMainWindow* mainWindow);

    TFileBrowser* Browser() const { return m_browser; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void FocusContent() override;
    void WriteState(TTaggedOutputStream& stream, const char* tag, int index) const override;
    bool ReadState(TTaggedInputStream& stream, const char* tag, int index) override;

public slots:
    void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument) override;

private:
    TFileBrowser* m_browser;
};
