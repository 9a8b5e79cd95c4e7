#pragma once

#include "base/texts/number_format.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string_view>

/// The scratch text on the stack in which the formatters work. What does not fit is dropped.
/// Apart from the infinity sign its characters are Latin-1, so each becomes one byte of an 8-bit text.
class TFormattedText {
public:
    void Append(char16_t character)
    {
        if (m_length < kFormattedTextSize - 1)
            m_characters[m_length++] = character;
    }

    void Append(std::string_view latin1)
    {
        for (const unsigned char byte : latin1)
            Append(char16_t(byte));
    }

    void AppendQString(const QString& text)
    {
        for (const QChar character : text)
            Append(char16_t(character.unicode()));
    }

    void AppendInteger(std::int64_t value, int minimumDigits = 0, TNumberFormat format = 0);
    void AppendDecimal(double value, TNumberFormat format);

    int Length() const { return m_length; }

    /// Writes the text and a terminator, and returns the length.
    template <class Char>
    int CopyTo(Char* buffer) const
    {
        *std::transform(m_characters, m_characters + m_length, buffer, [](char16_t c) { return Char(c); }) = 0;
        return m_length;
    }

    QString ToQString() const { return QString(reinterpret_cast<const QChar*>(m_characters), m_length); }

private:
    void AppendIntegralPart(double value);

    char16_t m_characters[kFormattedTextSize];
    int m_length = 0;
};

/// Cuts the fraction off. Values far outside the 64-bit range are clamped, and NaN gives 0.
std::int64_t TruncateToInt64(double value);
