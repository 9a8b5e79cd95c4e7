#pragma once

#include "audio/widgets/snapshots/snapshot_buttons.h"
#include "qtx/controls/edits/line_edit_menu.h"
#include "qtx/ribbon/ribbon.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

class QCheckBox;
class QMenu;
class TEditArea;
class TAbstractContextData;
class TContextualVariableSet;
class TLineEdit;
class TRibbonPanel;
class TTaggedInputStream;

/// The kind of audio object whose marker names are asked for.
enum EAudioObject : int { kAudioObjectWave = 0, kAudioObjectMontage = 1 };

/// The application's ribbon at the top of the edit area. Ten tab groups (View, Edit, Insert, Process, Fade, Envelope,
/// Correction, Spectrum, Analyze, Render) each own one section per document type they serve and a disabled void
/// section for the others; all sections are made by the constructor and afterwards only shown, hidden and made
/// current. On every document activation it shows the sections that fit the document and brings back the tab last
/// used with its type, remembered across runs. The edit area owns the one instance. Main thread.
class TRibbonControl : public TRibbon {
    Q_OBJECT

public:
    enum : int { kTabGroupCount = 10 };

    TRibbonControl(TEditArea* editArea, QWidget* backstageHost);
    ~TRibbonControl() override;

    /// The ribbon of the main workspace's edit area, null when there is none.
    static TRibbonControl* Instance();

    void rb_configureForDocument(TDocument* document) override;
    /// A section that is being shown refreshes its own tab group.
    void OnSectionShown(TRibbonSection* section, TDocument* document) override;
    int GetHeaderHeight() const override;
    void FillLayoutOptionsMenu(TMenu* menu) override;
    /// The document types that a section serves; empty for a section that is not registered.
    QList<QByteArray> rb_documentTypesOfSection(TRibbonSection* section) const;

    /// Makes current the visible section of the group; false when it has none or the ribbon is folded without force.
    bool ActivateTabGroup(int tabGroup, bool force);
    void ActivateFadeInEditing(bool force);
    void ActivateFadeOutEditing(bool force);

    QString GroupTitleOfSection(int sectionId) const;
    QIcon GroupIconOfSection(int sectionId) const;
    TRibbonSection* SectionById(int sectionId) const { return m_sections.value(sectionId); }
    void RememberSection(int sectionId);
    const QMap<QByteArray, int>& RememberedSections() const { return m_rememberedSections; }

    /// The name of the next marker of the marker kind in a document of the kind, its text variables expanded.
    QString GetMarkerName(EAudioObject kind, int markerKind) const;
    /// The name of the closing marker of a pair.
    QString GetEndMarkerName(EAudioObject kind, int markerKind) const;
    /// The name fields of the Markers panel of a kind, for the code that reads them.
    TLineEdit* MarkerNameField(EAudioObject kind, bool endName) const;
    QCheckBox* DifferentEndNameBox(EAudioObject kind) const;
    /// The view-snapshot panels of the audio-file tab and of the montage tab.
    TSnapshotButtonGroup& WaveSnapshotButtons() { return m_waveSnapshotButtons; }
    TSnapshotButtonGroup& MontageSnapshotButtons() { return m_montageSnapshotButtons; }

    /// The persisted memory of the section last used per document type: "dts" with "cnt", "key" and "val" entries.
    static QMap<QByteArray, int>& PersistedSections();
    static void ReadRememberedSections(TTaggedInputStream& stream);
    static void WriteRememberedSections(TTaggedOutputStream& stream);

    QPointer<QObject> m_snapshotDocument; ///< The document whose snapshots the panels show.
    TSnapshotButtonGroup m_waveSnapshotButtons;
    TSnapshotButtonGroup m_montageSnapshotButtons;

