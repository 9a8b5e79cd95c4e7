#include "qtx/controls/edits/file_path_edit_box.h"

#include "qtx/dialogs/files/file_choosers.h"

#include <QDir>
#include <QLineEdit>

TFilePathEditBox::TFilePathEditBox(QWidget* parent, int kind) : TLineEdit(parent), m_kind(kind)
{
    if (kind == kFolder) {
        const QString help = tr("Here you can edit the destination path. If you type a non-existing path, $APP_NAME$ "
                                "will create it automatically.");
        setWhatsThis(help);
        GetLineEdit()->setWhatsThis(help);
    }
    // TODO(qtx): the popup menu behind the right-hand button with the browse, reveal and history commands, the
    // shortcuts and the drops of files and folders.
}

TFileName TFilePathEditBox::GetFilePath() const
{
    return TFileName(GetText().trimmed());
}

void TFilePathEditBox::SetFolderPath(const TFileName& folder)
{
    QString path = folder.ToQString();
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(QDir::separator())))
        path.chop(1);
    SetText(QDir::toNativeSeparators(path), 2, true, true);
}

void TFilePathEditBox::_BrowseFolders()
{
    const TFileName chosen = GetPathFromUser(this, GetFilePath(), tr("Select Folder"));
    if (!chosen.IsEmpty())
        SetFolderPath(chosen);
}
