#include "qtx/style/wave/wave_style.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/style/theme/theme_id.h"

#include <vector>

const TWaveChannelColors& TWaveStyle::Channel(int position) const
{
    return channels[position % channels.size()];
}

void TLevelRulerStyle::Write(TTaggedOutputStream& stream, const char* name) const
{
    const auto chunk = stream.Chunk(name);
    stream.WriteInt32(fontId, "fon");
    stream.WriteInt32(int32_t(tickColor.rgba()), "cti");
    stream.WriteInt32(int32_t(textColor.rgba()), "ctx");
    stream.WriteInt32(style, "sty");
}

bool TLevelRulerStyle::Read(TTaggedInputStream& stream, const char* name)
{
    const auto chunk = stream.Chunk(name);
    if (!chunk)
        return false;
    fontId = stream.ReadInt32(fontId, "fon");
    tickColor.setRgba(QRgb(stream.ReadInt32(int32_t(tickColor.rgba()), "cti")));
    textColor.setRgba(QRgb(stream.ReadInt32(int32_t(textColor.rgba()), "ctx")));
    style = stream.ReadInt32(style, "sty");
    return true;
}

namespace {

// The built-in look of the dark theme: dark backgrounds, light waveforms.
TWaveStyle DarkStyle(int view)
{
    TWaveStyle style;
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
    style.ccf = QColor(0xff, 0xc8, 0x40, 200);
    style.ccn = QColor(0xb0, 0xb0, 0xb0, 150);
    style.ceo = QColor(0x70, 0x70, 0x70);
    style.rulerMode = view == 0 ? 2 : 1;
    return style;
}

TWaveStyle LightStyle(int view)
{
    TWaveStyle style;
    style.rulerMode = view == 0 ? 2 : 1;
    return style;
}

std::vector<TDualWaveStyle>& Styles()
{
    static std::vector<TDualWaveStyle> styles;
    return styles;
}

} // namespace

void RefreshWaveStyles()
{
    // TODO(qtx): read the fifteen entries of the audio-file style list from the user's style file.
    auto& styles = Styles();
    styles.assign(1, {});
    for (int view = 0; view < 2; ++view)
        styles[0].styles[view] = IsDarkTheme() ? DarkStyle(view) : LightStyle(view);
}

const TWaveStyle& GetWaveStyle(int scheme, int view)
{
    static int builtFor = -2;
    if (Styles().empty() || builtFor != GetCurrentThemeId()) {
        builtFor = GetCurrentThemeId();
        RefreshWaveStyles();
    }
    const auto& styles = Styles();
    const auto& entry = styles[size_t(scheme) < styles.size() ? size_t(scheme) : 0];
    return entry.styles[view > 0 ? 1 : 0];
}
