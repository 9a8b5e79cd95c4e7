// The commands of the wave control that make new audio files: copies of a range in new windows and an empty file
// of the same format.

#include "base/core/exception.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/project/project.h"
#include "qtx/tool/window_activation.h"
#include "wave/document/wave.h"
#include "wave/edit/merge_channels.h"
#include "wave/edit/wave_edit_support.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_view.h"

#include <bit>

// Builds a new wave from part of the source and adds it to the project. A stereo source with both
// channels wanted as mono goes through MergeChannels, and anything else through TWave::Create. A
// missing or empty source, or no project, ends the call without a message.
void TWaveView::CreateDocumentFromRange(QWidget* target, TWave* source, bool mono, bool option,
                                        const TDocViewPlacement& placement, TWaveCopyRange range)
{
    if (!source || source->GetLength() == 0)
        return;
    TProject* project = TProject::GetInstance();
    if (!project)
        return;
    // Channel masks carry one bit per channel, so 3 is left (1) plus right (2). With mask 1, 2 or
    // a mono source there is nothing to merge.
    const bool mixdown = mono && range.channels == 3 && source->GetChannelCount() == 2;
    // Ends are inclusive, so end < start means an empty range. A mixdown then takes the whole
    // file: 1000 frames give 0 to 999.
    if (mixdown && range.end < range.start) {
        range.start = 0;
        range.end = source->GetLength() - 1;
    }
    try {
        if (mixdown && target)
            ActivateWindowOf(target, true);
        const TRef<TWave> copy = mixdown ? MergeChannels(target, *source, range.start, range.end, option)
                                         : TWave::Create(*source, QString(), mono, range);
        // A null result adds nothing to the project and shows no error.
        if (copy)
            project->InsertDoc(copy.get(), 2, placement, true);
    } catch (const TException& exception) {
        ReportEditError(exception);
    }
}

bool TWaveControl::CanCopyRangeToNewWindow() const
{
    return m_wave && m_wave->GetLength() > 0 && HasRangeToProcess() && !SpectralEditingShown();
}

void TWaveControl::CopyToNewWindow(const TActionRegistry* registry, bool enabled, bool mono, uint64_t channels)
{
    // Callers include the existence of m_wave in enabled, so returning here when it is false also
    // protects the dereferences below.
    if (Updated(registry, enabled) || !enabled)
        return;
    TWaveCopyRange range = m_wave->GetRangeToProcess();
    // Zero keeps the mask of the range to process. With 1, a range of 100 to 199 on mask 3 becomes
    // 100 to 199 on mask 1.
    if (channels)
        range.channels = channels;
    TWaveView::CreateDocumentFromRange(window(), m_wave.get(), mono, false, TDocViewPlacement::Ordinary(), range);
}

void TWaveControl::_ActWaveCopyAsIs(const TActionRegistry* registry)
{
    CopyToNewWindow(registry, CanCopyRangeToNewWindow(), false, 0);
}

void TWaveControl::_ActWaveLeftChannelCopy(const TActionRegistry* registry)
{
    // A selection on the right channel alone (mask 2) rules out a left copy. Without a selection
    // the mask is not consulted.
    const bool enabled = CanCopyRangeToNewWindow() && m_wave->GetChannelCount() == 2 &&
                         (!HasSelection() || m_wave->GetEffectiveChannelMask() != 2);
    CopyToNewWindow(registry, enabled, false, 1);
}

void TWaveControl::_ActWaveRightChannelCopy(const TActionRegistry* registry)
{
    const bool enabled = CanCopyRangeToNewWindow() && m_wave->GetChannelCount() == 2 &&
                         (!HasSelection() || m_wave->GetEffectiveChannelMask() != 1);
    CopyToNewWindow(registry, enabled, false, 2);
}

void TWaveControl::_ActWaveCopyToStereo(const TActionRegistry* registry)
{
    const bool enabled = m_wave && !SpectralEditingShown() && m_wave->CanCopyToStereo();
    CopyToNewWindow(registry, enabled, true, 0);
}

void TWaveControl::_ActWaveCopyToMono(const TActionRegistry* registry)
{
    CopyToNewMonoWindow(registry, false);
}

void TWaveControl::_ActWaveCopyToMonoAlt(const TActionRegistry* registry)
{
    CopyToNewMonoWindow(registry, true);
}

void TWaveControl::CopyToNewMonoWindow(const TActionRegistry* registry, bool subtract)
{
    // As for swapping channels: a stereo file whose both channels are to be processed.
    const TWaveCopyRange range = m_wave ? m_wave->GetRangeToProcess() : TWaveCopyRange{};
    // The range above is read before this test, which is why it falls back to a default value when
    // there is no wave.
    const bool enabled = m_wave && !SpectralEditingShown() && m_wave->IsStereoPairToProcess();
    if (Updated(registry, enabled) || !enabled)
        return;
    TWaveView::CreateDocumentFromRange(window(), m_wave.get(), true, subtract, TDocViewPlacement::Ordinary(), range);
}

void TWaveControl::_ActWaveEmptyCopy(const TActionRegistry* registry)
{
    // Just the format is taken over, so an empty wave qualifies too, unlike for the range copies.
    if (Updated(registry, m_wave != nullptr) || !m_wave)
        return;
    if (TProject* project = TProject::GetInstance()) {
        const TRef<TWave> empty(new TWave(m_wave->GetSamplePattern(), false, QString()));
        project->InsertDoc(empty.get(), 2, TDocViewPlacement::Ordinary(), true);
    }
}
