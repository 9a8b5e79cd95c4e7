/*
 * Keeps a project on disk as a tagged binary stream and swaps one project for another. A change
 * marks the project modified and posts a delayed _SaveAll, which leads through SaveProject to
 * SaveAs; LoadFromFile goes the other way through ReadProjectFile and fills the list of groups.
 * m_loaded steers both directions: LoadFromFile does nothing while it is set, SaveProject nothing
 * while it is clear. Load and Create go through ReplaceProject, which closes the old groups before
 * a callback fills in the new ones, while m_replacingDepth holds back the delayed saves.
 */
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/dialogs/save_all_dialog.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/app_main_window.h"

#include <QSettings>

namespace {

// SaveAs writes this as the root name and ReadProjectFile rejects a stream with a different one,
// so changing it shuts out files already written.
constexpr char kProjectRoot[] = "Project";
constexpr char kProjectKey[] = "Project";

/// The file that was last kept for the next start, so that an unchanged one is not written again.
TFileName& RememberedProjectFile()
{
    // Starts empty in each run, so the first file named is written to the settings even if they
    // already hold it.
    static TFileName file;
    return file;
}

TFileHistorian* Historian()
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager ? &manager->GetHistorian() : nullptr;
}

void AddRecentProject(const TFileName& file)
{
    if (TFileHistorian* historian = Historian())
        historian->addRecentFile(TWString(file.ToQString()), kProjectKey, QDateTime::currentDateTime(), {},
                                 TFileHistorian::EContext::ClosingFile);
}

QWidget* MainWindow()
{
    auto* application = TGuiApplication::GetInstance();
    return application ? application->GetMainWindow() : nullptr;
}

} // namespace

TFileName TProject::GetDefaultProjectFile()
{
    // Without an application the name is empty, which SaveProject tests for before it writes.
    TApplication* application = TApplication::GetInstance();
    if (!application)
        return {};
    return TFileName(application->GetSettings().GetFolder(kActiveSettingsFolder), u"Cache/DefProject.spr");
}

bool TProject::IsRealProject() const
{
    return !m_projectFile.IsEmpty() && m_projectFile != GetDefaultProjectFile();
}

void TProject::SetModified()
{
    m_modified = true;
    // The flag is set in either case, but a save is posted only for a loaded project that is not
    // being replaced; otherwise half a list of groups could be written.
    if (m_loaded && m_replacingDepth == 0)
        if (TApplication* application = TApplication::GetInstance())
            application->PostCall(this, "_SaveAll", kDelay1000ms);
}

void TProject::_SaveAll()
{
    // Tested again because the project may have been closed, or a replacement begun, since the
    // call was posted.
    if (m_replacingDepth != 0 || !m_loaded)
        return;
    if (m_groups.empty())
        return;
    // Comes before the test of m_modified, so that a listener that stores its state and marks the
    // project modified still gets it saved.
    emit signalAboutToSaveActiveFileGroup();
    if (m_modified)
        SaveProject();
}

// Returns false when the folder or the file cannot be written, and the project then stays
// modified. Without remember the file is written but the project keeps its own file name.
bool TProject::SaveAs(const TFileName& file, bool remember)
{
    if (!TFile::CreateFolder(file.GetParent(), false))
        return false;
    const TFileName base = file.GetParent();
    TTaggedOutputStream stream(ETaggedEncoding::Binary, kProjectRoot);
    {
        const auto state = stream.Chunk("sta");
        {
            const auto groups = stream.Chunk("Grp");
            for (size_t i = 0; i < m_groups.size(); ++i) {
                // Numbered without gaps, because ReadProjectFile counts up from 0 and stops at the
                // first number it does not find.
                const auto group = stream.Chunk("grp", int(i));
                // A group with a file of its own is written there and named here; the others live inside the project.
                const TFileGroup& each = *m_groups[i];
                // When the group's own file cannot be written, its contents go into the project
                // instead; with no "Fn" tag the reader then takes them from "emb".
                if (!each.FileName().IsEmpty() && each.WriteToFile(each.FileName())) {
                    stream.WriteFileName(each.FileName(), &base, "Fn");
                    stream.WriteBool(true, "ufn", int(i));
                } else {
                    each.WriteContents(stream, &base, "emb");
                }
            }
        }
        stream.WriteQUuid(m_activeGroup, "Act");
        stream.WriteInt32(m_displayMode, "dis");
    }
    // The chunk objects have ended with the block above, so the stream is complete before it is
    // finished and saved.
    stream.Finish();
    if (!stream.saveAs(file))
        return false;
    if (remember) {
        RememberProjectFile(file);
        if (file != m_projectFile) {
            if (file != GetDefaultProjectFile())
                AddRecentProject(file);
            // Set before IsRealProject is asked, since that compares m_projectFile with the
            // default file.
            m_projectFile = file;
            m_displayName = IsRealProject() ? file.GetFileName(false).ToQString() : tr("Default Project");
        }
    }
    m_modified = false;
    return true;
}

