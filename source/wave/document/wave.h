#pragma once

#include "audio/files/marks/edit_marks.h"
#include "audio/markers/editing/marker_selection.h"
#include "audio/markers/index/quick_markers.h"
#include "audio/values/cow_ptr.h"
#include "base/undo/scoped_mutation_tracker.h"
#include "documents/audio_object.h"
#include "qtx/documents/client_of_documents_proxy.h"
#include "wave/document/wave_version_control.h"

#include <QVarLengthArray>
#include <QVector>

#include <memory>
#include <mutex>
#include <optional>

class TAudioFileFormatConfig;
struct TFormatChoice;
template <typename T>
class TChannelBuffers;
class TWaveMemento;
class TAudioFile;
class TEditableMarkers;
struct TWaveViewSnapshot;

class TWave;

/// The registration through which a wave is a client of other documents; it ignores their changes and keeps none.
class TWave_ClientOfDocumentsProxy final : public TClientOfDocumentsProxy {
public:
    explicit TWave_ClientOfDocumentsProxy(TWave* wave) : m_wave(wave) {}

    void OnDocumentRenamed(TDocument*) override {}
    bool KeepsDocument(TDocument*) override { return false; }
    TWave* GetWave() const { return m_wave; }

private:
    TWave* m_wave;
};

/// The range that a range copy takes: frames start..end of the channels of the mask (0 for all).
struct TWaveCopyRange {
    int64_t start = 0;
    int64_t end = -1; ///< Before start: the whole source.
    uint64_t channels = 0;
};

/// The document of one audio file. Its content is a copy-on-write version (one segment list per channel over shared
/// source files, the sample pattern, the file format and the markers) held by the version control; around it the
/// editing state that no version holds: selection, cursor, channels, mute and solo, the indexed copy of the markers
/// and the edit marks. Created, changed and destroyed on the main thread; reader threads hold published contents and
/// source files. The wave mutex guards the segment lists while they are rebuilt.
class TWave : public TAudioObject {
    Q_OBJECT

public:
    /// What the content state says.
    enum EContentState : int { kContentBuilding = 0, kContentReady = 1, kContentSaving = 2 };

    /// An untitled wave for the pattern; with `splitStereo` a stereo pattern gets two mono files.
    TWave(const TSamplePattern& pattern, bool splitStereo, const QString& title);
    /// A wave over an opened file; an empty name takes the file's.
    TWave(std::shared_ptr<TAudioFile> file, const TFileName& name);
    /// A work document over a new file at the location, pre-sized for the frames.
    TWave(const TFileName& location, const QString& name, unsigned openMode, int64_t frames, EChannelLayout layout,
          int channelCount, int sampleRate, int bitDepth);
    /// A new untitled wave holding a copy of the range of the source.
    TWave(const TWave& source, const QString& name, bool duplicateMono, const TWaveCopyRange& range);
    ~TWave() override;

    /// The ways a wave is made; the caller holds the only reference. Failures throw TException.
    static TRef<TWave> CreateFromAudioFile(std::shared_ptr<TAudioFile> file, const TFileName& name,
                                           TRef<TMarkerSequence> markers, bool copyIntoNewDocument,
                                           const TSamplePattern* pattern);
    static TRef<TWave> OpenAudioFile(const TFileName& name, unsigned openMode, const TSamplePattern* pattern,
                                     bool copyIntoNewDocument);
    static TRef<TWave> Create(const TWave& source, const QString& name, bool duplicateMono,
                              const TWaveCopyRange& range);
    static TRef<TWave> CreateTemporary(const TFileName& location, unsigned openMode, int64_t frames, int channelCount,
                                       int sampleRate, int bitDepth);
    static TRef<TWave> CreateTemporaryForLayout(const TFileName& location, unsigned openMode, int64_t frames,
                                                EChannelLayout layout, int sampleRate, int bitDepth);

    /// The sample-format word of a temporary wave for a bit depth (negative for floating point).
    static uint32_t SampleFormatForBitDepth(int bitDepth);

