#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

struct TId3v2Tag;

// The translation between ID3v2 tags and the metadata atoms of MP4 files, whose tags we keep as an "id3 " chunk like
// those of every other file. Any thread; the tables are built once on first use.

/// Atom name and value bytes, in list order.
using TMp4AtomList = QList<QPair<QByteArray, QByteArray>>;

/// Builds the frame-to-atom table and its inverse on the first call.
void InitId3Mp4AtomTables();

/// The atom of a frame id, or an empty array when MP4 files cannot keep the frame.
QByteArray Id3FrameIdToMp4Atom(const QByteArray& frameId);

/// The atoms for the tag's frames, sorted by name, with the pictures last.
TMp4AtomList Id3ToMp4Atoms(const TId3v2Tag& tag);

/// One "id3 " chunk with the tag made from the atoms; empty when no frame results.
QByteArray Mp4AtomsToId3Chunk(const TMp4AtomList& atoms);
