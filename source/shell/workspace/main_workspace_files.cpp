// Files handed over for opening or importing, new documents like a given one, drops, and a replaced project.

#include "shell/workspace/main_workspace.h"

#include "base/file_names/file_name_list.h"
#include "documents/audio_region.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/edit_area.h"
#include "wave/document/wave.h"
#include "wave/edit/drop_audio.h"

#include <QMimeData>

namespace {

// The file actions of the file browser.
enum EFileAction : int { kFileActionOpen = 0, kFileActionImport = 1 };

void HideLater(QWidget* backstage)
{
    if (backstage)
        TSingleShotTimer::CallLater(backstage, "_Hide", kDelayQueued);
}

void InsertIntoProject(TDocument* document)
{
    auto* application = TGuiApplication::GetInstance();
    if (TProject* project = application ? application->GetProject() : nullptr)
        project->InsertDoc(document, 2, TDocViewPlacement::Ordinary(), true);
}

// A region of audio, in our own form or in the exchange text of another application.
bool IsAudioPaste(const QMimeData* data)
{
    // TODO(documents): a document drag of an audio file is audio too.
    return data && (data->hasFormat(QLatin1String(kAudioRegionMimeFormat)) || TAudioRegion::IsForeignExchangeXml(data));
}

} // namespace

bool TMainWorkspace::_WantedFiles(int fileAction, int docType, TFileNameList files)
{
    if (fileAction != kFileActionImport)
        return TAppMainWindow::_WantedFiles(fileAction, docType, files);
    if (docType == kDocUnknownWave) {
        // TODO(audio): ask for the sample layout of files whose header names no audio format.
        return TAppMainWindow::_WantedFiles(kFileActionOpen, kDocWave, files);
    }
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(docType) : nullptr;
    if (!factory)
        return false;
    if (docType == kDocWave) {
        if (QWidget* backstage = GetBackstageView())
            QMetaObject::invokeMethod(backstage, "_Hide");
        // TODO(montage): insert the files into the current montage at its cursor.
        return false;
    }
    if (docType == kDocBasicAudioCd) {
        factory = manager->GetFactory(kDocAudioMontage);
        if (!factory)
            return false;
    }
    // TODO(montage): edit lists, videos, XML descriptions, cue sheets and DDP images import through the factory of
    // the montages that host them.
    for (const TFileName& file : files) {
        const TRef<TDocument> document = factory->ImportDocument(this, file, docType);
        if (!document)
            continue;
        auto* application = TGuiApplication::GetInstance();
        TProject* project = application ? application->GetProject() : nullptr;
        if (project && !project->FindFileItemOfDocument(document->GetId()))
            InsertIntoProject(document.get());
    }
    HideLater(GetBackstageView());
    return true;
}

void TMainWorkspace::_QuickNewDocumentRequested(TDocument* document)
{
    if (!document) {
        // TODO(shell): open the backstage New page for the kind that the sending action names.
        return;
    }
    if (auto* wave = qobject_cast<TWave*>(document)) {
        const TRef<TDocument> created(new TWave(wave->GetSamplePattern(), false, QString()));
        InsertIntoProject(created.get());
        return;
    }
    // TODO(montage): a new montage like this one; TODO(batch): a new batch processor like this one; DVD-Audio
    // projects, scripts and podcasts open the backstage New page of their kind.
}

bool TMainWorkspace::CanAcceptDrop(const QMimeData* data)
{
    return IsAudioPaste(data) || TAppMainWindow::CanAcceptDrop(data);
}

bool TMainWorkspace::DropFiles(int dropAction, const TDocViewPlacement& placement, const QMimeData* data,
                               Qt::KeyboardModifiers modifiers)
{
    if (IsAudioPaste(data)) {
        // With Alt and Meta both held a stereo range becomes its mono mixdown.
        const bool mono = (modifiers & (Qt::AltModifier | Qt::MetaModifier)) == (Qt::AltModifier | Qt::MetaModifier);
        DropAudioAsNewFile(data, dropAction, this, mono, false, placement);
        return true;
    }
    return TAppMainWindow::DropFiles(dropAction, placement, data, modifiers);
}

void TMainWorkspace::ProjectReplaced()
{
    OnLayoutApplied(true);
    if (TActionRegistry* registry = Registry())
        registry->_updateAllActions();
    HideLater(GetBackstageView());
    _UpdateTitle();
}

QVector<TRef<TDocument>> TMainWorkspace::OpenDocuments(const TFileNameList& files, TDocFactory* factory)
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return {};
    return manager->OpenFiles(this, files, factory, false, true, 1, nullptr, TDocViewPlacement::Ordinary());
}
