/*
 * Fills in a TFileSelector for the common file types before Select is called. The set-ups all pass
 * through InitForTypes, which stores mode, parent, start folder and filters; the picture and
 * application ones then also choose an extension and the filter to start with. Caption, default
 * file and registry context are left to the caller.
 */
#include "qtx/dialogs/files/file_selector.h"

#include <QFile>

#include <bit>

namespace {

// One filter row. A format may have several rows: the bitmap bit stands for BMP and for TIFF, and
// only the BMP row can be saved.
struct TPictureType {
    EPictureFormat format;
    bool canSave;
    const char* filter;
};

// The order here is the order in the dialog. The context "QFile" must match the QFile::tr call in
// Init, or the translations are not found.
constexpr TPictureType kPictureTypes[] = {
    {kPictureJpeg, true, QT_TRANSLATE_NOOP("QFile", "{jpg}JPG/JPEG - JPEG Files|*.jpg;*.jpeg")},
    {kPicturePng, true, QT_TRANSLATE_NOOP("QFile", "{png}PNG - Portable Network Graphics|*.png")},
    {kPictureBitmap, true, QT_TRANSLATE_NOOP("QFile", "{bmp}BMP - Bitmap Files|*.bmp")},
    {kPictureSvg, false, QT_TRANSLATE_NOOP("QFile", "{svg}SVG - Scalable Vector Graphics|*.svg")},
    {kPictureGif, false, QT_TRANSLATE_NOOP("QFile", "{gif}GIF - Graphics Interchange Format|*.gif")},
    {kPictureBitmap, false, QT_TRANSLATE_NOOP("QFile", "{tif}TIF/TIFF - Tagged Image File Format|*.tif;*.tiff")},
};

// Looks an entry up by its key, so the caller does not depend on where it stands in the list.
// Gives -1 when there is none.
int FindKey(const TFileTypeFilterList& filters, const char* key)
{
    for (int i = 0; i < filters.GetCount(); ++i) {
        if (filters.GetKey(i) == key)
            return i;
    }
    return -1;
}

} // namespace

// Leaves m_selectedFilterIndex and m_preferredExtension alone, so an object that is set up a
// second time keeps the values of the first unless the caller changes them.
void TFileSelector::InitForTypes(QWidget* parent, const TFileName& initialFolder, EMode mode,
                                 TFileTypeFilterList filters)
{
    m_mode = mode;
    m_parent = parent;
    m_initialFolder = initialFolder;
    m_multiple = false;
    m_filters = std::move(filters);
}

void TFileSelector::Init(EMode mode, QWidget* parent, const TFileName& initialFolder, const char* preferredExtension,
                         unsigned flags)
{
    QStringList texts;
    // Saving with kPicturePng | kPictureGif gives the PNG row alone, because the GIF row cannot be
    // saved; opening gives both.
    for (const TPictureType& type : kPictureTypes) {
        if ((flags & type.format) && (mode == kOpen || type.canSave))
            texts.append(QFile::tr(type.filter));
    }
    InitForTypes(parent, initialFolder, mode, TFileTypeFilterList(texts.join(u'|')));
    // Counts bits, not rows: kPictureBitmap alone opens BMP and TIFF as two rows but gets no
    // common entry.
    if (mode == kOpen && std::popcount(flags) > 1)
        m_filters.AddAllSupportedEntry(QFile::tr("{all}All supported file types"));

    // The index of -1 makes RunDialog look the filter up by extension. qstrlen gives 0 for a null
    // pointer, so null and empty text are treated alike.
    if (qstrlen(preferredExtension) > 0) {
        m_preferredExtension = preferredExtension;
        m_selectedFilterIndex = -1;
    } else if (mode == kOpen) {
        m_selectedFilterIndex = FindKey(m_filters, "all");
    }
}

void TFileSelector::InitForApplications(QWidget* parent, const TFileName& initialFolder)
{
    InitForTypes(
        parent, initialFolder, kOpen,
        TFileTypeFilterList(QFile::tr("{exe}Applications (*.app)|*.app"), nullptr, QFile::tr("All files (*)")));
    // The index set below is not negative, so RunDialog selects by that index and not by this
    // extension.
    m_preferredExtension = "app";
    // Most programs here have no extension, so the dialog starts with all files.
    m_selectedFilterIndex = m_filters.GetCount() - 1;
}

void TFileSelector::InitForHtml(QWidget* parent, const TFileName& initialFolder, EMode mode)
{
    InitForTypes(parent, initialFolder, mode, TFileTypeFilterList(QFile::tr("{html}HTML files|*.html")));
}

void TFileSelector::InitForXml(QWidget* parent, const TFileName& initialFolder, EMode mode)
{
    InitForTypes(parent, initialFolder, mode, TFileTypeFilterList(QFile::tr("{xml}XML files|*.xml")));
}

void TFileSelector::InitForCsv(QWidget* parent, const TFileName& initialFolder, EMode mode)
{
    InitForTypes(parent, initialFolder, mode, TFileTypeFilterList(QFile::tr("{csv}CSV files|*.csv")));
}

void TFileSelector::InitForXslt(QWidget* parent, const TFileName& initialFolder, EMode mode)
{
    InitForTypes(parent, initialFolder, mode, TFileTypeFilterList(QFile::tr("{xslt}XSLT files|*.xsl")));
}

void TFileSelector::InitForText(QWidget* parent, const TFileName& initialFolder, EMode mode)
{
    InitForTypes(parent, initialFolder, mode, TFileTypeFilterList(QFile::tr("{txt}Text files|*.txt")));
}

// Both extensions share one filter entry, so the filter index does not tell which of the two was
// chosen; GetSelectedExtension does.
void TFileSelector::InitForTextOrCsv(QWidget* parent, const TFileName& initialFolder, EMode mode)
{
    InitForTypes(parent, initialFolder, mode,
                 TFileTypeFilterList(QFile::tr("{txt}Text files (*.txt, *.csv)|*.txt;*.csv")));
}
