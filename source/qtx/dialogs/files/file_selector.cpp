/*
 * Runs one file or folder dialog and turns its answer into the outcome that the getters return.
 * Select sets up its scope guards, lets RunDialog pick a Qt dialog or the special one, completes a
 * name to save, and only then writes the chosen files, so an empty answer leaves the previous
 * outcome in place. The start path and the selected filter are taken from the public members, and
 * the filter comes back as an index into the filter texts.
 */
#include "qtx/dialogs/files/file_selector.h"

#include "base/files/file.h"
#include "base/logging/log_scope.h"
#include "base/strings/qstring_tools.h"
#include "base/threads/call_stack_tag_scope.h"
#include "base/threads/event_pumping.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/windows/window_focus.h"

#include <QFileDialog>
#include <QScopeGuard>

namespace {

constexpr int kSettlingPasses = 10;

/// Clears the screen for a file dialog, and tells the application while that is the system's.
class TFileDialogScope {
public:
    // A null m_application switches off both steps. That is so for one of our own dialogs and when
    // there is no application instance. Under a modal parent the top windows are left as they are,
    // but the application is still told.
    TFileDialogScope(const QWidget* parent, bool systemDialog)
        : m_application(systemDialog ? TGuiApplication::GetInstance() : nullptr),
          m_hidesTopWindows(m_application && !(parent && parent->window()->isModal()))
    {
        if (m_hidesTopWindows)
            m_application->UpdateTopWindows(false);
        if (m_application)
            m_application->SystemFileSelectorActive(true);
    }

    ~TFileDialogScope()
    {
        // Undoes the constructor's steps in reverse order.
        if (m_application)
            m_application->SystemFileSelectorActive(false);
        if (m_hidesTopWindows)
            m_application->UpdateTopWindows(true);
    }

private:
    // Must stay declared before m_hidesTopWindows, whose initializer reads it.
    TGuiApplication* const m_application;
    const bool m_hidesTopWindows;
};

// Trims only the last part of the path, so blanks in folder names stay: "/a/ b.txt" gives
// "/a/b.txt". A name of nothing but blanks gives an empty result, not the bare folder.
TFileName TrimFileName(const QString& path)
{
    TFileName file = path;
    QString name = file.GetFileName();
    TrimQString(name, " \t");
    file.SetFileName(name);
    return name.isEmpty() ? TFileName() : file;
}

} // namespace

bool TFileSelector::Select(TSpecialFileSelector* special)
{
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        application->CloseTransientPopups();
    // Declared first so that it runs last, on each return: the events are handled after the guards
    // below have put windows and focus back. User input is excluded, so no click or key press can
    // start something new in the middle of this.
    const auto settle =
        qScopeGuard([] { ProcessApplicationEvents(nullptr, kSettlingPasses, QEventLoop::ExcludeUserInputEvents); });
    const TScopedTag<kCallingSystemFileSelector_tag> tag;
    const TLogScope logScope(LogCategoryPaths(), "TFileSelector::Select");
    const TScopedFocusRestorer focusRestorer;
    const TFileDialogScope dialogScope(m_parent, !special);

    int filterIndex = -1;
    QStringList answers = RunDialog(special, filterIndex);
    if (m_mode == kSave && !answers.isEmpty())
        answers.first() = CompleteNameToSave(answers.first());
    // A cancelled single-file dialog leaves a list with one null string in it, so the list is only
    // empty after this.
    answers.removeAll(QString());
    if (answers.isEmpty())
        return false;

    m_chosenFiles.Assign(QStringListToFileNames(answers));
    if (m_mode == kFolder) {
        m_chosenFolder = GetChosenFile();
    } else {
        // An index of -1 means that no listed filter came back. The earlier selection then stands,
        // and a negative one is reported as 0.
        if (filterIndex >= 0)
            m_selectedFilterIndex = filterIndex;
        m_chosenFilterIndex = std::max(0, m_selectedFilterIndex);
        m_chosenFolder = GetChosenFile().GetParent();
    }

    qCInfo(LogCategoryPaths) << "Selected Path" << m_chosenFolder;
    if (!m_registryContext.isEmpty())
        RegisterPath(m_registryContext, m_registryKind, m_chosenFolder);
    return true;
}

