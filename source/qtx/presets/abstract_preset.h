#pragma once

#include "base/file_names/file_name.h"
#include "base/streams/tagged_stream.h"
#include "qtx/presets/preset_load.h"

#include <QCoreApplication>
#include <QDateTime>

#include <memory>

class QMenu;
class QPoint;
class QWidget;
class TActionRegistry;
class TAutoSetting;
class TFileNameList;
struct TMenuAndBarBuilderHelper;
struct TSavePresetRequest;

/// The base of every settings record that can be stored as a named preset. It knows the kind's tag and folder, the
/// file that the values came from (the current file), a title, and whether the values still match that file.
///
/// A subclass supplies six operations; most get them all from TPresetOf (preset_of.h). One thread uses a preset at a
/// time and a copy may be handed to a worker, but listing and all that shows a window belong to the main thread.
/// Construction needs no application object.
class TAbstractPreset {
    Q_DECLARE_TR_FUNCTIONS(TAbstractPreset)

public:
    /// The results of ap_compare.
    enum EComparison : int { kSame = 0, kDifferent = 1, kOtherKind = 2 };

    static constexpr int kTempPresetCount = 5;

    virtual ~TAbstractPreset();

    // Identity

    /// The root name of the kind's files.
    const TAString& GetTag() const { return m_tag; }
    const TAString& GetExtension() const { return m_extension; }
    /// Relative to the settings folder, such as "Presets/Audio Clip Envelopes".
    const TFileName& GetRelativeFolder() const { return m_relativeFolder; }
    /// A change detaches the preset from its file. No extension means "dat".
    void SetIdentity(const TAString& tag, const TFileName& folder, const char* extension = nullptr);
    /// Returns whether it changed, and touches nothing else.
    bool SetExtension(const char* extension);

    /// When not empty, it stands in for the settings folder.
    const TFileName& GetRootOverride() const { return m_rootOverride; }
    void SetRootOverride(const TFileName& root) { m_rootOverride = root; }
    ETaggedEncoding GetFileEncoding() const { return m_encoding; }
    void SetFileEncoding(ETaggedEncoding encoding) { m_encoding = encoding; }
    /// Without this a service or one-shot run writes no file.
    void SetWriteInRestrictedModes(bool allowed) { m_writeInRestrictedModes = allowed; }

    // Current file and title

    const TFileName& GetCurrentFile() const { return m_currentFile; }
    /// Leaves the title as it is.
    void SetCurrentFile(const TFileName& file);
    /// Clears the current file and calls ap_dropReference; leaves the title as it is.
    void ForgetFile();
    const QDateTime& GetModificationDate() const { return m_modificationDate; }
    bool IsLastUsedLoaded() const { return m_lastUsedLoaded; }

    void SetTitle(const QString& title) { m_title = title; }
    /// With `search`, values without a file are looked for among the stored presets, and tied to the one that matches.
    void UpdateTitle(bool search);

    // What a subclass must supply

