/*
 * Walks a channel's segments from front to back and marks the places where they stop following the
 * root file. The first and the last segment are judged against the root file, those between
 * against their neighbours, and a piece enclosed by two parts of one file gets a mark at either
 * end. The channel version repeats this for every list and keeps one result per channel.
 */
#include "audio/files/marks/edit_marks.h"

#include "audio/files/objects/audio_file_interface.h"
#include "base/settings/auto_setting.h"

TEditMarkDefaults gEditMarkDefaults;

namespace {

// gEditMarkDefaults is defined above the setting, so it is initialised before the setting that
// refers to it.
TAutoSetting gEditMarksSetting(200, "EditMarks", [](auto& stream) {
    stream.Field(gEditMarkDefaults.forceEditMarksVisibleForMainView, "forceEditMarksVisibleForMainView");
    stream.Field(gEditMarkDefaults.forceEditMarksVisibleForOverView, "forceEditMarksVisibleForOverView");
});

bool Reads(const TAbstractAudioFileSegment& segment, const IAudioFile* file)
{
    return segment.file.get() == file;
}

void Add(TEditMarks& marks, int64_t position, EEditMarkKind kind)
{
    marks.push_back({position, kind});
}

} // namespace

TEditMarks ComputeEditMarks(const TAudioSegmentList& list, const IAudioFile* root)
{
    TEditMarks marks;
    const TAbstractAudioFileSegment* first = list.First();
    if (!first)
        return marks;
    // A single segment that covers the whole root file is unedited audio and gets no marks.
    if (list.Count() == 1 && root && Reads(*first, root) && first->offset == 0 && first->length == root->GetLength())
        return marks;
    marks.reserve(size_t(2 * list.Count()));

    if (!Reads(*first, root)) {
        Add(marks, first->start, EEditMarkKind::Start);
        Add(marks, first->End(), EEditMarkKind::End);
    } else if (first->offset > 0) {
        Add(marks, first->start, EEditMarkKind::End);
    }

    // Marks the current segment and returns the one to go on with. If both neighbours read the
    // same file in ascending order, the current one was put between them: root audio 0 to 1000,
    // 200 foreign samples, then root audio from 1000 gives Start at 1000 and End at 1200. The next
    // segment's beginning is then marked already, so the walk skips it.
    const auto insertionTest = [&](const TAbstractAudioFileSegment* previous, const TAbstractAudioFileSegment* current,
                                   const TAbstractAudioFileSegment* next) -> const TAbstractAudioFileSegment* {
        if (previous->file == next->file && previous->offset < next->offset) {
            const bool foreign = !Reads(*previous, root);
            // The end of a foreign first segment may already be marked here; that mark is changed
            // instead of adding a second one.
            if (!marks.empty() && marks.back().position == current->start)
                marks.back().kind = EEditMarkKind::Frontier;
            else
                Add(marks, current->start, foreign ? EEditMarkKind::Frontier : EEditMarkKind::Start);
            Add(marks, next->start, foreign ? EEditMarkKind::Frontier : EEditMarkKind::End);
            return next->next;
        }
        Add(marks, current->start, marks.empty() ? EEditMarkKind::Start : EEditMarkKind::Frontier);
        return next;
    };

    for (const TAbstractAudioFileSegment* current = first->next; current;) {
        const TAbstractAudioFileSegment* previous = current->previous;
        const TAbstractAudioFileSegment* next = current->next;
        if (previous->file == current->file) {
            // A jump forward means a cut: after offset 0 and length 1000, offset 1500 leaves out
            // 500 samples.
            if (current->offset > previous->offset + previous->length) {
                Add(marks, current->start, EEditMarkKind::Index);
                current = next;
            } else if (next) {
                current = insertionTest(previous, current, next);
            } else {
                Add(marks, current->start, marks.empty() ? EEditMarkKind::Start : EEditMarkKind::Frontier);
                current = next;
            }
        } else if (!next) {
            Add(marks, current->start, EEditMarkKind::Start);
            break;
        } else {
            current = insertionTest(previous, current, next);
        }
    }

    const TAbstractAudioFileSegment* last = list.Last();
    const int64_t end = last->End();
    if (Reads(*last, root)) {
        // The root audio stops before the file does, so its tail was cut.
        if (!root || last->offset + last->length != root->GetLength())
            Add(marks, end, EEditMarkKind::Start);
    } else if (marks.empty() || marks.back().position != end) {
        Add(marks, end, EEditMarkKind::End);
    }
    // The root audio resumes here and runs to its end, so the mark becomes an End. With a root of
    // 1000 samples, offset 0 length 500 followed by offset 200 length 800 first gives Start at
    // 500, which is changed here.
    if (!marks.empty() && marks.back().position == last->start &&
        (marks.back().kind == EEditMarkKind::Frontier || marks.back().kind == EEditMarkKind::Start))
        marks.back().kind = EEditMarkKind::End;
    return marks;
}

std::vector<TEditMarks> ComputeChannelEditMarks(const TChannelSegmentLists& channels,
                                                const std::vector<const IAudioFile*>& rootFiles)
{
    // A null list keeps its empty entry, so the indices still match the channels.
    std::vector<TEditMarks> marks(size_t(channels.size()));
    for (int i = 0; i < channels.size(); ++i) {
        const IAudioFile* root = size_t(i) < rootFiles.size() ? rootFiles[size_t(i)]
                                 : rootFiles.empty()          ? nullptr
                                                              : rootFiles.front();
        if (channels[i])
            marks[size_t(i)] = ComputeEditMarks(*channels[i], root);
    }
    return marks;
}
