/*
 * Reads the mapping from help codes to manual pages and checks it against the codes that the
 * program uses. Loading is a line-by-line scan for two tags, and each completed pair goes into the
 * map. The check gathers keys from source text by pattern, from generated forms by class name and
 * from a fixed list, drops targets that are no pages, and normalises the rest. It then strikes the
 * used codes from a copy of the map: a code that cannot be struck is missing, and what remains is
 * unused.
 */
#include "qtx/windows/help/help_mapper.h"

#include "base/strings/qstring_tools.h"
#include "qtx/application/application.h"
#include "qtx/tool/desktop/app_folders.h"
#include "qtx/tool/help/help_log.h"

#include <QDirIterator>
#include <QFile>
#include <QRegExp>
#include <QSettings>

#include <set>

namespace {

constexpr char kMapperName[] = "HelpMapper.xml";
constexpr char kBlanks[] = " \t";

/// The text after an opening tag, up to its closing tag or the end of the line, trimmed, as UTF-8.
QString ElementValue(const QByteArray& line, const QByteArray& open, const QByteArray& close)
{
    QByteArray value = line.mid(open.size());
    if (const int end = value.indexOf(close); end >= 0)
        value.truncate(end);
    QString text = QString::fromUtf8(value);
    TrimQString(text, kBlanks);
    return text;
}

QList<QByteArray> ReadTrimmedLines(const TFileName& file)
{
    QFile input(file.ToQString());
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QByteArray content = input.readAll();
    // A byte order mark would stand before the first tag and hide it from the tests in
    // LoadHelpMapper.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    // Lone carriage returns count as line ends too. A CR LF pair yields an extra empty line, which
    // LoadHelpMapper passes over.
    content.replace('\r', '\n');
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    return lines;
}

// Each pattern has one capture group, the key, which CollectSourceKeys reads as cap(1). Arguments
// are counted by their commas: SaveTextFile(a, b, c, "wave_notes") gives "wave_notes". Keys that
// are not written as literals do not match, hence the list in kBuiltCodes.
const char* const kKeyPatterns[] = {
    R"re(m_helpToken.m_url[^"\n]+=\s*"([0-9a-zA-Z_\.]+)")re",
    R"re(SetWhatsThisLinkToManual\s*\([^,\n]+,[^,\n]+,\s*"([0-9a-zA-Z_\.]+)")re",
    R"re(UrlTag\s*\([^,\n]+,\s*"([0-9a-zA-Z_\.]+)")re",
    R"re(AddHelpLinkToWhatsThis\s*\([^,\n]+,\s*"([0-9a-zA-Z_\.]+)")re",
    R"re(<a\s*href[^"\n]+"([0-9a-zA-Z_\.]+)\\)re",
    R"re(SelectNameToSave\s*\([^,\n]+,[^,\n]+,[^,\n]+,[^,\n]+,[^,\n]+,[^,\n]+,\s*"([0-9a-zA-Z_\.]+)")re",
    R"re(doc_selectNameAndFormatToSave\s*\([^,\n]+,[^,\n]+,[^,\n]+,[^,\n]+,[^,\n]+,\s*"([0-9a-zA-Z_\.]+)")re",
    R"re(SaveTextFile\s*\([^,\n]+,[^,\n]+,[^,\n]+,\s*"([0-9a-zA-Z_\.]+)")re",
    R"re(OverrideHelpUrl[^"\n]+"([0-9a-zA-Z_\.]+)")re",
    R"re(DocAboutTopic[^"\n]+"([0-9a-zA-Z_\.]+)")re",
    R"re(ks_topic_[^=\n]+=\s*"([0-9a-zA-Z_\.]+)")re",
    R"re(ShowPage\s*\(\s*[^"\n]+"([0-9a-zA-Z_\.]+)")re",
};

/// Codes that the program builds at run time.
const char* const kBuiltCodes[] = {"Record",
                                   "bit_meter_window",
                                   "oscilloscope_window",
                                   "spectroscope_window",
                                   "bit_meter_window",
                                   "SaveDialog_Wave",
                                   "SaveDialog_Podcast",
                                   "SaveDialog_Batch",
                                   "SaveDialog_AudioMontage",
                                   "SaveDialog_BasicAudioCd",
                                   "SaveDialog_DvdAudio"};

/// Link targets that are no pages of the manual.
const char* const kNoPages[] = {"_WhatsThis_",      "_EditFx_",   "AudioMontageImportCd", "SimpifiedClipRenaming",
                                "WaveformRestorer", "GnuDbProxy", "SaveOnePxnBank",       "SaveOneEffectPreset",
                                "ConfirmCommand"};

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void CollectSourceKeys(const QString& text, QStringList& keys)
{
    for (const char* pattern : kKeyPatterns) {
        QRegExp expression(QString::fromLatin1(pattern), Qt::CaseSensitive, QRegExp::RegExp2);
        // Each search resumes behind the previous match. The length test ends the loop on an empty
        // match, which would otherwise repeat at the same place for ever.
        for (int at = expression.indexIn(text); at >= 0 && expression.matchedLength() > 0;
             at = expression.indexIn(text, at + expression.matchedLength()))
            keys.append(expression.cap(1));
    }
}

