/*
 * Finds, reads and writes the files of a preset. The path methods combine a root, the relative
 * folder of the kind and a fixed or given name. The loading methods go through ap_readFile and
 * ReadValues, the saving ones through ap_writeFile and WriteBytes, and tagged or foreign contents
 * are told apart only inside those. They share the current file, which says where the values
 * belong: reading may replace it with an origin stored in the file, so callers that need a certain
 * value set it again afterwards.
 */
#include "qtx/presets/abstract_preset.h"

#include "base/core/exception.h"
#include "base/file_names/file_name_list_cache.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/application.h"
#include "qtx/application/run_modes.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/presets/preset_file_names.h"

namespace {

constexpr char kResourceRoot[] = ":/";
constexpr char kContentsTag[] = "pre";

TFileName GetAppFolder(EAppFolder folder)
{
    return TApplication::GetInstance()->GetSettings().GetFolder(folder);
}

TFileName WithExtension(TFileName name, const char* extension)
{
    name.SetExtensionA(extension, extension);
    return name;
}

bool WriteBytes(const TFileName& file, const QByteArray& bytes, bool saveMode)
{
    try {
        // Creating the folder is inside the try block, so an exception from it is handled like a
        // failed write.
        TFile::CreateFolder(file.GetParent(), true);
        TFile::SaveFile(file, bytes.constData(), bytes.size(), nullptr, saveMode);
        return true;
    } catch (const TException& exception) {
        // Last-used values are written whenever a dialog closes, without the user having asked for it.
        if (!file.GetFileName().StartsWith(kAnyLastPresetPrefix))
            TApplication::GetInstance()->WarnUser(exception);
        return false;
    }
}

} // namespace

// An override replaces only the root; the relative folder of the kind is appended either way.
TFileName TAbstractPreset::ap_presetFolder() const
{
    return {m_rootOverride.IsEmpty() ? GetAppFolder(kActiveSettingsFolder) : m_rootOverride, m_relativeFolder};
}

TFileName TAbstractPreset::GetFactoryRoot() const
{
    // Without the check for an empty relative folder, the test would look at the resource root
    // itself instead of a folder of this kind.
    const bool builtIn = !m_relativeFolder.IsEmpty() && TFile::IsFolder(TFileName(kResourceRoot, m_relativeFolder));
    return builtIn ? TFileName(kResourceRoot) : GetAppFolder(kFactoryPresetsFolder);
}

TFileName TAbstractPreset::GetFactoryFolder() const
{
    return {GetFactoryRoot(), m_relativeFolder};
}

// Looks only in the built-in resources, even when GetFactoryRoot chooses the folder on disk. A
// relative folder "gain" gives ":/gain/defFactory.dat".
TFileName TAbstractPreset::GetFactoryDefaultFile() const
{
    return WithExtension({kResourceRoot, m_relativeFolder, kFactoryDefaultName}, kStandardPresetExtension);
}

TFileName TAbstractPreset::GetDefaultPresetFile() const
{
    return {ap_presetFolder(), kDefaultPresetName};
}

// The context "Mix" gives ".__last__Mix"; an empty context gives the bare prefix.
QString TAbstractPreset::ap_lastFileName(const QString& context) const
{
    return kLastPresetPrefix + context;
}

TFileName TAbstractPreset::GetLastPresetFile(const QString& context) const
{
    return {ap_presetFolder(), ap_lastFileName(context)};
}

TFileName TAbstractPreset::GetTempPresetFile(int slot) const
{
    return {ap_presetFolder(), kTempPresetPrefix + QString::number(slot)};
}

// Only builds the path; whether that number is already taken is for the caller to check.
TFileName TAbstractPreset::MakeNumberedPresetFile(int number) const
{
    return {ap_presetFolder(), QString("Preset-%1.dat").arg(number)};
}

// Tests against the whole factory root, not just this kind's folder beneath it. A preset without a
// current file is never a factory preset.
bool TAbstractPreset::IsFactoryPreset() const
{
    if (m_currentFile.IsEmpty())
        return false;
    const TFileName root = GetFactoryRoot();
    return TFile::IsFolder(root) && m_currentFile.GetParent().IsInside(root);
}

