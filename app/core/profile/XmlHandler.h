#pragma once
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QString>
#include <string>

namespace QARN {

// Why a file gave no document, for a caller that tells the user.
struct XmlReadError {
    enum Kind {
        None,       // read and parsed
        Missing,    // nothing at the path
        NotOpened,  // there, but no regular file that opens (no permission, a directory, a FIFO)
        TooLarge,   // larger than XmlHandler::kMaxFileSize
        TooDeep,    // elements nested deeper than the parser can take
        NotParsed,  // not well-formed; the parser says what and where
    };
    Kind kind = None;
    QString message;  // the system's words (NotOpened) or the parser's (NotParsed)
    int line = 0;     // where the parser stopped, counted from 1 (NotParsed)
    int column = 0;

    // There, but it gives no document: its bytes are worth keeping.
    bool unreadable() const { return kind != None && kind != Missing; }
};

// Stateless helpers over the Qt DOM. Callers own documents and nodes; the
// class only creates, reads and writes them. Profile derives from it, the
// settings store and the project use a local instance.
class XmlHandler {
public:
    // Far above any profile, settings or project file; a larger file is
    // refused before it is held in memory.
    static constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;

    XmlHandler() = default;
    ~XmlHandler() = default;

    QDomElement xmlCreateElement(QDomDocument& document, QDomDocument& parent, const QString& tag);
    QDomElement xmlCreateElement(QDomDocument& document, QDomElement& parent, const QString& tag);
    QDomText xmlCreateTextElement(QDomDocument& document, QDomElement& parent, const QString& text);

    QDomAttr xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, const QString& value);
    QDomAttr xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, const std::string& value);
    QDomAttr xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, int value);
    QDomAttr xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, long value);
    QDomAttr xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, unsigned long value);
    QDomAttr xmlCreateAttribute(QDomDocument& document, QDomElement& element, const QString& name, double value);
    void xmlCreateParameter(QDomElement& element, const QString& name, const std::string& value);

    // Absent attributes give the default. Empty ones give the empty text
    // (strings), the default (numbers) or false (bool).
    QString xmlGetStringAttribute(QDomNamedNodeMap& attributes, const QString& name, const QString& defaultValue);
    std::string xmlGetStdStringAttribute(QDomNamedNodeMap& attributes, const QString& name, const std::string& defaultValue);
    int xmlGetIntAttribute(QDomNamedNodeMap& attributes, const QString& name, int defaultValue);
    double xmlGetDoubleAttribute(QDomNamedNodeMap& attributes, const QString& name, double defaultValue);
    bool xmlGetBoolAttribute(QDomNamedNodeMap& attributes, const QString& name, bool defaultValue);

    bool xmlReadFile(QDomDocument& document, const QString& path);
    // The same, telling why a read failed.
    bool xmlReadFile(QDomDocument& document, const QString& path, XmlReadError& error);
    bool xmlReadFile(QDomDocument& document, const QString& directory, const QString& fileName);
    // Writes UTF-8 to a temporary file beside the target and renames it over
    // the target only when everything was written and synced, so a failed
    // write never leaves a truncated file behind; a target that is no
    // regular file (a FIFO, a device) is refused without being opened.
    bool xmlWriteFile(QDomDocument& document, const QString& path);
    bool xmlWriteFile(QDomDocument& document, const QString& directory, const QString& fileName);
};

} // namespace QARN
