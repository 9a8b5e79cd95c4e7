/*
 * Reads, completes, saves and hands out the colour styles of audio-file views. Loading clears the
 * shared list, reads the file's entries through nested Read methods and fills the list up with
 * built-in looks, so a damaged or absent file still leaves a full list. Saving walks the same
 * records with the same tags, so a tag changed in a Write has to change in its Read as well. The
 * theme id selects the file and the look of the filler entries, so it must be settled before a
 * load. An empty list means not loaded, and GetWaveStyle then loads it.
 */
#include "qtx/style/wave/wave_style.h"

#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/strings/split.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/style/theme/theme_id.h"
#include "qtx/style/wave/wave_style_theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

namespace {

using TInput = TTaggedInputStream;
using TOutput = TTaggedOutputStream;

// The colour travels as a signed 32-bit number that holds alpha, red, green and blue. The present
// colour is the default, so an absent tag leaves it as it is. fromRgba is needed because the QRgb
// constructor of QColor ignores the alpha.
void ReadColor(TInput& stream, QColor& colour, const char* tag)
{
    colour = QColor::fromRgba(QRgb(stream.ReadInt32(int32_t(colour.rgba()), tag)));
}

void WriteColor(TOutput& stream, const QColor& colour, const char* tag)
{
    stream.WriteInt32(int32_t(colour.rgba()), tag);
}

void ReadFlags(TInput& stream, uint32_t& flags, const char* tag)
{
    flags = uint32_t(stream.ReadInt32(int32_t(flags), tag));
}

QStringList SplitList(const QString& text)
{
    std::vector<TWString> pieces;
    SplitStringW(pieces, TWString(text), u" ,;", true, false);
    QStringList list;
    for (const TWString& piece : pieces)
        list.append(piece);
    return list;
}

/// Colour words in the names of clip colour schemes follow the language of the application.
QString TranslateColourWords(QString name)
{
    // Each word is replaced at its first occurrence, and the match is case-sensitive: in "Dark
    // Blue" the word "Blue" is translated and "Dark" stays.
    for (const char* word : {"Yellow", "Red", "Purple", "Pink", "Green", "Grey", "Brown", "Orange", "Blue"}) {
        const int at = name.indexOf(QLatin1String(word));
        if (at >= 0)
            name.replace(at, int(qstrlen(word)), QCoreApplication::translate("", word));
    }
    return name;
}

/// The factory look of a theme for a view: the styles are built in, so that a theme without a style file still has
/// its own look.
void ApplyThemeLook(TWaveStyle& style, int themeId)
{
    // Other themes keep the colours that the constructors gave.
    if (themeId != kDarkTheme)
        return;
    for (TWaveChannelColors& channel : style.channels) {
        channel.cax = QColor(0x5a, 0x62, 0x70);
        channel.chx = QColor(0x3c, 0x42, 0x4c);
        channel.bac = {QColor(0x20, 0x24, 0x2b), QColor(0x3a, 0x4a, 0x62), QColor(0x20, 0x24, 0x2b)};
        channel.bab = {QColor(0x16, 0x19, 0x1e), QColor(0x2c, 0x3a, 0x50), QColor(0x16, 0x19, 0x1e)};
        channel.wav = {QColor(0x5c, 0xb8, 0xe6), QColor(0x9b, 0xf0, 0xff), QColor(0x5c, 0xb8, 0xe6)};
        channel.wao = {QColor(0x8c, 0xd4, 0xf5), QColor(0xd8, 0xfa, 0xff), QColor(0x8c, 0xd4, 0xf5)};
    }
    style.ccs = QColor(0x0a, 0x0a, 0x0c);
    style.cna = QColor(0xe0, 0xe0, 0xe0);
    // The fourth number is the alpha, from 0 for clear to 255 for solid, so both edit cursors let
    // what lies below show through, the unfocused one more.
    style.ccf = QColor(0xff, 0xc8, 0x40, 200);
    style.ccn = QColor(0xb0, 0xb0, 0xb0, 150);
    style.ceo = QColor(0x70, 0x70, 0x70);
}

TDualWaveStyle DefaultEntry(const QString& name)
{
    TDualWaveStyle entry{name, {}};
    for (TWaveStyle& style : entry.styles)
        ApplyThemeLook(style, GetWaveStyleThemeId());
    // The overview differs from the main view by a compact time ruler and hidden half-level axes.
    // shx starts as 6, shown (2) plus dotted (4); clearing the shown bit leaves 4, so the dotted
    // look is kept for when the axes are turned on again.
    entry.styles[1].tru.mod = 1;
    for (TWaveChannelColors& channel : entry.styles[1].channels)
        channel.shx &= ~uint32_t(TWaveChannelColors::kAxisShown);
    return entry;
}

QString DefaultName()
{
    return QCoreApplication::translate("TWaveStyle", "Default");
}

QString MidSideName()
{
    return QCoreApplication::translate("TWaveStyle", "Mid/Side Editing");
}

void ReadEntries(TInput& stream, std::vector<TDualWaveStyle>& list)
{
    if (!stream.EnterChunk("sta") && !stream.EnterChunk("cfg"))
        return;
    // Two list layouts are accepted. When "cnt" is absent or 0, the count is taken from "Siz" and
    // the items are called "E"; if that is 0 as well, the loop does nothing.
    int count = stream.ReadInt32(0, "cnt");
    const char* item = "itm";
    if (count == 0) {
        count = stream.ReadInt32(0, "Siz");
        item = "E";
    }
    for (int index = 0; index < count; ++index) {
        TDualWaveStyle entry{QString(), {}};
        const auto chunk = stream.Chunk(item, index);
        // A missing item leaves no gap: without item 3, item 4 becomes entry 3, and the scheme
        // numbers after it shift too.
        if (!chunk)
            continue;
        stream.Field(entry.name, "nam");
        // A view is a "wss" chunk numbered 0 or 1 around another "wss" numbered 0, as
        // SaveWaveStyleList writes it. A view that is missing keeps the constructor's colours,
        // without the theme look that DefaultEntry adds.
        for (int view = 0; view < 2; ++view)
            if (const auto outer = stream.Chunk("wss", view))
                entry.styles[view].Read(stream, "wss", 0);
        list.push_back(std::move(entry));
    }
}

} // namespace

