#pragma once

#include "app/application_event_queue.h"
#include "app/sonarix_translator.h"
#include "base/file_names/file_name.h"
#include "qtx/application/gui_application.h"
#include "wave/editor/change_scope.h"

#include <QHash>
#include <QPointer>
#include <QUuid>

#include <map>
#include <memory>

class QHelpEvent;
class QMouseEvent;
class QNetworkReply;
struct TEditorPixmaps;
class TErrorDetectionAndCorrectionControl;
class QSharedMemory;
class TCommandLineParser;
class TDocument;
class TActionInformer;
class TPollingThread;
class TSonarixTranslator;

/// The one application object of the program. The start-up driver creates it, calls PostCtorInit once the
/// single-instance check has let the process run, PreDtorDeinit once the event loop has returned, and destroys it.
/// Every other area reaches it through GetInstance(). Main thread, except the pushes into the event queue.
class TSonarixApplication : public TGuiApplication {
    Q_OBJECT

public:
    TSonarixApplication(const TAppStartupInfo& info, int& argc, char** argv);
    ~TSonarixApplication() override;

    /// The images and cursors that the editors share; empty until the interface has started.
    TEditorPixmaps& GetEditorPixmaps() const { return *m_editorPixmaps; }

    /// Null while there is no application object. Any thread.
    static TSonarixApplication* GetInstance() { return s_sonarixInstance; }

    void PostCtorInit() override;
    /// Copies the files of an older version's settings folder into this version's; see older_versions.h.
    void ImportOldAppSettings(const TFileName& fromFolder, const TFileName& toFolder) override;
    void PreDtorDeinit() override;
    /// Copies the factory templates into the user's templates folder at the first start of this version on it, and
    /// records the factory order of each kind's templates. Called once by the start-up driver.
    void SetupFactoryDocTemplates();
    /// The factory templates of the kind with their places in factory order; empty for a kind without any.
    TTemplateItemTexts TemplateItemTexts(int documentKind) override;
    /// Audio files are named with their extension while the audio-file preferences ask for it.
    bool TestDocumentKind(const QByteArray& kindName) override;
    /// "Sonarix8" for the program's own theme.
    QString GetCustomName(int themeId) override;
    /// Switches the application theme, then tells the audio-file views to choose their styles and repaint.
    int SetThemeId(int id) override;
    /// For audio files, the sub-menu of the audio files that the open montages use.
    QMenu* FillFilePickerMenu(QWidget* picker, const QByteArray& kindName, int selectionMode,
                              const std::function<void(const TPickedStuff&)>& deliver) override;
    /// "Create Audio Montage" and "Add to" for audio files and montages, as far as their commands exist.
    bool FillFileTabMenu(QMenu* menu, TDocFactory* factory, TDocument* document,
                         const QList<TFileItem*>& selectedItems) override;
    /// Opens the backstage view on its information page.
    void RunFileTabMenuAction(TDocument* document) override;
    void RememberLastView(QObject* view) override;
    /// Every factory preset folder, and every file but the hidden ones.
    bool AcceptPresetEntry(const QString& relativePath, bool isFolder) override;
    /// Whether the audio device layer has been set up successfully once on these settings.
    bool IsKovioInitDoneOnce() const;
    void SetKovioInitDoneOnce(bool done);
    bool notify(QObject* receiver, QEvent* event) override;
    void RebuildCursors() override;

    /// Builds the pending command line from the process's arguments and `extraArguments`, and either hands it to
    /// a running instance or gives it the early pass. A result with the stop bit ends the process.
    ECommandLineResults preProcessCommandLine(const QStringList& extraArguments);
    ECommandLineResults interpretCommandLineTokens(const QStringList& tokens) override;
    /// The parser's message about the last command line that failed to parse; empty when there is none.
    const QString& GetLastCommandLineError() const { return m_lastCommandLineError; }

    /// Worker threads push events here; the main thread handles one of them on each timer tick. Any thread.
    TApplicationEventQueue& GetEventQueue() { return *m_eventQueue; }
    void ProcessOneApplicationEvent();
    /// Hands the playing document the position heard now, and tells documents when playback of them starts and ends.
    void DeliverPlayPosition();

