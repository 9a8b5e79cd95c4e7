#pragma once

#include "audio/formats/id3/id3_tag.h"
#include "audio/values/metadata_process_flags.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <map>

// The data side of the metadata editor: what it keeps of the metadata buffer being edited, the values that its
// controls show, and the new buffer built from those values. A metadata buffer is a chunk list (see riff_chunk_list.h)
// of the INFO list, bext, iXML, aXML, cart, MD5, ID3v2 and ID3v1 chunks and the private switches chunk "$mp$". The
// editor fills its controls from `Fields` and hands them back to `BuildMetaData`; the contents never know a widget.
// Main thread.

/// The sections of the editor, as the bits of the mask that selects which of them are shown, read and written.
enum ERiffMetaDataSection : int {
    kMetaDataInfo = 1,
    kMetaDataBwf = 2,
    kMetaDataLoudness = 4, ///< The loudness values inside the Broadcast Wave section.
    kMetaDataIxml = 16,
    kMetaDataAxml = 32,
    kMetaDataCart = 64,
    kMetaDataExtra = 128, ///< The stored MD5 checksum.
    kMetaDataId3 = 256,
    kMetaDataAllSections = 511,
};

/// The tab of each section in the editor.
inline constexpr int kMetaDataInfoTab = 0;
inline constexpr int kMetaDataBwfTab = 1;
inline constexpr int kMetaDataIxmlTab = 2;
inline constexpr int kMetaDataAxmlTab = 3;
inline constexpr int kMetaDataCartTab = 4;
inline constexpr int kMetaDataExtraTab = 5;
inline constexpr int kMetaDataId3Tab = 6;

/// What the editor's controls show, one member per control. The switches are those of the check boxes; only the
/// switches of the shown sections are read back.
struct TRiffMetaDataFields {
    /// m_infoTable: the value of each key of GetRiffInfoKeys; keys outside the table are not shown.
    std::map<QByteArray, QString> info;

    // Broadcast Wave (m_ebuDesc, m_ebuOriginator, m_usid, m_usidData, m_ebuDate, m_ebuTimeRef,
    // m_ebuCodingHistory, m_umidControl and the loudness labels).
    QString description;
    QString originator;
    bool usidFormat = false;       ///< m_usid; filling only ever checks it.
    QString originatorReference;   ///< As the field shows it, with separators in the USID format.
    QDateTime originationDateTime; ///< NoOriginationDateTime when the chunk has none.
    int64_t timeReference = 0;
    QString codingHistory;
    QString umid; ///< Hexadecimal digits; empty for no UMID.
    QString loudnessValue;
    QString loudnessRange;
    QString maxShortTermLoudness;
    QString maxMomentaryLoudness;
    QString maxTruePeakLevel;

    // iXML (m_iXmlUserTextControl, m_iXmlOriginal) and aXML (m_aXmlTextEditor).
    QString ixmlUserText;
    QString ixmlRest;
    QString axml;

    // Cart (m_cartTitle ... m_cartTags).
    QString cartTitle;
    QString cartArtist;
    QString cartCutId;
    QString cartClientId;
    QString cartCategory;
    QString cartClassification;
    QString cartOutCue;
    QDate cartStartDate;
    QTime cartStartTime;
    QDate cartEndDate;
    QTime cartEndTime;
    QString cartProducerId;
    QString cartProducerVersion;
    QString cartUserText;
    QString cartUrl;
    QString levelReference; ///< Decimal text.
    QString cartTags;

    /// m_storedMd5: the stored checksum as lower-case hexadecimal digits, bytes reversed; empty without one.
    QString storedMd5;

    // ID3v1 (m_title, m_artist, m_album, m_year, m_comments, m_genre) and the ID3v2 boxes (m_lyrics,
    // m_id3v2Comment). The frame table and the pictures are edited in place in TRiffMetaDataContents::Id3Tag.
    QString id3Title;
    QString id3Artist;
    QString id3Album;
    QString id3Year;
    QString id3Comment;
    int id3Genre = 255; ///< 255 for no genre.
    QString lyrics;
    QString id3v2Comment;

    /// The check boxes m_computeLoudness ... m_autoCreateUmid.
    TMetaDataProcessFlags switches;
};

/// The editor's state between loading a buffer and building a new one. It refers to the caller's buffer and
/// switches, which must outlive it.
class TRiffMetaDataContents {
public:
    /// With id3Only, only the ID3 section remains of the mask. Reads the buffer at once.
    TRiffMetaDataContents(QByteArray& buffer, TMetaDataProcessFlags& switches, int sectionMask, bool id3Only = false);

    int SectionMask() const { return m_sections; }
    bool HasSection(ERiffMetaDataSection section) const { return (m_sections & section) != 0; }
    bool Id3Only() const { return m_id3Only; }

    /// Reads the state from the buffer being edited, and "$mp$" into the caller's switches.
    void ReadMetaData();
    /// What the controls show for the state read.
    TRiffMetaDataFields Fields() const;
    /// A new buffer from the controls, in the order of the sections. Stores the switches of the shown sections in
    /// the caller's switches and keeps the bext, cart and ID3 payloads it built. Never changes the buffer edited.
    QByteArray BuildMetaData(const TRiffMetaDataFields& fields);

    /// The buffer being edited becomes the bytes (a loaded preset), read anew.
    void ReplaceBuffer(const QByteArray& bytes);
    const QByteArray& Buffer() const { return m_buffer; }
    /// The buffer as it was when the editor opened.
    const QByteArray& InitialBuffer() const { return m_initialBuffer; }

