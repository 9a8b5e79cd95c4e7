#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TTaggedOutputStream;

/// The part of a tag before its first ':', or all of it.
std::string_view XmlNameOfTag(std::string_view tag);
/// That name, followed by '-' and the index unless the index is 0.
std::string XmlElementName(std::string_view tag, int index);

/// Whether a text has anything but printable ASCII, or anything that XML would take for markup.
bool NeedsCdata(std::string_view text);
/// The text in a CDATA section; in several where the text itself contains the end of one.
std::string WrapInCdata(std::string_view text);

/// A finished binary tagged document whose values are the texts of the XML elements.
/// Empty when the text has no element.
QByteArray ConvertXmlToTaggedTree(std::string_view text);

/// Scans the XML form of a tagged document, which is no general XML: attributes and entities are not interpreted,
/// tabs and line breaks count only inside CDATA, and nothing is ever reported as an error.
class TXmlParser {
public:
    explicit TXmlParser(std::string_view text);
    virtual ~TXmlParser() = default;

    void Parse();

protected:
    virtual void StartElement(const std::string& name, int index) = 0;
    /// isLeaf tells that the element had no children. Returns whether the element meant anything.
    virtual bool EndElement(const std::string& name, int index, const std::string& text, bool isLeaf) = 0;

private:
    void HandleTag(size_t start, size_t end);

    std::string m_text;
    /// Where the text of the last element starts; none once it has been closed.
    std::optional<size_t> m_textStart;
    std::optional<std::string> m_cdata;
};

/// Builds the tree for ConvertXmlToTaggedTree(). An element is pending until it turns out a value or a chunk.
class TXmlParserForTagStream final : public TXmlParser {
public:
    explicit TXmlParserForTagStream(std::string_view text);
    ~TXmlParserForTagStream() override;

    QByteArray FinishTree();

private:
    void StartElement(const std::string& name, int index) override;
    bool EndElement(const std::string& name, int index, const std::string& text, bool isLeaf) override;

    std::unique_ptr<TTaggedOutputStream> m_tree;
    std::string m_pendingName;
    int m_pendingIndex = 0;
    int m_depth = 0;
};