    /// An application-wide command by its key; null when there is none.
    QObject* GetGlobalCommand(const QByteArray& key) const;
    void StoreGlobalCommand(const QByteArray& key, QObject* command);

    double GetDspPerformanceIndex() const { return m_dspPerformanceIndex; }
    const QString& GetVersionText() const { return m_versionText; }
    const QString& GetBuildText() const { return m_buildText; }
    const QUuid& GetSequencerFileId() const { return m_sequencerFileId; }
    /// Filled once, when the translators are in place.
    const TSonarixCommonTexts& GetSonarixCommonTexts() const { return m_commonTexts; }
    /// Raised while a generic plug-in editor runs a modal dialog.
    int& PluginDialogCounter() { return m_pluginDialogCounter; }

    // The product's answers to the framework.
    bool CanQuit(bool interactive) override;
    bool ContextsOverlap(int a, int b) override;
    bool AcceptMenuSeedEntry(const QByteArray& key, const QByteArray& menuPath) override;
    /// The files that the user picks in the list of recently used (or favourite) files of a kind.
    TFileNameList ChooseFiles(QWidget* parent, bool favourites, const QByteArray& kindName, int checkMode) override;
    QHash<QString, QByteArray> AdjustHash(QHash<QString, QByteArray> keywords) override;
    QIcon GetMainWindowIcon() override;
    /// The sections of text variables and snippets.
    void LineEditEdited(QWidget* edit, TLineEditMenuGerm* germ, int parts,
                        const std::shared_ptr<TAbstractContextData>& context) override;
    QString ResolveIconName(const QString& name) override;
    /// Draws the fade-shape icons.
    QPixmap MakeMissingPixmap(const QString& name, const QSize& size) override;
    int FindDockWindowSortIndex(const QByteArray& windowName) override;
    QWidget* FindWindowByName(const QByteArray& name) override;
    QWidget* GetFocusedTopWidget() override;
    void MouseButtonPhase(int phase) override;
    void WidgetShown(QWidget* widget) override;
    Qt::KeyboardModifiers TranslateModifiers(Qt::KeyboardModifiers modifiers) override;
    TFileName ResolveFileName(const QByteArray& kindName, const TFileName& fileName) override;
    bool AcceptsViewRequest(TDocView& view) override;
    void ClipboardChanged() override;
    void MainWindowAboutToClose() override;
    void ShowAboutWindow() override;
    void OnGuiTimerTick() override;
    void OnGuiTimer100ms() override;
    void OnGuiTimer1000ms() override;

    /// The application-level parameters that remote controls reach, by name. Unknown names read as -1.
    virtual void SetControllableParameterValue(const QByteArray& name, int index, double value);
    virtual double GetControllableParameterValue(const QByteArray& name, int index) const;

    /// A popup that closes itself at a press outside it, at a key, when the focus moves, and when the pointer leaves
    /// it by more than 5 pixels once it was inside. A `keep` value other than 0 keeps it open on the mouse.
    void SetTransientPopup(QWidget* popup, int keep = 0);
    QWidget* GetTransientPopup() const { return m_transientPopup; }
    void CloseTransientPopup();

    /// Waits up to 3 seconds for the reply of the last HTTP request, and returns its body, possibly empty.
    QByteArray CollectSerializedHttpReply() const;

    /// Adds the product's own menus to the list of menu keys that the main workspace builds.
    void AddApplicationMenus(QList<QPair<QByteArray, int>>& menus) const;

    /// Writes the logging rules and switches to the start-up file, then logs the system information again.
    void SaveLoggingSettings();

