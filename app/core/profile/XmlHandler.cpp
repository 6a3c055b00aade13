#include "XmlHandler.h"

#include "BoundedFile.h"
#include "FileSystem/ReplaceFile.h"

#include <QFile>
#include <QTextStream>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstring>

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace QARN {

using ZOLT::FileSystem::FileReplace;
using ZOLT::FileSystem::replaceRegularFile;

namespace {

// Qt's DOM parser recurses once per nesting level and overflows the stack
// on a few tens of thousands of levels; the program's files need a handful.
constexpr int kMaxDepth = 256;

// Element nesting counted from the markup alone, for text the strict
// reader gave up on: the document parser accepts more than that reader
// (undeclared prefixes and entities, repeated attributes, other versions),
// so its depth must be known without trusting either. Counts every start
// tag that is not closed at once; comments, processing instructions and
// character data sections open nothing.
int markupDepth(const QByteArray& text)
{
    const int n = text.size();
    int depth = 0;
    int deepest = 0;
    int i = 0;
    auto startsAt = [&](int at, const char* what) {
        const int length = static_cast<int>(qstrlen(what));
        return at + length <= n && std::memcmp(text.constData() + at, what, static_cast<size_t>(length)) == 0;
    };
    auto skipPast = [&](const char* end, int from) {
        const int at = text.indexOf(end, from);
        return at < 0 ? n : at + static_cast<int>(qstrlen(end));
    };
    while (i < n && deepest <= kMaxDepth) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (startsAt(i, "<!--")) {
            i = skipPast("-->", i + 4);
        } else if (startsAt(i, "<![CDATA[")) {
            i = skipPast("]]>", i + 9);
        } else if (startsAt(i, "<?")) {
            i = skipPast("?>", i + 2);
        } else if (startsAt(i, "<!")) {
            i += 2;  // declarations: their quoted markup is counted as well
        } else if (startsAt(i, "</")) {
            depth = qMax(0, depth - 1);
            i = skipPast(">", i + 2);
        } else {
            // A start tag: up to its ">" outside quoted attribute values.
            char quote = 0;
            int j = i + 1;
            for (; j < n; ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (j >= n || text[j - 1] != '/')
                deepest = qMax(deepest, ++depth);
            i = j + 1;
        }
    }
    return deepest;
}

// The deepest element nesting of a text, counted without recursion.
int nestingDepth(const QByteArray& text)
{
    QXmlStreamReader reader(text);
    // The document parser is run without namespace processing as well.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int deepest = 0;
    while (!reader.atEnd() && deepest <= kMaxDepth) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            deepest = qMax(deepest, ++depth);
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (reader.hasError() && deepest <= kMaxDepth)
        return qMax(deepest, markupDepth(text));
    return deepest;
}

QString joinPath(const QString& directory, const QString& fileName)
{
    return directory + QLatin1Char('/') + fileName;
}

// Whether anything stands at the path, a file that does not open included.
bool pathExists(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 || errno != ENOENT;
}

bool readDocument(QDomDocument& document, const QString& path, bool report, XmlReadError& error)
{
    error = XmlReadError();
    QByteArray text;
    const FileRead read = readBoundedFile(path, XmlHandler::kMaxFileSize, text);
    if (read == FileRead::NotOpened) {
        const int openError = errno;
        error.kind = pathExists(path) ? XmlReadError::NotOpened : XmlReadError::Missing;
        error.message = qt_error_string(openError);
        if (report)
            printf("could not open file <%s>\n", path.toUtf8().constData());
        return false;
    }
    if (read == FileRead::TooLarge) {
        error.kind = XmlReadError::TooLarge;
        if (report)
            printf("XmlHandler::xmlReadFile file larger than %lld bytes <%s>\n",
                   static_cast<long long>(XmlHandler::kMaxFileSize), path.toUtf8().constData());
        return false;
    }
    if (nestingDepth(text) > kMaxDepth) {
        error.kind = XmlReadError::TooDeep;
        if (report)
            printf("XmlHandler::xmlReadFile elements nested deeper than %d levels <%s>\n", kMaxDepth,
                   path.toUtf8().constData());
        return false;
    }
    if (!document.setContent(text, false, &error.message, &error.line, &error.column)) {
        error.kind = XmlReadError::NotParsed;
        // The parser may leave what it read before the error; a caller must
        // never see half a file.
        document = QDomDocument();
        if (report)
            printf("could not set content <%s>\n", path.toUtf8().constData());
        return false;
    }
    return true;
}

bool writeDocument(QDomDocument& document, const QString& path, bool report)
{
    // Always UTF-8: the reader assumes UTF-8 when a file carries no
    // declaration, so writing in the locale's encoding would corrupt
    // non-ASCII values on the next read.
    QByteArray bytes;
    {
        QTextStream stream(&bytes, QIODevice::WriteOnly);
        stream.setCodec("UTF-8");
        document.save(stream, 4);
    }
    // Whole or not at all: an old file stays as it was when the new one
    // cannot be written.
    const FileReplace result = replaceRegularFile(QFile::encodeName(path).toStdString(), bytes.constData(),
                                                  static_cast<std::size_t>(bytes.size()));
    if (result == FileReplace::Replaced)
        return true;
    // errno says why to a caller that tells the user; the line must not
    // change it (a first write to standard output may).
    const int error = errno;
    if (report && result == FileReplace::NotCreated)
        printf("could not open file for writing !<%s>\n", path.toUtf8().constData());
    else if (report)
        printf("XmlHandler::xmlWriteFile could not write <%s>\n", path.toUtf8().constData());
    errno = error;
    return false;
}

} // namespace

QDomElement XmlHandler::xmlCreateElement(QDomDocument& document, QDomDocument& parent, const QString& tag)
{
    QDomElement element = document.createElement(tag);
    parent.appendChild(element);
    return element;
}

QDomElement XmlHandler::xmlCreateElement(QDomDocument& document, QDomElement& parent, const QString& tag)
{
    QDomElement element = document.createElement(tag);
    parent.appendChild(element);
    return element;
}

QDomText XmlHandler::xmlCreateTextElement(QDomDocument& document, QDomElement& parent, const QString& text)
{
    QDomText node = document.createTextNode(text);
    parent.appendChild(node);
    return node;
}

QDomAttr XmlHandler::xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, const QString& value)
{
    QDomAttr attribute = document.createAttribute(name);
    attribute.setValue(value);
    // Qt's DOM would add a second attribute of the same name (malformed XML)
    // instead of replacing the first.
    element.removeAttribute(name);
    element.setAttributeNode(attribute);
    return attribute;
}