void TProject::SaveProject()
{
    if (!m_loaded)
        return;
    // If the project's file has disappeared, the default file takes its place, and SaveAs then
    // makes it the project's file from here on.
    const TFileName file =
        !m_projectFile.IsEmpty() && TFile::Exists(m_projectFile) ? m_projectFile : GetDefaultProjectFile();
    if (file.IsEmpty())
        return;
    // A file that could not be read may be somebody else's or a damaged project that can still be rescued.
    if (file == m_unreadableFile) {
        qCWarning(LogCategoryFileSystem) << "Not writing over the unreadable project file" << file.ToQString();
        return;
    }
    SaveAs(file, true);
}

// A false result leaves the existing groups as they were, because both tests come before
// RemoveAllFileGroups. After that the result is true, even if single groups had to be left out.
bool TProject::ReadProjectFile(const TFileName& file)
{
    TTaggedInputStream stream(ETaggedEncoding::Binary, file, EOnDamage::Invalidate);
    if (!stream.IsValid() || stream.RootName() != kProjectRoot)
        return false;
    // Either chunk name is accepted, though SaveAs writes only "sta". Just one of them is entered,
    // so the single LeaveChunk at the end matches.
    if (!stream.EnterChunk("sta") && !stream.EnterChunk("cfg"))
        return false;
    RemoveAllFileGroups();
    const TFileName base = file.GetParent();
    if (const auto groups = stream.Chunk("Grp")) {
        for (int i = 0;; ++i) {
            const auto chunk = stream.Chunk("grp", i);
            if (!chunk)
                break;
            auto group = std::make_unique<TFileGroup>(QUuid::createUuid());
            const TFileName own = stream.HasTag("Fn") ? stream.ReadFileName(&base, "Fn") : TFileName();
            if (!own.IsEmpty()) {
                // A group file that is gone, or no longer readable, is left out.
                if (!group->ReadFromFile(own))
                    continue;
            } else if (!group->ReadContents(stream, &base, "emb")) {
                continue;
            }
            // A key already taken by an earlier group is replaced, so that a lookup by key leads
            // to one group.
            if (FindFileGroup(group->Key()))
                group->SetKey(QUuid::createUuid());
            m_groups.push_back(std::move(group));
            emit signalAddedFileGroup(m_groups.back()->Key());
        }
    }
    m_displayMode = stream.ReadInt32(m_displayMode, "dis");
    const QUuid active = MapId(stream.ReadQUuid({}, "Act"));
    // The active group may be one that was left out. If three groups were saved and the third,
    // active one is gone, this becomes null and EnsureActiveFileGroup picks the first.
    m_activeGroup = FindFileGroup(active) ? active : QUuid();
    stream.LeaveChunk();
    return true;
}