    // The content

    const TWaveVersionControl& VersionControl() const { return m_versionControl; }
    TWaveVersionControl& MutableVersionControl() { return m_versionControl; }
    /// What the scoped transactions and mutation scopes count in.
    TAbstractVersionControl& GetMutationControl() { return m_versionControl; }
    /// The selection that versions keep and restore.
    TWaveSelectionState GetSelectionState() const;
    void ApplySelectionState(const TWaveSelectionState& state);
    /// Tells readers that the content changed, after a change made through the version control.
    void RenewEditId();
    /// Also while the history is away from the saved version.
    bool IsModified() const override;
    /// Waits for the wave's background saves first, and then judges by their outcome.
    int QueryClose(QWidget* parent, int flags, bool skip) override;
    const TWaveReadContext& Content() const { return m_versionControl.Current(); }
    int GetChannelCount() const { return Content().pattern.channels.count; }
    const TSourceFiles& GetSourceFiles() const { return Content().sourceFiles; }
    /// Grows the list to k + 1 entries when needed.
    std::shared_ptr<TAudioFile>& GetSourceFileSlot(int k);
    /// Each channel's list as its source file holds it, over the whole file channel.
    TChannelSegmentLists GetSavedSegments() const;
    TAudioSegmentList& GetChannelSegmentListForEdit(int channel);
    /// Makes the file the wave's only source, with its pattern and format, and rebuilds the channels over it.
    void ReplaceSourceFile(std::shared_ptr<TAudioFile> file);
    /// The same for files that together hold the channels in order, such as the two files of a dual-mono save.
    void ReplaceSourceFiles(const TSourceFiles& files);
    /// -1 rebuilds every channel from its source file.
    void RebuildChannelSegments(int channel);
    /// A private copy of the published content, kept while the caller asks with the same index.
    TRef<TWaveReadContext> GetWorkingVersionCopy(int index);
    QString GetFormatDescription() const;
    /// The last id taken; every write to the content takes a new one.
    uint64_t GetEditId() const { return m_editId; }
    int GetContentState() const { return m_contentState; }
    /// kContentSaving while a background save is pending or running.
    void SetContentState(int state) { m_contentState = state; }
    /// Whether a save of the kind makes the wave read the written file.
    static bool SaveReplacesAudio(int kind);

    // Selection, channels and cursor (main thread)

    /// The selected channels that edits cover: the file's under the all-channels cursor mode, else the selected ones
    /// of the file, or all of the file's when none of them is selected.
    uint64_t GetEffectiveChannelMask() const;
    /// Clips the range to the audio; start after end clears the selection. Answers the selection as now stored.
    TWaveCopyRange SetSelectedRange(int64_t start, int64_t end, uint64_t channels, BUserAction userAction);
    void SetSelectedChannels(uint64_t channels, bool updateAudibleChannels, bool notifyViews);
    void SelectAll();
    void SelectFromCursorToEnd();
    /// What an operation works on; end before start when there is nothing to process.
    TWaveCopyRange GetRangeToProcess() const;
    bool CanCopyToStereo() const;
    bool IsStereoPairToProcess() const;
    /// Recomputes the muted and audible channels and tells a running playback.
    void UpdatePlayedChannels();
    void SetMutedChannels(uint64_t muted, int playKind);
    /// The mute byte and the solo state (0 off, 1 solo, 2 solo defeat) of a channel group of the layout.
    std::pair<uint8_t, uint8_t> GetGroupMuteSolo(int group) const;
    void SetGroupMuteSolo(int group, uint8_t mute, uint8_t solo);
    /// Makes the mask the channels that playback leaves out, and tells the views and a running playback.
    void ApplyChannelMuting(uint64_t muted, int playKind);
    uint64_t GetAudibleChannels() const { return m_audibleChannels; }
    /// False when neither the cursor nor its channels changed. A quiet move hides the edit cursor meanwhile.
    bool SetCursorPositionAndChannels(uint64_t channels, int64_t position, bool quiet, BUserAction userIntent);
    void MoveCursorToEnd();
    void MoveCursorToSelectionStart();
    void MoveCursorToSelectionEnd();
    /// Steps the cursor's channels through the channel choices of the file.
    void ToggleCursorChannel(bool backwards, bool skipBoth);
    /// Sends the hint to the views in order until one answers false.
    void SendUpdateHint(int hint, int64_t first = 0, int64_t second = 0);

