#pragma once

#include "qtx/presets/abstract_preset.h"

#include <array>

/// Every choice that shapes guided playback: the anchor of "Play from Anchor" and "Play until Anchor", the range of
/// "Play Audio Range", where the winding buttons jump, rolls, loops, speed, skip mode, the editing aids and what
/// happens when the preset is picked. A named preset of the folder "Presets/Transport". Main thread.
class TTransportConfig : public TAbstractPreset {
public:
    TTransportConfig();

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    std::unique_ptr<TAbstractPreset> ap_clone() const override;
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;
    QString ap_defaultName() const override;
    QString ap_fallbackTitle() const override;
    /// Runs the dialog that also chooses what selecting the preset does.
    bool ap_askSaveFile(QWidget* parent, const char* extension, const TFileName& presetFolder,
                        const QString& proposedName, TSavePresetRequest& request) override;

    /// True when the other configuration counts as different; the space-bar option and the base are not compared.
    bool Differs(const TTransportConfig& other) const;
    /// The base part and all fields of the other one.
    void AssignFrom(const TTransportConfig& other);

    qint32 m_speed = 0;
    qint32 m_playAnchor = 0;
    qint32 m_navigationAnchors = 0;
    qint32 m_playRange = 0;
    qint32 m_preRollTime = 1;
    qint32 m_postRollTime = 1;
    qint32 m_loopCount = 0;
    qint32 m_timeUnit = -1;
    bool m_preRoll = false;
    bool m_postRoll = false;
    bool m_wrapAnchors = false;
    bool m_autoPlayAnchor = false;
    bool m_autoPlayRange = false;
    bool m_moveCursorBack = false;
    bool m_moveCursorBackForLocalPlayback = true;
    bool m_skipMode = false;
    bool m_loop = false;
    bool m_autoPlay = false;
    bool m_spaceBarPlaysFromAnchor = false;
    bool m_precedencePlaySelectedTimeRange = true;
    bool m_autoSolo = false;
    bool m_preRollForPlayRange = true;
    bool m_preRollForPlayFrom = true;
    bool m_preRollForPlayTo = true;
    bool m_postRollForPlayRange = true;
    bool m_postRollForPlayFrom = true;
    bool m_postRollForPlayTo = true;
    bool m_restoreOnStop = false;
    qint32 m_playOnSelect = 0;

private:
    template <class Stream, class Self>
    static void Fields(Stream& stream, Self& self);
};

/// What selecting a preset does.
enum ETransportPlayOnSelect : qint32 {
    kPlayOnSelectNothing = 0,
    kPlayOnSelectFromCursor = 1,
    kPlayOnSelectFromAnchor = 2,
    kPlayOnSelectTillAnchor = 3,
    kPlayOnSelectRange = 4,
};

/// The application-wide transport settings, kept by the settings "A_TransportConfig" and "Transport". Plain
/// globals, written on the main thread only.
namespace TransportSettings {

/// The configuration of audio files and that of montages; null before the settings are loaded and after quit.
TTransportConfig* WaveConfig();
TTransportConfig* MontageConfig();
/// Makes both anew with their defaults, for a run without the settings file.
void CreateConfigs();

/// Short, medium and long pre-roll, then short, medium and long post-roll, in milliseconds.
std::array<qint32, 6>& RollTimes();

bool& ShowPlaybackRange();
bool& ShowPlaybackAnchor();
bool& ShowPlaybackRollTimes();
bool& ShowTransportExtension();

} // namespace TransportSettings

/// The placement and the visible parts of the transport bar (the setting "TransportBar").
struct TTransportBarSettings {
    /// 2 top, 5 middle, 3 bottom, -1 hidden.
    qint32 position = 3;
    /// 1 left, 2 centred, 4 right.
    qint32 positionH = 2;
    bool audioProcessingLoadBarVisible = true;
    bool timeLabelVisible = true;

    static TTransportBarSettings& Get();
};
