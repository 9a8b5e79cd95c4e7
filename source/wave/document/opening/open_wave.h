#pragma once

#include "audio/values/file_type.h"
#include "base/core/ref_counted.h"

#include <QVector>

#include <memory>

class QWidget;
class TAudioFile;
class TDocument;
class TFileName;
class TSpecialAudioFileConfig;
class TWave;

/// How OpenWaveFromAudioFile treats one file; all optional.
struct TWaveOpenOptions {
    /// Replaces the type of the opened file when not None.
    EFileType fileTypeOverride = EFileType::None;
    /// The file is the second channel of the wave opened just before, whatever its name.
    bool pairWithPendingWave = false;
    /// How to read the file as raw audio, and when.
    const TSpecialAudioFileConfig* rawConfig = nullptr;
};

/// While several files are opened together (and "AllowDualMonoOpen" is on), a mono file named as the later member of
/// a pair joins the mono wave opened just before from the first member, which becomes one two-channel wave. Main
/// thread.
void BeginMultiFileWaveOpen();
void EndMultiFileWaveOpen();

/// Opens the file as a wave, or merges it into the pending wave of a pair; null when it cannot be opened (the
/// audio file layer has told why). `lastOfSeveral` says that no file of the same opening follows. Main thread.
TRef<TWave> OpenWaveFromAudioFile(QWidget* parent, const TFileName& name, unsigned openMode, bool freshInstance,
                                  const TWaveOpenOptions* options, bool lastOfSeveral = true);

/// Asks how to read the file as raw audio, starting from the last-used setting, and opens it so; null when the user
/// cancels or it cannot be opened. Main thread.
TRef<TWave> OpenSpecialAudioFileDocument(QWidget* parent, const TFileName& name);

/// Makes the mono wave a two-file wave whose second channel is the file, and starts its history afresh.
void MergeMonoFileIntoWave(TWave& wave, std::shared_ptr<TAudioFile> file, const TFileName& name);

/// Opens every file through the document manager with the wave kind. The number opened, or 0 at the first file that
/// does not open, leaving `documents` as it was. Main thread.
int OpenFilesAsDocuments(const QVector<TFileName>& files, QVector<TRef<TDocument>>& documents, uint8_t flags);

/// Whether the name marks the file as the first member of a pair of mono files, or as a later member.
bool IsFirstPairMember(const TFileName& name);
bool IsLaterPairMember(const TFileName& name);
/// Whether the two names form one pair.
bool FormPair(const TFileName& first, const TFileName& later);