QDomAttr XmlHandler::xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, const std::string& value)
{
    // c_str(): the text ends at its first NUL character.
    return xmlCreateAttribute(document, element, name, QString::fromUtf8(value.c_str()));
}

QDomAttr XmlHandler::xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, int value)
{
    return xmlCreateAttribute(document, element, name, QString::asprintf("%d", value));
}

QDomAttr XmlHandler::xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, long value)
{
    return xmlCreateAttribute(document, element, name, QString::asprintf("%ld", value));
}

QDomAttr XmlHandler::xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, unsigned long value)
{
    return xmlCreateAttribute(document, element, name, QString::asprintf("%lu", value));
}

QDomAttr XmlHandler::xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, double value)
{
    // QString::asprintf formats in the C locale, whatever the process locale is.
    return xmlCreateAttribute(document, element, name, QString::asprintf("%.12f", value));
}

void XmlHandler::xmlCreateParameter(QDomElement& element, const QString& name, const std::string& value)
{
    element.setAttribute(name, QString::fromUtf8(value.c_str()));
}

QString XmlHandler::xmlGetStringAttribute(QDomNamedNodeMap& attributes, const QString& name, const QString& defaultValue)
{
    QDomNode node = attributes.namedItem(name);
    if (node.isNull())
        return defaultValue;
    return node.nodeValue();
}

std::string XmlHandler::xmlGetStdStringAttribute(QDomNamedNodeMap& attributes, const QString& name, const std::string& defaultValue)
{
    QDomNode node = attributes.namedItem(name);
    if (node.isNull())
        return defaultValue;
    return node.nodeValue().toUtf8().toStdString();
}

int XmlHandler::xmlGetIntAttribute(QDomNamedNodeMap& attributes, const QString& name, int defaultValue)
{
    QDomNode node = attributes.namedItem(name);
    if (node.isNull() || node.nodeValue().isEmpty())
        return defaultValue;
    bool ok = false;
    int value = node.nodeValue().toInt(&ok, 0);
    return ok ? value : 0;
}

double XmlHandler::xmlGetDoubleAttribute(QDomNamedNodeMap& attributes, const QString& name, double defaultValue)
{
    QDomNode node = attributes.namedItem(name);
    if (node.isNull() || node.nodeValue().isEmpty())
        return defaultValue;
    bool ok = false;
    double value = node.nodeValue().toDouble(&ok);
    return ok ? value : 0.0;
}

bool XmlHandler::xmlGetBoolAttribute(QDomNamedNodeMap& attributes, const QString& name, bool defaultValue)
{
    QDomNode node = attributes.namedItem(name);
    if (node.isNull())
        return defaultValue;
    const QString text = node.nodeValue();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

bool XmlHandler::xmlReadFile(QDomDocument& document, const QString& path)
{
    XmlReadError error;
    return readDocument(document, path, true, error);
}

bool XmlHandler::xmlReadFile(QDomDocument& document, const QString& path, XmlReadError& error)
{
    return readDocument(document, path, true, error);
}

bool XmlHandler::xmlReadFile(QDomDocument& document, const QString& directory, const QString& fileName)
{
    XmlReadError error;
    return readDocument(document, joinPath(directory, fileName), false, error);
}

bool XmlHandler::xmlWriteFile(QDomDocument& document, const QString& path)
{
    return writeDocument(document, path, true);
}

bool XmlHandler::xmlWriteFile(QDomDocument& document, const QString& directory, const QString& fileName)
{
    return writeDocument(document, joinPath(directory, fileName), false);
}

} // namespace QARN
