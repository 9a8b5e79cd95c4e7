/*
 * Looks for a file without the user first and asks only when that fails, going round until a file
 * is found or the user gives up. Each round tests the original path, then the search folders, then
 * puts a question whose Retry answer opens a file selector. The caller's folder list is both input
 * and output: the folder of a picked file moves to its front, so that further files missing from
 * the same place can be found without a question.
 */
#include "qtx/tool/desktop/missing_file.h"

#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "qtx/application/run_modes.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/style/texts/translation_contexts.h"
#include "qtx/tool/html/html_text.h"

namespace {

TFileName FindWithoutAsking(const TFileName& file, const TFileNameList* searchFolders)
{
    if (TFile::Exists(file))
        return file;
    if (searchFolders) {
        for (const TFileName& folder : searchFolders->ToVector()) {
            // Only the name of the file is kept: for the folder /new, /old/a.txt is looked for as
            // /new/a.txt. The first folder with a match wins.
            if (const TFileName candidate(folder, file.GetFileName()); TFile::Exists(candidate))
                return candidate;
        }
    }
    return {};
}

int AskAboutMissingFile(QWidget* parent, const TFileName& file)
{
    // Without a user the default answer would be given for ever.
    if (!RunsWithUserInterface())
        return QMessageBox::Cancel;
    const QString text = UI::tr("This file is missing:\n\n\"%1\"\n\nChoose:\n"
                                "- <b>Cancel</b> to cancel the operation.\n"
                                "- <b>Retry</b> to select the missing file at another place.\n"
                                "- <b>Ignore</b> to ignore this file.");
    // The name is escaped because the message is rich text, where a "<" in it would start a tag.
    return AskQuestion(text.arg(EscapeHtml(file)), QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ignore,
                       QMessageBox::Retry, {}, parent);
}

TFileName SelectReplacement(QWidget* parent, const TFileName& file)
{
    TWString extension;
    file.GetFileName(false, &extension);
    const QString pattern = "*." + extension.ToQString();
    TFileSelector selector;
    selector.InitForTypes(
        parent, file.GetParent(), TFileSelector::kOpen,
        TFileTypeFilterList(QString(pattern + u'|' + pattern), UI::tr("{all}All supported file types")));
    return selector.Select() ? selector.GetChosenFile() : TFileName();
}

void MoveToFront(TFileNameList& folders, const TFileName& folder)
{
    QVector<TFileName> reordered = folders.ToVector();
    // Removing before prepending keeps the folder from being listed twice: A, B, C with B picked
    // becomes B, A, C.
    reordered.removeAll(folder);
    reordered.prepend(folder);
    folders.Assign(reordered);
}

} // namespace

TFileName LocateMissingFile(QWidget* parent, const TFileName& file, TFileNameList* searchFolders,
                            EMissingFileResult* result)
{
    const auto finish = [result](EMissingFileResult code, const TFileName& found) {
        if (result)
            *result = code;
        return found;
    };

    TFileName found;
    while ((found = FindWithoutAsking(file, searchFolders)).IsEmpty()) {
        const int answer = AskAboutMissingFile(parent, file);
        if (answer != QMessageBox::Retry)
            return finish(answer == QMessageBox::Ignore ? EMissingFileResult::Ignored : EMissingFileResult::Cancelled,
                          {});

        found = SelectReplacement(parent, file);
        // A choice that fails this test starts a new round, which also finds a file that was put
        // back in the meantime.
        if (TFile::Exists(found)) {
            if (searchFolders)
                MoveToFront(*searchFolders, found.GetParent());
            break;
        }
    }
    return finish(found == file ? EMissingFileResult::InPlace : EMissingFileResult::Elsewhere, found);
}