QString TFileSelector::GetDialogPath()
{
    if (m_mode == kSave)
        return m_defaultFile.IsEmpty() ? m_initialFolder : m_defaultFile;
    // This is stored in the member, so a later Select on the same object starts from that folder
    // too.
    if (m_initialFolder.IsEmpty() && m_defaultFile.IsAbsolute())
        m_initialFolder = m_defaultFile.GetParent();
    return m_mode == kOpen && TFile::Exists(m_defaultFile) ? m_defaultFile : m_initialFolder;
}

QStringList TFileSelector::RunDialog(TSpecialFileSelector* special, int& filterIndex)
{
    const QString path = GetDialogPath();
    if (m_mode == kFolder) {
        qCInfo(LogCategoryPaths) << "getExistingDirectory" << path;
        return {QFileDialog::getExistingDirectory(m_parent, m_caption, path, QFileDialog::ShowDirsOnly)};
    }

    QStringList filterTexts;
    const QString filters = m_filters.BuildDialogFilters(&filterTexts);
    qCInfo(LogCategoryPaths) << "Filters" << filters;
    const bool byExtension = m_selectedFilterIndex < 0 && !m_preferredExtension.isEmpty();
    QString filter =
        filterTexts.value(byExtension ? m_filters.FindExtension(m_preferredExtension) : m_selectedFilterIndex);

    QStringList answers;
    if (m_mode == kSave && special) {
        // The dialog may choose a filter itself, which must not be taken back.
        const int before = m_selectedFilterIndex;
        QString answer;
        special->SelectFile(answer);
        answers.append(answer);
        if (m_selectedFilterIndex != before)
            filter.clear();
    } else if (m_mode == kSave) {
        qCInfo(LogCategoryPaths) << "getSaveFileName" << path;
        const auto options = m_confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
        answers.append(QFileDialog::getSaveFileName(m_parent, m_caption, path, filters, &filter, options));
    } else if (m_multiple) {
        qCInfo(LogCategoryPaths) << "getOpenFileNames" << path;
        answers = QFileDialog::getOpenFileNames(m_parent, m_caption, path, filters, &filter);
    } else {
        qCInfo(LogCategoryPaths) << "getOpenFileName" << path;
        answers.append(QFileDialog::getOpenFileName(m_parent, m_caption, path, filters, &filter));
    }
    // A filter cleared above gives -1, so Select keeps the index that the special dialog has set.
    filterIndex = filterTexts.indexOf(filter);
    return answers;
}

QString TFileSelector::CompleteNameToSave(const QString& answer) const
{
    TFileName file = TrimFileName(answer.trimmed());
    if (file.IsEmpty())
        return {};
    const TWString extensions = m_filters.GetAllExtensions(true, false);
    // With "png" preferred and only *.png in the filters, "cover" becomes "cover.png", while
    // "cover.png" stays as it is.
    if (!m_preferredExtension.isEmpty() && (extensions.IsEmpty() || !file.HasExtension(extensions)))
        file = file.ToQString() + u'.' + m_preferredExtension;

    // The dialog has only asked about the name as it was typed.
    if (m_confirmOverwrite && file != answer && TFile::Exists(file) &&
        AskReplaceExistingFile(file, EReplacePolicy::Ask, EReplaceChoice::Cancel) != EReplaceChoice::Replace)
        return {};
    return file;
}

TFileName TFileSelector::GetChosenFile() const
{
    return m_chosenFiles.ToVector().value(0);
}

TWString TFileSelector::GetSelectedExtension() const
{
    TWString extension;
    GetChosenFile().GetFileName(false, &extension);
    return extension;
}

// Matches the entry's description exactly. Text that matches none gives -1, which hands the choice
// to the preferred extension.
void TFileSelector::_OnSelectedFilter(const QString& filter)
{
    const auto& entries = m_filters.GetEntries();
    const auto found = std::ranges::find_if(entries, [&](const auto& entry) { return entry.description == filter; });
    m_selectedFilterIndex = found == entries.end() ? -1 : int(found - entries.begin());
}
