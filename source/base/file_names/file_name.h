#pragma once

#include "base/containers/list_element.h"
#include "base/strings/tstring.h"

#include <QStringList>
#include <QVector>

#include <vector>

class QUrl;

template <class T>
class LString;
template <class T>
class TFlexList;

/// The standard locations that a TFileName can be built from.
enum class ELocation {
    CurrentFolder = 1,
    ApplicationFolder = 2, ///< The parent of the folder that holds the executable.
    ApplicationFile = 3,
    TempFolder = 4,
    ProvidedFolder = 5, ///< What the location provider says, else the temporary folder.
};

/// What TFileName::MakeAbsolute puts in front of a relative name.
enum class EPathBase { ApplicationFolder = 0, CurrentFolder = 1, GivenFolder = 2 };

/// How the target of TFileName::GetRelativePath lies to the base folder.
enum class EPathRelation { NoBase = 0, Inside = 1, SameVolume = 2, OtherVolume = 3 };

/// The forms that TFileName::ConvertPath produces, shown for /home/me/a.wav.
enum class EPathForm {
    None = 0,
    FileName = 1,        ///< a.wav
    WithoutVolume = 2,   ///< me/a.wav
    VolumeToken = 3,     ///< {home}/me/a.wav
    RelativeToFile = 4,  ///< Relative to the folder that holds the reference.
    RelativeToFolder = 5 ///< Relative to the reference itself.
};

/// The path of a file or folder: a TWString (so it converts to and from QString) that can sit in intrusive lists.
///
/// All operations work on the text and never touch the disk. "/" separates. The volume of a path is its first
/// component, or "smb:/server" or "afp:/server". Names that differ in case are different files, but they sort
/// together, and extensions are matched without regard to case. The operators ignore the key.
/// A value: distinct objects may be used on different threads.
class TFileName : public TStringEx<char16_t>, public THashableElement {
public:
    /// The modes of obj_compare and obj_isEqual.
    enum ECompareMode { kCompareTextAndKey = 0, kCompareText = 1 };
    /// The flags of GetRelativePath.
    enum ERelativePathFlag { kLeadingDot = 2, kTargetIfUnrelated = 4 };

    TFileName() = default;
    TFileName(const TWString& path) : TStringEx(path) {}
    TFileName(const QString& path) : TStringEx(TWString(path)) {}
    TFileName(const char16_t* path) : TStringEx(TWString(path)) {}
    TFileName(const char* utf8Path) : TStringEx(TWString(utf8Path)) {}
    /// Empty unless the URL names a local file.
    explicit TFileName(const QUrl& url);
    explicit TFileName(ELocation location);

    /// A folder joined with relative paths, as by AppendPath.
    TFileName(ELocation location, TWTextArg relative);
    TFileName(const TFileName& folder, TWTextArg relative);
    TFileName(const TFileName& folder, TWTextArg first, TWTextArg second);

    /// The TElementFactory of lists of names.
    static TListElement* Create(void* context, int typeId, const char* typeName);
    /// A copy that ends with a separator, unless it is empty.
    static TFileName AsFolder(const TFileName& source);
    static TFileName GetTempFolder();
    /// Joins a relative text to the application folder; an absolute one is taken as it is.
    static TFileName ResolveFromApplicationFolder(const TWString& text);
    /// Installs what answers ELocation::ProvidedFolder.
    static void SetLocationProvider(TFileName (*provider)());

    // Conversions (ToQString and ToUtf8 are inherited)

    QString ToQuotedQString() const;
    QString ToSlashQString() const;
    QUrl ToUrl() const;

    // The parts of a path

    static bool IsAbsolute(TWTextArg path);
    bool IsAbsolute() const { return IsAbsolute(*this); }
    /// The text after the last separator. Without keepExtension it is cut at its last ".", and extension receives
    /// the rest.
    TWString GetFileName(bool keepExtension = true, TWString* extension = nullptr) const;
    /// The file name without its extension when that is in the list ("*" for any).
    QString GetBaseName(const TWString& list) const;
    /// Whether the extension is in the "|"-separated list; an empty list asks whether the path has no extension.
    bool HasExtension(TWTextArg list) const;
    /// "home" or "/home/" for /home/me; empty for a relative path.
    TWString GetVolume(bool withSeparators = false) const;
    bool IsNetworkVolumeRoot() const;
    /// A copy after RemoveFileName.
    [[nodiscard]] TFileName GetParent() const;
    /// Splits the path into its volume (with the share, for a network path) and the components below it.
    void SplitPath(TWString* prefix, std::vector<TWString>& components) const;
    void SplitPath(TWString* prefix, TFlexList<LString<char16_t>>& components) const;

    // Editing in place

