/*
 * Turns the code of an automatic variable, such as "@TrackIndex@", into text for a given context.
 * A hash maps the codes to plain functions that read the context and return a string; it is filled
 * group by group on first use and only read after that. ResolveAutoVariable looks a code up and
 * calls its function. A second, sorted list holds the codes marked as having a separator after
 * them; the build puts the first ones in, and AddSeparatorAfterVariable can add more.
 */
#include "audio/metadata/sampler_metadata.h"
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variable_formats.h"
#include "base/texts/midi_note_texts.h"

#include <QCoreApplication>
#include <QHash>
#include <QUuid>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

// What every automatic variable means: one resolver per code, looked up by the whole code with its delimiters.

namespace {

using TResolver = QString (*)(TContextualVariableSet& set, const QString& code);
using TCatalogue = QHash<QString, TResolver>;

TCatalogue gCatalogue;
// Sorted and without duplicates; the binary searches below depend on both.
std::vector<QString> gSeparatorAfter;
std::once_flag gCatalogueBuilt;

QString Utf8(const TAString& text)
{
    return QString::fromUtf8(text.c_str(), text.GetLength());
}

// Cuts a zero-padded field at its first zero byte: "ABC" followed by zeros gives "ABC". Without a
// zero the whole array is the text.
QString UpToZero(const QByteArray& bytes, bool utf8)
{
    const int zero = bytes.indexOf('\0');
    const int length = zero < 0 ? bytes.size() : zero;
    return utf8 ? QString::fromUtf8(bytes.constData(), length) : QString::fromLatin1(bytes.constData(), length);
}

QString Number(int value)
{
    return QString::number(value);
}

// A colon is not allowed in Windows file names, so "12:30" becomes "12.30" when the text is meant
// for one. For other uses the text stays as it is.
QString ForFileNames(const TContextualVariableSet& set, QString text)
{
    if (set.usage == TContextualVariableSet::kFileNames)
        text.replace(QLatin1Char(':'), QLatin1Char('.'));
    return text;
}

// Inserting a code a second time replaces its resolver, so the last one added wins. Resolvers are
// plain function pointers: a lambda passed here cannot capture anything.
void Add(TCatalogue& map, const char* code, TResolver resolver)
{
    map.insert(QString::fromLatin1(code), resolver);
}

/// The names of a folder and of the folders above it, innermost first, at most `steps` of them.
QStringList EnclosingNames(const TFileName& folder, int steps)
{
    QStringList names;
    // Empty parts are skipped, so a leading or trailing slash does not count as a folder.
    // "/Music/Artist/Album" with two steps gives "Album", then "Artist".
    const QStringList components = folder.ToQString().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = int(components.size()) - 1; i >= 0 && names.size() < steps; --i)
        names.append(components[i]);
    return names;
}

QString EnclosingFolder(const TFileName& folder, int steps)
{
    const QStringList names = EnclosingNames(folder, steps);
    // One name, exactly that many levels up: for "/Music/Artist/Album", two steps give "Artist".
    // With too few folders the result is empty, not the outermost name.
    return names.size() == steps ? names.last() : QString();
}

QString EnclosingFolderString(const TFileName& folder, int steps)
{
    QStringList names = EnclosingNames(folder, steps);
    // The names come innermost first and are turned round to read like a path:
    // "/Music/Artist/Album" with two steps gives "Artist_Album". Unlike EnclosingFolder, a path
    // that is too short gives the names it has.
    std::reverse(names.begin(), names.end());
    return names.join(QLatin1Char('_'));
}

// The pointer to a member picks the field, so one function serves the texts of both the track's
// and the album's record.
QString CdText(const TCdAlbumInfoRef& record, TAString TCdAlbumInfo::*field)
{
    return Utf8((*record).*field);
}

