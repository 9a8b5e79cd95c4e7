/*
 * Collects a report as the caller describes it and turns it into its final form at the end. Group
 * and AddItem fill one of two stores, depending on the format: m_lines for the text forms and XML,
 * m_columns for spreadsheets. Output then writes the lines or joined rows, or passes the lines as
 * HTML to a QTextDocument that is saved, printed to PDF or previewed. Groups have to be closed in
 * the order of nesting, because indentation, blank lines, spreadsheet rows and XML tags follow
 * from them. ExportFileNameList is a complete example of the sequence.
 */
#include "audio/variables/text_formatted_output.h"

#include "audio/variables/contextual_variable_set.h"
#include "base/files/file.h"
#include "base/settings/auto_setting.h"
#include "base/strings/qstring_tools.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/tool/html/html_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMultiHash>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextDocumentWriter>

// CsvCell and CsvLines read this at each call, so quoting and joining follow the value that holds
// when the rows are built.
QChar gCsvDelimiter = QLatin1Char(';');

namespace {

// The UTF-8 signature, which lets text editors recognise the encoding. Output puts it before the
// first line of plain text.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Holds an ETextFormat number. GetTextFormatSetting hands out a reference to it, so a caller's
// change reaches the stored setting directly.
int gTextFormat = kTextFormatPlain;

TAutoSetting gTextFormatSetting(200, "TextFormat", [](auto& stream) { stream.Field(gTextFormat, "Tf"); });

TAString Utf8(const QString& text)
{
    return TAString(text.toUtf8().constData());
}

QString FromUtf8(const TAString& text)
{
    return QString::fromUtf8(text.c_str(), text.GetLength());
}

// A level below 0, which a close without its begin can cause, gives no tabs.
QString Tabs(int level)
{
    return QString(std::max(level, 0), QLatin1Char('\t'));
}

QString TrimKey(QString text)
{
    TrimQString(text, " :\n\r\t");
    return text;
}

// Goes character by character, so the "&" of an inserted entity is not escaped again: "a<b"
// becomes "a&lt;b". U+2029, the paragraph separator that Qt uses in text taken from documents,
// becomes a plain line feed.
QString EscapeXml(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '"': escaped += QLatin1String("&quot;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '\'': escaped += QLatin1String("&apos;"); break;
        case 0x2029: escaped += QLatin1Char('\n'); break;
        default: escaped += c;
        }
    }
    return escaped;
}

/// A cell with every double quote doubled, quoted when it holds the delimiter, a quote or a line break.
QString CsvCell(QString cell)
{
    // Doubling comes first, so that the enclosing quotes added below stay single. With ";" as
    // delimiter, the cell a"b;c becomes "a""b;c", while a plain abc stays without quotes.
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    if (cell.contains(gCsvDelimiter) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n')) ||
        cell.contains(QLatin1Char('\r')))
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    return cell;
}

const char* Extension(int format)
{
    switch (format) {
    case kTextFormatCsv: return "csv";
    case kTextFormatXml: return "xml";
    case kTextFormatPdf: return "pdf";
    case kTextFormatHtml: return "html";
    case kTextFormatOdf: return "odf";
    default: return "txt";
    }
}

/// The file name with the extension of a document format: an earlier document extension is replaced, any other kept.
TFileName WithDocumentExtension(const TFileName& file, const char* extension)
{
    TWString old;
    file.GetFileName(true, &old);
    const QString lower = old.ToQString().toLower();
    QString path = file.ToQString();
    // Just these four count as document extensions, in any case: "list.HTM" becomes "list.pdf",
    // but "song.wav" becomes "song.wav.pdf". The extra character chopped off is the dot.
    if (lower == "htm" || lower == "html" || lower == "pdf" || lower == "odf")
        path.chop(old.GetLength() + 1);
    return TFileName(path + QLatin1Char('.') + QLatin1String(extension));
}