bool TStateColors::Read(TInput& stream, const char* tag)
{
    const auto chunk = stream.Chunk(tag);
    if (!chunk)
        return false;
    ReadColor(stream, nor, "nor");
    ReadColor(stream, sel, "sel");
    ReadColor(stream, hil, "hil");
    return true;
}

void TStateColors::Write(TOutput& stream, const char* tag) const
{
    const auto chunk = stream.Chunk(tag);
    WriteColor(stream, nor, "nor");
    WriteColor(stream, sel, "sel");
    WriteColor(stream, hil, "hil");
}

// Takes the palette as it is at the time of the call. It serves as the default of a new channel
// record, so a later palette change does not reach the records that exist.
TStateColors TWaveChannelColors::DefaultEdgeColors()
{
    return {QColor(Qt::black), QApplication::palette().color(QPalette::Button), QColor(Qt::black)};
}

bool TWaveChannelColors::Read(TInput& stream, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;
    ReadColor(stream, cax, "cax");
    ReadFlags(stream, sax, "sax");
    ReadColor(stream, chx, "chx");
    ReadFlags(stream, shx, "shx");
    // An absent colour group keeps its present colours and does not make the whole channel fail,
    // so the results of these reads are not tested.
    bac.Read(stream, "bac");
    bab.Read(stream, "bab");
    wav.Read(stream, "wav");
    wao.Read(stream, "wao");
    edg.Read(stream, "edg");
    return true;
}

void TWaveChannelColors::Write(TOutput& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    WriteColor(stream, cax, "cax");
    stream.WriteInt32(int32_t(sax), "sax");
    WriteColor(stream, chx, "chx");
    stream.WriteInt32(int32_t(shx), "shx");
    bac.Write(stream, "bac");
    bab.Write(stream, "bab");
    wav.Write(stream, "wav");
    wao.Write(stream, "wao");
    edg.Write(stream, "edg");
}

// The two lists are derived from exw and kew and are not stored in the file, so code that changes
// either string must call this. "wav;mp3" becomes "wav" and "mp3".
void TWaveStyleCondition::RebuildLists()
{
    extensions = SplitList(exw);
    keywords = SplitList(kew);
}