    // Files (main thread)

    /// The wave edits a decoded copy, or its format module does more than read and write a header.
    bool IsDecoded() const;
    /// A stereo wave held as two mono files.
    bool IsTwoFileWave() const { return GetSourceFiles().size() == 2 && GetFileNames().size() == 2; }

    bool CanRename(bool report) override;
    bool CheckRenameTarget(const TFileName& name, TFileName* existing) override;
    /// Refuses while background tasks run; otherwise stops playback.
    bool ConfirmRename() override;
    bool doc_doRenameAs(const TFileName& newName, QVector<TFileName>* oldNames, QVector<TFileName>* newNames,
                        int index) override;
    bool PrepareDeletion(bool report, TFileNameList* files) override;
    bool GetFileNamesForUse(TFileNameList& names, bool flag, bool report) override;
    bool SetFileNames(const QVector<TFileName>& names) override;
    bool FileNamesDiffer(const QVector<TFileName>& names) const override;

    // Saving (main thread)

    /// The audio is what the file holds: the same segments as the version that was saved last, and as the files.
    bool IsAudioUnchangedSinceSave() const;
    /// Whether a save can write the marker file alone.
    bool CanSaveMarkersOnly() const;
    /// False while the preference "BackgroundFileSaving" is on.
    bool DefaultSaveFlag() override;
    int Save(QWidget* parent, const QString& note, bool fullSave, bool writerFlag1, bool writerFlag2) override;
    void AfterSaveHook(bool markSaved) override;
    void AfterSave(const TSaveRequest& request, QWidget* window, const QVector<TFileName>& newNames,
                   const QVector<TFileName>& oldNames, const QString& oldDisplayName,
                   std::unique_ptr<QObject>* result) override;
    QString ProposeSaveName(const TSaveRequest& request, const TFileTypeFilterList& filters,
                            const std::shared_ptr<TAbstractFileFormat>& format) override;
    /// The remembered format, or the wave's own: its type and encoding, rate and depth, dual mono for two files.
    std::shared_ptr<TAbstractFileFormat> GetDefaultFileFormat(const TSaveRequest& request, bool flag) override;
    /// Gives the name the extension of an audio file format.
    bool AdjustFileName(TFileName& fileName, const std::shared_ptr<TAbstractFileFormat>& format) override;
    /// Runs the save-as dialog of audio files, which also chooses the format and may ask for a copy.
    bool SelectNameAndFormat(TFileSelector& selector, const QString& extension, TSaveRequest& request, bool options,
                             const std::shared_ptr<TAbstractFileFormat>& extraFormat,
                             const QByteArray& dialogKey) override;
    /// The format that the next saves of the wave propose, as "Keep This Format for Next Time" asks.
    void KeepSaveFormat(std::shared_ptr<TAudioFileFormatConfig> format) { m_saveFormat = std::move(format); }
    const std::shared_ptr<TAudioFileFormatConfig>& SaveFormat() const { return m_saveFormat; }
    /// The text variables of the wave, for names and texts of its outputs.
    std::shared_ptr<TAbstractContextData> CreateNamingContext() override;
    /// Asks for the name and the attached format of a template of the wave's audio properties; null when cancelled.
    TRef<TDocument> CreateTemplateDocument(QWidget* parent, QString& name, bool* asTemplate) override;
    /// Writes the wave to the file, here or on a saving thread. A save asked for while one runs starts nothing and
    /// fails.
    bool doc_streamDataOut(QWidget* parent, QWidget* window, const TFileName& fileName, const TSaveRequest& request,
                           bool& completed, const std::shared_ptr<TAbstractFileFormat>& format, bool writerFlag1,
                           bool writerFlag2) override;

