/*
 * Looks up texts in the program's catalogue, expands their dollar-sign variables, and fills the
 * record of common texts through Qt's translation functions. Those functions ask the installed
 * translators in turn, so translate() takes part in FillCommonTexts() only once this translator is
 * installed. The record keeps plain results and does not follow a later change of language; it has
 * to be filled again for that.
 */
#include "app/sonarix_translator.h"

#include "audio/values/audio_context.h"

#include <QCoreApplication>

#include <cstring>

QString TSonarixTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                      int n) const
{
    // With source texts in use, the context, the disambiguation and n play no part. A null source
    // text gives an empty string here and is caught by the check below.
    QString result = UsesSourceTexts() ? QString::fromUtf8(sourceText)
                                       : TTranslator::translate(context, sourceText, disambiguation, n);
    if (result.isEmpty()) {
        if (!sourceText || !std::strchr(sourceText, '$'))
            return result;
        // A text without translation still gets its variables, so that they show the same in every language; when
        // none of its dollar signs was a variable, the next translator or the source text takes over.
        const QString source = QString::fromUtf8(sourceText);
        // Working on a copy shows whether anything was replaced: if "$APP_NAME$" was expanded the
        // strings differ and the new text is returned, while an unchanged text gives a null
        // string, which lets Qt go on searching.
        QString replaced = source;
        ReplaceTokenVariables(replaced);
        return replaced != source ? replaced : QString();
    }
    if (result.contains('$'))
        ReplaceTokenVariables(result);
    return result;
}

// Adds nothing to the base version, but translate() reaches it for translated and untranslated
// texts alike, so a change here affects both.
void TSonarixTranslator::ReplaceTokenVariables(QString& text) const
{
    TTranslator::ReplaceTokenVariables(text);
}

void FillCommonTexts(TSonarixCommonTexts& texts)
{
    // Context, source text and disambiguation together form the lookup key, so even a changed
    // comma in a literal below loses its translation.
    const auto file = [](const char* text, const char* disambiguation = nullptr) {
        return QCoreApplication::translate("QFile", text, disambiguation);
    };
    texts.waveFormatError =
        file("There seems to be something wrong with the format of this WAVE file. It can not be opened. Most "
             "probably, the application that created this file is responsible. For security reasons, $APP_NAME$ "
             "will not open a file that is not perfectly formatted.",
             "IDSX_WRONG_RIFF_FORMAT");
    texts.damagedAudioFile =
        file("This Audio File seems to contain corrupted or damaged data. It can not be opened. Most probably, the "
             "application that created this file is responsible. For security reasons, $APP_NAME$ will not open a "
             "file that is not perfectly formatted.");
    texts.audioFileWithoutData =
        file("This Audio File seems to be corrupted. No data could be found in the file. Most probably, the "
             "application that created this file is responsible. For security reasons, $APP_NAME$ will not open a "
             "file that is not perfectly formatted.");
    // The second argument separates this entry from a plain "Track" in the same context.
    texts.cdTrack = Audio::tr("Track", "Track (CD Context)");
    texts.marker = Audio::tr("Marker");
    texts.playbackFailure = Audio::tr(
        "The Playback command failed (reason unknown). If the problem persists, quit $APP_NAME$ and restart.");
    texts.pluginFailure = Audio::tr("A serious error has occurred inside the plug-in \"%1\".\n$APP_NAME$ could control "
                                    "it, but it would be best to save your work and restart $APP_NAME$.");
    texts.preset = Audio::tr("Preset");
    texts.otherCategory = Audio::tr("Other category");
    texts.otherVendor = Audio::tr("Other vendor");
    texts.mono = Audio::tr("Mono");
    texts.stereo = Audio::tr("Stereo");
    texts.dualMono = Audio::tr("Dual Mono");
    texts.bits8 = Audio::tr("8 bit");
    texts.bits16 = Audio::tr("16 bit");
    texts.bits20 = Audio::tr("20 bit");
    texts.bits24 = Audio::tr("24 bit");
    texts.bits32 = Audio::tr("32 bit");
    texts.float32 = Audio::tr("32 bit float");
    texts.float64 = Audio::tr("64 bit float");
    texts.decibel = Audio::tr("dB");
    texts.pan = Audio::tr("Pan");
    texts.hertz = Audio::tr("Hz");
    texts.kilohertz = Audio::tr("kHz");
    texts.sampleRate = Audio::tr("Sample Rate");
    // Derived from the text just translated, so it has to follow that assignment.
    texts.sampleRateUtf8 = texts.sampleRate.toUtf8().constData();
    texts.quality = Audio::tr("Quality", "for a setting");
    texts.qualityUtf8 = texts.quality.toUtf8().constData();
    texts.fileBusy = file("\"%1\" is already being processed.");
}