    /// The folders that the main preferences show, as parallel lists.
    void CollectSettingsLocations(QStringList& names, std::vector<TFileName>& locations,
                                  QStringList& descriptions) const;

signals:
    void signalChangeAboutSequencerAudioFileEvent();
    void signalAudioConnectionsConfig();
    void signalMontageClipboardEvent();
    void signalUpdatedWaveStyle(EChangeScope change);
    void signalUpdatedWaveStyleCondition();
    void signalUpdatedAudioClipboard();
    void signalNewMidiNoteFormat();
    void signalNewAes17Setting();
    void signalNewLoudnessReference();
    /// Declared for the error-correction display; nothing emits it.
    void signalUpdatedErrorCorrectionOptions(TErrorDetectionAndCorrectionControl* source);
    void signalUpdatedMontageColors();
    void signalMasterSectionCreated();
    void signalNoReadCdrDevice();
    void signalUpdatedPluginOrganization();
    void signalExternalToolChange(const QByteArray& id);
    void signalLiveInputActivationChange();

public slots:
    void _OpenFromSequencer(const QString& fn);
    void _CancelFromSequencer();
    void _CleanupOnDocDestruction(TDocument& document);
    void _StopPlayback();
    void _HttpRequestFinished(QNetworkReply* reply);
    void _DropOutDetected();
    void _LatencyChanged();
    void _NoReadCdrDevice();
    void _OnRenderedSequencerProject(const QString& renderedFileName);

private slots:
    void _AboutToQuitGui();
    void _onStartParsingCommandLine();
    void _onCommandLineSuccessfulParsingEnd();
    void _commandLineSwitchFound(const QString& name, ECommandLineResults* result);
    void _commandLineParameterFound(const QString& name, const QVariant& value, ECommandLineResults* result);
    void _onCommandLineTaglessParameterFound(const QString& name, const QVariant& value);
    void _onAllCommandLineTaglessParameterFound(const QStringList& strings);
    void _onCommandLineParseError(const QString& text);
    void _PostAudioConnectionConfigWarning();

private:
    void ConstructTranslators();
    void ReadStartupSwitches();
    void RegisterGlobalCommands();
    ECommandLineResults HandOverCommandLine();
    bool HandleKey(QObject* receiver, QKeyEvent* event);
    void HandleFileOpen(QEvent* event);
    bool HandleToolTip(QWidget* widget, QHelpEvent* event);
    void TrackTransientPopup(QMouseEvent* event);
    void CloseTransientPopupAsOutside();

    static TSonarixApplication* s_sonarixInstance;

    QString m_versionText;
    QString m_buildText;
    QString m_applicationFolder;
    int m_pluginDialogCounter = 0;
    std::unique_ptr<TPollingThread> m_pollingThread;
    std::unique_ptr<TActionInformer> m_actionInformer;
    std::unique_ptr<TEditorPixmaps> m_editorPixmaps;
    std::unique_ptr<TApplicationEventQueue> m_eventQueue;
    QHash<QByteArray, QObject*> m_globalCommands;
    TSonarixTranslator* m_translator = nullptr;
    TSonarixCommonTexts m_commonTexts;
    QUuid m_sequencerFileId;
    std::unique_ptr<QSharedMemory> m_watchFolderMarker;
    double m_dspPerformanceIndex = 1.0;
    int m_modalRaiseCount = 0;
    qint64 m_lastReissuedOpenMs = 0;
    qint64 m_nextAutoSaveMs = -1;
    TCommandLineParser* m_commandLineParser = nullptr;
    bool m_sequencerContext = false;
    QString m_lastCommandLineError;
    QByteArray m_httpReplyBody;
    QPointer<QWidget> m_transientPopup;
    /// The document whose playback position was delivered last.
    QPointer<QObject> m_followedDocument;
    /// Per document kind, the names of its factory templates with their places in factory order.
    std::map<uint32_t, std::vector<std::pair<QString, int>>> m_factoryTemplateOrder;
    int m_popupKeep = 0;
    bool m_popupPressedInside = false;
    bool m_popupEntered = false;
};

/// The modifiers that remote controls hold: bits 0 to 3 act as Shift, Alt, Control and Meta, bits 4 and up are the
/// remote controls' own. Any thread.
quint32 RemoteControlModifierWord();
/// `index` runs from -4 (Shift) to 27.
void SetRemoteControlModifierBit(int index, bool on);
