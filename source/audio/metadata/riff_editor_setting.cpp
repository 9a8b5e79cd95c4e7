#include "audio/formats/riff/bwf_fields.h"
#include "base/settings/auto_setting.h"

// The metadata editor's lasting setting: the source-pack values of the material identifiers it generates. The
// process-wide record starts with the time of the program's start, which is not stored.

namespace {

class TAutoSetting_RiffEditor final : public TAutoSetting {
public:
    TAutoSetting_RiffEditor() : TAutoSetting(200, "RiffEditor", ESettingKind::Chunk) {}

    void ReadFromStream(TTaggedInputStream& stream) override { ReadUmidSettings(GetUmidSettings(), stream, "Umid"); }
    void WriteToStream(TTaggedOutputStream& stream) override { WriteUmidSettings(GetUmidSettings(), stream, "Umid"); }
};

TAutoSetting_RiffEditor gRiffEditorSetting;

} // namespace