    // Document operations (main thread)

    /// Ties the wave's signals to the command states of the main window while the wave is the active document.
    void ConnectView(TDocView* view) override;
    /// Removes those ties again, for the view that is detached or belonged to the document that was active.
    void DisconnectView(TDocView* view) override;

    /// Keeps the memento as the wave's current one; the first view adds its own state.
    std::shared_ptr<TDocMemento> SaveState() override;
    /// The memento that the wave was restored from or saved last; null when it has none.
    const std::shared_ptr<TWaveMemento>& GetMemento() const { return m_memento; }
    /// Applies a memento's selection, channels and cursor; false without one.
    bool RestoreState(const std::shared_ptr<TDocMemento>& state) override;
    /// Also true for the path of an audio file that the wave reads, such as a cached copy.
    bool HasFileName(const TFileName& name) const override;
    int GetTabStatus(int status, bool ignoreChanges) const override;
    /// Refused beyond 64 channels.
    bool CanJoinProject() override;
    /// Reloads the files when other documents still refer to the wave.
    void DiscardChanges() override;
    /// With `force` reloads the files without a question; otherwise asks when the wave has unsaved changes.
    void Revert(bool force) override;
    void OnLastViewClosed() override;
    /// The extensions of the wave's file type, which a rename may choose among.
    bool GetRenameExtensions(QList<QByteArray>& extensions, bool flag) const override;
    /// Replaces the content by the whole of the files, as a fresh history.
    void RestoreFromVersions(const TSourceFiles& files);

    // Services for editors and processes (main thread)

    /// Asks before audio of another rate is pasted; true for Yes and for equal rates.
    static bool ConfirmPasteSampleRate(const TWave& destination, const TWave& source);
    static void ShowMidSideRefusal();
    static void ShowMidSideSingleChannelRefusal();
    /// Reads end - start + 1 frames of the masked channels into one buffer channel each; frames before 0 are
    /// silence. False when the audio cannot be read. Any thread that holds the content.
    static bool ReadRangeIntoBuffer(const TRef<TWaveReadContext>& content, const TWaveCopyRange& range,
                                    TChannelBuffers<float>& buffer);
    /// Reads a whole file of the rate (and channel count, unless negative) of at most `maxSeconds`; an empty name
    /// gives an empty buffer and true. False, with the buffer empty, for a file that is missing or does not match.
    static bool LoadFileIntoBuffer(const TFileName& file, TChannelBuffers<double>& buffer, int sampleRate, int channels,
                                   double maxSeconds);
    /// Has the program handle the wave's file as if a companion workstation had just rendered it anew.
    void SimulateSequencerRender();
    /// Reloads the files of a stored version as a fresh history.
    void RestoreVersions(const TSourceFiles& files);
    /// Whether an output operation of the kind (1, 2, 3, 5 or 8) can write the format straight from the segments:
    /// the format's module handles no more than the header, and dual mono needs kind 1 and a two-file wave.
    bool CanWriteDirectly(int operationKind, const TFormatChoice& format) const;
    /// The frequency of the sampler's root note and fine tune; empty without sampler values.
    QString GetMusicKeyFrequencyText() const;

    // Whole channels (main thread; the transfers run inside the caller's transaction and emit nothing)

    /// Changes rate, format and layout as one undoable step; a new layout redistributes the channels.
    void ChangeSamplePattern(const TSamplePattern& pattern);
    /// Inserts the source's audio of the masked channels at the position, each into the channel of its index.
    void InsertChannelsFrom(int64_t position, uint64_t channels, TWave& source);
    /// Overwrites the channels lowest..highest of the mask at the position with the source's first channels, cut to
    /// `lengthLimit` frames when above 0; the source is left without audio.
    void MoveChannelsFrom(int64_t position, uint64_t channels, TWave& source, int64_t lengthLimit);
    /// Removes frames start..end from the masked channels, evens out the channel lengths, and, when the mask covers
    /// every channel of the file, deletes the range from the markers too. Inside the caller's transaction.
    void RemoveRange(int64_t start, int64_t end, uint64_t channels);
    /// Replaces the range of the masked channels with the source's audio, matched by speaker.
    void ReplaceRangeFromWave(TWave& source, int64_t lengthLimit, const TWaveCopyRange& range);

