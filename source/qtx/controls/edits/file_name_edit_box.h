#pragma once

#include "qtx/controls/edits/file_path_edit_box.h"

class TFileSelector;

/// An edit box for the path of one file, whose right-hand button lets the user pick it through a file selector that
/// the owner keeps. Without a selector the button does nothing. Main thread.
class TFileNameEditBox : public TFilePathEditBox {
    Q_OBJECT

public:
    explicit TFileNameEditBox(QWidget* parent = nullptr);

    /// The selector is not owned; several boxes may share one.
    void SetFileSelector(TFileSelector* selector) { m_selector = selector; }
    TFileSelector* GetFileSelector() const { return m_selector; }

    void SetFilePath(const TFileName& file);

public slots:
    void _BrowseFile();

private:
    TFileSelector* m_selector = nullptr;
};

/// Gives a folder box a right-hand button that browses for a folder.
void AddBrowseButton(TFolderNameEditBox* box);