    /// An EComparison of the subclass's own values.
    virtual int ap_compare(const TAbstractPreset& other, int flags = 0) const = 0;
    virtual std::unique_ptr<TAbstractPreset> ap_clone() const = 0;
    /// An object of the same class with its default values. `status`, which may be null, is set to 0.
    virtual std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const = 0;
    /// Assigns a default object to this one, the fields of the base included.
    virtual bool ap_resetToDefault(int context = 0, int reserved = 0) = 0;
    /// Opens the chunk, calls WriteBase and writes the values.
    virtual void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const = 0;
    /// The counterpart. False, with nothing changed, when the chunk is missing; a missing value stays as it is.
    virtual bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) = 0;

    // What a subclass may change

    /// Whether "Save" is offered although the values equal the file.
    virtual bool ap_canSaveUnchanged() const { return false; }
    /// `result` receives the EComparison. A file that is gone counts as holding the defaults.
    virtual bool ap_differsFromFile(int* result = nullptr) const;
    /// Absolute.
    virtual TFileName ap_presetFolder() const;
    virtual QString ap_lastFileName(const QString& context) const;
    /// Decorated, it ends with " *" while the values differ from the file.
    virtual QString ap_title(bool decorate);
    virtual QString ap_titleText() const { return m_title; }
    /// The values in words, for a preset without a file.
    virtual QString ap_contentsToTitle() const { return {}; }
    /// An invalid preset has no title.
    virtual bool ap_isValid() const { return true; }
    /// The title of the default values.
    virtual QString ap_defaultName() const;
    /// The title of values that are neither stored nor the default.
    virtual QString ap_fallbackTitle() const { return {}; }
    /// With `adopt` the file becomes the current file. A failure, which may leave some values changed, is shown to
    /// the user with `report` and kLoadByUser.
    virtual bool ap_readFile(const TFileName& file, bool adopt, FPresetLoadContexts flags, bool report);
    /// The last chance to fetch the values from the requester, which may be null. False cancels the write.
    virtual bool ap_aboutToSave(QObject* requester);
    /// Sets the request's chosen file; false when there is none that may be written.
    virtual bool ap_askSaveFile(QWidget* parent, const char* extension, const TFileName& presetFolder,
                                const QString& proposedName, TSavePresetRequest& request);
    /// `saveMode` is true for the files that the program names itself. False when nothing was written.
    virtual bool ap_writeFile(QObject* requester, const TFileName& file, bool saveMode, bool adopt);
    /// The files of a foreign kind are what ap_writeBytes makes and ap_readBytes takes.
    virtual bool ap_isForeignFormat() const { return false; }
    virtual bool ap_writeBytes(QByteArray& out) const;
    virtual bool ap_readBytes(const QByteArray& in);
    /// Whether default values may be titled with the default name.
    virtual bool ap_canBeDefault() const { return true; }
    /// A search sets `file` to the matching preset, or clears it.
    virtual QString ap_makeTitle(bool search, TFileName& file) const;
    /// True when no title is to be made up for values without a file.
    virtual bool ap_isUntitled() const { return false; }
    virtual void ap_clearContents() {}
    /// Forgets what the current file holds; it is read again when it is needed.
    virtual void ap_dropReference();
    virtual void ap_titleChanged(const QString& title);

    // Files and folders (preset_files.cpp). The factory's are never written.

    TFileName GetFactoryRoot() const;
    TFileName GetFactoryFolder() const;
    TFileName GetFactoryDefaultFile() const;
    TFileName GetDefaultPresetFile() const;
    TFileName GetLastPresetFile(const QString& context = {}) const;
    TFileName GetTempPresetFile(int slot) const;
    TFileName MakeNumberedPresetFile(int number) const;
    bool IsFactoryPreset() const;

    /// The name of the current file that survives a move of the settings: "Live/A.dat" or "%factory%/B.dat".
    TFileName GetPortableFileName() const;
    /// The file that such a name stands for. The extension is added where it is missing.
    TFileName MakePresetFilePath(const TFileName& name) const;

    void WriteBase(TTaggedOutputStream& out, int flags, const char* tag = "bas", int index = 0) const;
    /// The current file becomes the one that was current at the time of writing, if it still exists.
    bool ReadBase(TTaggedInputStream& in, int flags, const char* tag = "bas", int index = 0);

    /// Reads the last-used values, once unless forced. The empty context falls back on the factory default.
    bool LoadLast(bool force = false, const QString& context = {});
    bool SaveLast(QObject* requester = nullptr, const QString& context = {});
    bool LoadDefault();
    bool SaveDefault(QObject* requester = nullptr);
    void RemoveDefault() const;
    bool HasDefault() const;

    /// Reads a preset by its absolute or portable name, and makes that the current file.
    bool LoadPresetFile(const TFileName& name, FPresetLoadContexts flags, bool report);
    /// The same with ".dat" added where it is missing.
    bool OpenFile(const QString& path, FPresetLoadContexts flags, bool report);

    /// Empty for a missing file. Throws TException for a damaged one.
    static TAString ReadRootName(const TFileName& file, ETaggedEncoding encoding = ETaggedEncoding::Binary);

    // Lists and saving under a name (preset_lists.cpp)

    /// The presets in the folder and below it, without the program's own files.
    void ListPresetFiles(TFileNameList& list, bool relative = true, bool useCache = true) const;
    bool HasPresetFiles() const;
    /// The title of a stored preset with these values, else the default name or the fallback title.
    QString FindMatchingPreset(TFileName* file = nullptr) const;

    /// Asks for a name and writes the file, which becomes the current one.
    bool SaveAs(QWidget* parent, TSavePresetRequest& request, const QString& proposedName);
    /// The folder of the current file, else the fallback, else the preset folder: the first that is the user's.
    TFileName GetSaveFolder(const TFileName& fallback) const;
    /// Tells the user when the file lies outside the folder.
    static bool CheckValidPresetPath(const TFileName& presetFolder, const TFileName& chosenFile);

    // Menus (preset_menus.cpp)

    /// Lists the preset's files, when one is given, and adds them as AddPresetFilesToMenu does. `list` may be null.
    /// To list the factory's presets, hold a TScopedFactoryRoot (preset_menus.h).
    static int PopulatePresetMenu(TMenuAndBarBuilderHelper& target, const TAbstractPreset* preset, TFileNameList* list,
                                  TActionRegistry* registry, int idBase, bool factory);
    /// One entry for each file, numbered from `idBase`, with folders as sub-menus. Returns the number of entries.
    static int AddPresetFilesToMenu(TMenuAndBarBuilderHelper& target, const TAbstractPreset* preset,
                                    TFileNameList& list, TActionRegistry* registry, int idBase, bool factory);
    /// Shows the kind's presets at a global position and reads the chosen one.
    bool ChoosePresetFromMenu(QWidget* parent, const QPoint& position);
    void AddTemporaryStoreMenus(QMenu* menu) const;
    /// Reads the user's preset of that name, else the factory's, and stores it as the last used.
    bool ApplyQuickPreset(QObject* requester, const QString& name);
    void ExplorePresetFolder() const;