void TProject::LoadFromFile(const TFileName& requested, bool asDefault, bool empty)
{
    if (m_loaded)
        return;
    TFileName file = requested;
    // The requested file comes first, then the project's current file, then the default one. The
    // default may not exist yet, which is why existence is tested again before reading.
    if (file.IsEmpty() || !TFile::Exists(file))
        file = !m_projectFile.IsEmpty() && TFile::Exists(m_projectFile) ? m_projectFile : GetDefaultProjectFile();
    // As default, the contents come from the chosen file but the project belongs to the default
    // file, so later saves leave the chosen one alone.
    if (asDefault) {
        m_projectFile = GetDefaultProjectFile();
    } else {
        m_projectFile = file;
        if (file != GetDefaultProjectFile())
            if (TFileHistorian* historian = Historian())
                historian->notifyViewedFile(TWString(file.ToQString()), kProjectKey);
    }
    m_displayName = IsRealProject() ? m_projectFile.GetFileName(false).ToQString() : tr("Default Project");

    ++m_loadCounter;
    bool read = false;
    if (!empty && TFile::Exists(file)) {
        read = ReadProjectFile(file);
        if (!read) {
            qCWarning(LogCategoryFileSystem) << "Not a readable project file:" << file.ToQString();
            // SaveProject compares its target with this name and then does not write.
            m_unreadableFile = file;
        }
    }
    // Groups that were made before the project was loaded (with files from the command line) stay when nothing was
    // read.
    if (m_groups.empty())
        NewFileGroup(2, QUuid::createUuid(), false);
    EnsureActiveFileGroup();
    --m_loadCounter;

    // Each replacement by Load comes through here again; the unique connection keeps
    // _RenamedDocument from running twice for one rename.
    if (TDocManager* manager = TDocManager::GetInstance())
        connect(manager, &TDocManager::signalRenamedDocument, this, &TProject::_RenamedDocument, Qt::UniqueConnection);
    m_open = true;
    m_loaded = true;
    m_modified = false;
    const TFileGroupId active = m_activeGroup;
    // Cleared so that ActivateFileGroup meets a change from no group to this one, not a group that
    // is already active.
    m_activeGroup = QUuid();
    ActivateFileGroup(active);
    // Activation may have marked the project modified; what was just loaded counts as unchanged,
    // so a save posted meanwhile finds nothing to write.
    m_modified = false;
}

void TProject::RememberProjectFile(const TFileName& file)
{
    if (file == RememberedProjectFile())
        return;
    if (TApplication* application = TApplication::GetInstance()) {
        QSettings& settings = application->GetActiveSettings();
        settings.setValue(kProjectKey, file.ToQString());
        settings.sync();
    }
    RememberedProjectFile() = file;
}

QString TProject::GetTitleSuffix() const
{
    if (!IsRealProject())
        return {};
    return QStringLiteral(" - ") + m_projectFile.GetFileName(false).ToQString();
}

void TProject::EndProject()
{
    const TLogScope scope(LogCategoryQuitting(), "EndProject");
    if (!m_loaded)
        return;
    m_quitting = true;
    TApplication* application = TApplication::GetInstance();
    if (!(application && application->IsIrreversiblyQuitting()) && m_replacingDepth == 0) {
        if (TFileGroup* group = ActiveFileGroup())
            group->SetCurrentItem({});
        emit signalActivatedFileItem({}, false);
    }
    emit signalAboutToSaveActiveFileGroup();
    // Needs the groups still in place and m_loaded still set: after the next two lines it would
    // have nothing to write and would return at once.
    SaveProject();
    RemoveAllFileGroups();
    m_loaded = false;
}

