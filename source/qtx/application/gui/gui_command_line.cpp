/*
 * Carries out command lines, loads the project at startup and turns dropped files into items. A
 * pending command line is taken, split into tokens and opened as file names through the document
 * manager; one that comes before the application is ready is tried again from a timer. Dropped
 * files are grouped by the factory found for them before they become items.
 */
#include "qtx/application/gui/gui_parts.h"

#include "base/file_names/file_name_list.h"
#include "base/file_names/file_name_union.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "qtx/application/command_line/command_line_text.h"
#include "qtx/application/gui/startup_project.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/project/project.h"
#include "qtx/tool/window_activation.h"

#include <QSettings>
#include <QTimer>

namespace {

constexpr int kRetryMs = 10;

} // namespace

ECommandLineResults TGuiApplication::_processPendingCommandLine()
{
    qCInfo(LogCategoryCommandLine) << "TGuiApplication::_processPendingCommandLine"
                                   << "Early" << m_state.earlyCommandLine;

    // Taken first: more may be appended while this one is carried out.
    const QString commandLine = GetPendingCommandLine();
    SetPendingCommandLine({});
    return _interpretCommandLine(commandLine);
}

ECommandLineResults TGuiApplication::_interpretCommandLine(const QString& commandLine)
{
    const bool early = m_state.earlyCommandLine;
    qCInfo(LogCategoryCommandLine) << "TGuiApplication::_interpretCommandLine"
                                   << "Early" << early << commandLine;
    if (IsClosingOrQuitting())
        return eCommandLineContinue;

    if (!early && !IsReady()) {
        qCInfo(LogCategoryCommandLine) << "postpone _interpretCommandLine";
        // Each try starts from the top, so it repeats every 10 ms until the application is ready
        // or begins to quit. The caller is told to continue and does not learn the later result.
        QTimer::singleShot(kRetryMs, this, [this, commandLine] { _interpretCommandLine(commandLine); });
        return eCommandLineContinue;
    }

    if (!commandLine.isEmpty())
        return interpretCommandLineTokens(SplitQuotedArguments(commandLine));
    // An empty command line asks only for the main window to come to the front.
    if (!early)
        ActivateWindowOf(GetMainWindow());
    return eCommandLineContinue;
}

ECommandLineResults TGuiApplication::interpretCommandLineTokens(const QStringList& tokens)
{
    // Tokens that arrive during the early phase are not opened and not kept.
    if (m_state.earlyCommandLine)
        return eCommandLineContinue;

    qCInfo(LogCategoryCommandLine) << "TGuiApplication::interpretCommandLineTokens" << tokens;
    TFileNameList files;
    files.AppendQStringList(tokens, true);
    if (!files.IsEmpty() && m_gui->docManager)
        m_gui->docManager->OpenFileList(GetMainWindow(), files, TDocViewPlacement::Ordinary(), 2);
    return eCommandLineContinue;
}

bool TGuiApplication::OpenStartupProject(const TStartupSetup& choice)
{
    // TODO(qtx): pass the project factory's TDocFactory::GetTemplateFile instead of an empty name.
    const TStartupProject project = ChooseStartupProject(choice, GetActiveSettings().value("Project").toString(), {});
    if (TProject* projectObject = m_gui->project) {
        projectObject->LoadFromFile(project.file, project.asDefault, project.empty);
        // Loading may leave no project file that exists, and then the default one stands in. The
        // outcome is remembered only if it differs from the file that was asked for.
        TFileName current = projectObject->GetProjectFile();
        if (current.IsEmpty() || !TFile::Exists(current))
            current = TProject::GetDefaultProjectFile();
        if (current != project.file)
            projectObject->RememberProjectFile(current);
    }
    return project.empty;
}

std::vector<TFileNameUnion> TGuiApplication::CollectDroppedFiles(const TFileNameList& files)
{
    std::vector<std::pair<TDocFactory*, TFileNameList>> groups;
    if (TDocManager* manager = m_gui->docManager) {
        for (const TFileName& file : files) {
            TDocFactory* factory = manager->FindFactoryForFile(file, true, nullptr);
            if (!factory)
                continue;
            // Groups keep the order of their first file, so files can change places: a, b, c with
            // a and c for one factory come out as a, c, b. A file without a factory is left out.
            auto group =
                std::find_if(groups.begin(), groups.end(), [factory](const auto& g) { return g.first == factory; });
            if (group == groups.end())
                group = groups.insert(groups.end(), {factory, TFileNameList()});
            group->second.Append(file);
        }
    }
    std::vector<TFileNameUnion> items;
    for (auto& [factory, list] : groups) {
        std::vector<TFileNameUnion> more = DropItemsForFactory(*factory, list);
        items.insert(items.end(), more.begin(), more.end());
    }
    return items;
}

// Gives one item for each file, in the order of the list, whatever the factory.
std::vector<TFileNameUnion> TGuiApplication::DropItemsForFactory(TDocFactory&, const TFileNameList& files)
{
    std::vector<TFileNameUnion> items;
    for (const TFileName& file : files)
        items.emplace_back(file);
    return items;
}