bool TWaveStyleCondition::Read(TInput& stream, const char* tag)
{
    const auto chunk = stream.Chunk(tag);
    if (!chunk)
        return false;
    exw = stream.ReadWideString(TWString(exw).c_str(), "exw");
    kew = stream.ReadWideString(TWString(kew).c_str(), "kew");
    sr1 = stream.ReadInt32(sr1, "sr1");
    sr2 = stream.ReadInt32(sr2, "sr2");
    bi1 = stream.ReadInt32(bi1, "bi1");
    bi2 = stream.ReadInt32(bi2, "bi2");
    ch = stream.ReadInt32(ch, "ch");
    ms = stream.ReadBool(ms, "ms");
    cex = stream.ReadBool(cex, "cex");
    cke = stream.ReadBool(cke, "cke");
    csr = stream.ReadBool(csr, "csr");
    cbi = stream.ReadBool(cbi, "cbi");
    cch = stream.ReadBool(cch, "cch");
    // Has to come after both strings are read. With a missing chunk the method has already
    // returned, and strings and lists are untouched together.
    RebuildLists();
    return true;
}

void TWaveStyleCondition::Write(TOutput& stream, const char* tag) const
{
    const auto chunk = stream.Chunk(tag);
    stream.WriteWideString(TWString(exw), "exw");
    stream.WriteWideString(TWString(kew), "kew");
    stream.WriteInt32(sr1, "sr1");
    stream.WriteInt32(sr2, "sr2");
    stream.WriteInt32(bi1, "bi1");
    stream.WriteInt32(bi2, "bi2");
    stream.WriteInt32(ch, "ch");
    stream.WriteBool(ms, "ms");
    stream.WriteBool(cex, "cex");
    stream.WriteBool(cke, "cke");
    stream.WriteBool(csr, "csr");
    stream.WriteBool(cbi, "cbi");
    stream.WriteBool(cch, "cch");
}

bool TTimeRulerStyle::Read(TInput& stream, const char* tag)
{
    const auto chunk = stream.Chunk(tag);
    if (!chunk)
        return false;
    ReadFlags(stream, fla, "fla");
    fon = stream.ReadInt32(fon, "fon");
    rou = stream.ReadInt32(rou, "rou");
    ReadColor(stream, cti, "cti");
    ReadColor(stream, ctx, "ctx");
    mod = stream.ReadInt32(mod, "mod");
    return true;
}

void TTimeRulerStyle::Write(TOutput& stream, const char* tag) const
{
    const auto chunk = stream.Chunk(tag);
    stream.WriteInt32(int32_t(fla), "fla");
    stream.WriteInt32(fon, "fon");
    stream.WriteInt32(rou, "rou");
    WriteColor(stream, cti, "cti");
    WriteColor(stream, ctx, "ctx");
    stream.WriteInt32(mod, "mod");
}

// Shares the tags "fon", "cti" and "ctx" with the time ruler. They do not clash because TWaveStyle
// puts the rulers into separate chunks, "lru" and "tru".
void TLevelRulerStyle::Write(TOutput& stream, const char* name) const
{
    const auto chunk = stream.Chunk(name);
    stream.WriteInt32(fontId, "fon");
    WriteColor(stream, tickColor, "cti");
    WriteColor(stream, textColor, "ctx");
    stream.WriteInt32(style, "sty");
}

bool TLevelRulerStyle::Read(TInput& stream, const char* name)
{
    const auto chunk = stream.Chunk(name);
    if (!chunk)
        return false;
    fontId = stream.ReadInt32(fontId, "fon");
    ReadColor(stream, tickColor, "cti");
    ReadColor(stream, textColor, "ctx");
    style = stream.ReadInt32(style, "sty");
    return true;
}

TWaveStyle::TWaveStyle()
{
    TWaveChannelColors channel;
    // The member default of bac is the grey-blue 0x676f83, while bab is white; the copy makes both
    // backgrounds white.
    channel.bac = channel.bab;
    channels = {channel, channel};
    // Constructing a style, even a temporary one, asks for the theme record. The colour is copied,
    // so an existing style does not follow a later theme change.
    const QColor ticks = GetColorTheme().editArea.rulerTicks;
    tru.cti = tru.ctx = lru.tickColor = lru.textColor = ticks;
}

const TWaveChannelColors& TWaveStyle::Channel(int position) const
{
    // With two sets, positions 0, 2 and 4 share set 0, and 1 and 3 share set 1. The position must
    // not be negative and there must be at least one set, because the remainder is taken by their
    // number; the constructor and Read provide one.
    return channels[position % channels.size()];
}