// Unlike WithDocumentExtension, replaces whatever extension is there: "song.wav" becomes
// "song.csv". A name without one just gets the new extension appended.
TFileName WithExtension(const TFileName& file, const char* extension)
{
    TWString old;
    file.GetFileName(true, &old);
    QString path = file.ToQString();
    if (!old.IsEmpty())
        path.chop(old.GetLength() + 1);
    return TFileName(path + QLatin1Char('.') + QLatin1String(extension));
}

// The launching happens inside the conditions: the fallback call runs only if the first one
// returned false. When opening succeeds, the second condition is still tested but fails on its
// action value, so the file is not revealed as well.
void AfterOutput(const TFileName& file, int afterAction)
{
    if (afterAction == kOpenAfterOutputOpen && !OpenWithDefaultApplication(file))
        RevealInShell(file);
    else if (afterAction == kOpenAfterOutputReveal && !RevealInShell(file))
        OpenWithDefaultApplication(file);
}

} // namespace

TTextFormattedOutput::TTextFormattedOutput(int format, const QString& title, const QByteArray& rootName)
    : m_title(title), m_rootName(rootName), m_format(format)
{
    // XML needs a single root element around the report. It is opened here at level 0, so the
    // caller's groups start at level 1, and Output closes it.
    if (m_format == kTextFormatXml) {
        m_lines.emplace_back("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
        Group(rootName.constData(), QString::fromUtf8(rootName), true);
    }
}

TTextFormattedOutput::TTextFormattedOutput(QTextDocument* document, int format, const QString& title,
                                           const QByteArray& rootName)
    : TTextFormattedOutput(format, title, rootName)
{
    m_document = document;
    // A null document counts as not supplied; OutputDocument then creates one and fills it from
    // the lines.
    m_documentSupplied = document != nullptr;
}

TTextFormattedOutput::~TTextFormattedOutput() = default;

// These forms keep one line of text per item, while spreadsheets and XML are built in their own
// branches of AddItem and Group.
bool TTextFormattedOutput::IsTextLike() const
{
    return m_format == kTextFormatPlain || IsHtmlBased() || m_format == kTextFormatPrint;
}

bool TTextFormattedOutput::IsHtmlBased() const
{
    return m_format == kTextFormatPdf || m_format == kTextFormatHtml || m_format == kTextFormatOdf;
}

// Gives what identifies an item in the current format. XML takes the name and removes colons,
// spaces and parentheses, which have no place in the element names here: "Peak (L)" becomes
// "PeakL". The other formats take the label, trimmed at its ends, so that "Name:" does not end up
// with two colons when AddItem appends its own.
QByteArray TTextFormattedOutput::Key(const char* name, const QString& label) const
{
    if (m_format != kTextFormatXml)
        return TrimKey(label).toUtf8();
    QString key = QString::fromUtf8(name);
    for (const char removed : {':', ' ', '(', ')'})
        key.remove(QLatin1Char(removed));
    return TrimKey(key).toUtf8();
}

// The level drops before a closing tag is written and rises after an opening one, so both tags of
// a group get the same indentation. The start index is pushed on begin and popped last on end,
// because the blank line test in between needs it.
void TTextFormattedOutput::Group(const char* name, const QString&, bool begin)
{
    if (begin)
        m_groupStarts.push_back(int(m_lines.size()));
    else
        --m_level;
    // Ends a group with a blank line if it added two lines or more; groups of one line stay
    // together as a compact list. On begin the start has just been pushed as the current size, so
    // the test fails.
    if (IsTextLike() && !m_groupStarts.empty() && int(m_lines.size()) >= m_groupStarts.back() + 2)
        m_lines.emplace_back();
    // Closing a group ends a spreadsheet row. The columns are filled up to the finished rows here,
    // and AddItem adds what is still lacking before it stores a value.
    if (m_format == kTextFormatCsv && !begin) {
        ++m_row;
        for (auto& column : m_columns) {
            while (int(column.size()) < m_row)
                column.emplace_back();
        }
    }
    if (m_format == kTextFormatXml) {
        const QString key = QString::fromUtf8(Key(name, {}));
        m_lines.push_back(Utf8(Tabs(m_level) + (begin ? "<" : "</") + key + ">"));
    }
    if (begin)
        ++m_level;
    else if (!m_groupStarts.empty())
        m_groupStarts.pop_back();
}

void TTextFormattedOutput::AddItem(const char* name, const QString& label, const QString& value, int flags)
{
    // Returns before anything reaches the lines or columns. A second item of the same name
    // replaces the earlier value, since the hash keeps one value per key.
    if (flags & TTextFormattedOutput::AsVariable) {
        variables.insert(kAutoVariableDelimiter + QStringLiteral("Analysis_") + QString::fromUtf8(name) +
                             kAutoVariableDelimiter,
                         value);
        return;
    }
    const QByteArray key = Key(name, label);
    if (IsTextLike()) {
        QString line;
        if (flags & TTextFormattedOutput::Indent)
            line += Tabs(m_level);
        if (!(flags & TTextFormattedOutput::NoLabel))
            line += QString::fromUtf8(key) + QStringLiteral(": ");
        // The HTML-based forms take the value as HTML: the bold tags go around the escaped text.
        QString shown = value;
        if (IsHtmlBased()) {
            shown = ToHtmlEscaped(value);
            if (flags & (TTextFormattedOutput::Bold | TTextFormattedOutput::Highlight))
                shown = MakeBoldHtml(shown, true);
        }
        m_lines.push_back(Utf8(line + shown));
    } else if (m_format == kTextFormatCsv) {
        // Columns are found by their header, which is the first cell. A column is created with
        // that cell, so front() is valid for each of them. New headers are appended, so columns
        // stand in the order in which their labels first appeared.
        auto column = std::find_if(m_columns.begin(), m_columns.end(), [&](const std::vector<TAString>& c) {
            return QByteArray(c.front().c_str(), c.front().GetLength()) == key;
        });
        if (column == m_columns.end()) {
            m_columns.push_back({TAString(key.constData())});
            column = m_columns.end() - 1;
        }
        // Cell 0 is the header, so the value of row m_row belongs at index m_row + 1. A label
        // first used in the third group (m_row 2) gets two empty cells after its header, and its
        // value lands at index 3.
        while (int(column->size()) < m_row + 1)
            column->emplace_back();
        column->push_back(Utf8(value));
    } else if (m_format == kTextFormatXml) {
        const QString element = QString::fromUtf8(key);
        m_lines.push_back(Utf8(Tabs(m_level) + "<" + element + ">" + EscapeXml(value) + "</" + element + ">"));
    }
}

// The longest column sets the number of rows, and a shorter one contributes empty cells, so each
// row has the same number of cells. Without any items, as in the formats that do not fill columns,
// the list is empty.
QStringList TTextFormattedOutput::CsvLines() const
{
    size_t rows = 0;
    for (const auto& column : m_columns)
        rows = std::max(rows, column.size());
    QStringList lines;
    for (size_t row = 0; row < rows; ++row) {
        QStringList cells;
        for (const auto& column : m_columns)
            cells.append(row < column.size() ? CsvCell(FromUtf8(column[row])) : QString());
        lines.append(cells.join(gCsvDelimiter));
    }
    return lines;
}

TFileName TTextFormattedOutput::OutputFile() const
{
    if (fileName.IsEmpty())
        return {};
    if (m_format == kTextFormatPlain || m_format == kTextFormatCsv || m_format == kTextFormatXml)
        return WithExtension(fileName, Extension(m_format));
    return WithDocumentExtension(fileName, Extension(m_format));
}

// With no file name the lines go to an external application instead. The action is then passed on
// as the show mode by a cast, so the numbers of EOpenAfterOutput and EShowTextMode have to
// correspond.
void TTextFormattedOutput::WriteLinesOut(const TFileName& file, const std::vector<TAString>& lines,
                                         const QString& extension, int afterAction)
{
    if (file.IsEmpty()) {
        ShowTextInExternalApplication(lines, m_title, EShowTextMode(afterAction), extension);
        return;
    }
    TFile::WriteLines(file, lines);
    AfterOutput(file, afterAction);
}

void TTextFormattedOutput::Output(QWidget* parent, int afterAction)
{
    switch (m_format) {
    case kTextFormatPlain: {
        // Works on a copy, so that Lines() keeps returning the text without the byte order mark.
        // An empty report gets no mark.
        std::vector<TAString> lines = m_lines;
        if (!lines.empty())
            lines.front() = TAString(kByteOrderMark, lines.front().c_str());
        WriteLinesOut(OutputFile(), lines, {}, afterAction);
        break;
    }
    case kTextFormatCsv: {
        std::vector<TAString> lines;
        for (const QString& line : CsvLines())
            lines.push_back(Utf8(line));
        WriteLinesOut(OutputFile(), lines, "csv", afterAction);
        break;
    }
    case kTextFormatXml:
        // Closes the root element that the constructor opened. This appends to m_lines, so a
        // second Output would add another closing tag.
        Group(m_rootName.constData(), QString::fromUtf8(m_rootName), false);
        WriteLinesOut(OutputFile(), m_lines, "xml", afterAction);
        break;
    case kTextFormatPdf:
    case kTextFormatHtml:
    case kTextFormatOdf:
    case kTextFormatPrint: OutputDocument(parent, afterAction); break;
    default: break;
    }
}

void TTextFormattedOutput::OutputDocument(QWidget* parent, int afterAction)
{
    // The document created here is a child of this object and is destroyed with it; a supplied one
    // is neither filled nor reparented.
    if (!m_document)
        m_document = new QTextDocument(this);
    if (!m_documentSupplied) {
        QString html;
        for (const TAString& line : m_lines)
            html += FromUtf8(line) + QStringLiteral("<br>");
        m_document->setHtml(html);
    }
    // Printing ends with the preview: no file name is worked out and the after action is not used.
    if (m_format == kTextFormatPrint) {
        QPrintPreviewDialog preview(parent);
        // Copies tooltips of the preview's own widgets into their What's This help where that is
        // empty.
        for (QWidget* child : preview.findChildren<QWidget*>()) {
            if (!child->toolTip().isEmpty() && child->whatsThis().isEmpty())
                child->setWhatsThis(child->toolTip());
        }
        // Has to be connected before exec, because the preview asks for its pages through this
        // signal while it runs.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, &TTextFormattedOutput::_PaintPrinter);
        preview.exec();
        return;
    }
    TFileName file = OutputFile();
    // Without a file name the document goes to a temporary file that is named with the title's
    // help and has the format's extension.
    if (file.IsEmpty())
        file = GetTempName({}, TWString(m_title), TWString(QString::fromLatin1(Extension(m_format))));
    TFile::CreateFolder(file.GetParent(), false);
    if (m_format == kTextFormatPdf) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file.ToQString());
        m_document->print(&printer);
    } else {
        QTextDocumentWriter writer(file.ToQString(), m_format == kTextFormatHtml ? "html" : "odf");
        writer.write(m_document);
    }
    AfterOutput(file, afterAction);
}