    /// Appends a separator and the relative path, less one leading "/". An empty path changes nothing.
    void AppendPath(TWTextArg relative);
    /// Appends "/" unless the name is empty or ends with one.
    void AppendSeparator();
    /// Makes this name its parent folder. The parent of /a is /; that of / and of a bare name is empty.
    /// A network volume is its own parent.
    void RemoveFileName();
    /// Replaces the last component. With keepExtension the old extension (if listed, when there is a list) is put back.
    void SetFileName(TWTextArg name, bool keepExtension = false, const char* list = nullptr);
    void SetVolume(const TWString& volume);
    /// Removes a last component that contains "?" or "*".
    void StripWildcardName();
    /// Null or "~" appends ".bak"; any other extension replaces the current one.
    void SetBackupExtension(const char* extension);
    /// Appends the suffix unless it is there already; with keepExtension, in front of the extension.
    TFileName& AddSuffix(TWTextArg suffix, bool keepExtension = true);
    /// Resolves "." and "..", and drops empty components.
    void Normalize();
    /// Unquotes the name, anchors it when it is relative, and normalises it.
    void MakeAbsolute(EPathBase base, TWTextArg folder = nullptr);
    void CollapseSeparators(bool keepLeadingDouble);
    /// Rewrites the name in another form. The relative forms get the prefix as a leading folder, and are empty
    /// instead of "." unless keepDot is set.
    void ConvertPath(EPathForm form, const TFileName& reference = {}, const TWString& prefix = {},
                     bool keepDot = false);

    // Two names

    /// The target as seen from this folder; empty when it is on another volume.
    [[nodiscard]] TFileName GetRelativePath(const TFileName& target, int flags = 0,
                                            EPathRelation* status = nullptr) const;
    /// The inverse of GetRelativePath.
    [[nodiscard]] TFileName Resolve(const TFileName& relative) const;
    /// Whether this is the folder or lies below it. The keys must be equal too.
    bool IsInside(const TFileName& folder) const;
    /// Whether one of the two texts occurs anywhere in the other; contained receives the one that does.
    bool GetContained(const TFileName& other, TFileName* contained = nullptr) const;
    /// The leading components that both names share; empty when their volumes differ.
    [[nodiscard]] TFileName GetCommonFolder(const TFileName& other) const;

    // Texts for the user. A multi-name is "/folder/a.wav|b.wav": bare names belong to the folder of the first.

    /// "a.wav (/home/me)". When folder is given it receives the folder, which is then left out of the text.
    QString FormatForDisplay(QString* folder = nullptr, bool keepExtension = true, bool tabBeforeFolder = false,
                             bool marked = false, int maxFolderLength = 60) const;
    /// The file name, or those of a multi-name joined by " | ".
    QString GetDisplayName() const;
    /// The name of the enclosing folder (level 0) or of one further up. With isFolder this name is level 0.
    QString GetFolderName(bool isFolder, int level) const;
    /// The names of the nearest enclosing folders, outermost first.
    QString GetFolderPath(bool isFolder, int levels, char separator) const;
    static TFileName ShortenMiddle(const TFileName& source, int maxLength);
    static QVector<TFileName> ExpandMultiName(TWTextArg text);
    /// A copy whose file name starts with the prefix, made valid.
    [[nodiscard]] TFileName AddNamePrefix(QString prefix) const;
    /// The MD5 digest of the path and the extra bytes, as 32 hexadecimal digits.
    QString GetHash(const QByteArray& extra = {}) const;

    // Validity. The rules depend on a process-wide switch, on by default, that keeps names usable on Windows.

    static void SetWindowsCompatibleNames(bool compatible);
    static bool HasWindowsCompatibleNames();
    static TWString GetInvalidCharacters(bool pathAllowed);
    static bool IsValidName(const TWString& name, bool pathAllowed = false);
    /// Whether every component is a valid name; strict also refuses blanks around a component.
    bool IsValid(bool allowRoot = false, bool strict = false) const;
    /// Repairs one name and returns whether anything is left. A replacement of 0 removes invalid characters.
    static bool MakeValidName(TWString& name, bool pathAllowed = false, bool trim = true, bool neverEmpty = true,
                              char replacement = '_');
    static bool MakeValidName(QString& name, bool pathAllowed = false, bool trim = true, bool neverEmpty = true,
                              char replacement = '_');
    /// Repairs every component below the volume.
    void MakeValid();
    /// Repairs a relative path typed by the user.
    static QString MakeValidPath(const QString& path);

    // As a list element

    int obj_compare(const TListElement& other, TCompareMode mode = kCompareTextAndKey) const override;
    bool obj_isEqual(const TListElement& other, TCompareMode mode = kCompareTextAndKey) const override;
    int obj_getHashedValue() const override;
    TListElement* obj_createClone(void* context) const override;
    void obj_writeState(TTaggedOutputStream& stream, void* context, const char* tag, int index) const override;
    bool obj_restoreState(TTaggedInputStream& stream, void* context, const char* tag, int index) override;

    /// Orders without regard to case; the exact text breaks ties.
    std::strong_ordering operator<=>(const TFileName& other) const { return obj_compare(other, kCompareText) <=> 0; }

private:
    /// The length of a leading "smb:/" or "afp:/", else 0.
    static int GetSchemeLength(std::u16string_view path);
    /// The length of a leading scheme and server name, else 0.
    static int GetNetworkVolumeLength(std::u16string_view path);

    // The stream form of a name is that of obj_writeState, not that of a plain string.
    using TStringEx::ReadFromStream;
    using TStringEx::WriteToStream;
};

QStringList FileNamesToQStringList(const QVector<TFileName>& names);
QVector<TFileName> QStringListToFileNames(const QStringList& texts);

QDebug operator<<(QDebug debug, const TFileName& name);

template <>
struct std::hash<TFileName> : std::hash<TWString> {};

Q_DECLARE_METATYPE(TFileName)