    /// Clear-all: the fields with every value empty, with the MD5 payload and the ID3 data emptied; the buffer
    /// built from them becomes the cleared snapshot.
    TRiffMetaDataFields ClearAll();
    /// The buffer built right after clear-all, to tell "all cleared" apart on commit.
    const QByteArray& ClearedSnapshot() const { return m_clearedSnapshot; }
    /// Drops the stored MD5 checksum, which the Extra tab's reset leaves to the next save.
    void ClearMd5() { m_md5.clear(); }
    /// Empties the ID3 data: both payloads and the frame model.
    void ClearId3();

    /// Set when the user edits either iXML text; without it the loaded iXML is written back byte for byte.
    void SetIxmlEdited() { m_ixmlEdited = true; }
    /// Set when the user touches the ID3v1 fields, or the ID3v2 frames, boxes or pictures.
    void SetId3v1Changed() { m_id3v1Changed = true; }
    void SetId3v2Changed() { m_id3v2Changed = true; }
    bool Id3v1Changed() const { return m_id3v1Changed; }
    bool Id3v2Changed() const { return m_id3v2Changed; }

    /// The ID3v2 frame model: the table's frames, the comment and lyrics, the other frames and the pictures.
    TId3v2Tag& Id3Tag() { return m_id3Tag; }
    const TId3v2Tag& Id3Tag() const { return m_id3Tag; }

    /// Inserts a picture behind the one shown (at 0 when shown is -1) and returns its position.
    int InsertPicture(int shown, const QByteArray& payload);
    /// Puts the picture in place of the one at the position; false, with nothing changed, for a position outside.
    bool ReplacePicture(int position, const QByteArray& payload);

    // The payloads as loaded, or as last built for bext, cart and ID3.
    const QByteArray& BextPayload() const { return m_bext; }
    const QByteArray& CartPayload() const { return m_cart; }
    const QByteArray& Md5Payload() const { return m_md5; }
    const QByteArray& Id3v1Payload() const { return m_id3v1; }
    const QByteArray& Id3v2Payload() const { return m_id3v2; }

private:
    void SplitIxml();
    void FillBwf(TRiffMetaDataFields& fields) const;
    void FillCart(TRiffMetaDataFields& fields) const;
    void FillId3(TRiffMetaDataFields& fields) const;
    void BuildInfo(const TRiffMetaDataFields& fields, QByteArray& result) const;
    void BuildBwf(const TRiffMetaDataFields& fields, QByteArray& result);
    QByteArray BuildIxml(const TRiffMetaDataFields& fields) const;
    void BuildCart(const TRiffMetaDataFields& fields, QByteArray& result);
    void BuildId3(const TRiffMetaDataFields& fields, QByteArray& result);

    QByteArray& m_buffer;
    TMetaDataProcessFlags& m_switches;
    int m_sections;
    bool m_id3Only;

    std::map<QByteArray, QByteArray> m_info;
    QByteArray m_bext;
    QByteArray m_loadedBextFixed;
    QDate m_loadedOriginationDate;
    QTime m_loadedOriginationTime;
    QByteArray m_md5;
    QByteArray m_cart;
    QByteArray m_loadedCartFixed;
    QDate m_loadedCartStartDate;
    QDate m_loadedCartEndDate;
    QByteArray m_axml;
    QByteArray m_ixml;
    QString m_ixmlRest;
    QString m_ixmlUserText;
    QByteArray m_id3v1;
    QByteArray m_id3v2;
    TId3v2Tag m_id3Tag;
    bool m_ixmlEdited = false;
    bool m_id3v1Changed = false;
    bool m_id3v2Changed = false;
    QByteArray m_initialBuffer;
    QByteArray m_clearedSnapshot;
};

/// The origination value that stands for "no date and time" in the editor: 2000-01-01T00:00:00, local time.
const QDateTime& NoOriginationDateTime();

/// The originator reference from the USID field. In the USID format the five parts, each padded with "_" to its
/// width; with refresh the time comes from the origination time and the random part is drawn anew. Without the
/// format the text as it stands, or empty when it holds only "_" and "-".
QString BuildUsid(bool usidFormat, const QString& fieldText, const QTime& originationTime, bool refresh,
                  bool separators);
/// The USID field's text of an originator reference: its five parts joined by "-", each cut to and padded with "_"
/// to its width.
QString SplitUsid(const QString& reference);
/// True for 32 characters whose last 15 are decimal digits.
bool LooksLikeUsid(const QString& reference);
/// The input mask of the USID field in the USID format.
inline constexpr char kUsidInputMask[] = ">AA-!NNN-NNNNNNNNNNNN-999999-999999999;_";

/// The UMID as the field shows it: empty for zero bytes, else lower-case hexadecimal digits.
QString UmidText(const QByteArray& umid);
/// The UMID of a file's bytes: hexadecimal text (an optional "0x", at most 128 digits) or 32 or 64 raw bytes; false
/// for anything else.
bool ParseUmidFile(QByteArray bytes, QByteArray& umid);

/// One row of the ID3v2 frame table: the id, with " (i)" when the frame is also written as MP4 metadata; the
/// description, else the id's display name; and the value.
struct TId3FrameRow {
    QByteArray id;
    QByteArray payload;
    QString idText;
    QString name;
    bool nameEditable = false; ///< TXXX and WXXX: the user edits the description; other names are bold.
    QString value;
};
TId3FrameRow MakeId3FrameRow(const QByteArray& id, const QByteArray& payload);
/// The rows of the tag's table frames: the ids of the preferred order first, then the others byte-wise.
QList<TId3FrameRow> Id3FrameRows(const TId3v2Tag& tag);

/// The APIC body of an image file: "image/png" when the name has the extension png, else "image/jpeg". Empty when
/// the bytes are empty or no image.
QByteArray MakePictureFromFile(const QString& fileName, const QByteArray& bytes, uint8_t pictureType,
                               const QString& description);
