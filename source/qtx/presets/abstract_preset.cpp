/*
 * Ties a set of values to the preset file they came from and tells whether they still match it.
 * m_reference holds what that file contains: setting another file drops it, and the next
 * comparison makes it again. ap_title builds on that comparison, which the subclass's ap_compare
 * carries out. Copies of a preset share the reference, which is const.
 */
#include "qtx/presets/abstract_preset.h"

#include "base/files/file.h"
#include "base/settings/auto_setting.h"
#include "qtx/application/application.h"
#include "qtx/presets/preset_file_names.h"
#include "qtx/style/texts/common_texts.h"

TAbstractPreset::TAbstractPreset() = default;

TAbstractPreset::TAbstractPreset(const TAutoSetting& location)
{
    // During construction the title update inside reaches the virtual methods of this class, not
    // the subclass's, and leaves the title empty.
    SetIdentity(location.RootName(), location.RelativeFileName());
}

TAbstractPreset::TAbstractPreset(const char* tag, const char* folder, const TFileName& rootOverride)
    : m_rootOverride(rootOverride)
{
    SetIdentity(tag, TWString::FromLatin1(folder));
}

TAbstractPreset::TAbstractPreset(const QString& tag, const QString& folder, const TFileName& rootOverride)
    : m_rootOverride(rootOverride)
{
    SetIdentity(tag.toUtf8(), folder);
}

TAbstractPreset::TAbstractPreset(const TAbstractPreset&) = default;
TAbstractPreset::TAbstractPreset(TAbstractPreset&&) noexcept = default;
TAbstractPreset& TAbstractPreset::operator=(const TAbstractPreset&) = default;
TAbstractPreset& TAbstractPreset::operator=(TAbstractPreset&&) noexcept = default;
TAbstractPreset::~TAbstractPreset() = default;

void TAbstractPreset::SetIdentity(const TAString& tag, const TFileName& folder, const char* extension)
{
    const bool otherTag = tag != m_tag;
    const bool otherFolder = folder.CompareText(m_relativeFolder, false) != 0;
    // Called before the branch and not within its condition, because it also stores the extension
    // and must run even when the tag differs.
    const bool otherExtension = SetExtension(extension);
    m_tag = tag;
    if (otherFolder)
        m_relativeFolder = folder;
    if (otherTag || otherFolder || otherExtension) {
        SetCurrentFile({});
        UpdateTitle(false);
    }
}

bool TAbstractPreset::SetExtension(const char* extension)
{
    const TAString wanted = extension && *extension ? extension : kStandardPresetExtension;
    return std::exchange(m_extension, wanted) != wanted;
}

void TAbstractPreset::SetCurrentFile(const TFileName& file)
{
    // Setting the same file again keeps the reference and saves reading the file anew.
    if (file.IsEmpty() || file != m_currentFile)
        m_reference.reset();
    m_currentFile = file;
}

void TAbstractPreset::ForgetFile()
{
    m_currentFile.Clear();
    // Goes through the virtual method, unlike SetCurrentFile, so that an override takes part.
    ap_dropReference();
}

void TAbstractPreset::AdoptFile(const TFileName& file)
{
    m_currentFile = file;
    // Otherwise the clone would keep every earlier reference alive.
    m_reference.reset();
    // The values are those of the file, so a clone can serve as the reference without reading the
    // file back.
    m_reference = ap_clone();
    UpdateTitle(false);
}

void TAbstractPreset::UpdateTitle(bool search)
{
    // ap_makeTitle is const, so it reports a preset found by a search through this copy.
    TFileName file = m_currentFile;
    m_title = ap_makeTitle(search, file);
    if (file != m_currentFile)
        SetCurrentFile(file);
    ap_titleChanged(m_title);
}

QString TAbstractPreset::ap_makeTitle(bool search, TFileName& file) const
{
    if (!ap_isValid())
        return {};
    // A current file that exists settles the title, even when a search is wanted.
    if (!m_currentFile.IsEmpty() && TFile::Exists(m_currentFile))
        return m_currentFile.GetFileName(false);
    if (ap_isUntitled())
        return {};
    const QString stored = search ? FindMatchingPreset(&file) : QString();
    return stored.isEmpty() ? ap_contentsToTitle() : stored;
}

QString TAbstractPreset::ap_title(bool decorate)
{
    QString text = ap_titleText();
    if (text.isEmpty())
        text = m_currentFile.GetFileName(false);

    int comparison = kSame;
    // An undecorated title needs no comparison and therefore reads no file.
    if (!decorate || !ap_differsFromFile(&comparison))
        return text;
    // Values of another kind give up the file and get a new title. Those that are merely different
    // keep the name, as in "Warm *".
    if (comparison == kOtherKind && m_reference) {
        SetCurrentFile({});
        UpdateTitle(false);
        text = ap_titleText();
    }
    return text + " *";
}

/// Default values that can read this preset's files.
std::unique_ptr<TAbstractPreset> TAbstractPreset::CreateBlank() const
{
    int status = 0;
    std::unique_ptr<TAbstractPreset> blank = ap_createDefault(0, &status);
    // The default object has the identity its class gives it, while this one's may have been
    // changed by SetIdentity.
    blank->m_extension = m_extension;
    blank->m_tag = m_tag;
    return blank;
}

bool TAbstractPreset::ap_differsFromFile(int* result) const
{
    // The file is read once and the result kept, even when reading fails. For a missing file
    // `stored` keeps its defaults. With neither file nor reference the values count as the same.
    if (!m_reference && !m_currentFile.IsEmpty()) {
        std::unique_ptr<TAbstractPreset> stored = CreateBlank();
        if (TFile::Exists(m_currentFile))
            stored->ap_readFile(m_currentFile, false, kLoadAsReference, true);
        m_reference = std::move(stored);
    }
    const int comparison = m_reference ? ap_compare(*m_reference) : kSame;
    if (result)
        *result = comparison;
    return comparison != kSame;
}

QString TAbstractPreset::ap_defaultName() const
{
    // Needs the application object, unlike construction.
    return TApplication::GetInstance()->GetCommonTexts().factoryDefaultPreset;
}

void TAbstractPreset::ap_dropReference()
{
    m_reference.reset();
}

bool TAbstractPreset::ap_aboutToSave(QObject*)
{
    return true;
}

// This and ap_readBytes refuse until a subclass with its own byte format overrides them.
bool TAbstractPreset::ap_writeBytes(QByteArray&) const
{
    return false;
}

bool TAbstractPreset::ap_readBytes(const QByteArray&)
{
    return false;
}

void TAbstractPreset::ap_titleChanged(const QString&) {}