bool TWaveStyle::Read(TInput& stream, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;
    // Cleared only once the chunk is known to exist, so a missing chunk leaves the sets in place.
    // The sets read below start from the member defaults, not from the constructor's white: one
    // without "bac" gets 0x676f83.
    channels.clear();
    if (const auto sets = stream.Chunk("Cha")) {
        int count = stream.ReadInt32(0, "cnt");
        const char* item = "itm";
        // The same two layouts as in ReadEntries.
        if (count == 0) {
            count = stream.ReadInt32(0, "Siz");
            item = "E";
        }
        for (int set = 0; set < count; ++set) {
            TWaveChannelColors colours;
            if (colours.Read(stream, item, set))
                channels.append(colours);
        }
    }
    if (channels.isEmpty()) {
        // Older files hold the two sets apart.
        for (int set = 0; set < 2; ++set) {
            TWaveChannelColors colours;
            // The result is not tested: a missing set is appended with its defaults. That
            // guarantees the sets that Channel needs for its remainder.
            colours.Read(stream, "cha", set);
            channels.append(colours);
        }
    }
    con.Read(stream, "con");
    ReadColor(stream, ccs, "ccs");
    name = TranslateColourWords(stream.ReadString(TAString(name).c_str(), "na8").ToQString());
    npo = stream.ReadInt32(npo, "npo");
    ReadColor(stream, cnb, "cnb");
    ReadColor(stream, cna, "cna");
    ReadColor(stream, bna, "bna");
    ReadColor(stream, bns, "bns");
    // Three tags differ only in the case of their letters: "bns" is the background of the active
    // clip's name, "bnS" the selected name and "Bns" the background of that one. The selected
    // colours start from cna and cnb, which must therefore be read first; without their tags a
    // selected name looks like a standard one.
    selectedName = cna;
    ReadColor(stream, selectedName, "bnS");
    selectedNameBackground = cnb;
    ReadColor(stream, selectedNameBackground, "Bns");
    tru.Read(stream, "tru");
    lru.Read(stream, "lru");
    ReadColor(stream, cml, "cml");
    // A file without "eml" gets its edit indicator line in the marker colour just read.
    eml = cml;
    ReadColor(stream, eml, "eml");
    // Starts from a fixed colour and not from the present one, so reading a file without "emh"
    // does not keep an earlier value.
    emh = QColor(0xd0, 0xd0, 0xd0);
    ReadColor(stream, emh, "emh");
    ReadColor(stream, ceo, "ceo");
    ReadColor(stream, ccf, "ccf");
    ReadColor(stream, ccn, "ccn");
    ReadColor(stream, cpc, "cpc");
    ReadColor(stream, cpr, "cpr");
    cw = stream.ReadInt32(cw, "cw");
    dim = stream.ReadBool(dim, "dim");
    return true;
}

void TWaveStyle::Write(TOutput& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    // Without sets no "Cha" chunk is written, and Read then falls back to the two separate sets.
    // Writing uses the "cnt" and "itm" layout; the other one is just read.
    if (!channels.isEmpty()) {
        const auto sets = stream.Chunk("Cha");
        stream.WriteInt32(int32_t(channels.size()), "cnt");
        for (int set = 0; set < channels.size(); ++set)
            channels[set].Write(stream, "itm", set);
    }
    con.Write(stream, "con");
    WriteColor(stream, ccs, "ccs");
    stream.WriteString(TAString(name), "na8");
    stream.WriteInt32(npo, "npo");
    WriteColor(stream, cnb, "cnb");
    WriteColor(stream, cna, "cna");
    WriteColor(stream, bna, "bna");
    WriteColor(stream, bns, "bns");
    WriteColor(stream, selectedName, "bnS");
    WriteColor(stream, selectedNameBackground, "Bns");
    tru.Write(stream, "tru");
    lru.Write(stream, "lru");
    WriteColor(stream, cml, "cml");
    WriteColor(stream, eml, "eml");
    WriteColor(stream, emh, "emh");
    WriteColor(stream, ceo, "ceo");
    WriteColor(stream, ccf, "ccf");
    WriteColor(stream, ccn, "ccn");
    WriteColor(stream, cpc, "cpc");
    WriteColor(stream, cpr, "cpr");
    stream.WriteInt32(cw, "cw");
    stream.WriteBool(dim, "dim");
}

