#include "glyph_font.h"

#include "table.h"

#include <QJsonDocument>
#include <QTransform>

namespace {

/// Outlines are rounded to the size that they are asked in, so it is that of the font's own units.
constexpr double kEm = 512;

} // namespace

TGlyphFont::TGlyphFont(const QString& fontFile, const QString& namesFile)
    : m_font(fontFile, kEm, QFont::PreferNoHinting), m_codes(QJsonDocument::fromJson(ReadFile(namesFile)).object())
{
    if (!m_font.isValid())
        Fail(fontFile + ": error: not a font");
}

QPainterPath TGlyphFont::Outline(const QString& name) const
{
    const uint code = m_codes.value(name).toString().toUInt(nullptr, 16);
    if (code == 0)
        return {};
    const QPainterPath outline =
        m_font.pathForGlyph(m_font.glyphIndexesForString(QString::fromUcs4(&code, 1)).value(0));
    return QTransform::fromScale(kGrid / kEm, kGrid / kEm).map(outline.translated(0, m_font.ascent()));
}
