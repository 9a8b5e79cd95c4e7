#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <vector>

class TFileName;
class TTaggedInputStream;
class TTaggedOutputStream;
enum class ETaggedEncoding;

// The colour styles of audio-file views. The application keeps a list of fifteen entries: "Default", "Mid/Side
// Editing" and thirteen conditional styles, each for the main view and the overview. The list lives in the file
// "AudioFile.dat" of the audio-file style theme. Each reader returns false and leaves its record as it was when its
// chunk is missing, and reads each value with the current one as default. Main thread only; paint code reads the
// list by index and never while it changes.

/// Three colours of one element: normal, inside the selection, highlighted.
struct TStateColors {
    QColor nor;
    QColor sel;
    QColor hil;

    bool Read(TTaggedInputStream& stream, const char* tag);
    void Write(TTaggedOutputStream& stream, const char* tag) const;
};

/// The colours of one audio channel.
struct TWaveChannelColors {
    enum EAxisFlag : uint32_t { kAxisShown = 2, kAxisDotted = 4 };

    QColor cax{0x80, 0x80, 0x80}; ///< Main axis (level zero).
    uint32_t sax = 10;            ///< Main-axis flags; the bits other than kAxisDotted are kept as they are.
    QColor chx{0xb0, 0xb0, 0xb0}; ///< Half-level axes.
    uint32_t shx = 6;             ///< Half-level flags.
    TStateColors bac{QColor(0x67, 0x6f, 0x83), QColor(0xac, 0xac, 0xcc), QColor(0x67, 0x6f, 0x83)};
    TStateColors bab{QColor(Qt::white), QColor(0x00, 0x00, 0x28), QColor(Qt::white)};
    TStateColors wav{QColor(0xaa, 0xd2, 0xff), QColor(0x9b, 0xff, 0xff), QColor(0xaa, 0xd2, 0xff)};
    TStateColors wao{QColor(0x00, 0x00, 0x3e), QColor(0x00, 0x00, 0x3e), QColor(0x00, 0x00, 0x3e)};
    TStateColors edg = DefaultEdgeColors(); ///< Clip edges in montages.

    static TStateColors DefaultEdgeColors();
    bool Read(TTaggedInputStream& stream, const char* tag, int index);
    void Write(TTaggedOutputStream& stream, const char* tag, int index) const;
};

/// When a conditional style applies to a file.
struct TWaveStyleCondition {
    QString exw; ///< File extensions.
    QString kew; ///< Keywords of the name.
    int sr1 = 5000;
    int sr2 = 192000;
    int bi1 = 8;
    int bi2 = 32;
    int ch = 2;
    bool ms = false; ///< The file is shown as mid and side.
    bool cex = false;
    bool cke = false;
    bool csr = false;
    bool cbi = false;
    bool cch = false;

    QStringList extensions; ///< exw split at blanks, commas and semicolons.
    QStringList keywords;

    void RebuildLists();
    bool Read(TTaggedInputStream& stream, const char* tag);
    void Write(TTaggedOutputStream& stream, const char* tag) const;
};

/// The look of the time ruler of a view.
struct TTimeRulerStyle {
    uint32_t fla = 1; ///< 2: transparent.
    int fon = 2;      ///< Font id: 0 small, 2 medium, 4 large.
    int rou = 0;
    QColor cti;  ///< The ruler's own colour.
    QColor ctx;  ///< Its text.
    int mod = 2; ///< 0 hidden, 1 compact, 2 two levels.

    bool Read(TTaggedInputStream& stream, const char* tag);
    void Write(TTaggedOutputStream& stream, const char* tag) const;
};

/// The level-ruler part of a wave style: label font, colours, and how the ruler is drawn.
struct TLevelRulerStyle {
    int32_t fontId = 0;
    QColor tickColor; ///< Pen of the ticks with style 2; invalid: the theme's ruler ticks.
    QColor textColor; ///< Pen of the labels with style 2.
    /// 0 hidden, 1 theme background, 2 the wave's channel backgrounds with these colours.
    int32_t style = 1;

    void Write(TTaggedOutputStream& stream, const char* name) const;
    /// False, with the record unchanged, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* name);
};

/// One complete style of an audio-file view. Channel i uses set i modulo the number of sets. A plain value.
struct TWaveStyle {
    /// Two channel sets with white backgrounds, and rulers in the ruler colour of the current theme.
    TWaveStyle();

    QVarLengthArray<TWaveChannelColors, 2> channels;
    TWaveStyleCondition con;
    QColor ccs{0x80, 0x80, 0x80}; ///< Channel separator.
    QString name;                 ///< Of a clip colour scheme of montages.
    int npo = 66;
    QColor cnb{Qt::transparent}; ///< Background of the name of a standard clip.
    QColor cna{Qt::black};       ///< Name of a standard clip.
    QColor selectedNameBackground{Qt::transparent};
    QColor selectedName{Qt::white};
    QColor bns{0x00, 0x80, 0x80}; ///< Background of the name of the active clip.
    QColor bna{Qt::white};        ///< Name of the active clip.
    TTimeRulerStyle tru;
    TLevelRulerStyle lru;
    QColor cml{0xb4, 0x00, 0xb4, 100}; ///< Marker line.
    QColor eml{0xb4, 0x00, 0xb4, 100}; ///< Edit indicator line.
    QColor emh{0xd0, 0xd0, 0xd0};      ///< Edit indicator head.
    QColor ceo{0xb0, 0xb0, 0xb0};      ///< End of the audio.
    QColor ccf{0xc8, 0x00, 0x00, 150}; ///< Edit cursor, view focused.
    QColor ccn{0x32, 0x32, 0x32, 150}; ///< Edit cursor, view not focused.
    QColor cpc{0xff, 0x63, 0x47};      ///< Playback cursor.
    QColor cpr{Qt::black};             ///< Pre-roll and post-roll.
    int cw = 2;                        ///< Width of the edit cursor: 1 thin, 2 medium, 3 thick.
    bool dim = true;                   ///< Dim the playback cursor over muted channels.

    const TWaveChannelColors& Channel(int position) const;
    bool Read(TTaggedInputStream& stream, const char* tag, int index);
    void Write(TTaggedOutputStream& stream, const char* tag, int index) const;
};

/// One entry of the list. Index 0 for the main view, 1 for the overview.
struct TDualWaveStyle {
    QString name;
    TWaveStyle styles[2];
};

inline constexpr int kWaveStyleCount = 15;
inline constexpr char kWaveStyleFileName[] = "AudioFile.dat";
inline constexpr char kWaveStyleRootName[] = "DualWaveStyle";

/// Whether the text equals one of the list, whatever the case.
bool ContainsNoCase(const QStringList& list, const QString& text);

std::vector<TDualWaveStyle>& GetWaveStyleList();
/// Replaces the list by the file's entries, completed to fifteen. Never fails: what cannot be read is left out.
void LoadWaveStyleList(const TFileName& file);
bool SaveWaveStyleList(const TFileName& file, const char* rootName, ETaggedEncoding encoding);
/// Writes the list to the user's own theme; the factory themes are left alone unless the developer edits them.
void SaveEditableWaveStyles();

/// The style of a colour scheme for a view kind (0 main, 1 overview). Main thread.
const TWaveStyle& GetWaveStyle(int scheme, int view);
/// Loads the list again from the style file of the current theme.
void RefreshWaveStyles();
