#pragma once

#include "base/file_names/file_name.h"
#include "qtx/controls/edits/line_edit.h"

/// An edit box that holds a path, the base of the folder and file boxes. Main thread.
class TFilePathEditBox : public TLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool m_useShortcuts MEMBER m_useShortcuts)
    Q_PROPERTY(bool m_fileOutputContext MEMBER m_fileOutputContext)

public:
    enum EKind : int { kFilePath = 0, kFolder = 1 };

    TFilePathEditBox(QWidget* parent, int kind);

    /// The text, trimmed at both ends.
    TFileName GetFilePath() const;
    /// Shows the folder without trailing separators, with native ones.
    void SetFolderPath(const TFileName& folder);

    EHistoryKind GetHistoryKind() const override { return kFilePathHistory; }

    bool m_useShortcuts = false;
    bool m_fileOutputContext = true;

public slots:
    void _BrowseFolders();

private:
    int m_kind;
};

class TFolderNameEditBox : public TFilePathEditBox {
    Q_OBJECT

public:
    explicit TFolderNameEditBox(QWidget* parent = nullptr) : TFilePathEditBox(parent, kFolder) {}
};
