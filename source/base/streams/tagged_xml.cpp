/*
 * Reads the XML form of a tagged document into a binary tree, and has the naming and quoting rules
 * for XML text. The parser first drops tabs and line breaks outside CDATA, then Parse() goes from
 * one '<' to the next and hands each tag to HandleTag(), which reports the start or end of an
 * element. m_textStart and m_cdata carry an element's text from its opening tag to its closing
 * tag. The tree builder holds each element below the root back until the next tag shows whether it
 * is a value or a chunk. FinishTree() has a tree to return only after Parse().
 */
#include "base/streams/tagged_xml.h"

#include "base/streams/tagged_output_stream.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kCdataStart = "<![CDATA[";
constexpr std::string_view kCdataEnd = "]]>";
constexpr std::string_view kCdataSeam = "]]><![CDATA[";
constexpr std::string_view kLayoutCharacters = "\r\n\t";

/// The first "]]>" that a closing tag follows.
size_t FindCdataEnd(std::string_view text, size_t from)
{
    // Where WrapInCdata() has split a text, the inner "]]>" is followed by "<![CDATA[" and not by
    // "</", so the search passes over it to the end of the last section.
    for (size_t end = text.find(kCdataEnd, from); end != npos; end = text.find(kCdataEnd, end + 1)) {
        const size_t next = text.find_first_not_of(kLayoutCharacters, end + kCdataEnd.size());
        if (next != npos && text.substr(next).starts_with("</"))
            return end;
    }
    return npos;
}

std::string WithoutLayout(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const size_t start = text.find(kCdataStart);
        const size_t end = start == npos ? npos : FindCdataEnd(text, start + kCdataStart.size());
        for (const char character : text.substr(0, end == npos ? npos : start)) {
            if (kLayoutCharacters.find(character) == npos)
                result += character;
        }
        if (end == npos)
            break;
        // The section is copied untouched up to its "]]>", which stays in text and is copied as
        // ordinary characters in the next round.
        result += text.substr(start, end - start);
        text.remove_prefix(end);
    }
    return result;
}

// Goes from left to right and does not search the replacements again. from must not be empty, or
// it would be found at 0 for ever.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    for (size_t found; (found = text.find(from)) != npos; text.remove_prefix(found + from.size()))
        result.append(text.substr(0, found)).append(to);
    return result.append(text);
}

/// A hand-edited file may have blanks round a CDATA section; the section alone is then the text.
std::string_view CdataContentOrAll(std::string_view text)
{
    // Reached when Parse() has not recognised the section because a blank stands between "]]>" and
    // the closing tag: " <![CDATA[x]]> " gives "x".
    for (size_t start = text.find(kCdataStart); start != npos;) {
        start += kCdataStart.size();
        const size_t end = text.find(']', start);
        if (end == npos)
            break;
        if (text.substr(end).starts_with(kCdataEnd))
            return text.substr(start, end - start);
        start = text.find(kCdataStart, end);
    }
    return text;
}

} // namespace

std::string_view XmlNameOfTag(std::string_view tag)
{
    return tag.substr(0, tag.find(':'));
}

std::string XmlElementName(std::string_view tag, int index)
{
    std::string name(XmlNameOfTag(tag));
    if (index != 0)
        name.append("-").append(std::to_string(index));
    return name;
}

bool NeedsCdata(std::string_view text)
{
    // Tabs and line breaks are below 32 and so lead to CDATA, without which WithoutLayout() would
    // drop them on reading.
    return std::ranges::any_of(text,
                               [](unsigned char c) { return c < 32 || c > 127 || c == '<' || c == '>' || c == '&'; });
}

std::string WrapInCdata(std::string_view text)
{
    // "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>". Parse() takes out the seam "]]><![CDATA["
    // and has "a]]>b" again.
    return std::string(kCdataStart).append(ReplaceAll(text, kCdataEnd, "]]]]><![CDATA[>")).append(kCdataEnd);
}

QByteArray ConvertXmlToTaggedTree(std::string_view text)
{
    TXmlParserForTagStream parser(text);
    // A separate call, because the constructor of TXmlParser could not reach the virtual functions
    // of the derived class.
    parser.Parse();
    return parser.FinishTree();
}