// Draws the document whenever the preview asks for its pages, which can happen several times
// during one preview, for instance after a change of page layout.
void TTextFormattedOutput::_PaintPrinter(QPrinter* printer)
{
    if (!m_document)
        return;
    if (!printer || !printer->isValid())
        ShowInformationMessage(tr("The Print Preview function requires a printer to be installed on your computer, "
                                  "otherwise nothing can be visualized."));
    m_document->print(printer);
}

void FillTextFormatCombo(QComboBox* combo, int current, bool withPrint)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("Audio", text); };
    // Adding the first item and setting the index would otherwise emit change signals, and
    // connected code could take them for a choice by the user.
    const QSignalBlocker blocker(combo);
    combo->addItem(tr("Pure Text (txt)"), int(kTextFormatPlain));
    combo->addItem(tr("HTML"), int(kTextFormatHtml));
    combo->addItem(tr("Adobe PDF"), int(kTextFormatPdf));
    combo->addItem(tr("Spreadsheet (csv)"), int(kTextFormatCsv));
    combo->addItem(tr("XML"), int(kTextFormatXml));
    combo->addItem(tr("Open Office (odf)"), int(kTextFormatOdf));
    if (withPrint)
        combo->addItem(tr("Print"), int(kTextFormatPrint));
    // findData gives -1 for a format that is not on offer, such as Print (7) when withPrint is
    // false; the first entry is then selected.
    combo->setCurrentIndex(std::max(combo->findData(current), 0));
    QString help = tr("Select one of the following text formats:<br>") + QStringLiteral("<ul>");
    help += tr("<li>Pure Text generates a text file with the extension \"txt\".\nThe character format is "
               "UTF-8.</li><br>");
    help += tr("<li>HTML generates a web browser file with the extension \"html\".\nThe character format is "
               "UTF-8.</li><br>");
    help += tr("<li>Adobe PDF generates a file with the extension \"pdf\".</li><br>");
    help += tr("<li>Open Office generates a file with the extension \"odf\".</li><br>");
    help += tr("<li>Spreadsheet generates a text file with the extension \"csv\". Text items are separated by a "
               "character, as specified in the main preferences. This type of file can be imported by "
               "spreadsheets.\nThe character format is UTF-8.</li><br>");
    help += tr("<li>XML generates a file with the extension \"xml\".\nThe character format is UTF-8.</li><br>");
    if (withPrint)
        help += tr("<li>When Print is selected, a preview window will open, allowing you to view and print the "
                   "text.\nIf no printer is connected, the preview will be empty.</li>");
    combo->setWhatsThis(help + QStringLiteral("</ul>"));
}

