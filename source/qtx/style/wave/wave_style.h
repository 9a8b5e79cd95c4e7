#pragma once

#include <QColor>
#include <QVarLengthArray>

/// Three colours of one element: normal, inside the selection, highlighted.
struct TStateColors {
    QColor nor;
    QColor sel;
    QColor hil;
};

/// The colours of one audio channel.
struct TWaveChannelColors {
    QColor cax{0x80, 0x80, 0x80}; ///< Main axis (level zero).
    uint32_t sax = 10;            ///< Main-axis flags: 4 draws it wide.
    QColor chx{0xb0, 0xb0, 0xb0}; ///< Half-level axes.
    uint32_t shx = 6;             ///< Half-level flags: 2 shown, 4 wide.
    TStateColors bac{QColor(0x67, 0x6f, 0x83), QColor(0xac, 0xac, 0xcc), QColor(0x67, 0x6f, 0x83)};
    TStateColors bab{QColor(Qt::white), QColor(0x00, 0x00, 0x28), QColor(Qt::white)};
    TStateColors wav{QColor(0xaa, 0xd2, 0xff), QColor(0x9b, 0xff, 0xff), QColor(0xaa, 0xd2, 0xff)};
    TStateColors wao{QColor(0x00, 0x00, 0x3e), QColor(0x00, 0x00, 0x3e), QColor(0x00, 0x00, 0x3e)};
};

class TTaggedInputStream;
class TTaggedOutputStream;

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

/// One complete style of an audio-file view: the channel colours and the colours shared by all channels. Channel i
/// uses set i modulo the number of sets. A plain value.
struct TWaveStyle {
    QVarLengthArray<TWaveChannelColors, 2> channels{TWaveChannelColors(), TWaveChannelColors()};
    QColor ccs{0x80, 0x80, 0x80};      ///< Channel separator.
    QColor cnb{Qt::transparent};       ///< Label background.
    QColor cna{Qt::black};             ///< Label text.
    QColor cml{0xb4, 0x00, 0xb4, 100}; ///< Marker line.
    QColor eml{0xb4, 0x00, 0xb4, 100}; ///< Edit indicator line.
    QColor emh{0xd0, 0xd0, 0xd0};      ///< Edit indicator head.
    QColor ceo{0xb0, 0xb0, 0xb0};      ///< End of the audio.
    QColor ccf{0xc8, 0x00, 0x00, 150}; ///< Edit cursor, view focused.
    QColor ccn{0x32, 0x32, 0x32, 150}; ///< Edit cursor, view not focused.
    QColor cpc{0xff, 0x63, 0x47};      ///< Playback cursor.
    int cw = 2;                        ///< Width of the edit cursor: 1 thin, 2 medium, 3 thick.
    bool dim = true;                   ///< Dim the playback cursor over muted channels.
    int rulerMode = 2;                 ///< Time ruler: 0 hidden, 1 compact, 2 two levels.
    int rulerFont = 2;                 ///< Font id of the time ruler.
    QColor rulerText;                  ///< Invalid: the theme's ruler ticks.
    TLevelRulerStyle lru;              ///< The level ruler.

    const TWaveChannelColors& Channel(int position) const;
};

/// Index 0 for the main view, 1 for the overview.
struct TDualWaveStyle {
    QString name;
    TWaveStyle styles[2];
};

/// The style of a colour scheme for a view kind (0 main, 1 overview), made for the current theme. Main thread.
const TWaveStyle& GetWaveStyle(int scheme, int view);
/// Rebuilds the styles after a change of theme.
void RefreshWaveStyles();
