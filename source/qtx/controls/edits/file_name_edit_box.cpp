/*
 * Connects a path box to a file selector held by its owner. A press of the right-hand button hands
 * the current path to the selector, and a confirmed choice comes back through SetFilePath.
 */
#include "qtx/controls/edits/file_name_edit_box.h"

#include "qtx/dialogs/files/file_selector.h"
#include "qtx/style/icons/named_icons.h"

#include <QDir>

TFileNameEditBox::TFileNameEditBox(QWidget* parent) : TFilePathEditBox(parent, kFilePath)
{
    SetRightIcon(GetNamedIcon("folder 16"));
    connect(this, &TLineEdit::signalRightButtonPressed, this, &TFileNameEditBox::_BrowseFile);
}

void TFileNameEditBox::SetFilePath(const TFileName& file)
{
    // Puts the cursor at the end and keeps the path out of the history, unlike SetFolderPath.
    SetText(QDir::toNativeSeparators(file.ToQString()), 2, true, false);
}

void TFileNameEditBox::_BrowseFile()
{
    if (!m_selector)
        return;
    const TFileName current = GetFilePath();
    // An empty box leaves the selector's previous default file in place.
    if (!current.IsEmpty())
        m_selector->m_defaultFile = current;
    // Set before each run, because a selector shared by several boxes may still hold another
    // window.
    m_selector->m_parent = window();
    if (m_selector->Select())
        SetFilePath(m_selector->GetChosenFile());
}

void AddBrowseButton(TFolderNameEditBox* box)
{
    box->SetRightIcon(GetNamedIcon("folder 16"));
    QObject::connect(box, &TLineEdit::signalRightButtonPressed, box, &TFilePathEditBox::_BrowseFolders);
}