TXmlParser::TXmlParser(std::string_view text) : m_text(WithoutLayout(text.substr(0, text.find('\0')))) {}

void TXmlParser::Parse()
{
    const std::string_view text = m_text;
    // Once no end is found, there is none further on either; this saves searching the rest again
    // for every later section.
    bool cdataEndsRemain = true;
    for (size_t position = text.find('<'); position != npos; position = text.find('<', position)) {
        const std::string_view rest = text.substr(position);
        if (cdataEndsRemain && rest.starts_with(kCdataStart)) {
            const size_t start = position + kCdataStart.size();
            const size_t end = FindCdataEnd(text, start);
            cdataEndsRemain = end != npos;
            if (cdataEndsRemain) {
                m_cdata = ReplaceAll(text.substr(start, end - start), kCdataSeam, "");
                // Goes on at the "]]>", so that '<' and '>' in the content are not taken for tags.
                position = end;
                continue;
            }
        }
        if (rest.starts_with("<!") || rest.starts_with("<?")) {
            // Without a '>' this is npos, from which the next find() also gives npos and ends the
            // loop.
            position = text.find('>', position);
            continue;
        }
        // If another '<' comes first, the one at position was mere text: in "a<b<c>" only "c" is a
        // tag.
        const size_t end = text.find_first_of("<>", position + 1);
        if (end != npos && text[end] == '>' && end > position + 1)
            HandleTag(position, end);
        position = end;
    }
}

void TXmlParser::HandleTag(size_t start, size_t end)
{
    std::string name = m_text.substr(start + 1, end - start - 1);
    int index = 0;
    if (const size_t dash = name.rfind('-'); dash != npos) {
        // "/len-3" gives the name "/len" and index 3; strtol() gives 0 if no digits follow.
        index = int(std::strtol(name.c_str() + dash + 1, nullptr, 10));
        name.resize(dash);
    }

    if (name.starts_with('/')) {
        std::string text;
        if (m_cdata)
            text = std::move(*m_cdata);
        else if (m_textStart)
            text = CdataContentOrAll(std::string_view(m_text).substr(*m_textStart, start - *m_textStart));
        // After a child has been closed m_textStart is empty, so the parent ends with no text and
        // is no leaf.
        EndElement(name.substr(1), index, text, m_textStart.has_value());
        m_textStart.reset();
    } else {
        StartElement(name, index);
        m_textStart = end + 1;
    }
    m_cdata.reset();
}

TXmlParserForTagStream::TXmlParserForTagStream(std::string_view text) : TXmlParser(text) {}

// Defined here because the unique_ptr needs the complete TTaggedOutputStream, which the header
// only declares.
TXmlParserForTagStream::~TXmlParserForTagStream() = default;

QByteArray TXmlParserForTagStream::FinishTree()
{
    return m_tree ? m_tree->ToByteArray() : QByteArray();
}

void TXmlParserForTagStream::StartElement(const std::string& name, int index)
{
    ++m_depth;
    if (!m_tree) {
        m_tree = std::make_unique<TTaggedOutputStream>(ETaggedEncoding::Binary, name.c_str());
        return;
    }
    // A child has begun, so the pending element is a chunk and must be opened before the child is
    // held back.
    if (!m_pendingName.empty())
        m_tree->OpenChunk(m_pendingName.c_str(), m_pendingIndex);
    m_pendingName = name;
    m_pendingIndex = index;
}

bool TXmlParserForTagStream::EndElement(const std::string& name, int index, const std::string& text, bool isLeaf)
{
    if (!m_tree)
        return false;
    // The depth before the decrement, 1 for the root. In "<r><a><b>1</b></a></r>", "b" is written
    // as a value, "a" is closed at depth 2, and "r" at depth 1 closes no chunk.
    const int depth = m_depth--;
    if (isLeaf && text.empty()) {
        m_pendingName.clear();
        return false;
    }
    if (!m_pendingName.empty() && name == m_pendingName && index == m_pendingIndex) {
        m_tree->WriteString(text.c_str(), name.c_str(), index);
        m_pendingName.clear();
    } else if (depth >= 2) {
        m_tree->CloseChunk();
    }
    return true;
}
