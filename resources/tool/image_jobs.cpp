/*
 * Turns the tables of icons, cursors and pictures into PNG entries of a resource pack. Each job
 * reads its table through TArtworkTable, builds a TArtwork from the last cell of a row and renders
 * it at one and two pixels per unit. Icons and pictures also get a dark variant where it differs,
 * whereas cursors get a white border instead. Icons are rendered on several threads, so AddImage
 * of the pack is called concurrently there.
 */
#include "artwork.h"
#include "glyph_font.h"
#include "jobs.h"
#include "resource_pack.h"
#include "table.h"

#include <QPainter>
#include <QtConcurrentMap>

#include <set>

namespace {

constexpr int kIconGrid = 16;
constexpr int kCursorSize = 32;
const std::set<int> kStandardIconSizes = {12, 16, 24, 32};

/// Reads the artwork of the rows of one table.
class TArtworkTable {
public:
    // Members are initialised in the order of their declaration, so m_folder has to stay above
    // m_rows, whose initialiser reads it.
    TArtworkTable(const TJobInput& input, const QString& name, int columnCount)
        : m_folder(input.resourcesFolder + "/artwork"), m_font(input.glyphFont, input.glyphNames),
          m_rows(ReadTable(m_folder + '/' + name, columnCount))
    {
    }

    const std::vector<TTableRow>& Rows() const { return m_rows; }
    TArtwork Artwork(const TTableRow& row, const QSize& grid) const
    {
        return TArtwork(row, row.cells.last(), grid, m_font, m_folder + "/drawings");
    }

private:
    QString m_folder;
    TGlyphFont m_font;
    std::vector<TTableRow> m_rows;
};

QString FileName(const QString& path, int pixelRatio)
{
    return path + (pixelRatio == 2 ? "@2x.png" : ".png");
}

/// Adds the image in both resolutions, and for the dark theme too when it looks different there.
void AddVariants(TResourcePack& pack, const QString& path, const TArtwork& artwork, const QSize& size)
{
    // The folder goes in front of the file name: "icons/open 16" becomes "icons/Dark/open 16".
    // Without a slash, lastIndexOf gives -1 and the insertion is at the start.
    const QString darkPath = QString(path).insert(path.lastIndexOf('/') + 1, "Dark/");
    for (const int pixelRatio : {1, 2}) {
        const QImage light = artwork.Render(size, pixelRatio, EBackground::Light);
        const QImage dark = artwork.Render(size, pixelRatio, EBackground::Dark);
        pack.AddImage(FileName(path, pixelRatio), light);
        if (dark != light)
            pack.AddImage(FileName(darkPath, pixelRatio), dark);
    }
}

int ParseLength(const TTableRow& row, const QString& text)
{
    // Text that is not a number converts to 0, so one test rejects it along with zero and negative
    // sizes.
    const int length = text.toInt();
    if (length <= 0)
        row.Fail("not a size: " + text);
    return length;
}

} // namespace

void MakeIcons(const TJobInput& input, TResourcePack& pack)
{
    struct TIcon {
        QString name;
        TArtwork artwork;
        // The sizes of the row are added to the standard ones; the set drops those named twice.
        std::set<int> sizes = kStandardIconSizes;
    };

    const TArtworkTable table(input, "icons.txt", 3);
    std::vector<TIcon> icons;
    for (const TTableRow& row : table.Rows()) {
        // The reference holds only until the next emplace_back, which may move the elements, so it
        // is not kept beyond this row.
        TIcon& icon = icons.emplace_back(TIcon{row.cells[0], table.Artwork(row, {kIconGrid, kIconGrid})});
        for (const QString& size : row.cells[1].split(' ', Qt::SkipEmptyParts))
            icon.sizes.insert(ParseLength(row, size));
    }
    // The work is divided by icon and not by size because an artwork may be rendered by only one
    // thread at a time. The call blocks until all are done, so the lambda can refer to local
    // variables.
    QtConcurrent::blockingMap(icons, [&](const TIcon& icon) {
        for (const int size : icon.sizes)
            AddVariants(pack, QString("icons/%1 %2").arg(icon.name).arg(size), icon.artwork, {size, size});
    });
}

void MakeCursors(const TJobInput& input, TResourcePack& pack)
{
    const TArtworkTable table(input, "cursors.txt", 2);
    const QSize size(kCursorSize, kCursorSize);
    for (const TTableRow& row : table.Rows()) {
        const TArtwork artwork = table.Artwork(row, size);
        for (const int pixelRatio : {1, 2}) {
            const QImage shape = artwork.Render(size, pixelRatio, EBackground::Light);
            // The radius equals the pixel ratio, so the white border is one logical pixel wide in
            // both resolutions. The shape is then drawn over it by a temporary painter, which ends
            // with its statement, before the cursor is added.
            QImage cursor = Silhouette(shape, pixelRatio, Qt::white);
            QPainter(&cursor).drawImage(0, 0, shape);
            pack.AddImage(FileName(QString("cursors/%1 %2").arg(row.cells[0]).arg(kCursorSize), pixelRatio), cursor);
        }
    }
}

void MakePictures(const TJobInput& input, TResourcePack& pack)
{
    const TArtworkTable table(input, "pictures.txt", 3);
    for (const TTableRow& row : table.Rows()) {
        const QString& text = row.cells[1];
        // "24x16" gives 24 and 16. The second part is everything after the first x, so both "24"
        // and "24x16x8" are rejected. The size also serves as the grid, so layers are placed in
        // logical pixels of the picture.
        const QSize size(ParseLength(row, text.section('x', 0, 0)), ParseLength(row, text.section('x', 1)));
        AddVariants(pack, row.cells[0], table.Artwork(row, size), size);
    }
    AddKnobStrips(pack);
}
