/*
 * Keeps one default level unit for main views and one for overviews in a shared array, which the
 * registered setting reads and writes and new rulers query.
 */
#include "wave/editor/level_ruler_format.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

namespace {

// Index 0 is the main view, 1 the overview.
int gUnits[2] = {0, 0};

} // namespace

TAutoSetting_LevelRulerFormat::TAutoSetting_LevelRulerFormat()
    : TAutoSetting(
          200, "LevelRulerFormat",
          [](TTaggedInputStream& stream) {
              // Has to be read first, because its result is the fallback for the overview's unit.
              gUnits[0] = stream.ReadInt32(gUnits[0], "defWaveMainLevelUnit");
              // An older file without the overview's unit takes the main view's.
              gUnits[1] = stream.ReadInt32(gUnits[0], "defWaveAltLevelUnit");
          },
          [](TTaggedOutputStream& stream) {
              stream.WriteInt32(gUnits[0], "defWaveMainLevelUnit");
              stream.WriteInt32(gUnits[1], "defWaveAltLevelUnit");
          })
{
}

int TAutoSetting_LevelRulerFormat::DefaultUnit(int view)
{
    return gUnits[view > 0 ? 1 : 0];
}

void TAutoSetting_LevelRulerFormat::SetDefaultUnit(int view, int unit)
{
    // Any other unit is ignored and the previous default stays.
    if (unit >= 0 && unit <= 4)
        gUnits[view > 0 ? 1 : 0] = unit;
}

TAutoSetting_LevelRulerFormat gLevelRulerFormat;
