#include "wave/edit/audio_process_misc.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

TAutoSetting_AudioProcessMisc::TAutoSetting_AudioProcessMisc() : TAutoSetting(200, "AudioProcessMisc") {}

TPasteMixSettings& TAutoSetting_AudioProcessMisc::Values()
{
    static TPasteMixSettings values;
    return values;
}

void TAutoSetting_AudioProcessMisc::ReadFromStream(TTaggedInputStream& stream)
{
    TPasteMixSettings& values = Values();
    values.invertClipboard = stream.ReadBool(false, "invertClipboard");
    values.invertDest = stream.ReadBool(false, "invertDest");
    values.mixDestGain = stream.ReadFloat(1.0f, "mixDestGain");
    values.mixClipboardGain = stream.ReadFloat(1.0f, "mixClipboardGain");
}

void TAutoSetting_AudioProcessMisc::WriteToStream(TTaggedOutputStream& stream)
{
    const TPasteMixSettings& values = Values();
    stream.WriteBool(values.invertClipboard, "invertClipboard");
    stream.WriteBool(values.invertDest, "invertDest");
    stream.WriteFloat(values.mixDestGain, "mixDestGain");
    stream.WriteFloat(values.mixClipboardGain, "mixClipboardGain");
}

TAutoSetting_AudioProcessMisc gAudioProcessMisc;