    // Texts (main thread)

    /// Option bits: 0x01 keeps extensions, 0x02 adds the decorations, 0x04 the modified mark; 0x10 names a two-file
    /// wave by the common start of its names.
    QString GetDisplayName(int flags) const override;
    QString GetSaveQuestion(int flags) override;
    QString GetFileInformation(bool flag) override;

    // Switching versions (main thread)

    /// What an undo or redo restores beside the content; routing 5 leaves the master-section routing alone.
    struct TRestoreExtras {
        int32_t routing = 5;
        // TODO(processing): the spectral selection shape to restore, once spectral editing exists.
    };
    /// Announces what differs between the previous content and the current one after the history made another
    /// version current, and restores the view state that came with the version.
    void AnnounceVersionSwitch(const TWaveReadContext& previous, const TWaveSelectionState& previousSelection,
                               const QVector<TMarkerId>& previousMarkerSelection,
                               const TRef<TAbstractViewSnapshot>& snapshot, const TRestoreExtras* extras);

    /// Tells the views and listeners that the markers or the marker selection changed.
    void AnnounceMarkerChange();

    // Edits of single markers (main thread), one undo step each; an edit that changes nothing adds none

    /// The place of the marker in the current list, through the indexed copy; -1 when it is absent.
    int FindMarkerIndex(TMarkerId id) const;
    static void RenameMarker(TWave* wave, TMarkerId id, const QString& name);
    /// The index is a place in the editable markers, which list the wave's markers in order. A null wave does
    /// nothing.
    static void SetMarkerLock(TEditableMarkers& markers, TWave* wave, int index, bool lock);
    /// Always one transaction; true when it recorded a change.
    static bool DeleteMarker(TWave* wave, TMarkerId id);

    // Editing state

    uint64_t GetSelectedChannels() const { return m_selectedChannels; }
    uint64_t GetMutedChannels() const { return m_mutedChannels; }
    const TMarkerSelection& GetMarkerSelection() const { return m_markerSelection; }
    /// For the marker tools; whoever changes it emits signalMarkerSelection.
    TMarkerSelection& MutableMarkerSelection() { return m_markerSelection; }
    /// The user's view snapshots, in slot order: slot 1 first. Recording past the end appends, so there are no gaps.
    const QVector<TCowPtr<TWaveViewSnapshot>>& GetViewSnapshots() const { return m_viewSnapshots; }
    QVector<TCowPtr<TWaveViewSnapshot>>& MutableViewSnapshots() { return m_viewSnapshots; }
    bool IsClipboard() const { return m_clipboard; }
    void SetClipboard(bool clipboard) { m_clipboard = clipboard; }
    bool IsRecording() const { return m_recording; }
    void SetRecording(bool recording) { m_recording = recording; }
    /// One list for each channel, drawn by the views.
    const std::vector<TEditMarks>& GetEditMarks() const { return m_editMarks; }
    void UpdateEditMarks();
    float GetPeakProgress() const { return m_peakProgress; }
    void SetPeakProgress(float progress) { m_peakProgress = progress; }
    std::recursive_mutex& WaveMutex() const { return m_waveMutex; }
    TWave_ClientOfDocumentsProxy& GetClientProxy() { return m_clientProxy; }
    /// Empty with `requireFile` when the document has no file name or is untitled.
    QString GetNameForTexts(int options, bool requireFile) const;
    /// The length plus the larger of 40 % of it and 60 seconds.
    int64_t GetDisplayExtent() const;

    /// Ends jog, playback and watching, and drops the content; also what a failed constructor runs.
    void Teardown();

    // The audio object

