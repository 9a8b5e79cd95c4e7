/*
 * Fills the title and folder widgets of a save-as page from the selector's proposal, and later
 * builds the chosen path from what those widgets hold. The host must set `selector` before Init
 * runs with a document and a title widget.
 */
#include "qtx/documents/dialogs/save_as_data.h"

#include "base/file_names/file_name.h"
#include "qtx/controls/edits/file_path_edit_box.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/files/file_selector.h"

#include <QLineEdit>

void TSaveAsData::Init(TDocument* document)
{
    if (!document || !widgets.title)
        return;
    const TFileName proposed = selector->m_defaultFile;
    TFileName folder = selector->m_initialFolder;
    // An absolute proposal brings its own folder, which replaces the selector's initial one.
    if (proposed.IsAbsolute())
        folder = proposed.GetParent();
    widgets.title->SetText(proposed.GetFileName(true).ToQString(), 2, true, false);
    if (widgets.folder)
        widgets.folder->SetFolderPath(folder);
    widgets.title->GetLineEdit()->setFocus();
    widgets.title->GetLineEdit()->selectAll();
}

QString TSaveAsData::GetFileName()
{
    // Surrounding blanks go before the check, so a title of blanks alone counts as empty and
    // yields no path.
    const QString title = widgets.title ? widgets.title->GetLineEdit()->text().trimmed() : QString();
    if (title.isEmpty() || !TFileName::IsValidName(TWString(title)))
        return {};
    const TFileName folder = widgets.folder ? widgets.folder->GetFilePath() : TFileName();
    TWString name(title);
    if (!extension.IsEmpty()) {
        const TWString known(extension);
        name.SetExtension(known, known);
    }
    TFileName path = folder.IsEmpty() ? TFileName(name) : TFileName(folder, name);
    path.MakeValid();
    return path.ToQString();
}
