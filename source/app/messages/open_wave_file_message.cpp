/*
 * Opens a file on request and keeps such requests from running inside one another. If Process is
 * entered while another open is under way, it puts the request into a queue and returns.
 * ReissueOnePendingOpen later takes out one request per call, spaced by kReissueIntervalMs, and
 * executes it as a new message.
 */
#include "app/messages/open_wave_file_message.h"

#include "documents/audio_object.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"

#include <deque>

namespace {

constexpr qint64 kReissueIntervalMs = 1000;

struct TPendingOpen {
    TFileName fileName;
    TDocOpenOptions options;
};

std::deque<TPendingOpen>& PendingOpens()
{
    static std::deque<TPendingOpen> opens;
    return opens;
}

int gOpenDepth = 0;
qint64 gLastReissueMs = 0;

class TOpenDepthScope {
public:
    // The old depth decides: the outermost scope sees 0 and is not nested, a scope inside it sees
    // 1 and is.
    TOpenDepthScope() : m_outer(gOpenDepth++ != 0) {}
    ~TOpenDepthScope() { --gOpenDepth; }
    TOpenDepthScope(const TOpenDepthScope&) = delete;
    TOpenDepthScope& operator=(const TOpenDepthScope&) = delete;

    bool IsNested() const { return m_outer; }

private:
    bool m_outer;
};

} // namespace

TMessOpenWaveFile::TMessOpenWaveFile(bool deleteAfterProcessing)
    : TAbstractMainThreadVitalMessage(deleteAfterProcessing)
{
}

void TMessOpenWaveFile::Process()
{
    const TOpenDepthScope depth;
    if (depth.IsNested()) {
        PendingOpens().push_back({fileName, options});
        return;
    }
    TGuiApplication* application = TGuiApplication::GetInstance();
    TDocManager* manager = application ? application->GetDocManager() : nullptr;
    if (!manager)
        return;
    // TODO(qtx): open through TDocManager::OpenFileWithOptions with the options, no factory and mode 2.
    const TRef<TDocument> document =
        manager->OpenFile(application->GetMainWindow(), fileName, TDocViewPlacement::Ordinary(), 2);
    if (routeThroughMasterSection)
        if (auto* audio = dynamic_cast<TAudioObject*>(document.get()))
            audio->SetMasterSectionRouting(1);
}

void ReissueOnePendingOpen(qint64 nowMs)
{
    std::deque<TPendingOpen>& opens = PendingOpens();
    // The interval has to be exceeded: after a reissue at 5000 the next can go at 6001, not at
    // 6000.
    if (opens.empty() || nowMs - gLastReissueMs <= kReissueIntervalMs)
        return;
    gLastReissueMs = nowMs;
    TMessOpenWaveFile message(false);
    message.fileName = opens.front().fileName;
    message.options = opens.front().options;
    // Removed before the execution, since a nested run would append the request again.
    opens.pop_front();
    TMainThreadVitalMessages::Execute(&message);
}

int PendingOpenCount()
{
    return int(PendingOpens().size());
}