    void CreateInputStreamer(std::shared_ptr<TAbstractAudioInputStreamer>& destination,
                             const TPlaySettings& settings) override;
    TAbstractJogAndShuttle* CreateJogAndShuttle() override;
    std::unique_ptr<TAudioViewAgent> CreateJogViewAgent() override;
    const TFrameRange& GetSelectedRange() const override { return m_selectedRange; }
    int64_t GetCursorPosition() const override { return m_cursorPosition; }
    const TSamplePattern& GetSamplePattern() const override { return Content().pattern; }
    TSamplePattern& MutableSamplePattern() override;
    bool IsStereoPairSelected() const override;
    bool HasView() const override { return GetFirstView() != nullptr; }
    bool GetTimeFormat(TTimeContext& format) const override;
    void OnPlaybackMarkerChanged(TMarkerId id) override;
    /// The nearest rising zero crossing within the snapping range; the frame itself when there is none.
    int64_t FindZeroCrossing(int64_t position, int64_t channels, bool forwards) const override;
    /// Clears a selection, remembering it as the previous one.
    void Deselect(BUserAction userAction) override;
    /// Selects from the position to the selection end, or to the end of the file.
    void SetSelectionStart(int64_t position) override;
    /// Selects from the selection start, or from the file start, to the position.
    void SetSelectionEnd(int64_t position) override;
    /// Options other than 0 mark a move by the user.
    void SetCursorPosition(int64_t position, int userIntent) override;
    /// 0 when playback of the wave begins to be followed, 1 when it no longer is.
    void OnPlayingStateChanged(int state) override;
    void OnPlaybackPosition(int64_t position) override;
    void ForwardViewNotification(int value) override;
    void UpdateAnalysisAtCursor() override;
    /// Moves the cursor by pixels of the first view; `scrollMode` 1 centres the view on it.
    void MoveCursorBySteps(int steps, int scrollMode) override;
    bool StartPlayback(const TPlaybackRequest& request) override;
    /// Starts a guided playback of the transport bar with its settings.
    bool startPlaybackSeq(const TPlaySettings& settings) override;
    TMarkerSequence& MutableMarkers() override;
    const TMarkerSequence& GetMarkers() const override { return *Content().markers; }
    TRef<const TMarkerSequence> GetMarkersHandle() const override { return Content().markers; }
    TMarkerKinds GetNavigationMarkerFilter() const override { return m_markerKindMask; }
    const TQuickMarkers& GetMarkerIndex() const override;
    /// The metadata chunks and switches of the file format, which its next save writes. Makes the content private.
    void SetFileMetaData(const QByteArray& chunks, const TMetaDataProcessFlags& switches);
    /// Makes the content private and installs the sampler values, which nobody changes afterwards.
    void SetSamplerMetaData(std::shared_ptr<const TSamplerMetaData> value);
    /// The sample rate and the sampler values, for the text variables of the wave's output files.
    void FillOutputTarget(TFileOutputTarget& target) const override;
    /// The kinds that the marker list shows: bit k for kind k.
    TMarkerKinds GetMarkerKindMask() const override { return m_markerKindMask; }
    void SetMarkerKindMask(TMarkerKinds kinds) { m_markerKindMask = kinds; }
    /// Shows the family of the kind in the marker list, such as both loop kinds for a loop end.
    void ShowMarkerKindFamily(EMarkerType kind);
    TFileName GetFileName() const override;
    TFileName GetSourceFileName() const override;
    QString FormatTimeEx(int64_t value, TTimeFlags format) const override;
    QString FormatTime(int64_t value) const override;
    int64_t GetScrollLength() const override { return GetDisplayExtent(); }
    int64_t GetLength() const override;
    /// Puts a start and an end marker at the edges of the time selection as one undo step, the end one sample after
    /// it, and makes them the selected markers; CD track starts follow the CD track rules instead. The kinds' families
    /// become visible in the marker list.
    void CreateMarkerPair(int startKind, int endKind, const QString& startName, const QString& endName,
                          const QString& comment, bool cdFlag) override;
    /// Through the active wave editor, which may show another wave; none without one. A negative position is the
    /// cursor's.
    TRef<TMarker> CreateMarker(EMarkerType kind, const QString& name, const QString& comment,
                               int64_t position) override;
    TEditedWaveSegment BeginExternalEdit() override;
    bool FinishExternalEdit(const TRef<TAudioObject>& editedCopy, const TEditedWaveSegment& segment) override;
    int64_t GetContentVersion() const override { return int64_t(m_editId); }

signals:
    void signalNewCursorChannel();
    void signalUpdatedMusicKey();
    void signalMarkerSelection();
    void signalMarkerRenameRequest(TMarkerId id);
    void signalMarkerCommentRequest(TMarkerId id);
    void signalOperationDone(const QString& text, int recommendedReadTimeAsMs, int nElapsedSeconds);
    void signalTrivialStateChange();
    void signalHistoryCursorChange();
    void signalPlayedAccrossMarker(TMarkerId id);
    void signalMuteSoloChange();

private:
    friend class TWaveVersionControl;
    friend class TScopedWaveTransaction;

