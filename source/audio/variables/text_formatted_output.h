#pragma once

#include "base/file_names/file_name.h"
#include "base/strings/tstring.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

class QComboBox;
class QPrinter;
class QTextDocument;
class QWidget;

/// The output forms of a report; the values are stored in the callers' settings.
enum ETextFormat : int {
    kTextFormatPlain = 0,
    kTextFormatCsv = 1,
    kTextFormatPdf = 2,
    kTextFormatXml = 3,
    kTextFormatHtml = 4,
    kTextFormatOdf = 5,
    kTextFormatPrint = 7,
};

/// What Output does with the file it wrote: nothing, open it (else reveal it) or reveal it (else open it).
enum EOpenAfterOutput : int { kOpenAfterOutputNothing = 0, kOpenAfterOutputOpen = 1, kOpenAfterOutputReveal = 2 };

/// The separator of spreadsheet cells: the general preference "CsvDelimiter".
extern QChar gCsvDelimiter;

/// Turns a report that the caller describes as labelled items in nested groups into a text, spreadsheet, XML, HTML,
/// PDF or OpenDocument file, or a print preview. One object serves one report: construct, set `fileName` if the file
/// is to go somewhere, add the groups and items, call Output once. Items may also be collected as text variables
/// named "@Analysis_<name>@". Main thread.
class TTextFormattedOutput : public QObject {
    Q_OBJECT

public:
    /// The flags of AddItem, combined by OR.
    enum ETextItemFlag : int {
        NoLabel = 2,     ///< Text forms: the value without its label.
        Indent = 4,      ///< Text forms: one TAB per open group first.
        Bold = 8,        ///< PDF, HTML and OpenDocument: the value in bold.
        Highlight = 16,  ///< The same as Bold.
        AsVariable = 32, ///< Only stored among the variables; nothing is written.
    };

    TTextFormattedOutput(int format, const QString& title, const QByteArray& rootName);
    /// With a document of the caller's, which the lines never replace (PDF, HTML, print).
    TTextFormattedOutput(QTextDocument* document, int format, const QString& title, const QByteArray& rootName);
    ~TTextFormattedOutput() override;

    /// Opens or closes a group. `name` is the XML element; `text` is shown by no format.
    void Group(const char* name, const QString& text, bool begin);
    /// `name` is the XML element and variable name, `label` the text that the other formats show.
    void AddItem(const char* name, const QString& label, const QString& value, int flags = 0);
    /// Writes or shows the report, then acts as `afterAction` (an EOpenAfterOutput) says.
    void Output(QWidget* parent, int afterAction);

    /// The lines written so far, for the text forms and XML.
    const std::vector<TAString>& Lines() const { return m_lines; }
    /// The rows of a spreadsheet, header first, as Output writes them.
    QStringList CsvLines() const;
    /// The file that Output writes for this format and file name.
    TFileName OutputFile() const;

    TFileName fileName;
    QHash<QString, QString> variables;

private slots:
    void _PaintPrinter(QPrinter* printer);

private:
    bool IsTextLike() const;
    bool IsHtmlBased() const;
    QByteArray Key(const char* name, const QString& label) const;
    void WriteLinesOut(const TFileName& file, const std::vector<TAString>& lines, const QString& extension,
                       int afterAction);
    void OutputDocument(QWidget* parent, int afterAction);

    std::vector<TAString> m_lines;
    std::vector<std::vector<TAString>> m_columns;
    QString m_title;
    QByteArray m_rootName;
    int m_format = kTextFormatPlain;
    int m_level = 0;
    int m_row = 0;
    QTextDocument* m_document = nullptr;
    std::vector<int> m_groupStarts;
    bool m_documentSupplied = false;
};

/// Fills a format chooser, each item with its format as data, selects `current` quietly and sets the help text.
void FillTextFormatCombo(QComboBox* combo, int current, bool withPrint);

/// Writes a list of files as a report: mode 0 the names, 1 the paths with names, 2 path and name, 3 name and path, 4
/// the names grouped by folder. The written file is revealed.
void ExportFileNameList(QWidget* parent, const QString& title, const char* rootName, int mode, int format,
                        const std::vector<TFileName>& files);

/// The format last chosen in the export dialogs (the setting "TextFormat").
int& GetTextFormatSetting();