// A form counts when it has a Help button, and its class name then serves as the key: "class
// Ui_SaveDialog" gives "SaveDialog". Other forms add nothing.
void CollectFormKeys(const QString& text, QStringList& keys)
{
    if (!text.contains("QDialogButtonBox::Help") && !text.contains("QWizard::Help") &&
        !text.contains("\"m_help\"", Qt::CaseInsensitive))
        return;
    QRegExp expression("class Ui_([0-9a-zA-Z_]+)");
    if (expression.indexIn(text) >= 0)
        keys.append(expression.cap(1));
}

// Brings collected keys to the spelling of the map's codes, as NormalisedHelpCode does for
// lookups; a key with a slash is taken as a path and keeps its case.
QString NormalisedCode(QString key)
{
    key = key.trimmed();
    if (key.contains(".html", Qt::CaseInsensitive))
        key.chop(5);
    return key.contains('/') ? key : CamelCaseToUnderscores(key);
}

} // namespace

TFileName GetHelpMapperFile()
{
    // The user's file replaces the installed one as a whole; the two are not merged.
    const TFileName user = GetAppFolderFileLatin1(kMapperName, kActiveSettingsFolder);
    if (!user.IsEmpty() && QFile::exists(user.ToQString()))
        return user;
    return TFileName::ResolveFromApplicationFolder(TWString(QString("System/") + kMapperName));
}

void LoadHelpMapper(const TFileName& file, THelpMap& map)
{
    map.clear();
    QString code;
    QString page;
    // Tells an empty page element from one not read yet, so a code can be mapped to an empty page.
    bool pageRead = false;
    for (QByteArray line : ReadTrimmedLines(file)) {
        while (line.startsWith(' ') || line.startsWith('\t'))
            line.remove(0, 1);
        if (line.startsWith("<Sonarix>")) {
            code = ElementValue(line, "<Sonarix>", "</Sonarix>");
        } else if (line.startsWith("<Doc>")) {
            page = ElementValue(line, "<Doc>", "</Doc>");
            pageRead = true;
        }
        // A pair is complete once both elements were seen, in either order. Resetting both keeps
        // them out of the next entry; a repeated code overwrites its earlier page.
        if (pageRead && !code.isEmpty()) {
            map.insert(code, page);
            code.clear();
            page.clear();
            pageRead = false;
        }
    }
}

// The map is taken by value because matching consumes it. With used codes a and b and mapped codes
// b and c, a is missing and c is unused.
THelpLinkDifferences FindHelpLinkDifferences(THelpMap map, const THelpLinkFolders& folders)
{
    QStringList keys;
    for (const QString& folder : folders.sources) {
        QDirIterator files(folder, {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            CollectSourceKeys(ReadText(files.next()), keys);
    }
    for (const QString& folder : folders.forms) {
        QDirIterator files(folder, {"ui_*.h"}, QDir::Files);
        while (files.hasNext())
            CollectFormKeys(ReadText(files.next()), keys);
    }
    for (const char* code : kBuiltCodes)
        keys.append(code);
    // Removed before normalising, as these names are spelt as they stand in the sources.
    for (const char* target : kNoPages)
        keys.removeAll(target);

    // The set is needed to drop duplicates: a second removal of a repeated code, such as the
    // doubled "bit_meter_window", would fail and report it as missing.
    std::set<QString> codes;
    for (const QString& key : keys)
        codes.insert(NormalisedCode(key));

    THelpLinkDifferences differences;
    for (const QString& code : codes) {
        if (!map.remove(code))
            differences.missing.append(code);
    }
    differences.unused = map.keys();
    return differences;
}

void CheckHelpLinks()
{
    THelpMap map;
    LoadHelpMapper(GetHelpMapperFile(), map);
    THelpLinkFolders folders;
    // Without an application or these settings the folder lists stay empty, so just the fixed
    // codes count as used and the other mapped codes are reported as unused.
    if (const TApplication* application = TApplication::GetInstance()) {
        const QSettings& settings = application->GetActiveSettings();
        folders = {settings.value("HelpLinkSourceFolders").toStringList(),
                   settings.value("HelpLinkFormFolders").toStringList()};
    }
    const THelpLinkDifferences differences = FindHelpLinkDifferences(std::move(map), folders);
    if (differences.missing.isEmpty() && differences.unused.isEmpty()) {
        qCInfo(LogCategoryAssistant) << "All links ok :-)";
        return;
    }
    if (!differences.missing.isEmpty()) {
        qCCritical(LogCategoryAssistant) << "Missing Help Links";
        for (const QString& code : differences.missing)
            qCCritical(LogCategoryAssistant).noquote() << code;
    }
    if (!differences.unused.isEmpty()) {
        qCWarning(LogCategoryAssistant) << "Unused Help links";
        for (const QString& code : differences.unused)
            qCWarning(LogCategoryAssistant).noquote() << code;
    }
}