protected:
    /// For a subclass that calls SetIdentity later.
    TAbstractPreset();
    /// Takes the setting's root name and relative file name.
    explicit TAbstractPreset(const TAutoSetting& location);
    /// The folder is Latin-1.
    TAbstractPreset(const char* tag, const char* folder, const TFileName& rootOverride = {});
    TAbstractPreset(const QString& tag, const QString& folder, const TFileName& rootOverride = {});
    TAbstractPreset(const TAbstractPreset&);
    TAbstractPreset(TAbstractPreset&&) noexcept;
    TAbstractPreset& operator=(const TAbstractPreset&);
    TAbstractPreset& operator=(TAbstractPreset&&) noexcept;

    /// Makes the file, which holds the present values, the current one.
    void AdoptFile(const TFileName& file);

private:
    std::unique_ptr<TAbstractPreset> CreateBlank() const;
    bool ReadValues(const TFileName& file, FPresetLoadContexts flags);
    bool MatchInFolder(const TFileName& folder, bool skipOwnFiles, TFileName* file, QString& title) const;

    TAString m_extension;
    TAString m_tag;
    TFileName m_currentFile;
    QString m_title;
    TFileName m_rootOverride;
    mutable QDateTime m_modificationDate = QDateTime::currentDateTime();
    TFileName m_relativeFolder;
    ETaggedEncoding m_encoding = ETaggedEncoding::Binary;
    bool m_lastUsedLoaded = false;
    bool m_writeInRestrictedModes = false;
    /// What the current file holds; made on demand.
    mutable std::shared_ptr<const TAbstractPreset> m_reference;
};