// The counterpart of MakePresetFilePath: a factory file gets the macro in place of its folder, so
// the name does not depend on where the factory presets are.
TFileName TAbstractPreset::GetPortableFileName() const
{
    const TFileName factoryFolder = GetFactoryFolder();
    if (m_currentFile.IsInside(factoryFolder))
        return {kFactoryFolderMacro, factoryFolder.GetRelativePath(m_currentFile)};
    return ap_presetFolder().GetRelativePath(m_currentFile, TFileName::kTargetIfUnrelated);
}

TFileName TAbstractPreset::MakePresetFilePath(const TFileName& name) const
{
    TFileName relative = WithExtension(name, m_extension.c_str());
    if (!relative.StartsWithWord(kFactoryFolderMacro))
        return {ap_presetFolder(), relative};
    // The sizeof counts the terminating null, which here makes up for the separator: 9 characters
    // plus 1 is 10. In "%factory%/Soft.dat" the '%' is found at 0, so the range starts at 10 and
    // leaves "Soft.dat".
    const int macroAndSeparator = sizeof kFactoryFolderMacro;
    return {GetFactoryFolder(), relative.GetRange(relative.FindChar('%') + macroAndSeparator)};
}

void TAbstractPreset::WriteBase(TTaggedOutputStream& out, int, const char* tag, int index) const
{
    const auto chunk = out.Chunk(tag, index);
    // Stored relative to the preset folder, so the link to the origin still resolves after the
    // whole folder has moved. ReadBase looks for the same three tags.
    out.WriteWideString(ap_presetFolder().GetRelativePath(m_currentFile, TFileName::kTargetIfUnrelated), "ofn");
    out.WriteQString(m_title, "tit");
    m_modificationDate = QDateTime::currentDateTime();
    out.WriteQDateTime(m_modificationDate, "mdt");
}

bool TAbstractPreset::ReadBase(TTaggedInputStream& in, int, const char* tag, int index)
{
    const auto chunk = in.Chunk(tag, index);
    if (!chunk)
        return false;

    TFileName origin = in.ReadWideString(m_currentFile.c_str(), "ofn");
    // Resource paths are complete already; others are resolved against the preset folder, undoing
    // what WriteBase did.
    if (!origin.IsEmpty() && !origin.StartsWith(kResourceRoot))
        origin = ap_presetFolder().Resolve(origin);
    // An origin that no longer exists leaves the preset without a current file.
    SetCurrentFile(TFile::Exists(origin) ? origin : TFileName());
    m_title = in.ReadQString({}, "tit");
    in.ReadQDateTime(m_modificationDate, "mdt");
    UpdateTitle(false);
    return true;
}

// False for a missing file, a foreign root name, contents that are refused or an exception.
// Foreign formats have no root name to compare, so their bytes go straight to ap_readBytes.
bool TAbstractPreset::ReadValues(const TFileName& file, FPresetLoadContexts flags)
{
    if (!TFile::Exists(file))
        return false;
    try {
        if (ap_isForeignFormat())
            return ap_readBytes(TFile::LoadBytes(file));
        TTaggedInputStream in(m_encoding, file);
        // The root name is compared first, so a file of another kind is turned down before its
        // contents touch any value.
        return m_tag == in.RootName() && ap_readContents(in, flags, kContentsTag, 0);
    } catch (const TException& exception) {
        // A search reads every file of the kind; one that is damaged is no reason to disturb the user each time.
        if (!(flags & kLoadWithoutAdopting))
            TApplication::GetInstance()->WarnUser(exception);
        return false;
    }
}

bool TAbstractPreset::ap_readFile(const TFileName& file, bool adopt, FPresetLoadContexts flags, bool report)
{
    // The argument may be the current file, which reading changes.
    const TFileName source = file;
    if (!ReadValues(source, flags)) {
        // The message needs both the caller's wish and a load started by the user.
        if (report && (flags & kLoadByUser)) {
            ShowWarningMessage(
                tr("The following preset could not be found or is damaged:\n\n%1").arg(source.ToQuotedQString()));
        }
        return false;
    }
    if (adopt && !(flags & kLoadWithoutAdopting))
        AdoptFile(source);
    return true;
}