bool ContainsNoCase(const QStringList& list, const QString& text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

std::vector<TDualWaveStyle>& GetWaveStyleList()
{
    // The reference to the list stays valid until the program ends, but references to its entries
    // do not survive a load.
    static std::vector<TDualWaveStyle> list;
    return list;
}

void LoadWaveStyleList(const TFileName& file)
{
    std::vector<TDualWaveStyle>& list = GetWaveStyleList();
    // Cleared before the file is opened, so nothing of the previous theme remains if reading
    // fails.
    list.clear();
    // Through the toolkit, because the factory styles are resources.
    QFile source(file.ToQString());
    if (source.open(QIODevice::ReadOnly)) {
        // An exception partway keeps the entries already added, and the loop further down supplies
        // the rest. A file with another root name adds none.
        try {
            TTaggedInputStream stream(ETaggedEncoding::Binary, source.readAll());
            if (stream.RootName() == kWaveStyleRootName)
                ReadEntries(stream, list);
        } catch (const TException&) {
            qWarning() << "Can't stream from file" << file.ToQString();
        }
    }
    if (list.size() > size_t(kWaveStyleCount))
        list.resize(kWaveStyleCount);
    // From an empty list, entries 0 and 1 get their fixed names and entries 2 to 14 become
    // "Conditional #1" to "Conditional #13". The counter counts the conditional entries added
    // here, not list positions.
    for (int conditional = 0; list.size() < size_t(kWaveStyleCount);) {
        const size_t index = list.size();
        list.push_back(DefaultEntry(
            index == 0   ? DefaultName()
            : index == 1 ? MidSideName()
                         : QCoreApplication::translate("TWaveStyle", "Conditional #%1").arg(++conditional)));
    }
    // The file may have been saved under another language, so the first two names are set again to
    // follow the present one. Both entries exist, because the loop above has filled the list.
    list[0].name = DefaultName();
    list[1].name = MidSideName();
}

bool SaveWaveStyleList(const TFileName& file, const char* rootName, ETaggedEncoding encoding)
{
    TFileName folder = file;
    folder.RemoveFileName();
    TFile::CreateFolder(folder, true);
    TTaggedOutputStream stream(encoding, rootName);
    const std::vector<TDualWaveStyle>& list = GetWaveStyleList();
    // An empty list gives a file with a root and no entries, which loads as fifteen built-in ones.
    // The chunk objects live in this block, so they are gone before saveAs.
    if (!list.empty()) {
        const auto entries = stream.Chunk("sta");
        stream.WriteInt32(int32_t(list.size()), "cnt");
        for (int index = 0; index < int(list.size()); ++index) {
            const auto item = stream.Chunk("itm", index);
            stream.Field(list[size_t(index)].name, "nam");
            for (int view = 0; view < 2; ++view) {
                const auto outer = stream.Chunk("wss", view);
                list[size_t(index)].styles[view].Write(stream, "wss", 0);
            }
        }
    }
    if (stream.saveAs(file))
        return true;
    qWarning() << "Can't stream to file" << file.ToQString();
    return false;
}

void SaveEditableWaveStyles()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const bool developer = application && application->IsDeveloperUi();
    // An ordinary user's changes are written only while the styles use the custom theme.
    if (!application || (!developer && GetWaveStyleThemeId() != kCustomTheme))
        return;
    // A developer writes to the settings-folder copy of the theme in use, which FactoryFile then
    // prefers to the built-in resource.
    const int themeId = developer ? GetWaveStyleThemeId() : kCustomTheme;
    const TFileName file(application->GetSettings().GetFolder(kActiveSettingsFolder),
                         ThemeFilePath(kWaveStyleFileName, themeId));
    SaveWaveStyleList(file, kWaveStyleRootName, ETaggedEncoding::Binary);
}

// References obtained from GetWaveStyle are invalid afterwards, because the list is cleared and
// filled anew.
void RefreshWaveStyles()
{
    LoadWaveStyleList(ResolveThemeFile(kWaveStyleFileName, GetWaveStyleThemeId()));
}

const TWaveStyle& GetWaveStyle(int scheme, int view)
{
    std::vector<TDualWaveStyle>& list = GetWaveStyleList();
    if (list.empty())
        RefreshWaveStyles();
    // The cast turns a negative scheme into a huge number, so -1 fails the same test as 15 and
    // both give entry 0. That entry exists, since a load leaves fifteen.
    const TDualWaveStyle& entry = list[size_t(scheme) < list.size() ? size_t(scheme) : 0];
    return entry.styles[view > 0 ? 1 : 0];
}