// Describes the files as groups and items and leaves the layout to the chosen format. The labels
// matter even with NoLabel, since spreadsheets take their headers from them.
void ExportFileNameList(QWidget* parent, const QString& title, const char* rootName, int mode, int format,
                        const std::vector<TFileName>& files)
{
    TTextFormattedOutput output(format, title, rootName);
    if (mode == 4) {
        QMultiHash<QString, QString> byFolder;
        QStringList folders;
        for (const TFileName& file : files) {
            const QString folder = file.GetParent().ToQString();
            // The hash has no order of its own, so `folders` records each folder when it is first
            // met. The test must precede the insert, after which the folder would always be found.
            if (!byFolder.contains(folder))
                folders.append(folder);
            byFolder.insert(folder, file.GetFileName(true).ToQString());
        }
        const QString path = QCoreApplication::translate("QFile", "Path");
        const QString name = QCoreApplication::translate("QFile", "Name");
        for (const QString& folder : folders) {
            output.Group("PathAndFiles", "PathAndFiles", true);
            output.AddItem("Path", path, folder, TTextFormattedOutput::NoLabel);
            for (const QString& file : byFolder.values(folder))
                output.AddItem("Name", name, file, TTextFormattedOutput::NoLabel | TTextFormattedOutput::Indent);
            output.Group("PathAndFiles", "PathAndFiles", false);
        }
    } else {
        for (const TFileName& file : files) {
            const QString name = file.GetFileName(true).ToQString();
            const QString folder = file.GetParent().ToQString();
            // One group per file gives one spreadsheet row per file. In the text forms, modes 0
            // and 1 produce a single line per group and thus no blank lines, while the two lines
            // of the other modes are followed by one.
            output.Group("File", "File", true);
            switch (mode) {
            case 0: output.AddItem("Name", "Name", name, TTextFormattedOutput::NoLabel); break;
            case 1:
                output.AddItem("PathAndName", "PathAndName", file.ToQString(), TTextFormattedOutput::NoLabel);
                break;
            case 2:
                output.AddItem("Path", "Path", folder);
                output.AddItem("Name", "Name", name);
                break;
            default:
                output.AddItem("Name", "Name", name);
                output.AddItem("Path", "Path", folder);
                break;
            }
            output.Group("File", "File", false);
        }
    }
    // No file name was set, so plain text, spreadsheets and XML go to an external application, and
    // the document formats to a temporary file.
    output.Output(parent, kOpenAfterOutputReveal);
}

int& GetTextFormatSetting()
{
    return gTextFormat;
}