bool TProject::ReplaceProject(const std::function<void()>& filler)
{
    // Taken now, because the filler changes m_projectFile and the old name is still needed for the
    // recent files.
    const TFileName old =
        !m_projectFile.IsEmpty() && TFile::Exists(m_projectFile) ? m_projectFile : GetDefaultProjectFile();
    if (AskQuestion(tr("You are about to close and replace the project with a new one. Are you sure?"),
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, {}, MainWindow()) != QMessageBox::Ok)
        return false;
    // Must run before the depth is raised, since _SaveAll returns at once while a replacement is
    // under way.
    _SaveAll();
    {
        ++m_replacingDepth;
        // Lowers the depth on the early returns too, and before the filler runs, so the new groups
        // can be saved normally.
        const auto lower = qScopeGuard([this] { --m_replacingDepth; });
        QVector<TRef<TDocument>> documents;
        for (const std::unique_ptr<TFileGroup>& group : m_groups)
            for (TDocument* document : group->OpenDocuments())
                documents.append(TRef<TDocument>(document));
        if (!QuerySaveModifiedDocuments(MainWindow(), nullptr, kSaveQueryClose, nullptr, &documents))
            return false;
        for (const TRef<TDocument>& document : documents)
            document->SetSaveQuestion(false);
        while (!m_groups.empty()) {
            TFileGroup* group = m_groups.front().get();
            // The keys are copied first, because closing an item may change the list that is being
            // walked.
            std::vector<TFileItemId> keys;
            for (const std::unique_ptr<TFileItem>& item : group->Items())
                keys.push_back(item->key);
            for (const TFileItemId& key : keys)
                CloseFileItem(key);
            // A refused close leaves an open document behind; closed entries go with their group.
            if (!m_groups.empty() && m_groups.front().get() == group && !group->OpenDocuments().isEmpty())
                return false;
            const TFileGroupId key = group->Key();
            // Listeners get the group while it still exists; the signal after the erase carries
            // only the key copied above.
            emit signalAboutToCloseFileGroup(group);
            m_groups.erase(m_groups.begin());
            emit signalClosedFileGroup(key);
        }
    }
    // The list is already empty here; what this call still does is clear m_activeGroup.
    RemoveAllFileGroups();
    emit signalProjectReset();
    filler();
    if (old != GetDefaultProjectFile())
        AddRecentProject(old);
    // The pages described the project that has gone.
    if (auto* window = TAppMainWindow::GetInstance())
        if (QWidget* backstage = window->GetBackstageView())
            TSingleShotTimer::CallLater(backstage, "_Hide");
    return true;
}

bool TProject::Load(const TFileName& file, bool asDefault)
{
    return ReplaceProject([this, file, asDefault] {
        // LoadFromFile would otherwise return at once, since the replaced project left the flag
        // set.
        m_loaded = false;
        LoadFromFile(file, asDefault, false);
        if (!asDefault)
            RememberProjectFile(m_projectFile);
    });
}

bool TProject::Create(int count)
{
    return ReplaceProject([this, count] {
        for (int i = 0; i < count; ++i)
            NewFileGroup(2, QUuid::createUuid(), true);
        EnsureActiveFileGroup();
        if (m_projectFile != GetDefaultProjectFile())
            m_projectFile = GetDefaultProjectFile();
        m_displayName = tr("Default Project");
        RememberProjectFile(m_projectFile);
    });
}

// Drops the groups from the last to the first without asking or closing documents one by one. Each
// key is copied before its group is destroyed, because the signal follows afterwards.
void TProject::RemoveAllFileGroups()
{
    while (!m_groups.empty()) {
        const TFileGroupId key = m_groups.back()->Key();
        m_groups.pop_back();
        emit signalClosedFileGroup(key);
    }
    m_activeGroup = QUuid();
}

void TProject::EnsureActiveFileGroup()
{
    if (!FindFileGroup(m_activeGroup) && !m_groups.empty())
        m_activeGroup = m_groups.front()->Key();
}

// Gives each id one new id for as long as the mapping is on: the first call for A makes B, and
// later calls for A return B again, so references stay consistent. A null id stays null.
QUuid TProject::MapId(const QUuid& id)
{
    if (m_idRemappingMode == 0 || id.isNull())
        return id;
    auto found = m_idMap.find(id);
    if (found == m_idMap.end())
        found = m_idMap.insert(id, QUuid::createUuid());
    return found.value();
}

void TProject::SetIdRemappingMode(int mode)
{
    m_idRemappingMode = mode;
    // Forgetting the pairs makes the next mapping hand out fresh ids.
    if (mode == 0)
        m_idMap.clear();
}

void TProject::_RenamedDocument(TDocument* document)
{
    if (!document)
        return;
    bool renamed = false;
    for (const std::unique_ptr<TFileGroup>& group : m_groups)
        for (const std::unique_ptr<TFileItem>& item : group->Items())
            if (item->documentId == document->GetId() && !document->GetFileNames().isEmpty()) {
                item->SetFiles(document->GetFileNames());
                renamed = true;
            }
    if (renamed) {
        m_modified = true;
        // Saves at once instead of after the delay, so the file does not go on naming the old
        // path. While the project is not loaded or is being replaced, nothing is written.
        _SaveAll();
    }
}
