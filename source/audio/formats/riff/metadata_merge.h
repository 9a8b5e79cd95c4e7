#pragma once

#include "audio/values/metadata_process_flags.h"

#include <QByteArray>

class IMetaDataTextExpander;

// Templates and text variables applied to the editable metadata of a chunk list. Any thread; the inputs are not
// changed.

/// The target with the texts of the source merged in, field by field, by the rule of MergeMetaDataText. Chunks in
/// which nothing changed stay byte for byte.
QByteArray MergeEditableMetaData(const QByteArray& target, const QByteArray& source);

/// The source with the text variables of every editable text expanded. A damaged list comes back unchanged.
QByteArray ReplaceVariablesInMetaData(IMetaDataTextExpander& variables, const QByteArray& source,
                                      const TMetaDataProcessFlags& switches);

/// Whether a chunk list looks like one: the test that the metadata writers make before they touch it.
bool PassesChunkListTest(const QByteArray& list);
