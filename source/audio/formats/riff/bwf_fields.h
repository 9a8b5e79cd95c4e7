#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

class IMetaDataTextExpander;
class TTaggedInputStream;
class TTaggedOutputStream;

// Fixed fields of the broadcast-wave and cart chunks, the generated material identifier and the rule by which a
// metadata template changes a file's texts. Any thread but where said.

// Fields of the cart chunk's fixed part: offset and width.
struct TFixedField {
    int offset;
    int width;
};
inline constexpr TFixedField kCartTitle{4, 64};
inline constexpr TFixedField kCartCutId{132, 64};
inline constexpr TFixedField kCartStartDate{452, 10};
inline constexpr TFixedField kCartStartTime{462, 8};
inline constexpr TFixedField kCartEndDate{470, 10};
inline constexpr TFixedField kCartEndTime{480, 8};
inline constexpr int kCartLevelReference = 680;
inline constexpr int kCartPostTimers = 684;
/// The text fields that templates and variables change, in the order of the chunk.
inline constexpr TFixedField kCartTextFields[] = {
    {4, 64},  {68, 64},  {132, 64}, {196, 64}, {260, 64}, {324, 64}, {388, 64},    {452, 10},
    {462, 8}, {470, 10}, {480, 8},  {488, 64}, {552, 64}, {616, 64}, {1024, 1024},
};

// Fields of the bext chunk's fixed part.
inline constexpr TFixedField kBextDescription{0, 256};
inline constexpr TFixedField kBextOriginator{256, 32};
inline constexpr TFixedField kBextOriginatorReference{288, 32};
inline constexpr TFixedField kBextOriginationDate{320, 10};
inline constexpr TFixedField kBextOriginationTime{330, 8};
inline constexpr TFixedField kBextTextFields[] = {kBextDescription, kBextOriginator, kBextOriginatorReference};

/// A new cart fixed part: zero but for today and now as start, and the end of 2099.
QByteArray DefaultCartData();
void InitDefaultCartData(char* block);

/// True for a null pointer, a length of 0 or nothing but zeros.
bool IsZeroBlock(const void* data, qsizetype length);

/// Copies UTF-8 bytes into a field, zero-padded, cut at the width without a terminator.
void WriteFixedText(char* field, int width, const QByteArray& utf8);

/// The parameters of the material identifiers that we generate. One record for the process, changed by the metadata
/// editor on the main thread.
struct TUmidSettings {
    int32_t altitude = 0; ///< Metres.
    double longitude = 0.0;
    double latitude = 0.0;
    QByteArray country;
    QByteArray organization;
    QByteArray originator;
    QDateTime dateTime = QDateTime::currentDateTime();
    int32_t instanceNumber = 0;
    bool signature = false; ///< With the source pack, 64 bytes.
};

TUmidSettings& GetUmidSettings();
void WriteUmidSettings(const TUmidSettings& settings, TTaggedOutputStream& stream, const char* chunk, int index = 0);
/// False, with the settings unchanged, when the chunk is missing.
bool ReadUmidSettings(TUmidSettings& settings, TTaggedInputStream& stream, const char* chunk, int index = 0);
/// A UMID of 32 bytes, or 64 with the source pack. A null UUID asks for a new random material number.
QByteArray MakeUmid(const QUuid& material = {}, const TUmidSettings& settings = GetUmidSettings());

/// "#Source#" in the template stands for the current text and "#Remove#" is deleted; a plain template only fills an
/// empty text. True when the current text changed.
bool MergeMetaDataText(QString& current, const QString& templateText);
bool MergeMetaDataFixedText(char* field, const char* templateField, int width);
bool MergeMetaDataByteArray(QByteArray& current, const QByteArray& templateBytes);

/// Expands the variables inside a fixed-width field; true when it changed.
bool ExpandVariablesInFixedText(char* field, int width, IMetaDataTextExpander& variables);
