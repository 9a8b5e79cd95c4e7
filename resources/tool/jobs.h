#pragma once

#include <QString>

class TResourcePack;

struct TJobInput {
    QString resourcesFolder;
    QString glyphFont;
    QString glyphNames;
};

// Each job fills one pack.

void MakeIcons(const TJobInput& input, TResourcePack& pack);
void MakeCursors(const TJobInput& input, TResourcePack& pack);
void MakePictures(const TJobInput& input, TResourcePack& pack);
void MakeThemes(const TJobInput& input, TResourcePack& pack);

/// Part of the pictures.
void AddKnobStrips(TResourcePack& pack);
