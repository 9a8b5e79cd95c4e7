#pragma once

#include "base/strings/tstring.h"
#include "qtx/style/texts/translator.h"

#include <QString>

/// The translator of the program's own catalogue. Besides the catalogue it expands the text variables such as
/// "$APP_NAME$" in texts that have no translation, so that they work in every language. Any thread.
class TSonarixTranslator : public TTranslator {
public:
    using TTranslator::TTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    void ReplaceTokenVariables(QString& text) const override;
};

/// Words and messages of the product that are used all over it, translated once at start-up. The application object
/// owns the record; "%1" in a text is left for the reader to fill.
struct TSonarixCommonTexts {
    QString waveFormatError;
    QString damagedAudioFile;
    QString audioFileWithoutData;
    QString cdTrack;
    QString marker;
    QString playbackFailure;
    QString pluginFailure; ///< %1: the plug-in.
    QString preset;
    QString otherCategory;
    QString otherVendor;
    QString mono;
    QString stereo;
    QString dualMono;
    QString bits8;
    QString bits16;
    QString bits20;
    QString bits24;
    QString bits32;
    QString float32;
    QString float64;
    QString decibel;
    QString pan;
    QString hertz;
    QString kilohertz;
    QString sampleRate;
    TAString sampleRateUtf8;
    QString quality;
    TAString qualityUtf8;
    QString fileBusy; ///< %1: the file.
};

/// Translates every text of the record, overwriting what it held. After the translators are installed.
void FillCommonTexts(TSonarixCommonTexts& texts);