bool TAbstractPreset::ap_writeFile(QObject* requester, const TFileName& file, bool saveMode, bool adopt)
{
    const TFileName target = file;
    // The order matters: when writing is barred without a user interface, ap_aboutToSave is not
    // even called.
    if ((!m_writeInRestrictedModes && !RunsWithUserInterface()) || !ap_aboutToSave(requester))
        return false;

    // The contents are built completely in memory first, so a failure while producing them leaves
    // the file on disk untouched.
    QByteArray bytes;
    if (!ap_isForeignFormat()) {
        TTaggedOutputStream out(m_encoding, m_tag.c_str());
        ap_writeContents(out, 0, kContentsTag, 0);
        bytes = out.ToByteArray();
    } else if (!ap_writeBytes(bytes)) {
        return false;
    }
    if (!WriteBytes(target, bytes, saveMode))
        return false;

    // The write may have added a file, which a cached list of the folder would not show.
    InvalidateCachedFileNameList(ap_presetFolder());
    if (adopt)
        AdoptFile(target);
    return true;
}

// Reads once and then returns true until forced. The flag does not record the context, so loading
// another context after a success needs `force`.
bool TAbstractPreset::LoadLast(bool force, const QString& context)
{
    if (force)
        m_lastUsedLoaded = false;
    if (m_lastUsedLoaded)
        return true;

    TFileName file = GetLastPresetFile(context);
    // Only the empty context falls back to the factory default; a named context without a file
    // fails to load.
    if (context.isEmpty() && !TFile::Exists(file))
        file = GetFactoryDefaultFile();
    m_lastUsedLoaded = ap_readFile(file, false, kLoadLastUsed, false);
    if (!m_lastUsedLoaded)
        UpdateTitle(true);
    return m_lastUsedLoaded;
}

// Does not adopt the file, so the current file stays the preset that the user chose.
bool TAbstractPreset::SaveLast(QObject* requester, const QString& context)
{
    return ap_writeFile(requester, GetLastPresetFile(context), true, false);
}

bool TAbstractPreset::LoadDefault()
{
    return ap_readFile(GetDefaultPresetFile(), false, kLoadQuiet, true);
}

bool TAbstractPreset::SaveDefault(QObject* requester)
{
    if (!ap_writeFile(requester, GetDefaultPresetFile(), true, false))
        return false;
    // The values now belong to the default, so they are no longer tied to the preset they came
    // from.
    SetCurrentFile({});
    return true;
}

void TAbstractPreset::RemoveDefault() const
{
    TFile::Remove(GetDefaultPresetFile(), false);
}

bool TAbstractPreset::HasDefault() const
{
    return TFile::Exists(GetDefaultPresetFile());
}

bool TAbstractPreset::LoadPresetFile(const TFileName& name, FPresetLoadContexts flags, bool report)
{
    // An absolute path to an existing file is used as it stands; other names get the extension of
    // the kind and are placed in the preset or factory folder.
    const TFileName file = name.IsAbsolute() && TFile::Exists(name) ? name : MakePresetFilePath(name);
    // Set before reading because ReadBase takes the current file as the origin when the file
    // stores none. A failed read does not bring back the previous one.
    SetCurrentFile(file);
    if (!ap_readFile(file, false, flags, report))
        return false;
    // The file remembers the preset that it was derived from, which a later "Save" must not overwrite.
    SetCurrentFile(file);
    UpdateTitle(false);
    return true;
}

bool TAbstractPreset::OpenFile(const QString& path, FPresetLoadContexts flags, bool report)
{
    // The extension is set before LoadPresetFile tests for existence, so an absolute path given
    // without it is still found.
    return LoadPresetFile(WithExtension(path, kStandardPresetExtension), flags, report);
}

// Tells the kind of a file without reading its contents into a preset. A missing file gives an
// empty name; exceptions from the stream reach the caller, unlike in ReadValues.
TAString TAbstractPreset::ReadRootName(const TFileName& file, ETaggedEncoding encoding)
{
    return TFile::Exists(file) ? TAString(TTaggedInputStream(encoding, file).RootName()) : TAString();
}
