#pragma once

#include <QJsonObject>
#include <QPainterPath>
#include <QRawFont>

/// The icon font, with its glyphs by name.
class TGlyphFont {
public:
    /// The side of the square that the glyphs are designed in.
    static constexpr double kGrid = 24;

    TGlyphFont(const QString& fontFile, const QString& namesFile);

    /// Empty for an unknown name.
    QPainterPath Outline(const QString& name) const;

private:
    QRawFont m_font;
    QJsonObject m_codes;
};
