#pragma once

#include <QByteArray>
#include <QString>

// The loudness reference level of the program and the texts of loudness values. Any thread reads the level; only the
// main thread changes it.

/// In LUFS; -23 until the settings are loaded.
float GetLoudnessReference();
/// The caller then emits the application's notice of a new reference.
void SetLoudnessReference(float lufs);

/// How a loudness text is written.
enum class ELoudnessTextMode {
    WithReference = 0, ///< Sign, unit and, for a loudness, its difference to the reference level.
    WithUnit = 1,
    BareNumber = 2, ///< Without plus sign and unit, as the metadata writer stores values.
};

/// "-20.0 LUFS (reference + 3 LU)". `overflow` stands for 48 LUFS and more.
QString LoudnessValueText(int numberFlags, const char* overflow, ELoudnessTextMode mode, float lufs);

/// What a loudness field of a bext chunk holds.
enum class EBextLoudnessKind { Loudness = 0, LoudnessRange = 1, TruePeak = 2 };

/// The text of a loudness field of a bext payload, in hundredths; empty when it is not set or the chunk is older than
/// version 2.
QString BextLoudnessText(const QByteArray& bext, int16_t stored, EBextLoudnessKind kind, const char* overflow,
                         ELoudnessTextMode mode);