void InitMapCdStuff(TCatalogue& map)
{
    // The custom data is keyed by the whole code, delimiters included, so one resolver serves all
    // the codes of the loop below. A code without an entry gives an empty text.
    const TResolver trackCustom = [](TContextualVariableSet& s, const QString& code) {
        return s.target.trackCustomData.value(code);
    };
    for (const char* code : {"@CdTrackPerformer@", "@CdTrackComposer@", "@CdTrackArranger@", "@CdTrackTextWriter@",
                             "@CdTrackGenre@", "@CdTrackYear@", "@CdTrackCopyright@", "@CdTrackInfo1@",
                             "@CdTrackInfo2@", "@CdTrackInfo3@", "@CdTrackInfo4@"})
        Add(map, code, trackCustom);
    // The "CdTextTrack" codes read the track's record, and the "CdText" codes without "Track" read
    // the album's.
    Add(map, "@CdTextTrackTitle@",
        [](TContextualVariableSet& s, const QString&) { return CdText(s.target.trackCdText, &TCdAlbumInfo::title); });
    Add(map, "@CdTextTrackPerformer@", [](TContextualVariableSet& s, const QString&) {
        return CdText(s.target.trackCdText, &TCdAlbumInfo::performer);
    });
    Add(map, "@CdTextTrackSongWriter@", [](TContextualVariableSet& s, const QString&) {
        return CdText(s.target.trackCdText, &TCdAlbumInfo::songwriter);
    });
    Add(map, "@CdTextTrackComposer@", [](TContextualVariableSet& s, const QString&) {
        return CdText(s.target.trackCdText, &TCdAlbumInfo::composer);
    });
    Add(map, "@CdTextTrackArranger@", [](TContextualVariableSet& s, const QString&) {
        return CdText(s.target.trackCdText, &TCdAlbumInfo::arranger);
    });
    Add(map, "@CdTextTrackMessage@",
        [](TContextualVariableSet& s, const QString&) { return CdText(s.target.trackCdText, &TCdAlbumInfo::message); });
    Add(map, "@CdTextTitle@",
        [](TContextualVariableSet& s, const QString&) { return CdText(s.target.albumCdText, &TCdAlbumInfo::title); });
    Add(map, "@CdTextPerformer@", [](TContextualVariableSet& s, const QString&) {
        return CdText(s.target.albumCdText, &TCdAlbumInfo::performer);
    });
    Add(map, "@CdTextSongWriter@", [](TContextualVariableSet& s, const QString&) {
        return CdText(s.target.albumCdText, &TCdAlbumInfo::songwriter);
    });
    Add(map, "@CdTextComposer@", [](TContextualVariableSet& s, const QString&) {
        return CdText(s.target.albumCdText, &TCdAlbumInfo::composer);
    });
    Add(map, "@CdTextArranger@", [](TContextualVariableSet& s, const QString&) {
        return CdText(s.target.albumCdText, &TCdAlbumInfo::arranger);
    });
    Add(map, "@CdTextMessage@",
        [](TContextualVariableSet& s, const QString&) { return CdText(s.target.albumCdText, &TCdAlbumInfo::message); });
    Add(map, "@CdTextDiscId@",
        [](TContextualVariableSet& s, const QString&) { return CdText(s.target.albumCdText, &TCdAlbumInfo::discId); });
    Add(map, "@ISRC@", [](TContextualVariableSet& s, const QString&) { return UpToZero(s.target.isrc, false); });
    Add(map, "@CdTrackTitle@", [](TContextualVariableSet& s, const QString&) { return s.target.trackTitle; });
    // The index counts from zero and the text from one, so index 0 gives "1". A negative index
    // means no track and gives an empty text.
    Add(map, "@TrackIndex@", [](TContextualVariableSet& s, const QString&) {
        return s.target.trackIndex < 0 ? QString() : Number(s.target.trackIndex + 1);
    });
    Add(map, "@UpcEan@", [](TContextualVariableSet& s, const QString&) {
        return s.target.upcEan.isNull() ? QString() : UpToZero(s.target.upcEan, true);
    });
    Add(map, "@TrackIndex0X@", [](TContextualVariableSet& s, const QString&) {
        if (s.target.trackIndex < 0)
            return QString();
        // The width is the number of digits of the track count: for 12 tracks, log10 is about
        // 1.08, which gives 2 digits, and index 4 becomes "05"; for 100 tracks it becomes "005". A
        // count of zero or less is kept away from the logarithm and gives no padding.
        const int digits = s.target.numCdTracks > 0 ? int(std::floor(std::log10(s.target.numCdTracks))) + 1 : 0;
        return QStringLiteral("%1").arg(s.target.trackIndex + 1, digits, 10, QLatin1Char('0'));
    });
    // Same scheme as for the tracks, with the album's data: the code is the key.
    const TResolver albumCustom = [](TContextualVariableSet& s, const QString& code) {
        return s.target.albumCustomData.value(code);
    };
    for (const char* code :
         {"@AlbumTitle@", "@AlbumPerformer@", "@AlbumComposer@", "@AlbumArranger@", "@AlbumTextWriter@", "@AlbumGenre@",
          "@AlbumYear@", "@AlbumCopyright@", "@AlbumInfo1@", "@AlbumInfo2@", "@AlbumInfo3@", "@AlbumInfo4@"})
        Add(map, code, albumCustom);
    // Only a negative count gives an empty text; zero is shown as "0".
    Add(map, "@NumCdTracks@", [](TContextualVariableSet& s, const QString&) {
        return s.target.numCdTracks < 0 ? QString() : Number(s.target.numCdTracks);
    });
    // Groups count from 1 and become capital letters, since 65 is "A": 1 gives "A" and 3 gives
    // "C". Zero or less means no group.
    Add(map, "@CdTrackGroup@", [](TContextualVariableSet& s, const QString&) {
        return s.target.cdTrackGroup > 0 ? QString(QChar(64 + s.target.cdTrackGroup)) : QString();
    });
}

