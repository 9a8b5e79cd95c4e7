/*
 * Keeps a sorted list of pointers to all living settings and drives them through start-up and
 * quit. Constructors insert a setting at its place and the destructor takes it out; the static
 * passes walk the list forwards to load and backwards to save. Load() and Save() turn exceptions
 * into silence or false and leave the work to a switch over the kind, which calls stored
 * functions, virtual methods or the code for separate files. Chunk and top-level settings share
 * one global document per pass, while the others ignore it. LoadAll() has to come before any
 * separate file is saved, because it sets the folder.
 */
#include "base/settings/auto_setting.h"

#include "base/files/file.h"
#include "base/logging/log.h"

#include <algorithm>
#include <cstring>

namespace {

// Written as the root name by SaveAll() and demanded by OpenGlobalDocument(), so a change here
// makes existing documents count as foreign.
constexpr char kGlobalRootName[] = "GlobalObjects";
// LoadOwnFile() and SaveOwnFile() must agree on this name; a tagged file without the chunk is not
// read.
constexpr char kOwnFileChunk[] = "bas";

/// Built by the first setting, so it outlives all of them.
std::vector<TAutoSetting*>& Registry()
{
    static std::vector<TAutoSetting*> settings;
    return settings;
}

enum class EDirection { Forward, Backward };

/// Walks a copy, because loading or saving one setting may bring others into being or end them.
void ForEachSetting(EDirection direction, const std::function<void(TAutoSetting&)>& visit)
{
    std::vector<TAutoSetting*> settings = Registry();
    if (direction == EDirection::Backward)
        std::ranges::reverse(settings);
    for (TAutoSetting* setting : settings) {
        // Looks the pointer up by address before using it, so a setting destroyed earlier in the
        // pass is skipped. One created during the pass is not in the copy and has to wait for the
        // next pass.
        if (std::ranges::find(Registry(), setting) != Registry().end())
            visit(*setting);
    }
}

/// An empty stream when there is no file yet; null for a damaged or foreign one.
std::unique_ptr<TTaggedInputStream> OpenGlobalDocument(const TFileName& file)
{
    // The two results differ for chunk settings: with an empty stream their read functions still
    // run, with null they are not called and the state stays as it is.
    if (!TFile::Exists(file))
        return std::make_unique<TTaggedInputStream>();
    try {
        auto stream = std::make_unique<TTaggedInputStream>(ETaggedEncoding::Binary, file);
        return stream->RootName() == kGlobalRootName ? std::move(stream) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

} // namespace

struct TAutoSetting::TData {
    int order = 0;
    ESettingKind kind = ESettingKind::Location;
    unsigned flags = 0;
    bool modified = false;
    TAString name;
    TAString rootName;
    TAString title;
    TWString relativeFileName;
    TFileName folder;
    std::vector<std::function<void()>> releaseActions;

    // A setting has the pair of functions that its kind calls for, or none.
    TFileFunction loadFile, saveFile;
    TReadFunction read;
    TWriteFunction write;
    std::function<void(TTaggedInputStream*)> loadTopLevel;
    std::function<void(TTaggedOutputStream*)> saveTopLevel;

    // Relies on the numeric order of ESettingKind: Lifetime and the kinds after it take part in
    // every load and save pass. The kinds before it need a matching flag, so an own file with
    // flags 0x05 is loaded at start (0x05 & 0x01) and saved at quit (0x05 & 0x06). Early and
    // Location settings have no flags and stay out.
    bool TakesPartInPass(unsigned passFlags) const { return kind >= ESettingKind::Lifetime || (flags & passFlags); }
    // Only kSettingXml is looked at; without it the file is binary, whether or not kSettingBinary
    // is set.
    ETaggedEncoding Encoding() const { return flags & kSettingXml ? ETaggedEncoding::Xml : ETaggedEncoding::Binary; }
    TAString Description() const { return rootName + "/" + name + "/" + TAString(relativeFileName) + "/" + title; }
};

TAutoSetting::TAutoSetting(int order, const char* name, ESettingKind kind) : m_data(std::make_unique<TData>())
{
    m_data->order = order;
    m_data->kind = kind;
    m_data->name = name && *name ? name : "M____";
    // Inserts before the first setting that sorts higher, so the list is sorted at all times and
    // settings that compare equal keep the order of their construction. Order, kind and name must
    // be set before this line, because Compare() reads them.
    const auto follower = std::ranges::find_if(Registry(), [this](TAutoSetting* other) { return Compare(*other) < 0; });
    Registry().insert(follower, this);
}

TAutoSetting::TAutoSetting(int order, const char* name, TReadFunction load, TWriteFunction save)
    : TAutoSetting(order, name, ESettingKind::Chunk)
{
    m_data->read = std::move(load);
    m_data->write = std::move(save);
}

TAutoSetting::TAutoSetting(int order, const char* name, const char* rootName, const char* relativeName,
                           const char* title)
    : TAutoSetting(order, name, ESettingKind::Location)
{
    SetOwnFile(rootName, relativeName, title, 0);
}

TAutoSetting::TAutoSetting(int order, const char* name, TFileFunction load, TFileFunction save, const char* rootName,
                           const char* relativeName, const char* title, unsigned flags)
    : TAutoSetting(order, name, ESettingKind::OwnFile)
{
    SetOwnFile(rootName, relativeName, title, flags);
    m_data->loadFile = std::move(load);
    m_data->saveFile = std::move(save);
}

TAutoSetting::TAutoSetting(int order, const char* name, TReadFunction load, TWriteFunction save, const char* rootName,
                           const char* relativeName, const char* title, unsigned flags)
    : TAutoSetting(order, name, ESettingKind::OwnTaggedFile)
{
    SetOwnFile(rootName, relativeName, title, flags);
    m_data->read = std::move(load);
    m_data->write = std::move(save);
}

TAutoSetting::TAutoSetting(int order, const char* name, std::function<void()> create, std::function<void()> destroy)
    : TAutoSetting(order, name, ESettingKind::Object)
{
    // The wrapper drops the stream, so that Object can share the code path of TopLevel. An empty
    // function is not wrapped: the wrapper itself would not be empty, would pass the later test
    // and would throw when called.
    if (create)
        m_data->loadTopLevel = [create = std::move(create)](TTaggedInputStream*) { create(); };
    if (destroy)
        m_data->saveTopLevel = [destroy = std::move(destroy)](TTaggedOutputStream*) { destroy(); };
}

TAutoSetting::TAutoSetting(int order, const char* name, std::function<void(TTaggedInputStream*)> load,
                           std::function<void(TTaggedOutputStream*)> save)
    : TAutoSetting(order, name, ESettingKind::TopLevel)
{
    m_data->loadTopLevel = std::move(load);
    m_data->saveTopLevel = std::move(save);
}

TAutoSetting::~TAutoSetting()
{
    // Runs whatever no save has run yet, while the data still exists. The derived part of the
    // object is already gone, so an action must not rely on it.
    RunReleaseActions();
    std::erase(Registry(), this);
}

void TAutoSetting::SetOwnFile(const char* rootName, const char* relativeName, const char* title, unsigned flags)
{
    m_data->rootName = rootName;
    m_data->relativeFileName = relativeName;
    m_data->title = title;
    m_data->flags = flags;
}

const char* TAutoSetting::Name() const
{
    return m_data->name.c_str();
}

const char* TAutoSetting::RootName() const
{
    return m_data->rootName.c_str();
}

const char* TAutoSetting::Title() const
{
    return m_data->title.c_str();
}

const TWString& TAutoSetting::RelativeFileName() const
{
    return m_data->relativeFileName;
}

const TFileName& TAutoSetting::Folder() const
{
    return m_data->folder;
}

void TAutoSetting::SetFolder(const TFileName& folder)
{
    m_data->folder = folder;
}

TFileName TAutoSetting::FileName() const
{
    return TFileName(m_data->folder, m_data->relativeFileName);
}

bool TAutoSetting::IsModified() const
{
    return m_data->modified;
}

void TAutoSetting::SetModified(bool modified)
{
    m_data->modified = modified;
}

void TAutoSetting::AddReleaseAction(std::function<void()> action)
{
    m_data->releaseActions.push_back(std::move(action));
}

void TAutoSetting::RunReleaseActions()
{
    auto& actions = m_data->releaseActions;
    while (!actions.empty()) {
        // Taken off the list before the call, so it cannot run twice and may itself add actions.
        // With A and B added in that order B runs first; if B adds C, C runs before A.
        const std::function<void()> action = std::move(actions.back());
        actions.pop_back();
        action();
    }
}

// Sorts by order, then puts Early settings ahead of the others, then goes by name. Order 100 "Z"
// comes before 200 "A", and at 200 an Early "Z" comes before a Chunk "A". Names are compared byte
// by byte, so "Zoom" precedes "audio".
int TAutoSetting::Compare(const TAutoSetting& other) const
{
    if (m_data->order != other.m_data->order)
        return m_data->order < other.m_data->order ? -1 : 1;
    const bool early = m_data->kind == ESettingKind::Early;
    if (early != (other.m_data->kind == ESettingKind::Early))
        return early ? -1 : 1;
    return std::strcmp(Name(), other.Name());
}

void TAutoSetting::Load(TTaggedInputStream* stream)
{
    try {
        LoadByKind(stream);
    } catch (...) {
        // One bad setting must not cost the user the others; it keeps what its loader had set.
    }
}

void TAutoSetting::LoadByKind(TTaggedInputStream* stream)
{
    switch (m_data->kind) {
    case ESettingKind::Early:
    case ESettingKind::Lifetime: FreeInit(); break;
    case ESettingKind::Object:
    case ESettingKind::TopLevel:
        if (m_data->loadTopLevel)
            m_data->loadTopLevel(stream);
        break;
    case ESettingKind::Chunk:
        if (stream) {
            // Held in a variable so that it lives until the reading is done. A read function given
            // to the constructor takes precedence over the virtual method.
            const auto chunk = stream->Chunk(Name());
            m_data->read ? m_data->read(*stream) : ReadFromStream(*stream);
        }
        break;
    // Location, OwnFile and OwnTaggedFile end up here. A Location has no functions, so only its
    // modified mark is cleared.
    default: LoadOwnFile();
    }
}

void TAutoSetting::LoadOwnFile()
{
    // Cleared before the loader runs, so a loader that calls SetModified() keeps its mark.
    m_data->modified = false;
    const TFileName file = FileName();
    if (m_data->loadFile) {
        // Called even when the file does not exist, so the function has to cope with that itself;
        // only tagged files are checked first.
        m_data->loadFile(file, *this);
    } else if (m_data->read && TFile::Exists(file)) {
        TTaggedInputStream stream(m_data->Encoding(), file);
        if (stream.RootName() == RootName() && stream.EnterChunk(kOwnFileChunk))
            m_data->read(stream);
    }
}

bool TAutoSetting::Save(bool force, TTaggedOutputStream* stream)
{
    try {
        return SaveByKind(force, stream);
    } catch (...) {
        return false;
    }
}

bool TAutoSetting::SaveByKind(bool force, TTaggedOutputStream* stream)
{
    switch (m_data->kind) {
    // Returns without running the release actions, as separate files do below; theirs wait for the
    // destructor.
    case ESettingKind::Early: FreeDeinit(); return true;
    case ESettingKind::Lifetime: FreeDeinit(); break;
    case ESettingKind::Object:
    case ESettingKind::TopLevel:
        if (!m_data->saveTopLevel)
            return true;
        m_data->saveTopLevel(stream);
        break;
    case ESettingKind::Chunk: {
        // A chunk has nowhere to go without a document, so a plain Save() of such a setting
        // reports false.
        if (!stream)
            return false;
        const auto chunk = stream->Chunk(Name());
        m_data->write ? m_data->write(*stream) : WriteToStream(*stream);
        break;
    }
    // Having nothing to write counts as success: unforced and unmodified gives true without
    // touching the disk. Otherwise the result is that of SaveOwnFile().
    default: return !(force || m_data->modified) || SaveOwnFile();
    }
    RunReleaseActions();
    return true;
}

bool TAutoSetting::SaveOwnFile()
{
    // The folder is empty until it has been set, and then there is no place to write to.
    if (m_data->folder.IsEmpty())
        return false;
    // Until the file is safely written it is out of date, even if nobody has said so.
    m_data->modified = true;
    const TFileName file = FileName();
    TFile::CreateFolder(file.GetParent(), true);
    if (m_data->saveFile) {
        // There is no result to check: an exception skips the line that clears the mark, and
        // Save() turns it into false.
        m_data->saveFile(file, *this);
    } else if (m_data->write) {
        TTaggedOutputStream stream(m_data->Encoding(), RootName());
        stream.OpenChunk(kOwnFileChunk);
        m_data->write(stream);
        if (!stream.saveAs(file))
            return false;
    }
    m_data->modified = false;
    return true;
}

void TAutoSetting::InitEarlySettings()
{
    ForEachSetting(EDirection::Forward, [](TAutoSetting& setting) {
        if (setting.m_data->kind == ESettingKind::Early)
            setting.Load();
    });
}

void TAutoSetting::LoadAll(const TFileName& folder, const TWString& relativePath)
{
    // A loader may ask another setting for its file.
    for (TAutoSetting* setting : Registry())
        setting->SetFolder(folder);

    // May be null. The pass goes on regardless, since settings with files of their own and objects
    // do not need the document.
    const auto stream = OpenGlobalDocument(TFileName(folder, relativePath));
    ForEachSetting(EDirection::Forward, [&stream](TAutoSetting& setting) {
        if (!setting.m_data->TakesPartInPass(kSettingLoadAtStart))
            return;
        qCInfo(LogCategoryStartup) << "Loading Auto Setting:" << setting.m_data->Description();
        setting.Load(stream.get());
        // Also logged when the loader threw, because Load() swallows that. A "Loading" line
        // without this one means that the loader never came back.
        qCInfo(LogCategoryStartup) << "Loaded" << setting.m_data->Description();
    });
}

void TAutoSetting::SaveAll(const TFileName& folder, const TWString& relativePath, bool writeDocument)
{
    // With no settings left, an existing document is kept and not replaced by an empty one.
    if (Registry().empty())
        return;

    TTaggedOutputStream stream(ETaggedEncoding::Binary, kGlobalRootName);
    ForEachSetting(EDirection::Backward, [&stream](TAutoSetting& setting) {
        if (!setting.m_data->TakesPartInPass(kSettingSaveAtQuit | kSettingAlwaysSaveAtQuit))
            return;
        qCInfo(LogCategoryQuitting) << "Saving auto Setting:" << setting.m_data->Description();
        // The flag becomes the force argument: 0x04 writes the file each time, while 0x02 alone
        // lets the setting in but writes only if it is modified. Kinds without a file ignore the
        // argument.
        setting.Save(setting.m_data->flags & kSettingAlwaysSaveAtQuit, &stream);
        qCInfo(LogCategoryQuitting) << "Saved";
    });

    // A failure has been logged, and at quit there is nobody left to tell.
    const TFileName file(folder, relativePath);
    // Without writeDocument the chunks have still been collected and objects have been ended; only
    // the result is dropped.
    if (writeDocument && !file.IsEmpty())
        (void)stream.saveAs(file, false);
}

void TAutoSetting::DeinitEarlySettings()
{
    ForEachSetting(EDirection::Backward, [](TAutoSetting& setting) {
        if (setting.m_data->kind == ESettingKind::Early)
            setting.Save(false);
    });
    // Settings destroyed after this find nothing to erase, and a later pass has nothing to visit.
    Registry().clear();
}
