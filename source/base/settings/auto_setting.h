#pragma once

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <concepts>
#include <functional>
#include <memory>

enum class ESettingKind {
    Location = 0,      ///< Only names a file or folder below the settings folder.
    Early = 1,         ///< FreeInit() before anything else starts, FreeDeinit() after everything has ended.
    OwnFile = 2,       ///< A file in a format of the owner's.
    OwnTaggedFile = 3, ///< A tagged file.
    Lifetime = 4,      ///< FreeInit() when the settings are loaded, FreeDeinit() when they are saved.
    Object = 5,        ///< The same with two functions.
    TopLevel = 6,      ///< Two functions that work at the top level of the global document.
    Chunk = 7,         ///< A chunk of the global document, named after the setting.
};

/// For settings with a file of their own; all others are always loaded and saved.
enum ESettingFlag : unsigned {
    kSettingLoadAtStart = 0x01,
    kSettingSaveAtQuit = 0x02, ///< When modified.
    kSettingAlwaysSaveAtQuit = 0x04,
    kSettingOwnerFlag = 0x08, ///< Means nothing to the registry.
    kSettingBinary = 0x10,
    kSettingXml = 0x20,
};

/// State that lasts from one run to the next, or an object that lives from start-up to quit. Defining a static
/// setting is all it takes: it registers itself, is loaded in the order of (order, name) and saved in the reverse
/// order. Most settings have the order 200; the few that others build on have 100 to 102. Main thread only.
///
///     TAutoSetting gMeterSetting(200, "Meter", [](auto& stream) {
///         stream.Field(gPeakHold, "hold");
///         stream.Field(gFalloff, "fall");
///     });
///
/// A setting with more to it derives from this class and overrides the operations of its kind.
class TAutoSetting {
public:
    using TFileFunction = std::function<void(const TFileName& file, TAutoSetting& setting)>;
    using TReadFunction = std::function<void(TTaggedInputStream&)>;
    using TWriteFunction = std::function<void(TTaggedOutputStream&)>;

    /// For derived classes: Chunk, Lifetime or Early.
    TAutoSetting(int order, const char* name, ESettingKind kind = ESettingKind::Chunk);
    /// Chunk.
    TAutoSetting(int order, const char* name, TReadFunction load, TWriteFunction save);
    /// Chunk, with one function for both directions.
    template <std::invocable<TTaggedInputStream&> Fields>
    TAutoSetting(int order, const char* name, Fields fields)
        : TAutoSetting(order, name, TReadFunction(fields), TWriteFunction(fields))
    {
    }
    /// Location.
    TAutoSetting(int order, const char* name, const char* rootName, const char* relativeName, const char* title);
    /// OwnFile. The save function reports a failure by throwing.
    TAutoSetting(int order, const char* name, TFileFunction load, TFileFunction save, const char* rootName,
                 const char* relativeName, const char* title, unsigned flags);
    /// OwnTaggedFile.
    TAutoSetting(int order, const char* name, TReadFunction load, TWriteFunction save, const char* rootName,
                 const char* relativeName, const char* title, unsigned flags);
    /// Object.
    TAutoSetting(int order, const char* name, std::function<void()> create, std::function<void()> destroy);
    /// TopLevel. The stream is null when there is no usable document.
    TAutoSetting(int order, const char* name, std::function<void(TTaggedInputStream*)> load,
                 std::function<void(TTaggedOutputStream*)> save);
    virtual ~TAutoSetting();

    TAutoSetting(const TAutoSetting&) = delete;
    TAutoSetting& operator=(const TAutoSetting&) = delete;

    const char* Name() const;
    const char* RootName() const;
    const char* Title() const;
    const TWString& RelativeFileName() const;
    /// The settings folder; empty until LoadAll().
    const TFileName& Folder() const;
    void SetFolder(const TFileName& folder);
    /// The folder joined with the relative name.
    TFileName FileName() const;

    /// Whether a file of the setting's own needs writing. A failed save leaves it set.
    bool IsModified() const;
    void SetModified(bool modified = true);

    /// Runs once, after the setting has been saved or when it is destroyed; the latest first. It must not throw.
    void AddReleaseAction(std::function<void()> action);

    /// Neither throws. Save(true) writes a setting's own file at once, and tells whether that succeeded.
    void Load(TTaggedInputStream* stream = nullptr);
    bool Save(bool force, TTaggedOutputStream* stream = nullptr);

    /// The order of the registry.
    int Compare(const TAutoSetting& other) const;

    /// The four passes over the registry, in the order in which a run makes them.
    static void InitEarlySettings();
    static void LoadAll(const TFileName& folder, const TWString& relativePath);
    /// A background service or one-shot run lets the settings save but does not write the global document.
    static void SaveAll(const TFileName& folder, const TWString& relativePath, bool writeDocument = true);
    /// Leaves the registry empty.
    static void DeinitEarlySettings();

protected:
    /// When the chunk is missing this runs all the same, and every read gives its default.
    virtual void ReadFromStream(TTaggedInputStream&) {}
    virtual void WriteToStream(TTaggedOutputStream&) {}
    virtual void FreeInit() {}
    virtual void FreeDeinit() {}

private:
    struct TData;

    void SetOwnFile(const char* rootName, const char* relativeName, const char* title, unsigned flags);
    void LoadByKind(TTaggedInputStream* stream);
    void LoadOwnFile();
    bool SaveByKind(bool force, TTaggedOutputStream* stream);
    bool SaveOwnFile();
    void RunReleaseActions();

    std::unique_ptr<TData> m_data;
};