    /// The set-up that every constructor starts with; the document base is built by then.
    void CommonSetup();
    void ResetState();
    /// Takes a new edit id and makes the content private.
    TWaveReadContext& WritableContent();
    void InstallFile(std::shared_ptr<TAudioFile> file, int slot);
    void AdoptFormatOfFirstFile();
    void FinishConstruction(const QString& historyLabel);
    /// Runs when the outermost notification batch closes.
    void SendBatchedNotifications();
    /// Clears a non-empty selection; false when there was none.
    bool ClearStoredSelection(BUserAction userAction);
    int64_t ClampCursor(int64_t position) const;
    /// Relocates a running playback there, else moves the cursor there.
    void MoveCursorToSelectionEdge(int64_t target);
    void StoreCursor(int64_t position);
    /// Posts the muted channels to a running playback and remembers what stays audible.
    void PostMutedChannels(uint64_t muted, int playKind);
    bool IsBeingPlayed() const;
    /// The spectral tools work on a region in place of the time range.
    bool IsSpectralToolActive() const;

    TWaveVersionControl m_versionControl;
    TFrameRange m_selectedRange;
    int64_t m_cursorPosition = 0;
    uint64_t m_selectedChannels = ~uint64_t(0);
    TMarkerSelection m_markerSelection;
    QVector<TCowPtr<TWaveViewSnapshot>> m_viewSnapshots;
    TMarkerKinds m_markerKindMask = kUnfilteredKinds;
    // TODO(wave): the cache of read iterators per reader key, once the cached segment reading exists.
    std::vector<TEditMarks> m_editMarks;
    mutable std::unique_ptr<TQuickMarkers> m_indexedMarkers;
    float m_peakProgress = 0;
    // TODO(wave): the view-state list, once the wave views exist.
    std::shared_ptr<TWaveMemento> m_memento;
    std::shared_ptr<TAudioFileFormatConfig> m_saveFormat;
    TFileName m_proposedFileName;
    uint64_t m_mutedChannels = 0;
    std::array<std::pair<uint8_t, uint8_t>, 64> m_muteSolo{};
    uint64_t m_audibleChannels = 0;
    bool m_recording = false;
    TRef<TWaveReadContext> m_workingCopy;
    int m_workingCopyIndex = 0;
    int64_t m_workingCopyUseCount = 0;
    QByteArray m_decodedFormatBlock;
    uint64_t m_editId = 0;
    int m_contentState = kContentBuilding;
    bool m_clipboard = false;
    int64_t m_notifiedLength = 0;
    TWave_ClientOfDocumentsProxy m_clientProxy{this};
    mutable std::recursive_mutex m_waveMutex;
};

/// The source file of a wave channel, and the channel inside it. A channel that no file holds gets file 0, channel
/// 0, after a warning; a wave without files gets none.
std::pair<std::shared_ptr<TAudioFile>, int> RootAudioFilePtrForChannel(const TWave& wave, int channel);
