#include "plugins/registry/pi_builtin_registration.h"

#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/elements/live_source_opcodes.h"
#include "audio_engine/elements/live_source_plugin.h"
#include "plugins/builtin/pi_audio_skipper.h"
#include "plugins/builtin/pi_dither.h"
#include "plugins/builtin/pi_master_volume.h"
#include "plugins/builtin/pi_resampler.h"
#include "plugins/builtin/pi_time_stretch.h"
#include "plugins/registry/pi_plugin_table.h"
#include "plugins/support/pi_abstract_plugin_ui.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

QString MasterSectionGroup()
{
    return QCoreApplication::translate("Audio", "Master Section built-in");
}

/// The master volume has no editor: its gains come from the master section or from the stored chain.
TAbstractPluginUi* ShowMasterVolumeInformation(QWidget* parent, const TPluginKey&)
{
    QMessageBox::information(parent, QCoreApplication::applicationName(),
                             QCoreApplication::translate(
                                 "Audio", "This plug-in is used to control the Master Section faders. The fader gain "
                                          "cannot be edited in the Batch Processor. Instead, the gain values saved "
                                          "in the preset are used."),
                             QMessageBox::Ok);
    return nullptr;
}

} // namespace

void RegisterBuiltInProcessors()
{
    const QString vendor = OwnVendorName();
    // TODO(plugins): the generic plug-in editor of the dither and the resampler.
    RegisterBuiltInPlugin(BuiltInKey(EBuiltInKey::DitherNoiseShaping), vendor, QStringLiteral("Mastering"),
                          &TDitherPlugin::Create, nullptr, &TDitherPlugin::CreateOpcodes, MasterSectionGroup(), true);
    // TODO(audio_engine): rows for the system elements (playback source and output, rendering source and output,
    // post-input dispatcher, patch bay, broadcaster, wet/dry combiner, ring buffer, cross-fader, spectrum
    // recombiner, nil and peak-file outputs) as their elements come.
    // TODO(plugins): the generic parameter editor of the live source.
    RegisterBuiltInPlugin(BuiltInKey(EBuiltInKey::LiveSource), vendor, QString(),
                          &TLiveSourcePlugin::CreateLiveSourceElement, nullptr,
                          &TLiveSourceOpcodes::CreateLiveSourceParameters, QString(), true);
    TAudioSkipperPlugin::Register();
    RegisterBuiltInPlugin(BuiltInKey(EBuiltInKey::Resampler), vendor, QStringLiteral("Mastering"),
                          &TResamplerPlugin::Create, nullptr, &TResamplerPlugin::CreateOpcodes, QString(), true);
    RegisterBuiltInPlugin(BuiltInKey(EBuiltInKey::TimeStretch), vendor, QString(),
                          &TTimeStretchPlugin::CreateTimeStretch, nullptr,
                          &TTimeStretchPlugin::CreateTimeStretchOpcodes, QString(), true);
    RegisterBuiltInPlugin(BuiltInKey(EBuiltInKey::PitchCorrection), vendor, QStringLiteral("Pitch"),
                          &TTimeStretchPlugin::CreatePitchCorrection, nullptr,
                          &TTimeStretchPlugin::CreatePitchCorrectionOpcodes, QString(), true);
    // TODO(processing): rows for the offline and mastering processors (leveler, limiter, normalisers, trimmer, fades
    // and the others of the batch processor) and the encoder checker, as they come.
}

void RegisterMasterSectionVolume()
{
    RegisterBuiltInPlugin(BuiltInKey(EBuiltInKey::MasterSectionVolume), OwnVendorName(), QString(),
                          &TMasterVolumePlugin::Create, &ShowMasterVolumeInformation,
                          &TMasterVolumePlugin::CreateOpcodes, MasterSectionGroup(), true);
}