    /// Binds the text variables of the ribbon's edit boxes to the active document anew.
    void RenewContextVariables() const;
    /// The text with the variables of the active document expanded.
    QString ExpandForActiveDocument(QString text) const;

public slots:
    void _ActiveClipChange();
    /// Hands an edit box of the ribbon the text variables of the active document for its menu.
    void _GrabContextData(TLineEdit* le, TLineEditMenuGerm* germ, std::shared_ptr<TAbstractContextData>* ppContextData,
                          QObject** ppActionTarget, int* parts);

private:
    struct TMarkerNames {
        TRibbonPanel* panel = nullptr;
        TLineEdit* nameField = nullptr;
        TLineEdit* endNameField = nullptr;
        QCheckBox* differentNameBox = nullptr;
    };

    void InitSectionTables();
    static QIcon MakeTabIcon(const char* name);
    TRibbonSection* CreateSection(int sectionId, int tabGroup, bool isVoid);
    TRibbonSection* CreateVoidSection(int sectionId);
    /// Creates a builder's section hidden and registers it.
    TRibbonSection* CreateBuilderSection(int sectionId, int tabGroup);
    void ConfigureSectionGroup(TDocument* document, int tabGroup);
    void SetSectionVisible(int sectionId, bool visible);
    void OnCurrentSectionChanged(int index);
    int SectionIdOf(const TRibbonSection* section) const;
    bool MakeSectionCurrent(int sectionId, bool force);

    void SetupWaveViewSection();
    void SetupWaveEditSection();
    void SetupInsertSection(TTaggedInputStream& stream);
    void SetupWaveProcessSection();
    bool ConfigureInsertSection(TDocument* document);

    void CreateNavigatePanel(TRibbonSection* section);
    void CreateZoomPanel(TRibbonSection* section, int docKind);
    void CreateCursorPanel(TRibbonSection* section, int docKind);
    void CreateScrollPanel(TRibbonSection* section);
    void CreatePlaybackPanel(TRibbonSection* section);
    void CreatePeaksPanel(TRibbonSection* section);
    void CreateSnapshotsPanel(TRibbonSection* section, int docKind);
    TRibbonPanel* CreateMarkersPanel(TRibbonSection* section, TTaggedInputStream& stream, EAudioObject kind);
    void CreateMarkerNameButtons(TRibbonPanel* panel, TTaggedInputStream& stream, const QByteArray& key,
                                 EAudioObject kind);
    void CreateFadeSplitButton(TRibbonPanel* panel, bool fadeOut);
    void ChooseFadeShape(bool fadeOut, int shape);

    void ChooseTransportBarPosition(int position);
    void ChooseFileGroupTabsPosition(int position);
    void ChooseTransportBarAlignment(int alignment);

    unsigned m_currentDocType = 0;
    QMap<int, TRibbonSection*> m_sections;
    QMap<QByteArray, int> m_defaultSections;
    QMap<QByteArray, int> m_rememberedSections;
    QList<int> m_tabGroups;
    QMap<int, QIcon> m_groupIcons;
    QMap<int, QString> m_groupTitles;
    QMap<int, QByteArray> m_groupCommands;
    QMap<int, int> m_sectionGroups;
    QMap<int, QByteArray> m_sectionKeys;
    QMap<int, QList<QByteArray>> m_sectionDocTypes;
    QSet<int> m_voidSections;
    TEditArea* m_editArea;
    /// Shared with the edit boxes that asked for it; replaced, never changed in place.
    mutable std::shared_ptr<TContextualVariableSet> m_contextVariables;
    QAction* m_fadeInAction = nullptr;
    QAction* m_fadeOutAction = nullptr;
    QAction* m_waveFadeInAction = nullptr;
    QAction* m_waveFadeOutAction = nullptr;

    TMarkerNames m_markerNames[2];
    TRibbonPanel* m_audioFilePanel = nullptr;
    TRibbonPanel* m_signalPanel = nullptr;
    TRibbonPanel* m_importPanel = nullptr;
    TRibbonPanel* m_selectedClipPanel = nullptr;
    TRibbonPanel* m_superClipPanel = nullptr;
};

/// Gives the five external-editor commands the names of the editors they stand for, and disables those without one.
void RefreshExternalEditorActions();
void UpdateExternalEditorAction(int index, QAction* action);
/// "Edit Editor List...": leads to the options of the external editors.
QAction* CreateEditEditorListAction(QWidget* parent);