// Fixed texts that need nothing from the context. The third repeats the other two, so the three
// have to change together.
void InitMapGlobalStuff(TCatalogue& map)
{
    Add(map, "@Sonarix@", [](TContextualVariableSet&, const QString&) { return QStringLiteral("Sonarix Zenit"); });
    Add(map, "@SonarixVersion@", [](TContextualVariableSet&, const QString&) { return QStringLiteral("11.1.10"); });
    Add(map, "@SonarixAndVersion@",
        [](TContextualVariableSet&, const QString&) { return QStringLiteral("Sonarix Zenit 11.1.10"); });
}

void InitMapFileNames(TCatalogue& map)
{
    Add(map, "@SrceName@",
        [](TContextualVariableSet& s, const QString&) { return s.sourceFile.GetFileName(false).ToQString(); });
    Add(map, "@SrceNameExt@",
        [](TContextualVariableSet& s, const QString&) { return s.sourceFile.GetFileName(true).ToQString(); });
    Add(map, "@SrceExt@", [](TContextualVariableSet& s, const QString&) {
        // The extension comes back through the second argument; the file name that the call
        // returns is not needed here.
        TWString extension;
        s.sourceFile.GetFileName(true, &extension);
        return extension.ToQString();
    });
    Add(map, "@SrcePath@", [](TContextualVariableSet& s, const QString&) { return s.sourceFile.ToQString(); });
    // A number in the code is the count of levels up, and a final X joins the names of all these
    // levels with underscores.
    Add(map, "@SrceEnclosingFolder@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolder(s.sourceFolder, 1); });
    Add(map, "@SrceEnclosingFolder2@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolder(s.sourceFolder, 2); });
    Add(map, "@SrceEnclosingFolder3@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolder(s.sourceFolder, 3); });
    Add(map, "@SrceEnclosingFolder2X@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolderString(s.sourceFolder, 2); });
    Add(map, "@SrceEnclosingFolder3X@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolderString(s.sourceFolder, 3); });
    Add(map, "@Name@", [](TContextualVariableSet& s, const QString&) { return s.destinationBaseName; });
    // The dot is added only with an extension, so a name without one does not end in a dot.
    Add(map, "@NameExt@", [](TContextualVariableSet& s, const QString&) {
        return s.destinationExtension.isEmpty() ? s.destinationBaseName
                                                : s.destinationBaseName + QLatin1Char('.') + s.destinationExtension;
    });
    Add(map, "@Ext@", [](TContextualVariableSet& s, const QString&) { return s.destinationExtension; });
    Add(map, "@Path@", [](TContextualVariableSet& s, const QString&) { return s.destinationFolder.ToQString(); });
    Add(map, "@EnclosingFolder@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolder(s.destinationFolder, 1); });
    Add(map, "@EnclosingFolder2@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolder(s.destinationFolder, 2); });
    Add(map, "@EnclosingFolder3@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolder(s.destinationFolder, 3); });
    Add(map, "@EnclosingFolder2X@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolderString(s.destinationFolder, 2); });
    Add(map, "@EnclosingFolder3X@",
        [](TContextualVariableSet& s, const QString&) { return EnclosingFolderString(s.destinationFolder, 3); });
    // TODO(acceptance): the resource and output folders of the acceptance-test scheduler.
    Add(map, "@TestResourceRoot@", [](TContextualVariableSet&, const QString&) { return QString(); });
    Add(map, "@TestOutputRoot@", [](TContextualVariableSet&, const QString&) { return QString(); });
}

// Works on integers, so no rounding can creep in. 44100 gives "44" and the rest 100, which loses
// its zeros and becomes "44.1 kHz"; 48000 has no rest and gives "48 kHz".
QString KiloHertz(int rate)
{
    QString text = QString::number(rate / 1000);
    if (const int rest = std::abs(rate % 1000)) {
        // Padded to three digits first, or a rest of 25 in 11025 would read as ".25" and not
        // ".025". The loop ends because a rest other than zero has a digit other than zero.
        QString decimals = QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return text + QStringLiteral(" kHz");
}

QString GroupedHertz(int rate)
{
    QString digits = QString::number(rate);
    // Puts a space before each group of three digits, from the right: 44100 becomes "44 100" and
    // 1000000 becomes "1 000 000". The digit test keeps a space from following a minus sign.
    for (int at = digits.size() - 3; at > 0 && digits[at - 1].isDigit(); at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits + QStringLiteral(" Hz");
}

QString Duration(const TContextualVariableSet& s, int formatId)
{
    // The formatter counts in samples, so the seconds are converted at the file's own rate and
    // rounded: 2.5 seconds at 44100 are 110250 samples.
    const int64_t samples = std::llround(double(s.samplePattern.sampleRate) * s.durationSeconds);
    return FormatDuration(samples, formatId, s.samplePattern.sampleRate, 1, nullptr).ToQString();
}

void InitMapAudioStuff(TCatalogue& map)
{
    Add(map, "@SampleRate@",
        [](TContextualVariableSet& s, const QString&) { return Number(s.samplePattern.sampleRate); });
    Add(map, "@SampleRate2@",
        [](TContextualVariableSet& s, const QString&) { return GroupedHertz(s.samplePattern.sampleRate); });
    Add(map, "@SampleRate3@",
        [](TContextualVariableSet& s, const QString&) { return KiloHertz(s.samplePattern.sampleRate); });
    // Takes the text of "@SampleRate3@" and shortens its unit, so 44100 gives "44.1k". The
    // replaced string must match the ending that KiloHertz writes, space included.
    Add(map, "@SampleRate4@", [](TContextualVariableSet& s, const QString&) {
        return KiloHertz(s.samplePattern.sampleRate).replace(QStringLiteral(" kHz"), QStringLiteral("k"));
    });
    Add(map, "@NumBits@", [](TContextualVariableSet& s, const QString&) {
        // The codes -32 and -64 are marked as floating point, "32f" and "64f". Any other code
        // loses its sign, so 24 and -24 both give "24".
        const int depth = s.samplePattern.DepthCode();
        if (depth == -32 || depth == -64)
            return Number(-depth) + QLatin1Char('f');
        return Number(std::abs(depth));
    });
    Add(map, "@NumChannels@",
        [](TContextualVariableSet& s, const QString&) { return Number(s.samplePattern.channels.count); });
    Add(map, "@MonoStereo@", [](TContextualVariableSet& s, const QString&) {
        const int count = s.samplePattern.channels.count;
        if (count == 1)
            return QCoreApplication::translate("Audio", "Mono");
        // A count of zero is also shown as stereo. The words are translated at each call, so they
        // follow the translation installed at that moment.
        if (count == 2 || count == 0)
            return QCoreApplication::translate("Audio", "Stereo");
        return QCoreApplication::translate("Audio", "Multi-channel (%1)").arg(count);
    });
    // The four durations differ only in the format id passed on to FormatDuration.
    Add(map, "@Duration1@", [](TContextualVariableSet& s, const QString&) { return Duration(s, 106); });
    Add(map, "@Duration2@", [](TContextualVariableSet& s, const QString&) { return Duration(s, 112); });
    Add(map, "@Duration3@", [](TContextualVariableSet& s, const QString&) { return Duration(s, 113); });
    Add(map, "@Duration4@", [](TContextualVariableSet& s, const QString&) { return Duration(s, 114); });
}

QString NoteName(int note)
{
    // TODO(shell): the style of the general preference "MidiNoteDisplay".
    return MidiNoteToQString(MidiNoteDisplay(), note);
}

// Three digits with leading zeros, so note 5 gives "005" and note 60 gives "060", and the texts
// sort in the order of the notes.
QString PaddedNote(int note)
{
    return QStringLiteral("%1").arg(note, 3, 10, QLatin1Char('0'));
}

void InitMapSampleStuff(TCatalogue& map)
{
    // Like the other codes of this group, it gives an empty text when the context carries no
    // sample attributes.
    Add(map, "@MidiNote@", [](TContextualVariableSet& s, const QString&) {
        const auto& a = s.target.sampleAttributes;
        return a ? NoteName(a->unityNote) : QString();
    });
    Add(map, "@MidiNote2@", [](TContextualVariableSet& s, const QString&) {
        const auto& a = s.target.sampleAttributes;
        return a ? PaddedNote(a->unityNote) : QString();
    });
    Add(map, "@Detune@", [](TContextualVariableSet& s, const QString&) {
        const auto& a = s.target.sampleAttributes;
        if (!a)
            return QString();
        // A positive value gets an explicit plus, as in "+5"; a negative one brings its own minus,
        // and zero is plain "0".
        return a->fineTune > 0 ? QLatin1Char('+') + Number(a->fineTune) : Number(a->fineTune);
    });
    Add(map, "@KeyRange@", [](TContextualVariableSet& s, const QString&) {
        const auto& a = s.target.sampleAttributes;
        return a ? NoteName(a->lowNote) + QLatin1Char('-') + NoteName(a->highNote) : QString();
    });
    // The lower note comes first, both padded: 36 and 60 give "036-060".
    Add(map, "@KeyRange2@", [](TContextualVariableSet& s, const QString&) {
        const auto& a = s.target.sampleAttributes;
        return a ? PaddedNote(a->lowNote) + QLatin1Char('-') + PaddedNote(a->highNote) : QString();
    });
    Add(map, "@VelocityRange@", [](TContextualVariableSet& s, const QString&) {
        const auto& a = s.target.sampleAttributes;
        return a ? Number(a->lowVelocity) + QLatin1Char('-') + Number(a->highVelocity) : QString();
    });
}

QString LocaleDate(const TContextualVariableSet& s, const char* pattern, bool stripDots)
{
    // Names of days and months come in the language of the system locale. Some locales end their
    // abbreviations with a dot, as in "Mo."; with stripDots set, trailing dots are removed.
    QString text = QLocale::system().toString(s.creationDateTime, QLatin1String(pattern));
    while (stripDots && text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The id is a template argument because a resolver is a plain function pointer and has no place to
// carry it: each id makes a function of its own with the right signature.
template <int Id>
QString DateText(TContextualVariableSet& s, const QString&)
{
    return ForFileNames(s, FormatDate(s.creationDateTime, &s.creationTime, Id));
}

template <int Id>
QString TimeText(TContextualVariableSet& s, const QString&)
{
    return ForFileNames(s, FormatTime(&s.creationTime, Id));
}

// The number in the code and the format id run in step: "@DateN@" uses 199 + N, from 200 for
// "@Date1@" to 213 for "@Date14@".
void InitMapDate(TCatalogue& map)
{
    Add(map, "@Date1@", DateText<200>);
    Add(map, "@Date2@", DateText<201>);
    Add(map, "@Date3@", DateText<202>);
    Add(map, "@Date4@", DateText<203>);
    Add(map, "@Date5@", DateText<204>);
    Add(map, "@Date6@", DateText<205>);
    Add(map, "@Date7@", DateText<206>);
    Add(map, "@Date8@", DateText<207>);
    Add(map, "@Date9@", DateText<208>);
    Add(map, "@Date10@", DateText<209>);
    Add(map, "@Date11@", DateText<210>);
    Add(map, "@Date12@", DateText<211>);
    Add(map, "@Date13@", DateText<212>);
    Add(map, "@Date14@", DateText<213>);
    // The length of the pattern selects the form: four letters the full name, three the
    // abbreviation, two a number with a leading zero. Only the abbreviations have their dots
    // removed.
    Add(map, "@ThisDayPlain@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "dddd", false); });
    Add(map, "@ThisDayShort@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "ddd", true); });
    Add(map, "@ThisDay@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "dd", false); });
    Add(map, "@ThisMonthPlain@",
        [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "MMMM", false); });
    Add(map, "@ThisMonthShort@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "MMM", true); });
    Add(map, "@ThisMonth@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "MM", false); });
    Add(map, "@ThisYear@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "yyyy", false); });
    Add(map, "@ThisYearShort@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "yy", false); });
}

// As with the dates, the ids run in step with the codes, from 300 for "@Time1@" to 303 for
// "@Time4@".
void InitMapTime(TCatalogue& map)
{
    Add(map, "@Time1@", TimeText<300>);
    Add(map, "@Time2@", TimeText<301>);
    Add(map, "@Time3@", TimeText<302>);
    Add(map, "@Time4@", TimeText<303>);
    // "HH" without an AM/PM mark is the 24-hour clock. Case matters in these patterns: "mm" is
    // minutes, while the "MM" of "@ThisMonth@" is the month.
    Add(map, "@Hours@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "HH", false); });
    Add(map, "@Minutes@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "mm", false); });
    Add(map, "@Seconds@", [](TContextualVariableSet& s, const QString&) { return LocaleDate(s, "ss", false); });
}

/// Each "0" of the pattern becomes a digit drawn from one output of the engine.
QString RandomTextFromPattern(const char* pattern, std::mt19937_64& engine)
{
    QString text;
    // Characters other than "0" are copied, so "0-00" could give "7-31". Each digit advances the
    // context's engine by one step, so the same seed and the same order of variables give the same
    // texts.
    for (const char* c = pattern; *c; ++c)
        text += *c == '0' ? QChar(u'0' + char16_t(engine() % 10)) : QChar::fromLatin1(*c);
    return text;
}

template <int Digits>
QString RandomText(TContextualVariableSet& s, const QString&)
{
    // One string per instantiation, built on its first call. The parentheses matter: they make
    // Digits copies of "0", so 3 gives "000", whereas braces would list two characters.
    static const std::string pattern(Digits, '0');
    return RandomTextFromPattern(pattern.c_str(), s.randomEngine);
}

void InitMapRandom(TCatalogue& map)
{
    // Does not draw from the context's engine, so a repeated seed does not repeat this text. It
    // leaves the braces around the identifier.
    Add(map, "@Uuid@",
        [](TContextualVariableSet&, const QString&) { return QUuid::createUuid().toString(QUuid::WithBraces); });
    Add(map, "@Random1@", RandomText<1>);
    Add(map, "@Random2@", RandomText<2>);
    Add(map, "@Random3@", RandomText<3>);
    Add(map, "@Random4@", RandomText<4>);
    Add(map, "@Random5@", RandomText<5>);
    Add(map, "@Random6@", RandomText<6>);
    Add(map, "@Random7@", RandomText<7>);
    Add(map, "@Random8@", RandomText<8>);
    Add(map, "@Random9@", RandomText<9>);
}

// The code is registered even though its text is empty, so ResolveAutoVariable reports it as found
// and not as unknown.
void InitMapOther(TCatalogue& map)
{
    // TODO(processing): the name of the master-section preset last shown, once the master section keeps it.
    Add(map, "@MsPresetName@", [](TContextualVariableSet&, const QString&) { return QString(); });
}

void InitAutoVariableMap()
{
    InitMapCdStuff(gCatalogue);
    InitMapGlobalStuff(gCatalogue);
    InitMapFileNames(gCatalogue);
    InitMapAudioStuff(gCatalogue);
    InitMapSampleStuff(gCatalogue);
    InitMapDate(gCatalogue);
    InitMapTime(gCatalogue);
    InitMapRandom(gCatalogue);
    InitMapOther(gCatalogue);
    // This runs inside the std::call_once of EnsureCatalogue, so AddSeparatorAfterVariable must
    // not call EnsureCatalogue itself: entering the same flag again would deadlock.
    for (const char* code : {"@Date14@", "@ThisDayPlain@", "@ThisMonthPlain@", "@Time4@"})
        AddSeparatorAfterVariable(code, int(std::strlen(code)));
}

void EnsureCatalogue()
{
    // Threads that arrive during the build wait here until it is complete, so none of them sees a
    // half-filled hash.
    std::call_once(gCatalogueBuilt, InitAutoVariableMap);
}

} // namespace

// The code must be complete, with both delimiters and the exact case. The flag, when wanted, tells
// an unknown code from a known one whose text is empty, as both return an empty string.
QString ResolveAutoVariable(TContextualVariableSet& set, const QString& code, bool* found)
{
    EnsureCatalogue();
    const auto it = gCatalogue.constFind(code);
    if (found)
        *found = it != gCatalogue.constEnd();
    // The code is passed on because the custom-data resolvers serve several codes and use it as
    // their key.
    return it != gCatalogue.constEnd() ? it.value()(set, code) : QString();
}

void AddSeparatorAfterVariable(const char* code, int length)
{
    // The explicit length lets the code be the start of a longer text that does not end after the
    // closing delimiter.
    const QString key = QString::fromLatin1(code, length);
    // The search gives the first entry not below the key, which is both where a duplicate would be
    // and where a new key belongs. Inserting there keeps the list sorted, and adding a code twice
    // has no effect.
    const auto at = std::lower_bound(gSeparatorAfter.begin(), gSeparatorAfter.end(), key);
    if (at == gSeparatorAfter.end() || *at != key)
        gSeparatorAfter.insert(at, key);
}

bool IsSeparatorAfterVariable(const QString& code)
{
    // The built-in entries join the list only during the build, so without this an early query
    // would miss them.
    EnsureCatalogue();
    // Both searches give the same answer. A short list is scanned from the front, which covers the
    // four built-in codes; the binary search takes over from nine entries.
    if (gSeparatorAfter.size() <= 8)
        return std::find(gSeparatorAfter.begin(), gSeparatorAfter.end(), code) != gSeparatorAfter.end();
    const auto at = std::lower_bound(gSeparatorAfter.begin(), gSeparatorAfter.end(), code);
    // The entry found is not below the code, so if the code is not below the entry either, the two
    // are equal.
    return at != gSeparatorAfter.end() && !(code < *at);
}
